// Opening web addresses with the desktop's handler: which texts count as web addresses, the launch
// that refuses programs and extra arguments, and the real opener program receiving the address as
// its one argument, untouched by any shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform_FileSystem.h"
#include "platform/Platform_Opener.h"
#include "support/Support_TempFolder.h"

namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
bool Record(const char* target) {
  Opened().push_back(target);
  return true;
}

class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    Opened().clear();
    Platform_SetDocumentOpener(Record);
  }
  void TearDown() override { Platform_SetDocumentOpener(nullptr); }
};

TEST_F(Opener, OnlyWebAddressesWithoutBlanksOrControlsAreOpened) {
  const struct {
    const char* text;
    bool opened;
  } cases[] = {
      {"http://example.org/a?b=c", true},
      {"HTTPS://example.org", true},
      {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},
      {"file:/etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"-e http://example.org", false},
      {"http://example.org/ --new-window", false},
      {"http://example.org/\nrm", false},
      {"http://example.org/\x7f", false},
      {"", false},
      {"http:", false},
  };
  for (const auto& c : cases) {
    Opened().clear();
    EXPECT_EQ(Platform_OpenWebAddress(c.text), c.opened) << c.text;
    EXPECT_EQ(Opened().size(), c.opened ? 1u : 0u) << c.text;
  }
  EXPECT_FALSE(Platform_OpenWebAddress(nullptr));
}

// Launching through the shell is not available: not even a web address reaches the opener.
TEST_F(Opener, ShellLaunchOpensNothing) {
  EXPECT_FALSE(Platform_LaunchShell("https://example.org", nullptr));
  EXPECT_FALSE(Platform_LaunchShell("https://example.org", ""));
  EXPECT_FALSE(Platform_LaunchShell("xterm", ""));
  EXPECT_FALSE(Platform_LaunchShell(nullptr, nullptr));
  EXPECT_TRUE(Opened().empty());
}

// The desktop opener found on PATH: a stand-in script writes how many arguments it got and the first.
TEST(DesktopOpener, PassesTheAddressAsItsOnlyArgumentWithoutAShell) {
  TempFolder folder("opener");
  ASSERT_FALSE(folder.Path().empty());
  const std::string out = folder.Path() + "/seen.txt";
  const std::string script = folder.Path() + "/xdg-open";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << out << ".part\"\nmv \"" << out << ".part\" \"" << out
      << "\"\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (folder.Path() + ":/usr/bin:/bin").c_str(), 1);

  // Run by a shell, the address would make the file "x" in the folder.
  const std::string address = "https://example.org/?q=$(touch${IFS}" + folder.Path() + "/x);echo'a'|b&c";
  const bool started = Platform_DesktopOpen(address.c_str());
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(started);

  std::string text;
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(text, "1\n" + address + "\n");
  EXPECT_NE(access((folder.Path() + "/x").c_str(), F_OK), 0);
}

TEST(DesktopOpener, AMissingOpenerProgramIsAFailure) {
  TempFolder folder("noopener");
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", folder.Path().c_str(), 1);
  const bool started = Platform_DesktopOpen("https://example.org");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(started);
}

}  // namespace
