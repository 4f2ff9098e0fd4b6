// The iospack command: reads the manifest in content/ and writes "game.ios", the generated C++
// sources, or both, and with --debug-file the debug side file the runner reads beside the data.
//   iospack --manifest <file> [--out <game.ios>] [--debug-file <game.kxdebug>] [--generate <folder>]
//           [--depfile <file>]
// The depfile names every file and folder the manifest read, for the build's dependency scan; its
// target is the data file, or else the generated code table.
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Iospack_DebugFile.h"
#include "Iospack_Manifest.h"

namespace {

// Writes a text file only when its contents change, so that the build does not recompile.
void WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s --manifest <file> [--out <game.ios>] [--debug-file <game.kxdebug>] [--generate <folder>] "
               "[--depfile <file>]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest, out, debugFile, generate, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string* target = nullptr;
    if (!std::strcmp(argv[i], "--manifest"))
      target = &manifest;
    else if (!std::strcmp(argv[i], "--out"))
      target = &out;
    else if (!std::strcmp(argv[i], "--debug-file"))
      target = &debugFile;
    else if (!std::strcmp(argv[i], "--generate"))
      target = &generate;
    else if (!std::strcmp(argv[i], "--depfile"))
      target = &depfile;
    if (!target || i + 1 >= argc) return Usage(argv[0]);
    *target = argv[++i];
  }
  if (manifest.empty() || (out.empty() && generate.empty()) || (!debugFile.empty() && out.empty()))
    return Usage(argv[0]);
  try {
    iospack::Manifest m = iospack::ReadManifest(manifest);
    if (!generate.empty())
      for (auto& [name, text] : iospack::GenerateSources(m)) WriteIfChanged(generate + "/" + name, text);
    if (!out.empty()) {
      const iospack::Game game = iospack::GameFromManifest(m);
      iospack::WriteFile(out, iospack::BuildGame(game));
      // The audio groups from 1 on, beside the data file, where the game loads them from.
      const std::string folder = std::filesystem::path(out).parent_path().string();
      for (size_t g = 1; g < game.groupAudio.size(); ++g)
        iospack::WriteFile((folder.empty() ? std::string() : folder + "/") + "audiogroup" + std::to_string(g) + ".dat",
                           iospack::BuildAudioGroupFile(game.groupAudio[g]));
      if (!debugFile.empty()) iospack::WriteFile(debugFile, iospack::BuildDebugFile(iospack::GameDebugFile(game)));
    }
    if (!depfile.empty())
      WriteIfChanged(depfile, iospack::DepfileText(m, out.empty() ? generate + "/Game_CodeTable.cpp" : out));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iospack: %s\n", e.what());
    return 1;
  }
  return 0;
}
