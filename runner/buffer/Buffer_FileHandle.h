// File handles: an open file is never a live operating-system file. Opening reads the whole file
// into a grow buffer, reads and writes work on that buffer, and closing writes the buffer back as
// a whole file (into the save area) when the handle was opened for writing.
#pragma once
#include <cstdint>
#include <memory>

class IBuffer;

struct LoadSaveFile {
  std::unique_ptr<IBuffer> contents;  // grow buffer, alignment 1; its position is the file position
  bool textMode = false;              // mode letter "t"
  char* writePath = nullptr;          // null for a read-only handle
  bool writeBack = false;
};

// Opens a handle. Mode letters are looked for anywhere in the mode text: "t", "r", "w", "a", "+".
// With "r" or "a" the whole file is read (the program directory first, then the save area); in
// text mode a leading UTF-8 byte-order mark is skipped. With "w", "a" or "+" the handle is
// writable (empty when nothing was read; "a" starts at the end). Null only when nothing was read
// and the mode has none of "w", "a", "+".
LoadSaveFile* LoadSave_fopen(const char* path, const char* mode);
// A handle over a copy of bytes in memory, for reading.
LoadSaveFile* LoadSave_fopenFromMemory(const void* bytes, int64_t length, bool textMode);
// Writes a writable handle back (bytes 0 to the used size) and frees it. True unless the write
// back failed (the failure is printed on the console).
bool LoadSave_fclose(LoadSaveFile* f);
// Origin 0 start, 1 relative, 2 end; any other origin leaves the position. Returns the position.
int64_t LoadSave_fseek(LoadSaveFile* f, int64_t offset, int origin);
int64_t LoadSave_ftell(LoadSaveFile* f);
int64_t LoadSave_fread(void* dst, int64_t elementSize, int64_t count, LoadSaveFile* f);
int64_t LoadSave_fwrite(const void* src, int64_t elementSize, int64_t count, LoadSaveFile* f);
bool LoadSave_feof(LoadSaveFile* f);
// At the end, or the byte at the position is CR or LF.
bool LoadSave_feoln(LoadSaveFile* f);
// The byte at the position as a signed character; at the end the position moves on by one and
// the result is -1.
int LoadSave_fgetc(LoadSaveFile* f);
// Skips white space, then reads the longest number that follows (0 when there is none).
double LoadSave_ReadReal(LoadSaveFile* f);
// Writes a text at the position, every LF that does not follow a CR written as CR LF; returns
// the number of bytes written.
int64_t LoadSave_WriteText(LoadSaveFile* f, const char* text);
