// Dialog requests: the synchronous questions and text inputs, and the asynchronous requests that
// answer later as a Dialog event (Other 63) with async_load. The asynchronous requests wait in a
// queue so that one panel is open at a time, the oldest first.
#pragma once
#include <cstdint>
#include <string>

#include "buffer/Buffer_AsyncList.h"

enum : int32_t { kDialogInput = 0, kDialogQuestion = 1, kDialogMessage = 2, kDialogLogin = 3 };

struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  DIALOG_REQ_CONTEXT* nextInQueue = nullptr;
  std::string first, second, third;  // caption or user name, message or password, default text
  bool hasFirst = false, hasSecond = false, hasThird = false;
  int32_t kind = kDialogInput;
  int32_t status = 0;
  std::string data;  // the answer (for a login: user name, a zero byte, password)
};

// Asynchronous requests; each answers its request id.
int32_t InputQuery_GetStringAsync(const char* caption, const char* message, const char* defaultText);
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* message);
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message);
int32_t InputQuery_GetLoginAsync(const char* user, const char* password);
// Opens the panel of the oldest queued request, if any.
void InputQuery_ShowNext();

// Answers of the panels.
void InputQuery_TextEntered(const char* text);
void InputQuery_QuestionAnswered(bool yes);
// Completes the request of that id (ignored when the list has none): status and the text as data.
void InputQuery_SetResult(int32_t id, int32_t status, const char* text, size_t length);

// The synchronous forms: the text entered (empty after "Cancel"), and the answer of a question.
std::string GetStringM(const char* caption, const char* message, const char* defaultText);
bool ShowQuestionM(const char* caption, const char* message);

// The leading decimal number of a text (0 when it starts with none).
double InputQuery_LeadingNumber(const char* text);

// Forgets the queue (the requests themselves belong to the request list).
void InputQuery_Reset();
