// The HTTP builtins against a server on 127.0.0.1 in this process: what each request sends, what
// its asynchronous event reports, and failures that must never pass for a success.
#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AsyncEvents.h"
#include "BuiltinCall.h"
#include "SaveAreaFixture.h"
#include "Shell_Http.h"
#include "support/DebugConsoleCapture.h"
#include "buffer/Buffer_Http.h"
#include "buffer/Buffer_Table.h"
#include "support/BuiltinHarness.h"
#include "support/PNGMaker.h"

namespace {

// Serves one connection with a fixed raw answer (which may lie about its length or stall), then
// closes it. Bounded: gives up when nobody connects within 10 s.
class RawServer {
 public:
  RawServer(std::string answer, int stallMs = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this, answer, stallMs] {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char chunk[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 5000) <= 0) break;
        const ssize_t got = read(c, chunk, sizeof chunk);
        if (got <= 0) break;
        request.append(chunk, size_t(got));
      }
      (void)!write(c, answer.data(), answer.size());
      if (stallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
      close(c);
    });
  }
  ~RawServer() {
    thread_.join();
    close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

class HttpTest : public WithSaveArea<BuiltinTest> {
 protected:
  static void SetUpTestSuite() {
    BuiltinTest::SetUpTestSuite();
    Shell_HttpRequests_Install();
    server_ = new httplib::Server();
    httplib::Server& s = *server_;
    s.set_keep_alive_max_count(1);
    s.Get("/text", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(q.has_param("n") ? "n=" + q.get_param_value("n") : "hello", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("missing", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
    s.Get("/strip.png", [](const httplib::Request&, httplib::Response& r) {
      const std::vector<uint8_t> png = pngmaker::RGBA(6, 2, std::vector<uint8_t>(6 * 2 * 4, 200));
      r.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    s.Get("/twice", [](const httplib::Request&, httplib::Response& r) {
      r.headers.emplace("X-Dup", "first");
      r.headers.emplace("X-Dup", "second");
      r.set_content("ok", "text/plain");
    });
    // 500000 bytes in five pieces with pauses, so passes see it arriving.
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content_provider(500000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::string piece(100000, char('a' + offset / 100000));
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    auto echo = [](const httplib::Request& q, httplib::Response& r) {
      std::string text = q.method + "|" + q.get_header_value("Content-Type") + "|" + std::to_string(q.body.size()) +
                         "|" + q.body + "|";
      for (const char* name : {"X-A", "X-B", "X-Evil", "X-Bad", "X-Twice"})
        if (q.has_header(name)) text += std::string(name) + "=" + q.get_header_value(name) + ";";
      r.set_content(text, "text/plain");
    };
    // Answers without an announced length that the client is expected to give up on: a body without
    // end (100 MB at most), one that trickles a byte every 100 ms and one that flows steadily, each
    // for at most 20 s. Each notes whether the client hung up before it was through.
    auto endless = [](const char* path, size_t piece, int pauseMs, size_t most) {
      server_->Get(path, [piece, pauseMs, most](const httplib::Request&, httplib::Response& r) {
        auto sent = std::make_shared<size_t>(0);
        auto start = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
        r.set_chunked_content_provider(
            "application/octet-stream", [piece, pauseMs, most, sent, start](size_t, httplib::DataSink& sink) {
              if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
              const std::string bytes(piece, 'z');
              if (!sink.is_writable() || !sink.write(bytes.data(), bytes.size())) {
                hungUp_ = true;
                return false;
              }
              *sent += piece;
              if (*sent >= most || std::chrono::steady_clock::now() - *start > std::chrono::seconds(20)) sink.done();
              return true;
            });
      });
    };
    endless("/endless", 1 << 20, 0, 100u << 20);
    endless("/trickle", 1, 100, 1000);
    endless("/steady", 4096, 10, 100u << 20);
    // Two megabytes, the second only once the test lets it go.
    s.Get("/held", [](const httplib::Request&, httplib::Response& r) {
      r.set_content_provider(2u << 20, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        for (int i = 0; offset > 0 && !released_ && i < 1000; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string half(1u << 20, char('a' + offset / (1u << 20)));
        return sink.write(half.data(), half.size());
      });
    });
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Get("/echo", echo);
    port_ = s.bind_to_any_port("127.0.0.1");
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }
  void SetUp() override {
    WithSaveArea<BuiltinTest>::SetUp();
    hungUp_ = false;
    released_ = false;
  }
  void TearDown() override {
    released_ = true;
    Shell_HttpRequests_CancelAll();
    Shell_HttpRequests_SetStallTimeout(30);
    Shell_HttpRequests_SetDeadline(600);
    Http_SetMaxBody(0);
    Buffer_FreeAll();
    DS_FreeAll();
    WithSaveArea<BuiltinTest>::TearDown();
  }
  static std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
  static std::atomic<bool> hungUp_, released_;
};
httplib::Server* HttpTest::server_ = nullptr;
std::thread* HttpTest::thread_ = nullptr;
int HttpTest::port_ = 0;
std::atomic<bool> HttpTest::hungUp_{false}, HttpTest::released_{false};

TEST_F(HttpTest, GetReportsBodyStatusAndFinalUrl) {
  struct Case {
    const char* path;
    int httpStatus;
    const char* body;
    const char* finalPath;
  } cases[] = {
      {"/text", 200, "hello", "/text"},
      {"/missing", 404, "missing", "/missing"},
      {"/redirect", 200, "hello", "/text"},
  };
  for (const Case& c : cases) {
    AsyncRecorder events;
    const int32_t id = int32_t(Call("http_get", {Url(c.path).c_str()}).Real());
    ASSERT_TRUE(events.RunUntilDone({id})) << c.path;
    const AsyncEvent& e = *events.Final(id);
    EXPECT_EQ(e.number, 62) << c.path;
    EXPECT_EQ(e.map.Num("status"), 0) << c.path;
    EXPECT_EQ(e.map.Num("http_status"), c.httpStatus) << c.path;
    EXPECT_EQ(e.map.Text("result"), c.body) << c.path;
    EXPECT_EQ(e.map.Text("url"), Url(c.finalPath)) << c.path;
  }
}

// Sprites and backgrounds named by a URL: the slot's index comes back at once and stays empty until
// the Image Loaded event, which every answer raises; only an image answered with status 200 fills
// the slot.
TEST_F(HttpTest, SpritesAndBackgroundsLoadFromUrlsWithTheImageLoadedEvent) {
  struct Case {
    const char* path;
    int httpStatus;
    bool filled;
  } cases[] = {{"/strip.png", 200, true}, {"/missing", 404, false}, {"/text", 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = Url(c.path);
    AsyncRecorder events;
    const double sprite = call("sprite_add", {url.c_str(), 3, 0, 0, 1, 2}).Real();
    ASSERT_GE(sprite, 0);
    EXPECT_EQ(call("sprite_get_number", {sprite}).Real(), 0) << "empty until the answer arrives";
    ASSERT_TRUE(events.RunUntilDone({int32_t(sprite)}));
    const AsyncEvent& e = *events.Final(int32_t(sprite));
    EXPECT_EQ(e.number, 60);
    EXPECT_EQ(e.map.Text("filename"), url);
    EXPECT_EQ(e.map.Num("http_status"), c.httpStatus);
    EXPECT_EQ(e.map.Num("status"), 0);
    EXPECT_EQ(call("sprite_get_number", {sprite}).Real(), c.filled ? 3 : 0);
    if (c.filled) {
      EXPECT_EQ(call("sprite_get_width", {sprite}).Real(), 2);
      EXPECT_EQ(call("sprite_get_xoffset", {sprite}).Real(), 1);
      EXPECT_EQ(call("sprite_get_name", {sprite}).Text(), "__newsprite" + std::to_string(int(sprite)));
    }
  }
  {
    // A background; and a sprite replaced from a URL answers 0 at once, then changes.
    AsyncRecorder events;
    const double background = call("background_add", {Url("/strip.png").c_str(), 0, 0}).Real();
    ASSERT_GE(background, 0);
    EXPECT_EQ(call("background_get_width", {background}).Real(), 0);
    ASSERT_TRUE(events.RunUntilDone({int32_t(background)}));
    EXPECT_EQ(events.Final(int32_t(background))->number, 60);
    EXPECT_EQ(call("background_get_width", {background}).Real(), 6);
  }
  double sprite;
  {
    AsyncRecorder events;
    sprite = call("sprite_add", {Url("/missing").c_str(), 1, 0, 0, 0, 0}).Real();
    ASSERT_TRUE(events.RunUntilDone({int32_t(sprite)}));
  }
  {
    AsyncRecorder events;
    EXPECT_EQ(call("sprite_replace", {sprite, Url("/strip.png").c_str(), 2, 0, 0, 0, 0}).Real(), 0);
    ASSERT_TRUE(events.RunUntilDone({int32_t(sprite)}));
    EXPECT_EQ(call("sprite_get_number", {sprite}).Real(), 2);
  }
}

TEST_F(HttpTest, RequestIdsAreTheCounterAndBadSchemesQueueNothing) {
  AsyncRecorder events;
  const int32_t next = Async_NextRequestId();
  EXPECT_EQ(Call("http_get", {Url("/text").c_str()}).Real(), next);
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/text", ""}) {
    EXPECT_EQ(Call("http_get", {url}).Real(), -1) << url;
    EXPECT_EQ(Call("http_post_string", {url, "a=1"}).Real(), -1) << url;
  }
  EXPECT_EQ(Async_NextRequestId(), next + 1);
}

TEST_F(HttpTest, ArrivingGetReportsProgressAndPostDoesNot) {
  AsyncRecorder events;
  const int32_t get = int32_t(Call("http_get", {Url("/big").c_str()}).Real());
  ASSERT_TRUE(events.RunUntilDone({get}));
  bool sawProgress = false;
  for (const AsyncEvent& e : events.Events()) {
    if (e.map.Num("id") != get || e.map.Num("status") != 1) continue;
    sawProgress = true;
    EXPECT_EQ(e.map.Num("contentLength"), 500000);
    EXPECT_LT(e.map.Num("sizeDownloaded"), 500000 + 1);
  }
  EXPECT_TRUE(sawProgress);
  const std::string body = events.Final(get)->map.Text("result");
  ASSERT_EQ(body.size(), 500000u);
  EXPECT_EQ(body.substr(0, 1) + body.substr(499999), "ae");

  AsyncRecorder posts;
  const int32_t post = int32_t(Call("http_post_string", {Url("/echo").c_str(), "a=1&b=2"}).Real());
  ASSERT_TRUE(posts.RunUntilDone({post}));
  EXPECT_EQ(posts.Events().size(), 1u);
  EXPECT_EQ(posts.Final(post)->map.Text("result"), "POST|application/x-www-form-urlencoded|7|a=1&b=2|");
}

TEST_F(HttpTest, RequestSendsMapHeadersMethodAndBodies) {
  const int32_t headers = DsMap_Create();
  DsMap_AddString(headers, "X-A", "1");
  DsMap_AddString(headers, "X-B", "two");
  DsMap_AddString(headers, "X-Bad", "x\r\nX-Evil: injected");
  DsMap_AddString(headers, "X-Twice", "a: b");  // a line that holds ": " twice is not sent
  DsMap_AddString(headers, "Content-Type", "application/octet-stream");

  AsyncRecorder events;
  const int32_t text = int32_t(Call("http_request", {Url("/echo").c_str(), "PUT", headers, "payload"}).Real());
  // A buffer written past its start is sent as text: its bytes up to the first zero byte (a string
  // value's terminator is not sent).
  const int32_t buffer = Buffer_Create(16, 1, 1);
  Buffer_Get(buffer)->WriteBytes("a\0b\0c", 1, 5);
  const int32_t bytes = int32_t(Call("http_request", {Url("/echo").c_str(), "POST", headers, buffer}).Real());
  const int32_t string = Buffer_Create(16, 1, 1);
  Buffer_Get(string)->WriteString("name=x");
  const int32_t named = int32_t(Call("http_request", {Url("/echo").c_str(), "POST", headers, string}).Real());
  // A buffer at position 0 receives the answer, growing even when fixed.
  const int32_t target = Buffer_Create(4, 0, 1);
  const int32_t answer = int32_t(Call("http_request", {Url("/echo").c_str(), "GET", -1, target}).Real());
  ASSERT_TRUE(events.RunUntilDone({text, bytes, named, answer}));
  EXPECT_EQ(events.Final(text)->map.Text("result"), "PUT|application/octet-stream|7|payload|X-A=1;X-B=two;");
  EXPECT_EQ(events.Final(bytes)->map.Text("result"), "POST|application/octet-stream|1|a|X-A=1;X-B=two;");
  EXPECT_EQ(events.Final(named)->map.Text("result"), "POST|application/octet-stream|6|name=x|X-A=1;X-B=two;");
  const AsyncEvent& e = *events.Final(answer);
  EXPECT_EQ(e.map.Num("status"), 0);
  EXPECT_EQ(e.map.Num("result"), 8);
  EXPECT_EQ(e.map.Num("sizeDownloaded"), 8);
  IBuffer* b = Buffer_Get(target);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->Data()), 8), "GET||0||");
  EXPECT_EQ(b->Position(), 8);
}

TEST_F(HttpTest, BufferDeletedBeforeTheAnswerReceivesNothing) {
  AsyncRecorder events;
  const int32_t target = Buffer_Create(8, 1, 1);
  const int32_t id = int32_t(Call("http_request", {Url("/text").c_str(), "GET", -1, target}).Real());
  Call("buffer_delete", {target});
  const int32_t other = Buffer_Create(8, 1, 1);  // may take the same slot
  ASSERT_TRUE(events.RunUntilDone({id}));
  EXPECT_EQ(events.Final(id)->map.Num("status"), -1);
  EXPECT_EQ(Buffer_Get(other)->Position(), 0);
}

TEST_F(HttpTest, FailuresNeverReportSuccess) {
  Shell_HttpRequests_SetStallTimeout(1);
  RawServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
  RawServer huge("HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\nabc");
  RawServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", 4000);
  struct Case {
    const char* name;
    int port;
    const char* result;  // what arrived, or "unknown error" when nothing did
  } cases[] = {
      {"refused", ClosedPort(), "unknown error"},
      {"truncated", truncated.Port(), "0123456789"},
      {"4 GB length", huge.Port(), "abc"},
      {"stalled", stalled.Port(), "unknown error"},
  };
  for (const Case& c : cases) {
    AsyncRecorder events;
    const std::string url = "http://127.0.0.1:" + std::to_string(c.port) + "/x";
    const int32_t id = int32_t(Call("http_get", {url.c_str()}).Real());
    ASSERT_TRUE(events.RunUntilDone({id})) << c.name;
    const AsyncEvent& e = *events.Final(id);
    EXPECT_EQ(e.number, 62) << c.name;
    EXPECT_EQ(e.map.Num("status"), -1) << c.name;
    EXPECT_NE(e.map.Num("http_status"), 200) << c.name;
    EXPECT_EQ(e.map.Text("result"), c.result) << c.name;
    EXPECT_EQ(e.headers.Size(), 0u) << c.name << ": the headers that arrived are not passed on";
  }
}

// A server cannot hold a request or fill the memory: a body beyond the in-memory limit, one that
// trickles below the low-speed limit and one that flows without end past the deadline each fail
// the request (status -1) while the server is still sending, the first with a console line.
TEST_F(HttpTest, EndlessTricklingAndOverlongAnswersFailWhileTheServerStillSends) {
  struct Case {
    const char* path;
    const char* line;
    long stall, deadline;
  };
  Http_SetMaxBody(size_t(4) << 20);  // (the limit of 64 MB is reached the same way, only later)
  for (const Case& c : {Case{"/endless", "the answer is larger than 4194304 bytes", 30, 600},
                        Case{"/trickle", "", 1, 600}, Case{"/steady", "", 30, 2}}) {
    SCOPED_TRACE(c.path);
    Shell_HttpRequests_SetStallTimeout(c.stall);
    Shell_HttpRequests_SetDeadline(c.deadline);
    hungUp_ = false;
    DebugConsoleCapture console;
    AsyncRecorder events;
    const int32_t id = int32_t(Call("http_get", {Url(c.path).c_str()}).Real());
    ASSERT_TRUE(events.RunUntilDone({id}, 30));
    EXPECT_EQ(events.Final(id)->map.Num("status"), -1);
    EXPECT_TRUE(console.Has(c.line)) << console.Text();
    for (int i = 0; i < 500 && !hungUp_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(hungUp_);
  }
}

// http_get_file writes the answer to its file as it arrives (the first half is on disk while the
// second is held back), and the finished file replaces the name only at the end.
TEST_F(HttpTest, GetFileStreamsTheAnswerToItsFile) {
  AsyncRecorder events;
  const int32_t id = int32_t(Call("http_get_file", {Url("/held").c_str(), "dl/file.bin"}).Real());
  auto written = [&] {
    int64_t most = 0;
    if (DIR* d = opendir((save_ + "dl").c_str())) {
      while (dirent* e = readdir(d)) {
        struct stat st;
        if (e->d_name[0] != '.' && stat((save_ + "dl/" + e->d_name).c_str(), &st) == 0)
          most = std::max<int64_t>(most, st.st_size);
      }
      closedir(d);
    }
    return most;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (written() < (1 << 20) && std::chrono::steady_clock::now() < deadline) {
    HandleAsyncEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(written(), 1 << 20);
  EXPECT_FALSE(Exists(save_ + "dl/file.bin"));
  released_ = true;
  ASSERT_TRUE(events.RunUntilDone({id}));
  EXPECT_EQ(events.Final(id)->map.Num("status"), 0);
  const std::string file = ReadText(save_ + "dl/file.bin");
  ASSERT_EQ(file.size(), size_t(2) << 20);
  EXPECT_EQ(file.substr(0, 1) + file.substr(file.size() - 1), "ab");
  EXPECT_EQ(EntryCount(save_ + "dl"), 1);  // no temporary file left
}

TEST_F(HttpTest, RepeatedResponseHeaderKeepsTheFirstValue) {
  AsyncRecorder events;
  const int32_t id = int32_t(Call("http_get", {Url("/twice").c_str()}).Real());
  ASSERT_TRUE(events.RunUntilDone({id}));
  EXPECT_EQ(events.Final(id)->headers.Text("X-Dup"), "first");
  EXPECT_EQ(events.Final(id)->headers.Text("Content-Type"), "text/plain");
}

TEST_F(HttpTest, GetFileMakesItsFolderFirstAndWritesTheAnswer) {
  AsyncRecorder events;
  const int32_t id = int32_t(Call("http_get_file", {Url("/text").c_str(), "new/dir/page.txt"}).Real());
  EXPECT_TRUE(Exists(save_ + "new/dir"));
  // A name the save area refuses is a request all the same, whose answer has nowhere to go.
  const int32_t refused = int32_t(Call("http_get_file", {Url("/text").c_str(), "../outside.txt"}).Real());
  EXPECT_EQ(refused, id + 1);
  ASSERT_TRUE(events.RunUntilDone({id, refused}));
  EXPECT_EQ(events.Final(id)->map.Num("status"), 0);
  EXPECT_EQ(events.Final(id)->map.Text("result"), save_ + "new/dir/page.txt");
  EXPECT_EQ(ReadText(save_ + "new/dir/page.txt"), "hello");
  EXPECT_EQ(events.Final(refused)->map.Num("status"), -1);
  EXPECT_EQ(events.Final(refused)->map.Text("result"), "");
  EXPECT_FALSE(Exists(top_ + "/outside.txt"));
}

TEST_F(HttpTest, HundredConcurrentRequestsShareOneThread) {
  AsyncRecorder events;
  // One answered request first, so the server's own pool is running before the count is taken.
  const int32_t warmUp = int32_t(Call("http_get", {Url("/text").c_str()}).Real());
  ASSERT_TRUE(events.RunUntilDone({warmUp}));
  const int before = ThreadCount();
  std::vector<int32_t> ids;
  for (int i = 0; i < 100; ++i)
    ids.push_back(int32_t(Call("http_get", {Url("/text?n=" + std::to_string(i)).c_str()}).Real()));
  int most = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    HandleAsyncEvents();
    most = std::max(most, ThreadCount());
    done = true;
    for (int32_t id : ids) done = done && events.Final(id);
  }
  ASSERT_TRUE(done);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(events.Final(ids[size_t(i)])->map.Text("result"), "n=" + std::to_string(i));
  // The server's pool is already running; the client adds no thread per request.
  EXPECT_LT(most - before, 4);
}

// A header text splits into lines, each at its first ": "; the headers a request sends skip a line
// that holds ": " twice, a response's headers keep the rest of it as the value.
TEST(HttpHeaderText, LinesSplitAtTheirSeparatorARequestsLineOnlyWhenItHoldsOne) {
  struct Case {
    const char* text;
    const char* request;
    const char* response;
  } cases[] = {
      {"A: 1\r\nB: 2\r\nnoseparator\r\nC: 3: 4\r\n", "A=1;B=2;", "A=1;B=2;C=3: 4;"},
      {"A: 1\r\n\r\nB: two words\r\n", "A=1;B=two words;", "A=1;B=two words;"},
      {"A: x\ry\r\nB: x\nY: z\r\nC: ok", "C=ok;", "C=ok;"},
      {"T: 10:00:00\r\n", "T=10:00:00;", "T=10:00:00;"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    for (const bool request : {true, false}) {
      std::string got;
      Http_ForEachHeader(c.text, request, [&](std::string_view n, std::string_view v) {
        got += std::string(n) + "=" + std::string(v) + ";";
      });
      EXPECT_EQ(got, request ? c.request : c.response) << c.text << (request ? " (request)" : " (response)");
    }
  }
}

TEST(HttpProgress, AnnouncedLengthReservesOnlyUpToTheCap) {
  struct Case {
    int64_t announced;
    int32_t expectedLength;
    bool reserved;
  } cases[] = {
      {500000, 500000, true},
      {int64_t(4) << 30, -1, false},
      {kHttpMaxReserve + 1, int32_t(kHttpMaxReserve + 1), false},
      {-1, -1, false},
  };
  for (const Case& c : cases) {
    auto* r = new HTTP_REQ_CONTEXT("http://x/", 0, nullptr, nullptr, nullptr, false);
    LoadSave_HttpProgress(r->id, c.announced);
    EXPECT_EQ(r->state, kAsyncInProgress);
    EXPECT_EQ(r->expectedLength, c.expectedLength) << c.announced;
    EXPECT_EQ(r->data.capacity() >= size_t(c.announced > 0 ? c.announced : 1), c.reserved) << c.announced;
    const uint8_t bytes[3] = {1, 0, 2};
    EXPECT_TRUE(LoadSave_HttpReceived(r->id, bytes, 3));
    EXPECT_EQ(r->received, 3);
    Async_ClearRequests();
  }
  DS_FreeAll();
}

}  // namespace
