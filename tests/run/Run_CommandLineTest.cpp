// The command-line tokeniser, the options it sets and the argument list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "debug/Debug_Link.h"
#include "base/Base_CommandLine.h"
#include "base/Base_GamePath.h"

namespace {

// Tries the tokeniser alone through Tokens, and whole command lines through CommandLine_Parse,
// which leaves its results in globals: the game path, the flags, g_CommandLine and the argument
// list. Tests read those globals right after parsing, and the fixture puts them back afterwards.
// The last tests go the other way, joining arguments into a line and tokenising it again, so
// quoting and tokenising have to agree with each other.
std::vector<std::string> Tokens(const char* text, int32_t capacity = kTokenBytes) {
  std::vector<std::string> out;
  // The buffer is filled with x instead of zeros, so the terminator has to come from the
  // tokeniser.
  std::vector<char> token(size_t(capacity) + 1, 'x');
  // The returned pointer is where the next call goes on, and null means that no token was left. An
  // empty token therefore does not end the loop, which is how a bare pair of quotes counts as an
  // argument.
  for (const char* p = text; (p = CommandLine_NextToken(p, token.data(), capacity));) out.push_back(token.data());
  return out;
}

class CommandLineTest : public ::testing::Test {
 protected:
  // Parsed options would otherwise leak into later tests in the same process. GoogleTest runs this
  // after a failed ASSERT too. Showing errors is the one setting here that goes back to true.
  void TearDown() override {
    CommandLine_Reset();
    Run_SetGamePath(nullptr);
    CommandLine_SetHeadless(false);
    CommandLine_SetInAWindow(false);
    Flags_SetDebugMode(false);
    Flags_SetDebugBits(0);
    Error_SetShowErrors(true);
    Flags_SetExternalCallsDisabled(false);
    Flags_SetTraceEnabled(false);
  }
};

TEST_F(CommandLineTest, TokenisesBlanksQuotesAndControlCharacters) {
  // Quotes may open in the middle of a token and do not end it, and control characters separate
  // tokens as blanks do. In the control character case the hyphens also end the hex escapes: C++
  // would read "\x01a" as the single character 0x1a.
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {"  \t\n ", {}},
      {"-game a.ios", {"-game", "a.ios"}},
      {"-game \"My Game.ios\" -debug", {"-game", "My Game.ios", "-debug"}},
      {"ab\"c d\"ef", {"abc def"}},
      {"\x01-a\x1f-b", {"-a", "-b"}},
      {"\"\"", {""}},
      {"\"unterminated quote", {"unterminated quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST_F(CommandLineTest, AnOverLongTokenIsCutToTheBufferNotPastIt) {
  const std::string longToken(10000, 'a');
  const std::string text = longToken + " next";
  const auto tokens = Tokens(text.c_str(), 16);
  ASSERT_EQ(tokens.size(), 2u);
  // The capacity includes the terminator, so 16 leaves 15 characters. The rest of the long token
  // is skipped, not handed out as further tokens, which is why the second token is "next".
  EXPECT_EQ(tokens[0], std::string(15, 'a'));
  EXPECT_EQ(tokens[1], "next");
}

TEST_F(CommandLineTest, OptionsSetTheirSettingsAndEveryTokenJoinsTheArgumentList) {
  CommandLine_Parse(
      "-headless -game \"dir/My Game.ios\" -exit parent.ios -inawindow -noerrors -steam "
      "-profiledump prof.txt 120 tlplayer://launch/ -sleepmargin 7 unknown");
  EXPECT_TRUE(CommandLine_Headless);
  ASSERT_NE(GamePath, nullptr);
  EXPECT_STREQ(GamePath, "dir/My Game.ios");
  EXPECT_STREQ(g_CommandLine.exitPath, "parent.ios");
  EXPECT_TRUE(CommandLine_InAWindow);
  EXPECT_FALSE(Error_ShowErrors);
  EXPECT_TRUE(ExternalCallsDisabled);
  EXPECT_STREQ(g_CommandLine.profileDumpFile, "prof.txt");
  EXPECT_EQ(g_CommandLine.profileDumpFrames, 120);
  // The scheme in front and the slash at the end are both dropped from the launch argument.
  EXPECT_STREQ(g_CommandLine.Runner_LaunchArgs, "launch");
  EXPECT_TRUE(g_CommandLine.sleepMarginSet);
  EXPECT_EQ(g_CommandLine.sleepMargin, 7);
  // Options and their arguments are counted alike, so the path after -game has index 2 and the
  // last of the 15 tokens index 14. Asking past the end gives null.
  EXPECT_EQ(CommandLine_ArgumentCount(), 15);
  EXPECT_STREQ(CommandLine_Argument(2), "dir/My Game.ios");
  EXPECT_STREQ(CommandLine_Argument(14), "unknown");
  EXPECT_EQ(CommandLine_Argument(15), nullptr);
}

// Each option takes as many arguments as its row says, whatever they look like (an option's name
// too); every other token, option-like or not, changes nothing.
TEST_F(CommandLineTest, EveryOptionTakesItsArgumentsAndOtherTokensChangeNothing) {
  for (const CommandLineOption& option : CommandLine_Options()) {
    ASSERT_EQ(CommandLine_FindOption(option.name), &option) << option.name;  // no row hides another
    CommandLine_SetHeadless(false);
    const std::string text = std::string(option.name) + " -headless plain";
    CommandLine_Parse(text.c_str());
    const bool headlessIsItself = std::string(option.name) == "-headless";
    // An option without arguments leaves -headless to be parsed as an option, while one that takes
    // arguments swallows it. So "-game -headless plain" takes "-headless" as the path and headless
    // stays off. The -headless row is the exception, as it sets the flag itself.
    EXPECT_EQ(CommandLine_Headless, headlessIsItself || option.argumentCount == 0) << text;
    EXPECT_EQ(CommandLine_ArgumentCount(), 3) << text;
  }
  CommandLine_SetHeadless(false);
  // The loop above has parsed options that set a path, so it is cleared for the null check below
  // to speak for the next line only.
  Run_SetGamePath(nullptr);
  // Names are matched by case, so -Game sets no path. The -5 is read as the margin although it
  // starts with a hyphen.
  CommandLine_Parse("/usr/bin/quorrin -bogus --version -Game x -debugger -sleepmargin -5 tlplayer:x level2 -");
  EXPECT_EQ(GamePath, nullptr);
  EXPECT_FALSE(CommandLine_Headless);
  EXPECT_EQ(g_CommandLine.sleepMargin, -5);
  EXPECT_EQ(CommandLine_ArgumentCount(), 11);
  for (const char* unknown : {"-bogus", "--version", "-Game", "-debugger", "-"})
    EXPECT_EQ(CommandLine_FindOption(unknown), nullptr) << unknown;
}

// The start-up makes no debugger server, whatever the command line holds.
TEST_F(CommandLineTest, TheStartUpMakesNoDebuggerServer) {
  CommandLine_Parse("-debugger");
  Debug_InitRemoteInterface();
  EXPECT_FALSE(Debug_ServerExists());
}

// "-h" and "--help" ask for the list of options; as an option's argument they ask for nothing. The
// list has a line for each option, in the table's order, that names its arguments.
TEST_F(CommandLineTest, HelpIsAskedByItsOptionsAndListsEveryOption) {
  const struct {
    const char* text;
    bool help;
  } cases[] = {{"-h", true}, {"--help", true}, {"-game x.ios --help", true}, {"-game -h", false}, {"-help", false}};
  for (const auto& c : cases) {
    CommandLine_Parse(c.text);
    EXPECT_EQ(g_CommandLine.help, c.help) << c.text;
  }
  CommandLine_Parse("");
  EXPECT_FALSE(g_CommandLine.help);

  const std::string help = CommandLine_HelpText();
  size_t at = 0;
  for (const CommandLineOption& option : CommandLine_Options()) {
    std::string head = std::string("\n  ") + option.name;
    // A prefix option has its argument joined straight on; the others are parted from theirs by
    // one blank.
    if (*option.argumentNames) head.append(option.prefix ? "" : " ").append(option.argumentNames);
    // Searching on from the previous match is what enforces the table's order. The blank added at
    // the end keeps a short name from matching the start of a longer one.
    at = help.find(head + " ", at);
    ASSERT_NE(at, std::string::npos) << head << "\n" << help;
    // The match itself begins with a newline, so the search for the line's end starts one
    // character later. The description must then be on the same line as its option.
    const size_t end = help.find('\n', at + 1);
    EXPECT_NE(help.substr(at, end - at).find(option.description), std::string::npos) << head;
  }
  EXPECT_NE(help.find("  -game PATH "), std::string::npos) << help;
  EXPECT_NE(help.find("  -profiledump FILE FRAMES "), std::string::npos) << help;
}

TEST_F(CommandLineTest, DebugCountsOnlyBeforeAGamePathIsKnownAndEachParseResetsIt) {
  CommandLine_Parse("-debug");
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(DebugBits, 2);
  CommandLine_Parse("-game x.ios -debug");
  EXPECT_FALSE(DebugMode);
  // When the line ends before an option's argument, the argument is the empty string: the path is
  // set but empty, which differs from the null of no -game at all.
  CommandLine_Parse("-game");
  ASSERT_NE(GamePath, nullptr);
  EXPECT_STREQ(GamePath, "");
}

TEST_F(CommandLineTest, TheArgumentListKeepsAtMostItsCapacity) {
  std::string text;
  // Together with -headless this makes 151 tokens, with the option in last place, where the list
  // has no room for it.
  for (int i = 0; i < 150; ++i) text.append("t").append(std::to_string(i)).append(" ");
  text += "-headless";
  CommandLine_Parse(text.c_str());
  EXPECT_EQ(CommandLine_ArgumentCount(), kMaxArguments);
  EXPECT_TRUE(CommandLine_Headless);  // still parsed after the list is full
}

TEST_F(CommandLineTest, TheScriptParametersAreTheArgumentListThatWasKept) {
  CommandLine_Parse("-game \"a b.ios\" extra");
  // Keeping has to follow the parse whose arguments scripts should see, as it takes the list of
  // that moment. Reading outside the kept list gives an empty string, where CommandLine_Argument
  // gives null.
  CommandLine_KeepParameters();
  CommandLine_Parse("-game other.ios");  // a later parse (a game change) leaves them
  ASSERT_EQ(CommandLine_ParameterCount(), 3);
  EXPECT_STREQ(CommandLine_Parameter(1), "a b.ios");
  EXPECT_STREQ(CommandLine_Parameter(2), "extra");
  EXPECT_STREQ(CommandLine_Parameter(3), "");
  EXPECT_STREQ(CommandLine_Parameter(-1), "");
}

TEST_F(CommandLineTest, BuiltTextQuotesArgumentsWithBlanksAndNeverOverflows) {
  const char* argv[] = {"quorrin", "-game", "my game.ios", "-debug"};
  ASSERT_TRUE(CommandLine_Build(4, argv, false, nullptr));
  // The program name is left out, only the argument with a blank is quoted, and a blank follows
  // each argument.
  EXPECT_STREQ(CommandLineText, "-game \"my game.ios\" -debug ");
  CommandLine_Parse(CommandLineText);
  EXPECT_STREQ(GamePath, "my game.ios");

  const std::string huge(5000, 'z');
  const char* big[] = {"quorrin", huge.c_str(), huge.c_str()};
  // Two arguments of 5000 characters do not fit. The call reports it by returning false, and the
  // text must still end within its buffer.
  EXPECT_FALSE(CommandLine_Build(3, big, true, "g.ios"));
  EXPECT_LT(std::string(CommandLineText).size(), size_t(kCommandLineBytes));
}

// Joining arguments and tokenising the line again gives back the same arguments, whatever quotes
// and backslashes they hold; one argument can never turn into options.
TEST_F(CommandLineTest, JoinedArgumentsTokeniseBackToTheSameList) {
  // The first argument holds quotes, blanks and an option name, yet has to come back as one token.
  // The others cover empty arguments, backslashes before a quote or at the end, and a tab, which
  // separates tokens just as a blank does.
  const std::vector<std::vector<std::string>> lists = {
      {"x\" -game \"/elsewhere/game.ios", "-debug"},
      {"a\"b", "\"", "\"\"", "", "with blank\\", "\\\"", "C:\\dir\\", "end\\"},
      {"\\\\server\\share", "tab\there", "\"quoted\""},
  };
  for (const auto& list : lists) {
    std::vector<const char*> argv{"quorrin"};
    for (const std::string& a : list) argv.push_back(a.c_str());
    const std::string line = CommandLine_Join(int(argv.size()), argv.data(), false);
    EXPECT_EQ(Tokens(line.c_str()), list) << line;
  }
  const char* argv[] = {"quorrin", "x\" -game \"/elsewhere/game.ios"};
  // The path passed to the build becomes the game path, while the -game inside argv[1] stays plain
  // text. The line holds three arguments: argv[1], the option and its path.
  ASSERT_TRUE(CommandLine_Build(2, argv, true, "my \"game\".ios"));
  CommandLine_Parse(CommandLineText);
  EXPECT_STREQ(GamePath, "my \"game\".ios") << CommandLineText;
  ASSERT_EQ(CommandLine_ArgumentCount(), 3);
  EXPECT_STREQ(CommandLine_Argument(0), argv[1]);
}

}  // namespace
