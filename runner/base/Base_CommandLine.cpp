// The command-line tokeniser and option parser.
#include "base/Base_CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Base_Flags.h"
#include "base/Base_GamePath.h"

CommandLineSettings g_CommandLine;
char CommandLineText[kCommandLineBytes] = {};
bool CommandLineTextBuilt = false;

namespace {

char* g_arguments[kMaxArguments] = {};
int32_t g_argumentCount = 0;
std::vector<std::string> g_parameters;  // kept for parameter_count and parameter_string

void Replace(char** slot, const char* text) {
  std::free(*slot);
  *slot = text ? strdup(text) : nullptr;
}

void FreeArguments() {
  for (int32_t i = 0; i < g_argumentCount; ++i) std::free(g_arguments[i]);
  g_argumentCount = 0;
}

void AddArgument(const char* token) {
  if (g_argumentCount < kMaxArguments) g_arguments[g_argumentCount++] = strdup(token);
}

// The reader of the tokens of one parse: every token read is appended to the argument list.
struct TokenReader {
  const char* cursor;
  char token[kTokenBytes];

  // The next token, or null at the end (an option's missing argument reads as empty).
  const char* Next() {
    if (!cursor) return nullptr;
    cursor = CommandLine_NextToken(cursor, token, kTokenBytes);
    if (!cursor) return nullptr;
    AddArgument(token);
    return token;
  }
  // An option's argument: the next token, or the empty text when none is left.
  const char* Argument() {
    const char* t = Next();
    return t ? t : "";
  }
};

void ResetSettings() {
  DebugMode = false;
  DebugBits = 0;
  g_CommandLine.ext = false;
  g_CommandLine.recording = false;
  g_CommandLine.playback = false;
  g_CommandLine.interpreterEnabled = true;
  g_CommandLine.noAudio = false;
  CommandLine_InAWindow = false;
}

}  // namespace

const char* CommandLine_NextToken(const char* text, char* token, int32_t capacity) {
  if (!text || !token || capacity < 1) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && *p < '!') ++p;
  if (!*p) {
    token[0] = '\0';
    return nullptr;
  }
  int32_t length = 0;
  bool quoted = false;
  auto put = [&](unsigned char c) {
    if (length < capacity - 1) token[length++] = char(c);  // the rest of an over-long token is skipped
  };
  for (; *p; ++p) {
    if (*p == '\\') {
      // Backslashes before a double quote: each pair stands for one backslash, an odd one makes
      // the quote a character of the token. Elsewhere a backslash is itself.
      size_t run = 0;
      while (p[run] == '\\') ++run;
      if (p[run] != '"') {
        for (size_t k = 0; k < run; ++k) put('\\');
        p += run - 1;
        continue;
      }
      for (size_t k = 0; k < run / 2; ++k) put('\\');
      p += run;
      if (run % 2) {
        put('"');
        continue;
      }
    }
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && *p < '!') break;
    put(*p);
  }
  token[length] = '\0';
  return reinterpret_cast<const char*>(p);
}

void CommandLine_Parse(const char* text) {
  ResetSettings();
  if (!text) return;
  FreeArguments();

  TokenReader reader{text, {}};
  while (const char* t = reader.Next()) {
    if (std::strcmp(t, "-debug") == 0) {
      if (!GamePath) {
        DebugMode = true;
        DebugBits = 2;
      }
    } else if (std::strcmp(t, "-trace") == 0) {
      TraceEnabled = true;
    } else if (std::strcmp(t, "-ext") == 0) {
      g_CommandLine.ext = true;
    } else if (std::strcmp(t, "-noerrors") == 0) {
      Error_ShowErrors = false;
    } else if (std::strcmp(t, "-oldexec") == 0) {
      g_CommandLine.interpreterEnabled = false;
    } else if (std::strcmp(t, "-noaudio") == 0) {
      g_CommandLine.noAudio = true;
    } else if (std::strcmp(t, "-inawindow") == 0) {
      CommandLine_InAWindow = true;
    } else if (std::strcmp(t, "-game") == 0) {
      Run_SetGamePath(reader.Argument());
    } else if (std::strcmp(t, "-exit") == 0) {
      Replace(&g_CommandLine.exitPath, reader.Argument());
    } else if (std::strcmp(t, "-dir") == 0) {
      Replace(&g_CommandLine.dir, reader.Argument());
    } else if (std::strcmp(t, "-record") == 0) {
      g_CommandLine.recording = true;
      Replace(&g_CommandLine.recordFile, reader.Argument());
    } else if (std::strcmp(t, "-steam") == 0) {
      ExternalCallsDisabled = true;
    } else if (std::strcmp(t, "-software") == 0) {
      g_CommandLine.software = true;
    } else if (std::strcmp(t, "-intel") == 0) {
      g_CommandLine.intel = true;
      g_CommandLine.intelGamepad = true;
    } else if (std::strcmp(t, "-audiodebug") == 0) {
      g_CommandLine.audioDebug = true;
      DebugBits |= 0x10;
    } else if (std::strcmp(t, "-networkdebug") == 0) {
      g_CommandLine.networkDebug = true;
    } else if (std::strcmp(t, "-debugger") == 0) {
      g_CommandLine.debugger = true;
    } else if (std::strcmp(t, "-vanillaGFX") == 0) {
      g_CommandLine.vanillaGFX = true;
    } else if (std::strcmp(t, "-playback") == 0) {
      g_CommandLine.playback = true;
      Replace(&g_CommandLine.playbackFile, reader.Argument());
    } else if (std::strcmp(t, "-output") == 0) {
      Replace(&g_CommandLine.output, reader.Argument());
    } else if (std::strcmp(t, "-debugoutput") == 0) {
      Replace(&g_CommandLine.debugOutput, reader.Argument());
    } else if (std::strcmp(t, "-headless") == 0) {
      CommandLine_Headless = true;
    } else if (std::strcmp(t, "-profiledump") == 0) {
      Replace(&g_CommandLine.profileDumpFile, reader.Argument());
      g_CommandLine.profileDumpFrames = std::atoi(reader.Argument());
    } else if (std::strncmp(t, "tlplayer:", 9) == 0) {
      const char* argument = t + 9;
      if (std::strncmp(argument, "//", 2) == 0) argument += 2;
      Replace(&g_CommandLine.launchArgument, argument);
      const size_t length = std::strlen(g_CommandLine.launchArgument);
      if (length && g_CommandLine.launchArgument[length - 1] == '/') g_CommandLine.launchArgument[length - 1] = '\0';
    } else if (std::strcmp(t, "-sleepmargin") == 0) {
      g_CommandLine.sleepMarginSet = true;
      g_CommandLine.sleepMargin = std::atoi(reader.Argument());
    } else if (std::strcmp(t, "-multivb") == 0) {
      g_CommandLine.multiVB = true;
    } else if (std::strcmp(t, "-novb") == 0) {
      g_CommandLine.noVB = true;
    } else if (std::strcmp(t, "-compresstextures") == 0) {
      g_CommandLine.compressTextures = true;
    } else if (std::strcmp(t, "-manualvsync") == 0) {
      g_CommandLine.manualVSync = true;
    } else if (std::strcmp(t, "-nodirectinput") == 0) {
      g_CommandLine.noDirectInput = true;
    }
    // Any other token is ignored.
  }
}

int32_t CommandLine_ArgumentCount() { return g_argumentCount; }

const char* CommandLine_Argument(int32_t index) {
  return index >= 0 && index < g_argumentCount ? g_arguments[index] : nullptr;
}

void CommandLine_KeepParameters() {
  g_parameters.clear();
  for (int32_t i = 0; i < g_argumentCount; ++i) g_parameters.emplace_back(g_arguments[i] ? g_arguments[i] : "");
}

int32_t CommandLine_ParameterCount() { return int32_t(g_parameters.size()); }

const char* CommandLine_Parameter(int32_t index) {
  return index >= 0 && size_t(index) < g_parameters.size() ? g_parameters[size_t(index)].c_str() : "";
}

bool CommandLine_Build(int argc, const char* const* argv, bool appendGame, const char* gamePath) {
  size_t used = 0;
  bool complete = true;
  CommandLineText[0] = '\0';
  auto append = [&](const char* a, const char* b, const char* c) {
    const size_t need = std::strlen(a) + std::strlen(b) + std::strlen(c);
    if (used + need >= sizeof CommandLineText) {
      complete = false;
      return;
    }
    std::memcpy(CommandLineText + used, a, std::strlen(a));
    used += std::strlen(a);
    std::memcpy(CommandLineText + used, b, std::strlen(b));
    used += std::strlen(b);
    std::memcpy(CommandLineText + used, c, std::strlen(c));
    used += std::strlen(c);
    CommandLineText[used] = '\0';
  };
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    const char* const single[] = {"", argv[i]};
    const std::string one = CommandLine_Join(2, single, false);
    append(one.c_str(), " ", "");
  }
  if (appendGame) {
    const char* const game[] = {"", "-game", gamePath ? gamePath : ""};
    append(CommandLine_Join(3, game, false).c_str(), "", "");
  }
  CommandLineTextBuilt = true;
  return complete;
}

std::string CommandLine_Join(int argc, const char* const* argv, bool includeProgram) {
  std::string line;
  for (int i = includeProgram ? 0 : 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (!line.empty()) line += ' ';
    bool needsQuotes = !*argv[i];
    for (const char* p = argv[i]; *p; ++p)
      if (static_cast<unsigned char>(*p) < '!') needsQuotes = true;
    if (needsQuotes) line += '"';
    // A double quote is escaped (with the backslashes just before it doubled), so that it stays a
    // character of this argument and never opens or closes a quoted part.
    size_t backslashes = 0;
    for (const char* p = argv[i]; *p; ++p) {
      if (*p == '\\') {
        ++backslashes;
      } else {
        if (*p == '"') line.append(backslashes + 1, '\\');
        backslashes = 0;
      }
      line += *p;
    }
    if (needsQuotes) line.append(backslashes, '\\') += '"';
  }
  return line;
}

void CommandLine_Free() {
  FreeArguments();
  char** texts[] = {&g_CommandLine.recordFile,      &g_CommandLine.playbackFile,
                    &g_CommandLine.exitPath,        &g_CommandLine.dir,
                    &g_CommandLine.output,          &g_CommandLine.debugOutput,
                    &g_CommandLine.profileDumpFile, &g_CommandLine.launchArgument};
  for (char** t : texts) Replace(t, nullptr);
}
