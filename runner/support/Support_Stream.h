// MemoryStream: a growable little-endian byte stream in memory with a position, typed readers and
// writers, sub-streams (plain and zlib-compressed), file load and save and a hexadecimal text form.
#pragma once
#include <cstdint>

class MemoryStream {
 public:
  // Streams stay below 2 GB: every size and position fits a signed 32-bit number.
  static constexpr int64_t kMaxSize = 0x7FFFFFFF;

  explicit MemoryStream(int64_t size = 0);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // Frees the buffer unless it belongs to another stream; the size becomes 0, the position stays.
  void FreeData();

  uint8_t* GetMemory() const { return m_data; }
  int32_t GetPosition() const { return int32_t(m_position); }
  int32_t GetSize() const { return int32_t(m_size); }
  bool IsExternal() const { return m_external; }
  // Bytes between the position and the end of the buffer (0 when the position lies outside it).
  int64_t Remaining() const;

  void SetPosition(int64_t position) { m_position = position; }
  // Origin 0 from the start, 1 from the position, 2 from the end; any other origin changes nothing.
  int64_t Seek(int64_t offset, int origin);

  // Replaces the buffer with the whole named file from the given offset on (empty when not found).
  void LoadFromFile(const char* name, int64_t offset);
  // Writes the buffer's size bytes to the file at the path; nothing when there is no buffer.
  void SaveToFile(const char* path) const;

  // Reading: each advances the position by the bytes it consumed.
  int64_t Read(void* destination, int64_t n);
  int64_t ReadBuffer(void* destination, int64_t n) { return Read(destination, n); }
  int32_t ReadInteger();
  int64_t ReadInt64();
  double ReadReal();
  bool ReadBoolean();
  // A 32-bit length and that many bytes as a new zero-terminated memory-manager block (null for
  // length 0). Only the bytes really present are taken, so a lying length never allocates more.
  char* ReadString();
  char* ReadString(char** out);
  // A 32-bit length, then a new stream holding a copy of the next bytes (position 0).
  MemoryStream* ReadSubStream();
  // A 32-bit length, then that many bytes of zlib data inflated into a new stream; null on failure.
  MemoryStream* ReadCompressedSubStream();

  // Writing: each grows the buffer when needed, writes at the position and advances it.
  int64_t Write(const void* source, int64_t n);
  int64_t WriteBuffer(const void* source, int64_t n) { return Write(source, n); }
  void WriteInteger(int32_t value);
  void WriteInt64(int64_t value);
  void WriteReal(double value);
  void WriteBoolean(bool value);
  void WriteString(const char* text);
  // n = 0: the whole source from its start; n > 0: up to n bytes from the source's position. With
  // share and n > 0 this stream becomes a view of those bytes instead of a copy.
  int64_t CopyFrom(MemoryStream* source, int64_t n, bool share);
  // Compresses the whole source and writes a 32-bit length and the zlib bytes.
  void WriteCompressedStream(MemoryStream* source);

  // The first position bytes as upper-case hexadecimal digit pairs, zero-terminated, as a new
  // memory-manager block; null when the position is 0 or below.
  char* ToHexText() const;
  // Replaces the buffer with the bytes of the text's hexadecimal digit pairs; position 0.
  void FromHexText(const char* text);

 private:
  bool Reserve(int64_t n);
  // A little-endian number at the position; a read with fewer bytes left gives 0 and moves nothing.
  template <typename T>
  T ReadNumber();
  template <typename T>
  void WriteNumber(T value);

  bool m_external = false;
  int64_t m_size = 0;
  int64_t m_position = 0;
  uint8_t* m_data = nullptr;
};

// Reads a whole file named by the engine or a script: from the save area when it is there, else from
// the program's directory. Returns a new memory-manager block (the caller frees it) and its size, or
// null. Every file read of the data structures and streams goes through this one function.
uint8_t* Stream_ReadWholeFile(const char* name, int64_t* size);
// The save area's reader behind Stream_ReadWholeFile (the start-up step installs it; without it no
// file is found): a new memory-manager block and its length, or null.
using StreamFileReader = uint8_t* (*)(const char* name, int32_t* length);
void Stream_SetFileReader(StreamFileReader reader);
