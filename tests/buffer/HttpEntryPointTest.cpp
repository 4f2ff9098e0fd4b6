// The platform's entry points of a request: each hands its transfer, tagged with the record's id, to
// the installed client; one the client cannot start completes at once with "unknown error".
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_Http.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Owns copies of a transfer's text and bytes, so the tests can compare them after the call that
// passed the request has returned. Field order matters: Record and the expected table both fill it
// by position.
struct Sent {
  int32_t id;
  std::string url, method, headers, body;
  bool formPost, progress;
};

std::vector<Sent>& Transfers() {
  static std::vector<Sent> sent;
  return sent;
}

// Null text pointers are stored as "", so an expected "" matches a null and an empty string alike.
// The body is copied by its length, which keeps zero bytes, and a null body counts as length 0.
// Returning true reports the transfer as started.
bool Record(const HttpTransferRequest& r) {
  Transfers().push_back({r.id, r.url ? r.url : "", r.method ? r.method : "", r.headerText ? r.headerText : "",
                         std::string(reinterpret_cast<const char*>(r.body), r.body ? r.bodyLength : 0), r.formPost,
                         r.progress});
  return true;
}

const HttpClientOps kRecorder = {Record, nullptr};

// Walks the linked list of requests from its head; null when no record has this id.
HTTP_REQ_CONTEXT* RecordOf(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = AsyncRequestHead; r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

class HttpEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override { Transfers().clear(); }
  void TearDown() override {
    Http_InstallClient(nullptr);
    while (AsyncRequestHead) {
      HTTP_REQ_CONTEXT* r = AsyncRequestHead;
      // Unlinking comes before the delete because the loop reads the head again on each pass, and
      // it must not find a freed record there.
      Async_Unlink(nullptr, r);
      delete r;
    }
    DS_FreeAll();
  }
};

TEST_F(HttpEntryPoints, EachHandsItsTransferToTheClientTaggedWithTheRequestId) {
  Http_InstallClient(&kRecorder);
  HttpGetM("http://host/get", 41);
  HttpPostM("http://host/post", "a=1&b=2", 42);
  // The zero in the middle shows that the body travels by length: all 3 bytes must arrive, not
  // just "x".
  const uint8_t body[] = {'x', 0, 'y'};
  HttpRequestM("http://host/put", "PUT", "A: 1\r\nB: 2\r\n", body, sizeof body, 43);
  // A GET reports its progress; a POST is a form post; a request sends its method, headers and body.
  const Sent expected[] = {
      {41, "http://host/get", "", "", "", false, true},
      {42, "http://host/post", "POST", "", "a=1&b=2", true, false},
      {43, "http://host/put", "PUT", "A: 1\r\nB: 2\r\n", std::string("x\0y", 3), false, false},
  };
  // Stops the test on a wrong count, since the loop below indexes the recorded transfers by
  // position.
  ASSERT_EQ(Transfers().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Sent& got = Transfers()[i];
    const Sent& want = expected[i];
    EXPECT_EQ(got.id, want.id) << i;
    EXPECT_EQ(got.url, want.url) << i;
    EXPECT_EQ(got.method, want.method) << i;
    EXPECT_EQ(got.headers, want.headers) << i;
    EXPECT_EQ(got.body, want.body) << i;
    EXPECT_EQ(got.formPost, want.formPost) << i;
    EXPECT_EQ(got.progress, want.progress) << i;
  }
}

TEST_F(HttpEntryPoints, ARequestWithoutAClientFailsAtOnceWithUnknownError) {
  Http_InstallClient(nullptr);
  const int32_t id = LoadSave_HttpPost("http://host/post", "a=1", nullptr, nullptr, nullptr);
  HTTP_REQ_CONTEXT* record = RecordOf(id);
  ASSERT_NE(record, nullptr);
  // No event pass runs between the post and this check, so the record must already be complete
  // when the call returns.
  EXPECT_EQ(record->state, kAsyncComplete);
  EXPECT_EQ(std::string(record->data.begin(), record->data.end()), "unknown error");
}

}  // namespace
