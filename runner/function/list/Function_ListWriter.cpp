// Writes the list of every builtin, as start-up registers them, from the families' registration
// tables: to the file named on the command line (left alone when it already says the same), or to
// standard output. Refuses, naming them, when a name is registered twice.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "function/Function_Frame.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [list file]\n", argv[0]);
    return 2;
  }
  const std::vector<BuiltinListLine> lines = Builtin_ListAll();
  const std::vector<std::string> twice = Builtin_NamesRegisteredTwice(lines);
  if (!twice.empty()) {
    for (const std::string& name : twice) std::fprintf(stderr, "builtin %s is registered twice\n", name.c_str());
    return 1;
  }
  const std::string text = Builtin_ListText(lines);
  if (argc < 2) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream old;
  old << in.rdbuf();
  if (in && old.str() == text) return 0;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
