// The debug side file (".kxdebug"): a FORM frame with the debug-information ("DBGI"),
// instance-name ("INST") and script debug ("SCPT") chunks. Their records are opaque here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace iospack {

struct DebugFile {
  uint32_t debugInfoCount = 0;
  std::vector<uint8_t> debugInfo;  // the records after the count
  uint32_t instanceNameCount = 0;
  std::vector<uint8_t> instanceNames;
  uint32_t scriptCount = 0;
  std::vector<uint8_t> scripts;
};

std::vector<uint8_t> BuildDebugFile(const DebugFile& debug);

// Appends one instance-name entry: the name's length with its terminator, the name, the
// terminator, padded to a whole number of words.
void AddInstanceCodeName(DebugFile& debug, const std::string& name);

struct Game;
// The instance-name list the debugger names instance creation code by: the code name of every
// instance of every room whose id is 0 or more and whose creation code is a code entry, rooms in
// index order and instances in layout order (the order the debugger takes them in).
void AddInstanceCodeNames(DebugFile& debug, const Game& game);

// The side file of a game: its instance-name list, and the debug information of its code when
// any code entry carries instructions (compiled code has none to point into).
DebugFile GameDebugFile(const Game& game);

}  // namespace iospack
