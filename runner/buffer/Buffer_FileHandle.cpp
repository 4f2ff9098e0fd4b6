// File handles over whole-file buffers.
#include "buffer/Buffer_FileHandle.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"

namespace {

// A null mode has no letters, so LoadSave_fopen then acts as a plain read-only open that reads
// nothing and returns null.
bool HasLetter(const char* mode, char c) { return mode && std::strchr(mode, c) != nullptr; }

LoadSaveFile* NewHandle(std::unique_ptr<IBuffer> contents) {
  LoadSaveFile* f = new LoadSaveFile();
  f->contents = std::move(contents);
  return f;
}

// Only the position moves: the three mark bytes stay in the buffer, so a handle that is written
// back from byte 0 keeps them.
void SkipByteOrderMark(LoadSaveFile* f) {
  const IBuffer* b = f->contents.get();
  if (f->textMode && b->Size() >= 3 && b->Data()[0] == 0xEF && b->Data()[1] == 0xBB && b->Data()[2] == 0xBF) {
    f->contents->Seek(0, 3);
  }
}

// Wider than a plain decimal: the letters let exponents, hex forms, "inf" and "nan" through.
// LoadSave_ReadReal leaves it to strtod to decide how much of the run is a number.
bool IsNumberChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' || c == '-';
}

}  // namespace

LoadSaveFile* LoadSave_fopen(const char* path, const char* mode) {
  if (!path) return nullptr;
  std::unique_ptr<IBuffer> contents;
  if (HasLetter(mode, 'r') || HasLetter(mode, 'a')) {
    int32_t length = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(path, &length);
    if (!bytes) bytes = LoadSave_ReadFile(path, &length);
    if (bytes) contents = std::make_unique<Buffer_Standard>(bytes, length, buffer_grow, 1, true);
  }
  // A missing file is an error only for a mode that cannot write: "r" returns null, while "r+"
  // goes on with an empty buffer.
  const bool writable = HasLetter(mode, 'w') || HasLetter(mode, 'a') || HasLetter(mode, '+');
  if (!contents && !writable) return nullptr;
  bool read = contents != nullptr;
  if (!contents) contents = std::make_unique<Buffer_Standard>();
  LoadSaveFile* f = NewHandle(std::move(contents));
  f->textMode = HasLetter(mode, 't');
  if (read) SkipByteOrderMark(f);
  if (writable) {
    // Must come after the byte-order mark is skipped, since that step sets the position to 3 and
    // would undo the move to the end.
    if (read && HasLetter(mode, 'a')) f->contents->Seek(2, 0);
    // The handle owns this copy, and LoadSave_fclose frees it.
    f->writePath = String_Dup(path);
    f->writeBack = true;
  }
  return f;
}

LoadSaveFile* LoadSave_fopenFromMemory(const void* bytes, int64_t length, bool textMode) {
  // Checked before the length is narrowed to 32 bits below. A length of 0 gives an empty handle
  // and bytes is not read.
  if (length < 0 || length > IBuffer::kMaxSize) return nullptr;
  auto contents = std::make_unique<Buffer_Standard>(int32_t(length), buffer_grow, 1);
  if (length > 0) std::memcpy(contents->Data(), bytes, size_t(length));
  LoadSaveFile* f = NewHandle(std::move(contents));
  f->textMode = textMode;
  return f;
}

bool LoadSave_fclose(LoadSaveFile* f) {
  if (!f) return true;
  bool ok = true;
  // Only the used size is written, because a grow buffer can be larger than what was put in it.
  // The save must come before the path and the buffer are released; the handle is freed even when
  // the save fails.
  if (f->writeBack && f->writePath) ok = f->contents->Save(f->writePath, 0, f->contents->UsedSize());
  MEM_FREE(f->writePath);
  delete f;
  return ok;
}

int64_t LoadSave_fseek(LoadSaveFile* f, int64_t offset, int origin) {
  if (origin < 0 || origin > 2) return f->contents->Position();
  return f->contents->Seek(origin, offset);
}

int64_t LoadSave_ftell(LoadSaveFile* f) { return f->contents->Position(); }

int64_t LoadSave_fread(void* dst, int64_t elementSize, int64_t count, LoadSaveFile* f) {
  return f->contents->ReadBytes(dst, elementSize, count);
}

int64_t LoadSave_fwrite(const void* src, int64_t elementSize, int64_t count, LoadSaveFile* f) {
  return f->contents->WriteBytes(src, elementSize, count);
}

bool LoadSave_feof(LoadSaveFile* f) { return f->contents->Position() >= f->contents->Size(); }

bool LoadSave_feoln(LoadSaveFile* f) {
  if (LoadSave_feof(f)) return true;
  uint8_t c = f->contents->Data()[f->contents->Position()];
  return c == '\r' || c == '\n';
}

int LoadSave_fgetc(LoadSaveFile* f) {
  if (LoadSave_feof(f)) {
    f->contents->Seek(1, 1);
    return -1;
  }
  double v = 0;
  f->contents->ReadReal(buffer_u8, v);
  // Bytes from 0x80 up come back negative: 0xE9 gives -23. 0xFF gives -1, the same as the end, so
  // a caller that must tell them apart asks LoadSave_feof first.
  return static_cast<signed char>(static_cast<uint8_t>(v));
}

double LoadSave_ReadReal(LoadSaveFile* f) {
  IBuffer* b = f->contents.get();
  int64_t p = b->Position();
  const int64_t size = b->Size();
  if (p < 0) p = 0;
  while (p < size) {
    uint8_t c = b->Data()[p];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') break;
    ++p;
  }
  // The white space stays consumed even when no number follows.
  b->Seek(0, p);
  int64_t end = p;
  while (end < size && IsNumberChar(b->Data()[end])) ++end;
  if (end == p) return 0.0;
  // Copied out because strtod needs a closing zero, which the buffer's bytes need not have.
  std::string text(reinterpret_cast<const char*>(b->Data() + p), size_t(end - p));
  char* stop = nullptr;
  double d = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str()) return 0.0;
  // The position moves past what strtod took, not past the whole run: for "12px 7" the run is
  // "12px", the result 12, and the next read starts at "p".
  b->Seek(0, p + (stop - text.c_str()));
  return d;
}

int64_t LoadSave_WriteText(LoadSaveFile* f, const char* text) {
  if (!text) return 0;
  std::string out;
  for (size_t i = 0; text[i]; ++i) {
    // Looks at the source text, not at out, so an existing CR LF is not doubled: "a\nb\r\n" (5
    // bytes) is written as "a\r\nb\r\n", and the count returned is that of the 6 bytes. A CR
    // written by an earlier call is not seen.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return f->contents->WriteBytes(out.data(), 1, int64_t(out.size()));
}
