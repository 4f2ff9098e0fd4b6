// The links, digests, encodings and analytics of the platform-service family.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/Base_Error.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "function/Function_Platform.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Digest.h"
#include "platform/Platform_Hooks.h"
#include "platform/Platform_Opener.h"
#include "support/Support_Base64.h"
#include "support/Support_UTF8.h"

namespace {

constexpr const char* kProtocolMissing =
    "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.";

// The scheme of a link in lower case (the text before its first ":"), empty when it has none.
std::string Scheme(const char* url) {
  const char* colon = std::strchr(url, ':');
  std::string scheme;
  for (const char* p = url; colon && p < colon; ++p) scheme += char(std::tolower(static_cast<unsigned char>(*p)));
  return scheme;
}

// Opens a link the script gave: only web and mail links; a file link is refused with the runtime
// error, any other scheme with a console line (nothing the script names runs a program of its choice).
void OpenSchemeLink(RValue& result, const char* url) {
  const std::string scheme = Scheme(url);
  if (scheme == "file") {
    Error_Report("file URI protocol not support.", false);
    return;
  }
  if (!Platform_IsWebAddress(url)) {
    DebugConsole->Output("url_open: only http, https and mailto links are opened\n");
    return;
  }
  RValue_SetReal(&result, Platform_OpenURL(url));
}

// The lower-case hexadecimal text of the UTF-16 units of a text (one 16-bit unit per character,
// little-endian), as the "unicode" digests hash it.
std::vector<uint8_t> Utf16Bytes(const char* text) {
  std::vector<uint8_t> bytes;
  const char* cursor = text;
  while (*cursor) {
    const uint16_t unit = UTF8_DecodeChar(&cursor);
    bytes.push_back(uint8_t(unit & 0xFF));
    bytes.push_back(uint8_t(unit >> 8));
  }
  return bytes;
}

// The path of a file the scripts name: the save area's when it exists there, else the program
// directory's; empty when neither has it.
std::string FilePath(const char* name) {
  if (LoadSave_SaveFileExists(name)) return LoadSave_SavePath(name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_BundlePath(name);
  return "";
}

// Feeds a file to a digest in blocks; false when it cannot be opened.
template <typename Feed>
bool StreamFile(const std::string& path, Feed feed) {
  if (path.empty()) return false;
  const int fd = LoadSave_OpenPath(path, O_RDONLY);
  if (fd < 0) return false;
  static thread_local std::vector<uint8_t> block(64 * 1024);
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n <= 0) break;
    feed(block.data(), size_t(n));
  }
  close(fd);
  return true;
}

}  // namespace

std::string Platform_FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char ch : path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool Platform_Md5OfPath(const std::string& path, char out[33]) {
  Md5Context ctx;
  Md5_Init(&ctx);
  if (!StreamFile(path, [&](const uint8_t* bytes, size_t n) { Md5_Update(&ctx, bytes, n); })) return false;
  Md5_Final(&ctx);
  Md5_HexText(&ctx, out);
  return true;
}

bool Platform_Sha1OfPath(const std::string& path, char out[41]) {
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  if (!StreamFile(path, [&](const uint8_t* bytes, size_t n) { Sha1_Input(&ctx, bytes, n); })) return false;
  if (!Sha1_Result(&ctx)) return false;
  Sha1_HexText(&ctx, out);
  return true;
}

// ---- Links ----

void F_UrlOpen(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (argc != 1) {
    Error_Report("Illegal argument count", false);
    return;
  }
  if (args[0].Kind() != KIND_STRING) {
    Error_Report("Illegal argument type", false);
    return;
  }
  const char* url = Arg_GetText(args, 0);
  const char* colon = std::strchr(url, ':');
  if (!colon || colon - url == 1) {
    // A saved or included file, opened as the runner's own file link.
    const std::string path = FilePath(url);
    if (path.empty()) {
      Error_Report(kProtocolMissing, false);
      return;
    }
    RValue_SetReal(&result, Platform_OpenURL(Platform_FileUrl(path).c_str()));
    return;
  }
  OpenSchemeLink(result, url);
}

void F_UrlOpenExt(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args) {
  F_UrlOpen(result, self, other, argc < 1 ? argc : 1, args);
}

void F_UrlGetDomain(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetString(&result, "localhost");
}

// ---- Encodings and digests ----

void F_Base64Encode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = Arg_GetText(args, 0);
  const size_t length = std::strlen(text);
  std::string out(4 * (length / 3 + 1) + 1, '\0');
  Base64Encode(text, int(length), out.data());
  RValue_SetString(&result, out.c_str());
}

void F_Base64Decode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = Arg_GetText(args, 0);
  const size_t size = 3 * std::strlen(text) / 4 + 4;
  std::vector<uint8_t> out(size, 0);
  Base64Decode(text, int(size), out.data(), true);
  RValue_SetString(&result, reinterpret_cast<const char*>(out.data()));
}

void F_Md5StringUtf8(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = Arg_GetText(args, 0);
  char hex[33];
  Md5_HexOf(text, std::strlen(text), hex);
  RValue_SetString(&result, hex);
}

void F_Md5StringUnicode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::vector<uint8_t> bytes = Utf16Bytes(Arg_GetText(args, 0));
  char hex[33];
  Md5_HexOf(bytes.data(), bytes.size(), hex);
  RValue_SetString(&result, hex);
}

void F_Sha1StringUtf8(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  char hex[41];
  SHA1HexText(Arg_GetText(args, 0), hex);
  RValue_SetString(&result, hex);
}

void F_Sha1StringUnicode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::vector<uint8_t> bytes = Utf16Bytes(Arg_GetText(args, 0));
  Sha1Context ctx;
  Sha1_Reset(&ctx);
  Sha1_Input(&ctx, bytes.data(), bytes.size());
  char hex[41] = "";
  if (Sha1_Result(&ctx)) Sha1_HexText(&ctx, hex);
  RValue_SetString(&result, hex);
}

void F_Md5File(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  char hex[33] = "";
  Platform_Md5OfPath(FilePath(Arg_GetText(args, 0)), hex);
  RValue_SetString(&result, hex);
}

void F_Sha1File(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  char hex[41] = "";
  Platform_Sha1OfPath(FilePath(Arg_GetText(args, 0)), hex);
  RValue_SetString(&result, hex);
}

// ---- Analytics ----

void F_AnalyticsEvent(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Platform_AnalyticsEvent(Arg_GetText(args, 0));
}

void F_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  const char* event = Arg_GetText(args, 0);
  if (argc < 3) {
    Platform_AnalyticsEvent(event);
    return;
  }
  std::vector<PlatformAnalyticsPair> pairs;
  for (int32_t k = 1; k + 1 < argc; k += 2) {
    if (args[k].Kind() != KIND_STRING || args[k + 1].Kind() != KIND_REAL) {
      Error_Show("malformed analytics parameter must be string, number pair", false);
      return;
    }
    pairs.push_back({RValue_StringText(&args[k]) ? RValue_StringText(&args[k]) : "", args[k + 1].val});
  }
  Platform_AnalyticsEventExt(event, int32_t(pairs.size()), pairs.data());
}
