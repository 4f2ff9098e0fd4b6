// Outside command lines through the tokeniser and the option parser, and the join that makes one
// line of an argument list: the bytes, split at NUL bytes, are an argument list; joining it and
// tokenising the line must give back exactly the same arguments. Nothing may read or write outside
// its buffers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Base_CommandLine.h"
#include "base/Base_GamePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as one command line (up to the first NUL byte), parsed with a small token buffer too.
  CommandLine_Parse(bytes.c_str());
  char small[7];
  for (const char* p = bytes.c_str(); (p = CommandLine_NextToken(p, small, int32_t(sizeof small)));) {
    if (std::char_traits<char>::length(small) >= sizeof small) __builtin_trap();
  }

  // The bytes as an argument list.
  std::vector<std::string> arguments;
  size_t from = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || bytes[i] == '\0') {
      arguments.push_back(bytes.substr(from, i - from));
      from = i + 1;
    }
  }
  std::vector<const char*> argv{"quorrin"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const std::string line = CommandLine_Join(int(argv.size()), argv.data(), false);
  std::vector<char> token(static_cast<size_t>(kTokenBytes));
  size_t n = 0;
  for (const char* p = line.c_str(); (p = CommandLine_NextToken(p, token.data(), kTokenBytes)); ++n) {
    if (n >= arguments.size()) __builtin_trap();
    const std::string& a = arguments[n];
    if (a.size() < size_t(kTokenBytes) && a != token.data()) __builtin_trap();
  }
  if (n != arguments.size()) __builtin_trap();

  CommandLine_Build(int(argv.size()), argv.data(), (size & 1) != 0, arguments[0].c_str());
  CommandLine_Parse(CommandLineText);
  CommandLine_Free();
  Run_SetGamePath(nullptr);
  return 0;
}
