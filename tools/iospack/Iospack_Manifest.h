// The manifest in content/: the single source of the game's resource names and indices, its code
// entries in order, its variable slots and the builtins its compiled code calls by id. The tool
// writes the game-data file from it and generates the C++ tables that the game code builds with.
// The format is described in content/README.md.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Iospack_Game.h"

namespace iospack {

// A manifest error names the file and line.
struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "<index> <name> [key=value ...]" of a resource section.
struct ResourceLine {
  int32_t index = 0;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string where;  // "file:line" for messages
};

struct Manifest {
  std::string folder;  // files named in the manifest are relative to it
  std::map<std::string, std::string> general;
  std::map<std::string, std::string> options;
  std::vector<std::pair<std::string, std::string>> constants;
  std::vector<std::string> code;              // every code entry, in code index order
  std::vector<std::string> globals;           // global variables, in slot order
  std::vector<std::string> instance;          // instance variables, in slot order
  std::vector<std::string> builtins;          // builtins the compiled code calls by id
  std::vector<std::string> builtinVariables;  // built-in variables it reads or writes by id
  std::vector<std::string> globalInit;        // code entries run as global initialisers
  // Resource sections by name ("scripts", "timelines", ...), each in file order.
  std::map<std::string, std::vector<ResourceLine>> resources;
  std::map<std::string, std::string> where;   // "section.key" or list entry -> "file:line"
};

// Reads a manifest file (and the files it includes). Throws ManifestError.
Manifest ReadManifest(const std::string& path);
// Reads manifest text; `name` names it in messages and `folder` resolves includes.
Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& folder);

// The game-data model the manifest describes. Throws ManifestError for names that do not resolve.
Game GameFromManifest(const Manifest& manifest);

// The generated C++ sources: resource indices, variable slots, the builtin and built-in variable
// references, and the code table with FillCompiledCodeInfo. File name -> text.
std::map<std::string, std::string> GenerateSources(const Manifest& manifest);

}  // namespace iospack
