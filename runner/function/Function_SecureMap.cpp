// Device-bound map files (ds_map_secure_save, ds_map_secure_load and their buffer forms): the map's
// JSON text in Base64 behind an 80-character header made from the device identifier. This binds
// a file to the device and catches accidental damage; it is an encoding, not encryption: anyone
// can decode the text, and the header can be rebuilt by anyone who knows the identifier.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Function.h"
#include "function/Function_Data_Structures.h"
#include "function/Function_Json.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_DeviceId.h"
#include "support/Support_Base64.h"
#include "platform/Platform_Digest.h"

namespace {

constexpr size_t kHeaderLength = 80;
constexpr uint8_t kOddMix = 0x5A;
constexpr uint8_t kEvenMix = 0xA5;

// The device header: the identifier with a three-digit code inserted at a place its own
// characters choose, digested with SHA-1 together with the code alone, five words of each
// interleaved as hexadecimal.
std::string DeviceHeader() {
  char* raw = GetDeviceIdM();
  const std::string id = raw ? raw : "";
  std::free(raw);
  unsigned sum = 0;
  for (unsigned char c : id) sum += c;
  const size_t position = id.empty() ? 0 : sum % id.size();
  const uint8_t chosen = id.empty() ? 0 : uint8_t(id[position]);
  char code[8];
  std::snprintf(code, sizeof code, "%03d", int((chosen ^ (position % 2 ? kOddMix : kEvenMix)) % 1000));
  const std::string text = id.substr(0, position) + code + id.substr(position);
  Sha1Context whole, alone;
  Sha1_Reset(&whole);
  Sha1_Input(&whole, text.c_str(), text.size() + 1);
  Sha1_Result(&whole);
  Sha1_Reset(&alone);
  Sha1_Input(&alone, code, std::strlen(code) + 1);
  Sha1_Result(&alone);
  std::string header;
  char group[20];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(group, sizeof group, "%08x%08x", whole.state[i], alone.state[i]);
    header += group;
  }
  return header;
}

// Header and Base64 text of the map's JSON ("{ }" for a handle that names no map).
std::string SecureText(int32_t map) {
  std::string json;
  if (!JSON_EncodeMap(map, json)) json = "{ }";
  std::vector<char> encoded(json.size() / 3 * 4 + 8);
  Base64Encode(json.data(), int(json.size()), encoded.data());
  return DeviceHeader() + encoded.data();
}

// Checks the header at the start of the bytes and decodes the rest (up to a zero byte) into a
// new map; -1 for a foreign or short header, or a text that is not Base64 JSON.
int32_t LoadSecure(const uint8_t* bytes, size_t length) {
  if (length < kHeaderLength || std::memcmp(bytes, DeviceHeader().data(), kHeaderLength) != 0) return -1;
  std::string text(reinterpret_cast<const char*>(bytes) + kHeaderLength, length - kHeaderLength);
  text.resize(std::strlen(text.c_str()));
  if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") != std::string::npos)
    return -1;
  std::vector<uint8_t> json(text.size() * 3 / 4 + 4);
  Base64Decode(text.c_str(), int(json.size()), json.data(), true);
  const char* decoded = reinterpret_cast<const char*>(json.data());
  return JSON_DecodeToMap(decoded, std::strlen(decoded), -1);
}

void F_ds_map_secure_save(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  const std::string text = SecureText(Arg_GetInt32(args, 0));
  LoadSave_WriteFile(Arg_GetText(args, 1), text.data(), int64_t(text.size()));
}

void F_ds_map_secure_load(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const std::string path = LoadSave_SavePath(Arg_GetText(args, 0));
  if (path.empty()) return;
  int32_t length = 0;
  uint8_t* bytes = LoadSave_ReadPath(path, &length);
  if (!bytes) return;
  RValue_SetReal(&result, LoadSecure(bytes, size_t(length)));
  MEM_FREE(bytes);
}

void F_ds_map_secure_save_buffer(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string text = SecureText(Arg_GetInt32(args, 0));
  RValue value{};
  RValue_SetString(&value, text.c_str());
  RValue_SetReal(&result, F_BufferWrite(Arg_GetInt32(args, 1), buffer_text, &value));
  RValue_Free(&value);
}

void F_ds_map_secure_load_buffer(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) return;
  // The header and then the rest of the buffer are read at its position, which moves on past them.
  std::vector<uint8_t> bytes(kHeaderLength);
  const int64_t header = buffer->ReadBytes(bytes.data(), 1, int64_t(kHeaderLength));
  if (header < int64_t(kHeaderLength) || std::memcmp(bytes.data(), DeviceHeader().data(), kHeaderLength) != 0) return;
  const int64_t rest = int64_t(buffer->Size()) - buffer->Position();
  if (rest > 0) {
    bytes.resize(kHeaderLength + size_t(rest));
    bytes.resize(kHeaderLength + size_t(buffer->ReadBytes(bytes.data() + kHeaderLength, 1, rest)));
  }
  RValue_SetReal(&result, LoadSecure(bytes.data(), bytes.size()));
}

}  // namespace

const BuiltinTableEntry kSecureMapBuiltins[] = {
    {"ds_map_secure_save", F_ds_map_secure_save, 2, 1},
    {"ds_map_secure_load", F_ds_map_secure_load, 1, 1},
    {"ds_map_secure_save_buffer", F_ds_map_secure_save_buffer, 2, 1},
    {"ds_map_secure_load_buffer", F_ds_map_secure_load_buffer, 1, 1},
};

void Function_SecureMap_Register() { Builtin_RegisterTable(kSecureMapBuiltins); }
