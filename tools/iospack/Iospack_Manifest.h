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

// "<index> <name> [key=value ...]" of a resource section, or "<word> <word> ... [key=value ...]" of a
// record section (room instances and views), whose words go to `words`.
struct ResourceLine {
  int32_t index = 0;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::string> words;  // record sections: the words before the attributes
  std::string where;               // "file:line" for messages
};

struct Manifest {
  std::string folder;  // files named in the manifest are relative to it
  std::map<std::string, std::string> general;
  std::map<std::string, std::string> options;
  std::vector<std::pair<std::string, std::string>> constants;
  std::vector<std::string> code;              // every code entry, in code index order: those [code]
                                              // lists by hand, then those the resources give
  std::vector<std::string> globals;           // global variables, in slot order
  std::vector<std::string> instance;          // instance variables, in slot order
  std::vector<std::string> builtins;          // builtins the compiled code calls by id
  std::vector<std::string> builtinVariables;  // built-in variables it reads or writes by id
  std::vector<std::string> globalInit;        // code entries run as global initialisers
  // Resource sections by name ("scripts", "timelines", ...), each in file order.
  std::map<std::string, std::vector<ResourceLine>> resources;
  // Record sections by name ("instances", "views"), in file order.
  std::map<std::string, std::vector<ResourceLine>> records;
  std::map<std::string, std::string> where;  // "section.key" or list entry -> "file:line"
  std::vector<std::string> files;            // every file and folder read (for the depfile)
};

// The code entry names of an object's event ("Step_1" -> "pvl_Object_<object>_Step_1") and the
// event's (type, number); false for a name that is not an event.
bool EventFromName(const std::string& event, int32_t* type, int32_t* number);

// Reads a manifest file (and the files it includes). Throws ManifestError. The code list is the
// entries [code] lists by hand followed by those the resources give, in one stable order: each
// script by index, each object's events by object index and then event order, each room's creation
// code and then its instances' creation code by room index, each timeline's moments.
Manifest ReadManifest(const std::string& path);
// Reads manifest text; `name` names it in messages and `folder` resolves includes.
Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& folder);

// The game-data model the manifest describes. Throws ManifestError for names that do not resolve.
Game GameFromManifest(const Manifest& manifest);

// The generated C++ sources: resource indices, variable slots, the builtin and built-in variable
// references, and the code table with FillCompiledCodeInfo. File name -> text.
std::map<std::string, std::string> GenerateSources(const Manifest& manifest);

// The depfile text that names every input of `target` (the manifest's files and folders).
std::string DepfileText(const Manifest& manifest, const std::string& target);

}  // namespace iospack
