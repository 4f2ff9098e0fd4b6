// The command line: the tokeniser, the table of options, the option settings the parser fills and
// the argument list that parameter_count and parameter_string read.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The settings that the options set. The process-wide flags that other areas read (DebugMode,
// DebugBits, TraceEnabled, CommandLine_InAWindow, CommandLine_Headless, ExternalCallsDisabled,
// GamePath) live in base/Base_Flags.h and base/Base_GamePath.h; the parser writes them too.
struct CommandLineSettings {
  bool ext = false;                // "-ext": the external-call layer's option flag
  bool interpreterEnabled = true;  // cleared by "-oldexec"
  bool noAudio = false;            // "-noaudio"
  bool recording = false;          // "-record"
  bool playback = false;           // "-playback"
  char* recordFile = nullptr;      // owned copies (String_Dup); null when not given
  char* playbackFile = nullptr;
  char* exitPath = nullptr;  // "-exit": the game to return to when this one ends
  char* dir = nullptr;       // "-dir", "-output", "-debugoutput": stored only
  char* output = nullptr;
  char* debugOutput = nullptr;
  bool software = false, intel = false, intelGamepad = false, vanillaGFX = false;
  bool audioDebug = false, networkDebug = false;
  char* profileDumpFile = nullptr;  // "-profiledump" file and frame count
  int32_t profileDumpFrames = 0;
  char* Runner_LaunchArgs = nullptr;  // the "tlplayer:" URL form's argument
  bool sleepMarginSet = false;        // "-sleepmargin"
  int32_t sleepMargin = 0;
  bool multiVB = false, noVB = false, compressTextures = false, manualVSync = false;
  bool noDirectInput = false;
  bool help = false;  // "-h" or "--help": the program prints the options and exits
};
// Read here; the parser sets it, other areas change it only through these.
extern const CommandLineSettings& g_CommandLine;
void CommandLine_SetNoAudio(bool on);
// Frees and forgets the "-exit" game (the runner has returned to it).
void CommandLine_ForgetExitPath();

// One option of the command line. The parser knows exactly the options of this table, and the
// help text lists each of its rows.
struct CommandLineOption {
  const char* name;           // compared exactly and case-sensitively; the prefix of the URL form
  bool prefix;                // the URL form: every token that starts with the name
  int32_t argumentCount;      // the tokens after the option that are its arguments (0 to 2)
  const char* argumentNames;  // the arguments as the help names them ("PATH", "FILE FRAMES"); ""
  const char* description;    // what the option does, one line of the help
  // Applies the option: the token itself and its arguments (a missing one reads as "").
  void (*apply)(const char* token, const char* const* arguments);
};
constexpr int32_t kMaxOptionArguments = 2;

// The options, in the order the parser compares them.
std::span<const CommandLineOption> CommandLine_Options();
// The option a token names; null when it names none.
const CommandLineOption* CommandLine_FindOption(const char* token);
// What "-h" and "--help" print: a usage line, then each option on a line of its own with its
// arguments and what it does.
std::string CommandLine_HelpText();
// Buffer limits: one token holds at most kTokenBytes - 1 bytes (a longer token is cut there, the
// rest of it skipped); the argument list keeps the first kMaxArguments tokens (later tokens are
// still parsed as options).
constexpr int32_t kTokenBytes = 4096;
constexpr int32_t kMaxArguments = 100;
constexpr int32_t kCommandLineBytes = 8192;

// Parses one command line text (null: resets the settings only): each token that names an option
// of the table applies it, with the tokens after it that are its arguments.
void CommandLine_Parse(const char* text);

// The argument list of the last parse (every token, options and their arguments alike).
int32_t CommandLine_ArgumentCount();
const char* CommandLine_Argument(int32_t index);  // null outside the list

// The parameters that parameter_count and parameter_string show: a copy of the argument list that
// the engine start keeps after its parse (later parses leave it as it is).
void CommandLine_KeepParameters();
int32_t CommandLine_ParameterCount();
const char* CommandLine_Parameter(int32_t index);  // "" outside the list

// The next token of a text: skips characters below "!", copies up to the next such character
// outside double quotes (quotes toggle and are not copied) into token (capacity bytes, always
// terminated). Backslashes before a double quote escape: 2n of them give n backslashes and the
// quote toggles, 2n + 1 give n backslashes and a quote character; other backslashes are copied.
// Answers the position after the token, or null when no token is left.
const char* CommandLine_NextToken(const char* text, char* token, int32_t capacity);

// The engine start's command line text (kCommandLineBytes); empty until built.
extern char CommandLineText[kCommandLineBytes];
extern const bool& CommandLineTextBuilt;
void CommandLine_SetTextBuilt(bool built);
// Builds CommandLineText from the arguments after the program path, each followed by a blank,
// and, when requested, "-game \"<path>\"". Text that does not fit is cut at an argument boundary;
// answers false when something was cut.
bool CommandLine_Build(int argc, const char* const* argv, bool appendGame, const char* gamePath);

// The arguments joined with single blanks (from the program path when includeProgram); an argument
// holding a blank or a control character is put between double quotes and double quotes inside
// are escaped, so that the tokeniser gives back exactly the same arguments.
std::string CommandLine_Join(int argc, const char* const* argv, bool includeProgram);

// Frees the copies the parser keeps (argument list and option texts).
void CommandLine_Free();
// Frees them and puts every setting back to its start value.
void CommandLine_Reset();
