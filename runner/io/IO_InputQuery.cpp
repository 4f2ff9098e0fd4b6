// The dialog queue: asynchronous requests wait at the head, the oldest (the tail) has the one open
// panel, and each answer completes its record of the request list, whose completion hands the
// Dialog event its async_load map and opens the next panel.
#include "io/IO_InputQuery.h"

#include <cstdlib>
#include <cstring>

#include "io/IO_Dialog.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Each dialog call becomes a record that sits in two places at once: the shared request list, and
// the queue here, linked through nextInQueue. A panel's callback only stores the answer in that
// record, marks it kAsyncComplete and sets PendingDialogId back to -1. Complete then builds the
// map, takes the record off the queue and opens the next panel. PendingDialogId names the request
// whose panel is waiting for an answer, and answers that arrive while it is negative are dropped.
// GetStringM and ShowQuestionM use neither the queue nor that id: they run a modal panel and
// return its answer directly.
DIALOG_REQ_CONTEXT* g_queue = nullptr;  // newest first

// Walks the links rather than the records, so removing the head needs no special case. A record
// that is not queued is left alone, which lets both Complete and the destructor call this for the
// same record.
void Unlink(DIALOG_REQ_CONTEXT* request) {
  for (DIALOG_REQ_CONTEXT** at = &g_queue; *at; at = &(*at)->nextInQueue)
    if (*at == request) {
      *at = request->nextInQueue;
      return;
    }
}

DIALOG_REQ_CONTEXT* Find(int32_t id) {
  for (DIALOG_REQ_CONTEXT* r = g_queue; r; r = r->nextInQueue)
    if (r->id == id) return r;
  return nullptr;
}

struct DialogRecord : DIALOG_REQ_CONTEXT {
  // A record deleted before it completes must leave the queue here, or g_queue would keep a
  // dangling pointer. Giving up PendingDialogId also makes a late answer from its panel fall
  // through.
  ~DialogRecord() override {
    Unlink(this);
    if (PendingDialogId == id) PendingDialogId = -1;
  }
};

int32_t Complete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  auto* r = static_cast<DIALOG_REQ_CONTEXT*>(record);
  const std::string text(r->data.c_str());  // up to the first terminator
  const double id = double(r->id), status = double(r->status);
  switch (r->kind) {
    case kDialogMessage: {
      const DSMapPair pairs[] = {{"id", id, nullptr}, {"status", status, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(2, pairs);
      break;
    }
    case kDialogLogin: {
      // The text holds the user name, a zero byte and the password. For "ann", zero, "pw" the zero
      // is at index 3, so the password starts at index 4; c_str() above already stopped at "ann".
      const size_t zero = r->data.find('\0');
      const std::string password = zero == std::string::npos ? std::string() : r->data.substr(zero + 1);
      const DSMapPair pairs[] = {{"id", id, nullptr},
                                 {"username", 0, text.c_str()},
                                 {"password", 0, password.c_str()},
                                 {"status", status, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(4, pairs);
      break;
    }
    // Text inputs and questions share this form. A "Yes" arrives as the text "1" and gives result
    // "1", value 1 and status 1.
    default: {
      const DSMapPair pairs[] = {{"id", id, nullptr},
                                 {"result", 0, text.c_str()},
                                 {"value", InputQuery_LeadingNumber(text.c_str()), nullptr},
                                 {"status", status, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(4, pairs);
      break;
    }
  }
  // Must come before InputQuery_ShowNext, which would otherwise find this answered record still
  // the oldest and open its panel again.
  Unlink(r);
  InputQuery_ShowNext();
  return ev_async_dialog;
}

// Null and "" both store an empty string; only the flag tells them apart.
void Set(std::string* slot, bool* has, const char* text) {
  *has = text != nullptr;
  *slot = text ? text : "";
}

int32_t Queue(int32_t kind, const char* first, const char* second, const char* third) {
  GR_Prepare_For_Message();
  // The record's own id (from the counter every kind of request shares) is the request's id.
  auto* r = new DialogRecord();
  r->completion = Complete;
  Async_PushFront(r);
  Set(&r->first, &r->hasFirst, first);
  Set(&r->second, &r->hasSecond, second);
  Set(&r->third, &r->hasThird, third);
  r->kind = kind;
  const bool wasEmpty = g_queue == nullptr;
  r->nextInQueue = g_queue;
  g_queue = r;
  // With other requests waiting, Complete opens the panels in turn. Opening one here regardless
  // could repeat a panel, because an answered request stays queued, with PendingDialogId at -1,
  // until Complete runs.
  if (wasEmpty) InputQuery_ShowNext();
  return r->id;
}

void StringAnswered(const DialogPanel&, const DialogAnswer& answer) {
  // Button 0 is "OK". Any other button passes "", which InputQuery_TextEntered turns into status
  // 0, the same as "OK" on an empty field.
  InputQuery_TextEntered(answer.button == 0 ? answer.text.c_str() : "");
}

void QuestionAnswered(const DialogPanel&, const DialogAnswer& answer) {
  InputQuery_QuestionAnswered(answer.button == 0);
}

// The message window answers its request whichever way it is closed, so the queue moves on.
void MessageAnswered(const DialogPanel& panel, const DialogAnswer&) {
  if (PendingDialogId >= 0 && PendingDialogId == panel.requestId) {
    // The length 3 is "OK" with its terminator.
    InputQuery_SetResult(PendingDialogId, 1, "OK", 3);
    PendingDialogId = -1;
  }
}

void LoginAnswered(const DialogPanel& panel, const DialogAnswer& answer) {
  if (PendingDialogId < 0 || PendingDialogId != panel.requestId) return;
  std::string data = answer.button == 0 ? answer.text : std::string();
  // The zero byte is added after a cancel too, so Complete finds its separator and reads both
  // fields as empty.
  data += '\0';
  if (answer.button == 0) data += panel.field2;
  // The size is passed because the text has a zero inside it, where strlen would stop. "ann",
  // zero, "pw" has size 6 and is stored as 7 bytes with the final terminator.
  InputQuery_SetResult(PendingDialogId, answer.button == 0 ? 1 : 0, data.c_str(), data.size() + 1);
  PendingDialogId = -1;
}

DialogPanel Panel(DialogKind kind, const char* title, const char* text) {
  DialogPanel p;
  p.kind = kind;
  p.title = title ? title : "";
  p.text = text ? text : "";
  return p;
}

}  // namespace

int32_t InputQuery_GetStringAsync(const char* caption, const char* message, const char* defaultText) {
  return Queue(kDialogInput, caption, message, defaultText);
}
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* message) {
  return Queue(kDialogQuestion, caption, message, nullptr);
}
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message) {
  return Queue(kDialogMessage, caption, message, nullptr);
}
int32_t InputQuery_GetLoginAsync(const char* user, const char* password) {
  return Queue(kDialogLogin, user, password, nullptr);
}

void InputQuery_ShowNext() {
  DIALOG_REQ_CONTEXT* oldest = g_queue;
  while (oldest && oldest->nextInQueue) oldest = oldest->nextInQueue;
  // Returns when the queue is empty or the oldest request already has its panel, so a repeated
  // call does not open a second one.
  if (!oldest || PendingDialogId == oldest->id) return;
  // Set before the panel opens, since the callbacks ignore answers while no request is pending.
  PendingDialogId = oldest->id;
  switch (oldest->kind) {
    case kDialogInput: {
      DialogPanel p = Panel(DialogKind::String, oldest->first.c_str(), oldest->second.c_str());
      p.field = oldest->third;
      p.buttons[0] = "OK";
      p.buttons[1] = "Cancel";
      p.requestId = oldest->id;
      Dialog_OpenAsync(p, StringAnswered);
      break;
    }
    case kDialogQuestion: {
      DialogPanel p = Panel(DialogKind::Question, oldest->first.c_str(), oldest->second.c_str());
      p.buttons[0] = "Yes";
      p.buttons[1] = "No";
      p.requestId = oldest->id;
      Dialog_OpenAsync(p, QuestionAnswered);
      break;
    }
    case kDialogMessage:
      ShowMessageAsyncM(oldest->first.c_str(), oldest->second.c_str(), oldest->id);
      break;
    default:
      ShowLoginAsyncM(oldest->first.c_str(), oldest->second.c_str(), oldest->id);
      break;
  }
}

void ShowMessageAsyncM(const char* title, const char* message, int32_t id) {
  // Set here as well as in InputQuery_ShowNext, so that a direct call with an id also gets its
  // answer matched in MessageAnswered.
  PendingDialogId = id;
  DialogPanel p = Panel(DialogKind::Error, title, message);
  p.buttons[0] = "OK";
  p.requestId = id;
  Dialog_OpenAsync(p, MessageAnswered);
}

void ShowLoginAsyncM(const char* user, const char* password, int32_t id) {
  PendingDialogId = id;
  DialogPanel p = Panel(DialogKind::Login, "Login", "");
  p.field = user ? user : "";
  p.field2 = password ? password : "";
  p.buttons[0] = "OK";
  p.buttons[1] = "Cancel";
  p.requestId = id;
  Dialog_OpenAsync(p, LoginAnswered);
}

void InputQuery_TextEntered(const char* text) {
  if (!text) text = "";
  if (PendingDialogId < 0) return;
  // Empty text means status 0, so a cancel and an empty entry look alike to the game.
  InputQuery_SetResult(PendingDialogId, *text ? 1 : 0, text, std::strlen(text) + 1);
  PendingDialogId = -1;
}

void InputQuery_QuestionAnswered(bool yes) {
  if (PendingDialogId < 0) return;
  InputQuery_SetResult(PendingDialogId, yes ? 1 : 0, yes ? "1" : "0", 2);
  PendingDialogId = -1;
}

// Only stores the answer and marks the record; the map is built later, in Complete. The explicit
// length keeps zero bytes inside the text, and an id that is not in the dialog queue is ignored.
void InputQuery_SetResult(int32_t id, int32_t status, const char* text, size_t length) {
  DIALOG_REQ_CONTEXT* r = Find(id);
  if (!r) return;
  r->state = kAsyncComplete;
  r->status = status;
  r->data.assign(text ? text : "", text ? length : 0);
}

std::string GetStringM(const char* caption, const char* message, const char* defaultText) {
  DialogPanel p = Panel(DialogKind::String, caption, message);
  p.field = defaultText ? defaultText : "";
  p.buttons[0] = "OK";
  p.buttons[1] = "Cancel";
  const DialogAnswer answer = Dialog_RunModal(p);
  return answer.button == 0 ? answer.text : std::string();
}

bool ShowQuestionM(const char* caption, const char* message) {
  DialogPanel p = Panel(DialogKind::Question, caption, message);
  p.buttons[0] = "Yes";
  p.buttons[1] = "No";
  return Dialog_RunModal(p).button == 0;
}

double InputQuery_LeadingNumber(const char* text) {
  if (!text) return 0;
  // Blanks, a sign, digits and a fraction: no exponent and no hexadecimal form.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  std::string number;
  if (*p == '+' || *p == '-') number += *p++;
  const auto digits = [&] {
    while (*p >= '0' && *p <= '9') number += *p++;
  };
  // Tested after the sign, so "-" and ".5" both give 0.
  if (*p < '0' || *p > '9') return 0;
  digits();
  // The point is taken only with a digit behind it: "12.x" gives 12, and "-12.5e3" gives -12.5
  // because copying stops at the "e".
  if (*p == '.' && p[1] >= '0' && p[1] <= '9') {
    number += *p++;
    digits();
  }
  return std::strtod(number.c_str(), nullptr);
}

void InputQuery_Reset() {
  // Nothing is deleted here. When the request list later destroys a record, its Unlink simply
  // finds nothing to remove.
  g_queue = nullptr;
  PendingDialogId = -1;
}
