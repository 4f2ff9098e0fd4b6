// Message, question and input dialog builtins: thin adapters over the runner's panels
// (io/IO_Dialog.h) and the dialog requests (io/IO_InputQuery.h). File, directory, colour and menu
// dialogs do not exist on this platform and answer at once.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "debug/Debug_Link.h"
#include "io/IO_Dialog.h"
#include "io/IO_Main.h"
#include "function/Function_Dialog.h"
#include "function/Function_Frame.h"
#include "function/Function_ValueText.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Dialog.h"
#include "io/IO_InputQuery.h"
#include "io/IO_Main.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Text.h"

namespace {

const char* Caption() {
  const char* caption = GR_Window_Get_Caption();
  return caption ? caption : "";
}

// A connected debugger keeps being served while a panel holds the main thread.
class DebuggerService {
 public:
  DebuggerService() : on_(Debug_IsConnected()) {
    if (on_) Debug_StartServiceThread();
  }
  ~DebuggerService() {
    if (on_) Debug_StopServiceThread();
  }
  DebuggerService(const DebuggerService&) = delete;
  DebuggerService& operator=(const DebuggerService&) = delete;

 private:
  bool on_;
};

const char* StringArg(RValue* args, int i) {
  const char* s = Arg_GetString(args, i);
  return s ? s : "";
}

void F_show_message(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string text = Builtin_MessageText(&args[0]);
  {
    DebuggerService service;
    ShowErrorWindowM(text.c_str());
  }
  IO_Clear();
}

void F_show_message_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string text = Builtin_MessageText(&args[0]);
  RValue_SetReal(&result, InputQuery_ShowMessageAsync(Caption(), text.c_str()));
  IO_Clear();
}

void F_show_message_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string message = StringArg(args, 0), b1 = StringArg(args, 1), b2 = StringArg(args, 2),
                    b3 = StringArg(args, 3);
  RValue_SetReal(&result, ShowMessageM(message.c_str(), b1.c_str(), b2.c_str(), b3.c_str()));
  IO_Clear();
}

}  // namespace

bool Dialog_AskQuestion(RValue* question) {
  const std::string text = Builtin_MessageText(question);
  bool yes;
  {
    DebuggerService service;
    yes = ShowQuestionM(Caption(), text.c_str());
  }
  IO_Clear();
  return yes;
}

namespace {

void F_show_question(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Dialog_AskQuestion(&args[0]) ? 1.0 : 0.0);
}

void F_show_question_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string text = Builtin_MessageText(&args[0]);
  RValue_SetReal(&result, InputQuery_ShowQuestionAsync(Caption(), text.c_str()));
  IO_Clear();
}

std::string AskString(RValue* args) {
  const std::string prompt = StringArg(args, 0);
  const std::string defaultText = Builtin_MessageText(&args[1]);
  std::string answer;
  {
    DebuggerService service;
    answer = GetStringM(Caption(), prompt.c_str(), defaultText.c_str());
  }
  IO_Clear();
  return answer;
}

void F_get_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string answer = AskString(args);
  RValue_SetString(&result, answer.c_str());
}

void F_get_integer(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string answer = AskString(args);
  RValue_SetReal(&result, InputQuery_LeadingNumber(answer.c_str()));
}

void F_get_string_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string prompt = StringArg(args, 0);
  const std::string defaultText = Builtin_MessageText(&args[1]);
  RValue_SetReal(&result, InputQuery_GetStringAsync(Caption(), prompt.c_str(), defaultText.c_str()));
}

void F_get_login_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string user = StringArg(args, 0), password = StringArg(args, 1);
  RValue_SetReal(&result, InputQuery_GetLoginAsync(user.c_str(), password.c_str()));
}

void F_show_error(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const std::string message = StringArg(args, 0);
  Error_Report(message.c_str(), Arg_GetBool(args, 1));
}

template <const char* kLine, bool kClears>
void F_notice(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  Builtin_NoticeStub(result, kLine);
  if (kClears) IO_Clear();
}

template <const char* kLine>
void F_empty_text(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  DebugConsole->Output("%s", kLine);
  RValue_SetString(&result, "");
  IO_Clear();
}

// The file dialogs read their texts (filter, file name, and for the _ext forms directory and title)
// and give no name on this platform: a string without text.
template <int kTexts>
void F_no_file_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  for (int i = 0; i < kTexts; ++i) Arg_GetText(args, i);
  RValue_SetString(&result, nullptr);
  IO_Clear();
}

void F_show_info(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  DebugConsole->Output("%s", "show_info(str) not supported\n");
  IO_Clear();
}

constexpr char kLoadInfo[] = "load_info(str) not supported\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kGetColor[] = "get_color(def) is not implemented\n";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.\n";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.\n";

const BuiltinTableEntry kDialogBuiltins[] = {
    {"show_message", F_show_message, 1, 0},
    {"show_message_async", F_show_message_async, 1, 0},
    {"show_message_ext", F_show_message_ext, 4, 0},
    {"show_question", F_show_question, 1, 0},
    {"show_question_async", F_show_question_async, 1, 0},
    {"get_string", F_get_string, 2, 0},
    {"get_integer", F_get_integer, 2, 0},
    {"get_string_async", F_get_string_async, 2, 0},
    {"get_integer_async", F_get_string_async, 2, 0},
    {"get_login_async", F_get_login_async, 2, 0},
    {"show_error", F_show_error, 2, 0},
    {"show_info", F_show_info, 0, 0},
    {"load_info", F_notice<kLoadInfo, false>, 1, 0},
    {"show_menu", F_notice<kShowMenu, true>, 2, 0},
    {"show_menu_pos", F_notice<kShowMenuPos, true>, 4, 0},
    {"get_color", F_notice<kGetColor, true>, 1, 0},
    {"get_open_filename", F_no_file_name<2>, 2, 0},
    {"get_save_filename", F_no_file_name<2>, 2, 0},
    {"get_open_filename_ext", F_no_file_name<4>, 4, 0},
    {"get_save_filename_ext", F_no_file_name<4>, 4, 0},
    {"get_directory", F_empty_text<kGetDirectory>, 1, 0},
    {"get_directory_alt", F_empty_text<kGetDirectoryAlt>, 2, 0},
};

}  // namespace

void Function_Dialog_Register() {
  GR_Window_Set_Caption("Made with Tessaloom");
  Builtin_RegisterTable(kDialogBuiltins);
}
