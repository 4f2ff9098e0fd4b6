// The command-line tokeniser and option parser.
#include "base/Base_CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Base_Flags.h"
#include "base/Base_GamePath.h"

namespace {
// Turns the program's arguments into one text line, splits that line into tokens and applies the
// options found among them to shared settings. CommandLine_Build and CommandLine_Join write the
// quoting that CommandLine_NextToken reads back, so a change to one side needs the same change to
// the other. CommandLine_Parse walks the tokens, looks each candidate up in the option table and
// calls its handler. The tokens are also recorded for the game, and CommandLine_KeepParameters
// takes a separate copy of them that later parses do not disturb.
CommandLineSettings g_settings;
}
// Other code reads the live settings through this const reference. It stays valid after
// CommandLine_Reset, which assigns to the same object.
const CommandLineSettings& g_CommandLine = g_settings;
char CommandLineText[kCommandLineBytes] = {};
namespace {
bool g_textBuilt = false;
}
const bool& CommandLineTextBuilt = g_textBuilt;
void CommandLine_SetTextBuilt(bool built) { g_textBuilt = built; }

namespace {

// Entries below g_argumentCount are heap copies owned by this list; FreeArguments releases them.
char* g_arguments[kMaxArguments] = {};
int32_t g_argumentCount = 0;
std::vector<std::string> g_parameters;  // kept for parameter_count and parameter_string

// Frees the old text before copying the new one, so text must not point into the slot's own
// string. A null text just clears the slot.
void Replace(char** slot, const char* text) {
  std::free(*slot);
  *slot = text ? strdup(text) : nullptr;
}

void FreeArguments() {
  for (int32_t i = 0; i < g_argumentCount; ++i) std::free(g_arguments[i]);
  g_argumentCount = 0;
}

void AddArgument(const char* token) {
  // Tokens beyond the limit are not recorded, but the parse still sees them as options.
  if (g_argumentCount < kMaxArguments) g_arguments[g_argumentCount++] = strdup(token);
}

// The reader of the tokens of one parse: every token read is appended to the argument list.
struct TokenReader {
  const char* cursor;
  char token[kTokenBytes];

  // The next token, or null at the end.
  const char* Next() {
    // The cursor becomes null at the end of the text, so further calls keep answering null instead
    // of reading on.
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

// Puts back the switches listed here before a parse. Text settings such as the recording file are
// not touched; they last until replaced or freed.
void ResetSettings() {
  Flags_SetDebugMode(false);
  Flags_SetDebugBits(0);
  g_settings.ext = false;
  g_settings.recording = false;
  g_settings.playback = false;
  // This one starts true because its option, -oldexec, clears it.
  g_settings.interpreterEnabled = true;
  g_settings.noAudio = false;
  g_settings.help = false;
  CommandLine_SetInAWindow(false);
}

using Arguments = const char* const*;

// The "tlplayer:" URL form: the text after "tlplayer://" (or "tlplayer:"), one trailing "/" removed.
void SetLaunchArgument(const char* token, Arguments) {
  const char* argument = token + std::strlen("tlplayer:");
  if (std::strncmp(argument, "//", 2) == 0) argument += 2;
  Replace(&g_settings.Runner_LaunchArgs, argument);
  const size_t length = std::strlen(g_settings.Runner_LaunchArgs);
  // The slash is cut from the setting's own copy, as the token is const. The length test keeps an
  // empty argument from being indexed at −1.
  if (length && g_settings.Runner_LaunchArgs[length - 1] == '/') g_settings.Runner_LaunchArgs[length - 1] = '\0';
}

void AskForHelp(const char*, Arguments) { g_settings.help = true; }

// The options in the order they are compared. Options whose setting nothing on this platform
// reads are still taken (with their arguments), so that their arguments are not mistaken for
// options.
const CommandLineOption kOptions[] = {
    {"-h", false, 0, "", "print this list of options and exit, starting nothing", AskForHelp},
    {"--help", false, 0, "", "the same as -h", AskForHelp},
    {"-debug", false, 0, "", "debug mode until a game path is known (the game runs without it)",
     [](const char*, Arguments) {
       // Handlers run as their tokens are met, so this test sees GamePath as it stands at that
       // point of the line.
       if (!GamePath) {
         Flags_SetDebugMode(true);
         Flags_SetDebugBits(int32_t(kOverlayFps));
       }
     }},
    {"-trace", false, 0, "", "set the interpreter's trace flag (nothing prints a trace here)",
     [](const char*, Arguments) { Flags_SetTraceEnabled(true); }},
    {"-ext", false, 0, "", "set the external-call layer's option flag (nothing reads it here)",
     [](const char*, Arguments) { g_settings.ext = true; }},
    {"-noerrors", false, 0, "", "errors raised before the game data is read open no error window",
     [](const char*, Arguments) { Error_SetShowErrors(false); }},
    {"-oldexec", false, 0, "", "clear the interpreter-enabled flag (nothing reads it here)",
     [](const char*, Arguments) { g_settings.interpreterEnabled = false; }},
    {"-noaudio", false, 0, "", "run the audio system without sound output",
     [](const char*, Arguments) { g_settings.noAudio = true; }},
    {"-inawindow", false, 0, "", "start in a window even when the game asks for full screen",
     [](const char*, Arguments) { CommandLine_SetInAWindow(true); }},
    {"-game", false, 1, "PATH", "run the game-data file PATH instead of the game.ios beside the program",
     [](const char*, Arguments a) { Run_SetGamePath(a[0]); }},
    {"-exit", false, 1, "PATH", "the game-data file to return to when this game ends",
     [](const char*, Arguments a) { Replace(&g_settings.exitPath, a[0]); }},
    {"-dir", false, 1, "PATH", "accepted and stored; nothing reads it",
     [](const char*, Arguments a) { Replace(&g_settings.dir, a[0]); }},
    {"-record", false, 1, "FILE", "record the input of the run into FILE",
     [](const char*, Arguments a) {
       g_settings.recording = true;
       Replace(&g_settings.recordFile, a[0]);
     }},
    {"-steam", false, 0, "", "switch external calls off (their builtins and constants are left out)",
     [](const char*, Arguments) { Flags_SetExternalCallsDisabled(true); }},
    {"-software", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.software = true; }},
    {"-intel", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) {
       g_settings.intel = true;
       g_settings.intelGamepad = true;
     }},
    {"-audiodebug", false, 0, "", "draw the audio sources over the game (debug overlay)",
     [](const char*, Arguments) {
       g_settings.audioDebug = true;
       // The bit is added to those already set, so the overlay chosen by an earlier -debug stays
       // on.
       Flags_SetDebugBits(DebugBits | int32_t(kOverlayAudio));
     }},
    {"-networkdebug", false, 0, "", "print the socket layer's trace on the console",
     [](const char*, Arguments) { g_settings.networkDebug = true; }},
    {"-vanillaGFX", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.vanillaGFX = true; }},
    {"-playback", false, 1, "FILE", "play back the input recorded in FILE",
     [](const char*, Arguments a) {
       g_settings.playback = true;
       Replace(&g_settings.playbackFile, a[0]);
     }},
    {"-output", false, 1, "FILE", "accepted and stored; nothing reads it",
     [](const char*, Arguments a) { Replace(&g_settings.output, a[0]); }},
    {"-debugoutput", false, 1, "FILE", "accepted and stored; nothing reads it",
     [](const char*, Arguments a) { Replace(&g_settings.debugOutput, a[0]); }},
    {"-headless", false, 0, "", "no window, sound or error window; room creation code ends it (status 0)",
     [](const char*, Arguments) { CommandLine_SetHeadless(true); }},
    {"-profiledump", false, 2, "FILE FRAMES", "write the profiler's figures of the first FRAMES frames to FILE",
     [](const char*, Arguments a) {
       Replace(&g_settings.profileDumpFile, a[0]);
       // atoi gives 0 for text without a leading number, and so also for a missing FRAMES, which
       // arrives as the empty text.
       g_settings.profileDumpFrames = std::atoi(a[1]);
     }},
    {"tlplayer:", true, 0, "//TEXT", "TEXT becomes the launch argument that kxr_player_launch_args answers",
     SetLaunchArgument},
    {"-sleepmargin", false, 1, "N", "accepted and stored; nothing reads it",
     [](const char*, Arguments a) {
       // The separate flag tells "-sleepmargin 0" apart from an option that was not given.
       g_settings.sleepMarginSet = true;
       g_settings.sleepMargin = std::atoi(a[0]);
     }},
    {"-multivb", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.multiVB = true; }},
    {"-novb", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.noVB = true; }},
    {"-compresstextures", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.compressTextures = true; }},
    {"-manualvsync", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.manualVSync = true; }},
    {"-nodirectinput", false, 0, "", "accepted and stored; nothing reads it",
     [](const char*, Arguments) { g_settings.noDirectInput = true; }},
};

}  // namespace

std::span<const CommandLineOption> CommandLine_Options() { return kOptions; }

// The first match in table order wins and case counts. A prefix option matches on its opening
// characters alone and carries its value in the same token; the others must match the whole token.
const CommandLineOption* CommandLine_FindOption(const char* token) {
  for (const CommandLineOption& option : kOptions) {
    const bool match = option.prefix ? std::strncmp(token, option.name, std::strlen(option.name)) == 0
                                     : std::strcmp(token, option.name) == 0;
    if (match) return &option;
  }
  return nullptr;
}

// Runs over the table twice: once to find the widest left column, then to write the rows.
std::string CommandLine_HelpText() {
  std::string text =
      "Usage: quorrin [OPTION]...\n"
      "Runs the game in game.ios beside the program, or in the file that -game names. Tokens that\n"
      "name no option are ignored; every token also reaches the game (parameter_count and\n"
      "parameter_string).\n\n";
  size_t width = 0;
  auto left = [](const CommandLineOption& o) {
    std::string s = o.name;
    if (*o.argumentNames) s.append(o.prefix ? "" : " ").append(o.argumentNames);
    return s;
  };
  for (const CommandLineOption& option : kOptions) width = std::max(width, left(option).size());
  for (const CommandLineOption& option : kOptions) {
    const std::string name = left(option);
    // The widest entry, "-profiledump FILE FRAMES", has 24 characters and gets 2 spaces, while
    // "-h" gets 24. Since width is the maximum, the unsigned subtraction cannot go below zero.
    text.append("  ").append(name).append(width + 2 - name.size(), ' ').append(option.description).append("\n");
  }
  return text;
}

// Copies one token without its grouping quotes and returns the position just after it, to be
// passed in again. Null means that no token was left or that a parameter was unusable. An empty
// pair of quotes is a real token: the buffer is empty but the result is not null.
const char* CommandLine_NextToken(const char* text, char* token, int32_t capacity) {
  if (!text || !token || capacity < 1) return nullptr;
  // Bytes are compared as unsigned, so those of 0x80 and above, as in UTF-8 names, count as token
  // characters. As signed values they would fall below '!' and split the token.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && *p < '!') ++p;
  if (!*p) {
    token[0] = '\0';
    return nullptr;
  }
  int32_t length = 0;
  bool quoted = false;
  auto put = [&](unsigned char c) {
    // One byte is held back for the terminator: with a capacity of 4, "abcdef" is stored as "abc"
    // and the cursor still moves past the whole word.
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
        // Stops on the last backslash of the run, because the loop's own step moves past it.
        p += run - 1;
        continue;
      }
      // Two backslashes and a quote give one backslash and a quote that opens or closes a part;
      // three give one backslash and a literal quote.
      for (size_t k = 0; k < run / 2; ++k) put('\\');
      p += run;
      if (run % 2) {
        put('"');
        // The cursor is on the quote just stored, and the loop's step passes it, so it does not
        // toggle quoted below.
        continue;
      }
    }
    if (*p == '"') {
      // Quotes may open and close inside a token: a"b c"d reads as the single token ab cd. A quote
      // left open runs to the end of the text.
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
  // A null text resets the switches but leaves the argument list of the last parse in place.
  if (!text) return;
  FreeArguments();

  TokenReader reader{text, {}};
  while (const char* t = reader.Next()) {
    const CommandLineOption* option = CommandLine_FindOption(t);
    if (!option) continue;  // any other token is ignored, silently
    // The reader's buffer holds one token at a time: the option's token and arguments are copied.
    const std::string token = t;
    // These strings own the text that the arguments array points to, so the pointers stay good
    // until the handler returns. A handler that needs a text for longer must copy it, as Replace
    // does.
    std::string kept[kMaxOptionArguments];
    const char* arguments[kMaxOptionArguments] = {};
    // Missing arguments at the end of the line become empty strings, so a handler can read its
    // declared arguments without a null test. The table's argumentCount must not exceed
    // kMaxOptionArguments.
    for (int32_t i = 0; i < option->argumentCount; ++i) arguments[i] = (kept[i] = reader.Argument()).c_str();
    option->apply(token.c_str(), arguments);
  }
}

int32_t CommandLine_ArgumentCount() { return g_argumentCount; }

// Answers null outside the list, unlike CommandLine_Parameter, which answers an empty text.
const char* CommandLine_Argument(int32_t index) {
  return index >= 0 && index < g_argumentCount ? g_arguments[index] : nullptr;
}

// Copies the current tokens, so call it after the parse whose tokens the game should see.
// CommandLine_Free does not clear this copy. Pointers from CommandLine_Parameter end with the next
// call here.
void CommandLine_KeepParameters() {
  g_parameters.clear();
  for (int32_t i = 0; i < g_argumentCount; ++i) g_parameters.emplace_back(g_arguments[i] ? g_arguments[i] : "");
}

int32_t CommandLine_ParameterCount() { return int32_t(g_parameters.size()); }

const char* CommandLine_Parameter(int32_t index) {
  return index >= 0 && size_t(index) < g_parameters.size() ? g_parameters[size_t(index)].c_str() : "";
}

// Writes the arguments after argv[0] into CommandLineText, with -game and its path last when
// asked. The result is false when a piece did not fit; the text is marked as built in either case.
bool CommandLine_Build(int argc, const char* const* argv, bool appendGame, const char* gamePath) {
  size_t used = 0;
  bool complete = true;
  CommandLineText[0] = '\0';
  auto append = [&](const char* a, const char* b, const char* c) {
    const size_t need = std::strlen(a) + std::strlen(b) + std::strlen(c);
    // A piece goes in whole or not at all, so the text never ends in half an argument. The >=
    // leaves room for the terminator.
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
    // The empty first entry stands in the program's place, which CommandLine_Join skips, so a
    // single argument gets the same quoting as a full line.
    const char* const single[] = {"", argv[i]};
    const std::string one = CommandLine_Join(2, single, false);
    append(one.c_str(), " ", "");
  }
  if (appendGame) {
    // A null path is written as a pair of quotes, so -game still has an argument to read.
    const char* const game[] = {"", "-game", gamePath ? gamePath : ""};
    append(CommandLine_Join(3, game, false).c_str(), "", "");
  }
  g_textBuilt = true;
  return complete;
}

// Quotes arguments so that CommandLine_NextToken splits the line back into the same texts. Null
// entries are skipped.
std::string CommandLine_Join(int argc, const char* const* argv, bool includeProgram) {
  std::string line;
  for (int i = includeProgram ? 0 : 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (!line.empty()) line += ' ';
    // An empty argument needs quotes to exist at all; without them it would vanish between the
    // blanks.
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
        // The backslashes before the quote are already written once, so adding the same number
        // plus one doubles them and escapes the quote. One backslash and a quote become three
        // backslashes and a quote, which read back as the original two characters.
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
  char** texts[] = {
      &g_settings.recordFile, &g_settings.playbackFile, &g_settings.exitPath,        &g_settings.dir,
      &g_settings.output,     &g_settings.debugOutput,  &g_settings.profileDumpFile, &g_settings.Runner_LaunchArgs};
  // Replace also sets the pointers to null, so a second call finds nothing left to free.
  for (char** t : texts) Replace(t, nullptr);
}

void CommandLine_Reset() {
  // Must come first: the assignment below overwrites the text pointers, and their memory could
  // then no longer be freed.
  CommandLine_Free();
  g_settings = CommandLineSettings{};
}

void CommandLine_SetNoAudio(bool on) { g_settings.noAudio = on; }

void CommandLine_ForgetExitPath() { Replace(&g_settings.exitPath, nullptr); }
