// The X display helpers: Xvfb, a timed child program, window read-back and XTest keys.
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xsession {

double SecondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

namespace {

// Waits for a child to end within `seconds`, polling; answers whether it did.
bool Reap(pid_t pid, double seconds, int* status) {
  return PollUntil(seconds, [&] { return waitpid(pid, status, WNOHANG) == pid; });
}

// Ends a child: SIGTERM, then SIGKILL when it does not go within a few seconds.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  int status = 0;
  kill(pid, SIGTERM);
  if (!Reap(pid, 5.0, &status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

// The X library reports a request on a window that is not (or no longer) viewable as an error,
// which by default ends the process; the callers check the window's state instead.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// ---- Server ----

Server::Server(int width, int height) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, 0);  // the server writes its display number to it
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // -displayfd: the server takes the first free display number and writes it to the descriptor.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    error_ = "cannot fork";
    return;
  }
  std::string number;
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < 30.0) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    Stop(pid_);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
}

Server::~Server() { Stop(pid_); }

// ---- WindowManager ----

namespace {

// Whether a window manager has taken the screen: it names its check window on the root window.
bool Managed(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format,
                                        &items, &after, &data) == Success &&
                     data && items == 1;
  if (data) XFree(data);
  return found;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("openbox", "openbox", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "cannot fork";
    return;
  }
  Display* d = XOpenDisplay(display.c_str());
  int status = 0;
  const bool up =
      d && PollUntil(30.0, [&] { return Managed(d) || waitpid(pid_, &status, WNOHANG) == pid_; }) && Managed(d);
  if (d) XCloseDisplay(d);
  if (!up) {
    error_ = "openbox did not take the screen (is the openbox package installed?)";
    Stop(pid_);
    pid_ = -1;
  }
}

WindowManager::~WindowManager() { Stop(pid_); }

// ---- Desktop ----

Desktop::Desktop(int width, int height, bool windowManager) : server_(width, height) {
  if (!server_.Ok()) return;
  if (windowManager) manager_ = std::make_unique<WindowManager>(server_.Display());
  char pattern[] = "/tmp/quorrin-xdisplay-XXXXXX";
  if (mkdtemp(pattern)) home_ = pattern;
}

Desktop::~Desktop() {
  std::error_code ignored;
  if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

std::string Desktop::Error() const {
  if (!server_.Ok()) return server_.Error();
  if (manager_ && !manager_->Ok()) return manager_->Error();
  if (home_.empty()) return "no save area";
  return "";
}

std::unique_ptr<Program> Desktop::Launch(const std::string& path, const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& env) const {
  std::vector<std::string> all{"DISPLAY=" + server_.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                               "LIBGL_ALWAYS_SOFTWARE=1", "HOME=" + home_, "XDG_DATA_HOME=" + home_ + "/data",
                               // The OpenGL driver, unloaded at the end, leaves blocks that the leak
                               // checker would report as the program's.
                               "ASAN_OPTIONS=detect_leaks=0"};
  all.insert(all.end(), env.begin(), env.end());
  return std::make_unique<Program>(path, arguments, all);
}

// ---- Program ----

Program::Program(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& env) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  started_ = Clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[1]);
    for (const std::string& entry : env) putenv(strdup(entry.c_str()));
    std::vector<char*> argv{strdup(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  output_ = fds[0];
  reader_ = std::thread([this] { Read(); });
}

Program::~Program() {
  if (!ended_) Stop(pid_);
  if (reader_.joinable()) reader_.join();  // the pipe ends with the program
  if (output_ >= 0) close(output_);
}

void Program::Read() {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    const double now = SecondsSince(started_);
    std::lock_guard<std::mutex> lock(mutex_);
    partial_.append(chunk, size_t(n));
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back({now, partial_.substr(0, end)});
      partial_.erase(0, end + 1);
    }
  }
}

double Program::LineTime(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Line& line : lines_)
    if (line.text.find(text) != std::string::npos) return line.at;
  return -1.0;
}

int Program::Count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (const Line& line : lines_) count += line.text.find(text) != std::string::npos;
  return count;
}

std::string Program::Output() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string all;
  for (const Line& line : lines_) all += line.text + "\n";
  return all + partial_;
}

bool Program::Ended(int* status) {
  if (!ended_ && pid_ > 0) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      if (reader_.joinable()) reader_.join();  // every line the program wrote is in
    }
  }
  if (ended_ && status) *status = status_;
  return ended_;
}

double Program::CpuSeconds() const {
  // Fields 14 and 15 of /proc/<pid>/stat: user and system time in clock ticks; the command name
  // (field 2) is in parentheses and may hold blanks, so the count starts after its ')'.
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int n = 3; fields >> field; ++n) {
    if (n == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (n == 15) {
      system = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// ---- Image ----

bool Image::AllBlack() const {
  for (uint8_t b : rgb)
    if (b > 8) return false;
  return true;
}

// ---- The game's title list ----

namespace {

// The room the title draws in; the window shows it stretched to the window's size.
constexpr int kRoomWidth = 1920, kRoomHeight = 1080;
// Entry k ("new game", "options", "quit") is drawn centred at room x 960, its text's top at room y
// 620 + 100 k in the 60-pixel font: the lit entry in the title palette's painted-wall colour
// (234, 233, 45), the others in its wall colour (158, 0, 109), each added onto the title's dark
// background (28, 1, 53), which gives (255, 234, 98) and (186, 1, 162) on the window where a stroke
// covers the whole pixel.
constexpr int kEntries = 3;
constexpr int kEntryTop = 620, kEntryStep = 100, kEntryHeight = 80;
constexpr int kGround[3] = {28, 1, 53}, kLit[3] = {234, 233, 45}, kUnlit[3] = {158, 0, 109};
// A word of the list covers several hundred pixels of its colour on a 1280 x 720 window (edges
// aside), and as many fewer as the window is smaller.
int WordPixels(const Image& image) { return std::max(12, int(300.0 * image.width * image.height / (1280.0 * 720.0))); }

// Whether a pixel shows the colour added onto the background over at least half of it: a window
// smaller than the room shows each stroke's edges in part, in proportion to what they cover.
bool Near(const uint8_t* p, const int* colour) {
  int widest = 0;
  for (int c = 1; c < 3; ++c)
    if (colour[c] > colour[widest]) widest = c;
  const double share = double(int(p[widest]) - kGround[widest]) / colour[widest];
  if (share < 0.5) return false;
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(p[c]) - std::min(255, int(kGround[c] + std::min(share, 1.0) * colour[c]))) > 24) return false;
  return true;
}

bool OnGround(const uint8_t* p) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(p[c]) - kGround[c]) > 8) return false;
  return true;
}

}  // namespace

int TitleLitEntry(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return -1;
  const double sx = double(image.width) / kRoomWidth, sy = double(image.height) / kRoomHeight;
  const int kWordPixels = WordPixels(image);
  int lit = -1;
  for (int k = 0; k < kEntries; ++k) {
    const int top = int((kEntryTop + kEntryStep * k) * sy);
    const int bottom = int((kEntryTop + kEntryStep * k + kEntryHeight) * sy);
    const int left = int(kRoomWidth / 4 * sx), right = int(kRoomWidth * 3 / 4 * sx);
    int litPixels = 0, unlitPixels = 0, groundPixels = 0, pixels = 0;
    if (top < image.top || bottom > image.top + image.rows) return -1;  // the band was not read
    for (int y = top; y < bottom; ++y) {
      for (int x = std::max(left, image.left); x < right && x < image.left + image.columns; ++x) {
        litPixels += Near(image.At(x, y), kLit);
        unlitPixels += Near(image.At(x, y), kUnlit);
        groundPixels += OnGround(image.At(x, y));
        ++pixels;
      }
    }
    // Most of the band is the background, at its own colour: the title is not fading in or out.
    if (groundPixels * 2 < pixels) return -1;
    // Each entry is one word in one of the two colours; exactly one of them is lit. The background
    // circles drift behind the list in nearly the unlit colour, faint but for the pixels where two
    // of them cross: a lit word's band holds a few of those, an unlit word's as many as its letters.
    const bool isLit = litPixels >= kWordPixels && unlitPixels * 4 < litPixels;
    const bool isUnlit = unlitPixels >= kWordPixels && litPixels < kWordPixels / 10;
    if (isLit) {
      if (lit >= 0) return -1;
      lit = k;
    } else if (!isUnlit) {
      return -1;
    }
  }
  return lit;
}

// ---- Viewer ----

Viewer::Viewer(const std::string& display) {
  XSetErrorHandler(IgnoreErrors);
  display_ = XOpenDisplay(display.c_str());
}

Viewer::~Viewer() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

namespace {

// The viewable window under `parent` (itself or, under a window manager's frame, a child of it)
// whose _NET_WM_PID is `pid`, looked for `depth` levels down; 0 when there is none.
Window FindPidWindow(Display* d, Window parent, Atom pidAtom, pid_t pid, int depth) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      if (format == 32 && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
          found = children[i];
      }
      XFree(data);
    } else if (depth > 1) {
      found = FindPidWindow(d, children[i], pidAtom, pid, depth - 1);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

unsigned long Viewer::FindWindow(pid_t pid) {
  Display* d = static_cast<Display*>(display_);
  if (!d) return 0;
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == 0) return 0;  // no client has set it yet
  // A window manager puts each top-level window into a frame of its own (and the frame into
  // another, at most): three levels reach the program's window.
  return FindPidWindow(d, DefaultRootWindow(d), pidAtom, pid, 3);
}

bool Viewer::Grab(unsigned long window, Image* out, double from, double to) {
  Display* d = static_cast<Display*>(display_);
  XWindowAttributes attributes;
  if (!d || !window || !XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  // Only the window's part on the screen can be read: a window larger than the screen, or one a
  // window manager's frame pushes past its edge, is read where the player sees it.
  XWindowAttributes screen;
  Window child = 0;
  int x0 = 0, y0 = 0;
  if (!XGetWindowAttributes(d, attributes.root, &screen) ||
      !XTranslateCoordinates(d, window, attributes.root, 0, 0, &x0, &y0, &child))
    return false;
  const int left = std::clamp(-x0, 0, attributes.width);
  const int right = std::clamp(screen.width - x0, left, attributes.width);
  const int top = std::clamp(int(from * attributes.height), std::clamp(-y0, 0, attributes.height), attributes.height);
  const int bottom = std::clamp(std::min(int(to * attributes.height), screen.height - y0), top, attributes.height);
  if (bottom <= top || right <= left) return false;
  XImage* image = XGetImage(d, window, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
  if (!image) return false;
  out->width = attributes.width;
  out->height = attributes.height;
  out->x = x0;
  out->y = y0;
  // The frame is the window's ancestor just below the root.
  Window outer = window, root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (XQueryTree(d, outer, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    children = nullptr;
    if (parent == root || parent == 0) break;
    outer = parent;
  }
  XWindowAttributes frame;
  if (outer != window && XGetWindowAttributes(d, outer, &frame)) {
    out->frameX = frame.x;
    out->frameY = frame.y;
  } else {
    out->frameX = x0;
    out->frameY = y0;
  }
  out->top = top;
  out->rows = bottom - top;
  out->left = left;
  out->columns = right - left;
  out->rgb.resize(size_t(out->columns) * size_t(out->rows) * 3);
  // A 24-bit server keeps each pixel in 32 bits with the masks below; the shifts follow the masks.
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
  uint8_t* o = out->rgb.data();
  for (int y = 0; y < out->rows; ++y) {
    for (int x = 0; x < out->columns; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      *o++ = uint8_t((p & image->red_mask) >> rs);
      *o++ = uint8_t((p & image->green_mask) >> gs);
      *o++ = uint8_t((p & image->blue_mask) >> bs);
    }
  }
  XDestroyImage(image);
  return true;
}

void Viewer::Focus(unsigned long window) {
  Display* d = static_cast<Display*>(display_);
  XWindowAttributes attributes;
  if (!d || !XGetWindowAttributes(d, window, &attributes)) return;
  XWarpPointer(d, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
  XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
}

void Viewer::Key(const char* name, bool down) {
  Display* d = static_cast<Display*>(display_);
  if (!d) return;
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name));
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XSync(d, False);
}

}  // namespace xsession
