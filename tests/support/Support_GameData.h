// Game-data fixtures for the suites: files made with the authoring library, loaded into the runner
// the way the start-up does (first pass, then the chunk walk), with the loader's console lines and
// load errors captured.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Iospack_Game.h"

namespace testsupport {

// A small game: general information of format version `version`, default options, no resources.
iospack::Game MinimalGame(uint8_t version = 14);

// Loads the bytes as the game data (a writable copy): Code_Load, then the chunk walk. Answers the
// walk's result (false when either pass fails).
bool LoadGameBytes(const std::vector<uint8_t>& bytes);

// Captures the loader's console lines and, through the error path's capture, the errors it shows
// and the error-window texts while it lives; releases the loaded game data when it ends.
class LoaderScope {
 public:
  LoaderScope();
  ~LoaderScope();
  LoaderScope(const LoaderScope&) = delete;
  LoaderScope& operator=(const LoaderScope&) = delete;

  const std::string& Log() const;
  const std::vector<std::string>& Errors() const;   // texts shown through Error_Show
  const std::vector<std::string>& Windows() const;  // texts of the error window
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
};

}  // namespace testsupport
