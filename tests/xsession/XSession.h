// A real X display for the end-to-end checks of the shipped program: an Xvfb server of its own, a
// program started on it with its console lines timed, the program's window read back from the X
// server (never from OpenGL), keys sent through the XTest extension, and what the game's title list
// shows.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xsession {

using Clock = std::chrono::steady_clock;

// Seconds from `from` to now.
double SecondsSince(Clock::time_point from);

// Calls `done` every 20 ms until it answers true or `seconds` have passed; answers the last answer.
template <typename Done>
bool PollUntil(double seconds, Done done) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (done()) return true;
    if (SecondsSince(start) > seconds) return false;
    struct timespec t = {0, 20 * 1000 * 1000};
    nanosleep(&t, nullptr);
  }
}

// Xvfb on a display number it picks itself, with one screen of the given size at 24 bits. Stopped
// (and waited for) when the object goes.
class Server {
 public:
  Server(int width, int height);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Ok() const { return !display_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_, error_;
};

// A window manager (Debian's openbox, with its own defaults) on a display, started and waited for
// until it manages the screen; stopped when the object goes.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string error_;
};

class Program;

// A player's desktop: an X server of its own with a screen of the given size, a window manager on
// it when asked, and a save area of its own (removed when the object goes). Launch starts a
// program on it as the player's desktop would, with that save area; the extra "NAME=value" entries
// come last and so win over the desktop's own.
class Desktop {
 public:
  Desktop(int width, int height, bool windowManager);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Empty when the desktop is ready, else what is missing.
  std::string Error() const;
  const std::string& Display() const { return server_.Display(); }
  const std::string& Home() const { return home_; }
  std::unique_ptr<Program> Launch(const std::string& path, const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& env = {}) const;

 private:
  Server server_;
  std::unique_ptr<WindowManager> manager_;
  std::string home_;
};

// A program started with its arguments and extra "NAME=value" environment entries. A thread of
// the object reads its standard output and error all the time (a program whose output pipe filled
// up would stop), keeping each line with the time it arrived. Killed when the object goes and it
// still runs.
class Program {
 public:
  Program(const std::string& path, const std::vector<std::string>& arguments, const std::vector<std::string>& env);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  // Seconds from the start to the first line holding `text`; below 0 when none has come yet.
  double LineTime(const std::string& text) const;
  // The number of lines holding `text` so far.
  int Count(const std::string& text) const;
  std::string Output() const;
  // True once the program has ended (then `status` holds its exit status, or -1 for a signal).
  bool Ended(int* status);
  // Processor time the process has used so far (user and system, all its threads), in seconds.
  double CpuSeconds() const;

 private:
  struct Line {
    double at;
    std::string text;
  };
  void Read();

  pid_t pid_ = -1;
  int output_ = -1;
  int status_ = 0;
  bool ended_ = false;
  Clock::time_point started_;
  mutable std::mutex mutex_;
  std::string partial_;
  std::vector<Line> lines_;
  std::thread reader_;
};

// Pixels of a window as the X server holds them: a band of whole rows (all of them unless asked
// otherwise), addressed in window coordinates.
struct Image {
  int width = 0, height = 0;  // the window's size
  int x = 0, y = 0;           // where its top-left corner is on the screen
  // Where the top-left corner of a window manager's frame around it is (its own without one).
  int frameX = 0, frameY = 0;
  int top = 0, rows = 0;      // the band held (of the window's part on the screen)
  int left = 0, columns = 0;  // the columns held: the window's part on the screen
  std::vector<uint8_t> rgb;   // three bytes a pixel, rows from the top of the band
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y - top) * size_t(columns) + size_t(x - left)) * 3]; }
  bool AllBlack() const;
};

// The entry of the game's title list that is lit (0 "new game", 1 "options", 2 "quit"), read from
// the window's pixels: the one entry drawn in the lit colour while the others are not; -1 when the
// window shows no such list.
int TitleLitEntry(const Image& image);
// The title list lies below this part of the window's height: a grab from here on holds all of it.
constexpr double kTitleListTop = 0.55;

// One client connection to the server.
class Viewer {
 public:
  explicit Viewer(const std::string& display);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // The viewable top-level window whose _NET_WM_PID is `pid`; 0 while there is none.
  unsigned long FindWindow(pid_t pid);
  // Reads the window's rows from `from` to `to` (parts of its height) from the server; false when it
  // is not viewable (or has gone). Reading less keeps the server free for the program's frames.
  bool Grab(unsigned long window, Image* out, double from = 0.0, double to = 1.0);
  // Moves the pointer into the window and gives it the keyboard focus.
  void Focus(unsigned long window);
  // Presses or releases the key of an X key name ("Down", "Return") through XTest.
  void Key(const char* name, bool down);

 private:
  void* display_ = nullptr;  // Display*
};

}  // namespace xsession
