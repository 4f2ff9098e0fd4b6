// The game-data file's image: reading a file into one writable block, its FORM frame, and the image
// the loader holds (the chunk walk in run/Run_Form.h reads and releases it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/Bytes_Reader.h"

// One chunk of the frame: its tag and where its data lies.
struct ChunkLocation {
  uint32_t tag;
  uint64_t data;  // file offset of the data
  uint32_t size;
};

// Checks the frame: "FORM" (or "MROF") is not required, but the size field must be the file length
// − 8 and the chunks must tile the rest of the file exactly. Fills the chunk list when given.
// Answers false for a damaged frame.
bool Run_ScanFrame(const GameImage& image, std::vector<ChunkLocation>* chunks);

// Reads a whole file into a new writable block from the memory manager (length + 128 bytes, the
// rest cleared). Answers false when the file cannot be read or is 4 GB or larger.
bool Run_ReadFile(const char* name, GameImage* out);
// The same for a file of at most maxBytes bytes (a larger one is not read: false).
bool Run_ReadFileUpTo(const char* name, uint64_t maxBytes, GameImage* out);

// The chunk's four characters as text ("GEN8").
std::string Run_TagText(uint32_t tag);

// The loaded image (empty before the first read or after the release).
const GameImage& Run_Image();

// The loader's changes of the loaded image. Each replaces (or frees) the block and clears the
// walked mark; a chunk walk sets the mark, as its handlers patch the image in place.
void LoadedImage_Free();
// A writable copy of the bytes; false when they do not fit or no block can be had.
bool LoadedImage_CopyIn(const uint8_t* bytes, size_t length);
// The whole file (the memory manager's "WAD file" tag); false when it cannot be read.
bool LoadedImage_ReadFile(const char* name);
bool LoadedImage_Walked();
void LoadedImage_SetWalked();
