// The external-call, debug-output and host builtins of the miscellaneous family.
#include "function/Function_External.h"

#include <cstring>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "extension/Extension_External.h"
#include "function/Function_Frame.h"
#include "function/Function_Math.h"
#include "graphics/Graphics_Stats.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "base/Base_Flags.h"

namespace {

// An argument or result kind: text when it equals 1 (ty_string), a number otherwise.
int32_t KindOf(RValue* args, int i) { return Arg_GetInt32(args, i) == EXTERNAL_TY_STRING ? 1 : 0; }

void DefineResult(RValue& result, int32_t id) {
  RValue_SetReal(&result, id);
  if (id == -1) Error_Report("Error defining an external function.", false);
}

void F_external_define(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  RValue_SetReal(&result, -1);
  int32_t n = argc > 4 ? Arg_GetInt32(args, 4) : -1;
  if (argc <= 4 || n < 0 || argc != n + 5) {
    Error_Report("Wrong number of arguments to external_define()", false);
    return;
  }
  if (n > EXTERNAL_MAX_ARGS) {
    Error_Report("DLL functions can have at most 16 arguments", false);
    return;
  }
  // Beyond four arguments every kind must be 0 as given (a kind of 2 or -1 is refused too).
  if (n > 4)
    for (int32_t i = 0; i < n; ++i)
      if (Arg_GetInt32(args, 5 + i) != 0) {
        Error_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
      }
  int32_t kinds[EXTERNAL_MAX_ARGS] = {};
  for (int32_t i = 0; i < n; ++i) kinds[i] = KindOf(args, 5 + i);
  const char* library = Arg_GetText(args, 0);
  const char* name = Arg_GetText(args, 1);
  DefineResult(result, External_Define(library, name, Arg_GetInt32(args, 2), n, kinds, KindOf(args, 3)));
}

// external_define0 .. external_define4: the kinds follow the name, the result kind comes last.
template <int32_t n>
void F_external_defineN(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t kinds[EXTERNAL_MAX_ARGS] = {};
  if constexpr (n <= 4)
    for (int32_t i = 0; i < n; ++i) kinds[i] = KindOf(args, 2 + i);
  const int32_t resultArg = n <= 4 ? 2 + n : 2;
  DefineResult(result,
               External_Define(Arg_GetText(args, 0), Arg_GetText(args, 1), 0, n, kinds, KindOf(args, resultArg)));
}

void F_external_call(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  int32_t id = argc > 0 ? Arg_GetInt32(args, 0) : -1;
  if (id < 0) {
    RValue_SetReal(&result, -1);
    return;
  }
  // More arguments than any definition takes match none: real 0, nothing called or copied.
  if (argc - 1 > EXTERNAL_MAX_ARGS) {
    RValue_SetReal(&result, 0);
    return;
  }
  External_Call(id, argc - 1, args + 1, &result);
}

template <int32_t n>
void F_external_callN(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  External_Call(Arg_GetInt32(args, 0), n, args + 1, &result);
}

void F_external_free(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (args[0].Kind() == KIND_STRING) External_Free(Arg_GetText(args, 0));
}

void F_show_debug_message(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { F_ShowDebugMessage(&args[0]); }

void F_show_debug_overlay(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  uint32_t flags = GR_Debug_Flags();
  GR_Debug_SetFlags(Arg_GetBool(args, 0) ? flags | kOverlayFps : flags & ~kOverlayFps);
}

void F_debug_event(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = Arg_GetString(args, 0);
  if (!text) return;
  MemoryManager::LogEvent("%s", text);
  if (std::strncmp(text, "DumpMe", 6) == 0) MemoryManager::DumpTotal();
}

// A pointer value: the application window or the game view's OpenGL context, as the window layer
// made them (null while there is none).
void SetPointer(RValue& result, void* object) {
  RValue_Release(&result);
  result.ptr = object;
  result.flags = 0;
  result.kind = KIND_PTR;
}

void F_window_handle(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetPointer(result, GR_Native_Handles().window);
}

void F_window_device(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetPointer(result, GR_Native_Handles().context);
}

const BuiltinTableEntry kExternalBuiltins[] = {
    {"external_define", F_external_define, -1, 1, BuiltinWhen::ExternalCalls},
    {"external_call", F_external_call, -1, 1, BuiltinWhen::ExternalCalls},
    {"external_free", F_external_free, 1, 1, BuiltinWhen::ExternalCalls},
    {"external_define0", F_external_defineN<0>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_define1", F_external_defineN<1>, 4, 1, BuiltinWhen::ExternalCalls},
    {"external_define2", F_external_defineN<2>, 5, 1, BuiltinWhen::ExternalCalls},
    {"external_define3", F_external_defineN<3>, 6, 1, BuiltinWhen::ExternalCalls},
    {"external_define4", F_external_defineN<4>, 7, 1, BuiltinWhen::ExternalCalls},
    {"external_define5", F_external_defineN<5>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_define6", F_external_defineN<6>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_define7", F_external_defineN<7>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_define8", F_external_defineN<8>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_call0", F_external_callN<0>, 1, 1, BuiltinWhen::ExternalCalls},
    {"external_call1", F_external_callN<1>, 2, 1, BuiltinWhen::ExternalCalls},
    {"external_call2", F_external_callN<2>, 3, 1, BuiltinWhen::ExternalCalls},
    {"external_call3", F_external_callN<3>, 4, 1, BuiltinWhen::ExternalCalls},
    {"external_call4", F_external_callN<4>, 5, 1, BuiltinWhen::ExternalCalls},
    {"external_call5", F_external_callN<5>, 6, 1, BuiltinWhen::ExternalCalls},
    {"external_call6", F_external_callN<6>, 7, 1, BuiltinWhen::ExternalCalls},
    {"external_call7", F_external_callN<7>, 8, 1, BuiltinWhen::ExternalCalls},
    {"external_call8", F_external_callN<8>, 9, 1, BuiltinWhen::ExternalCalls},
};

const BuiltinTableEntry kDebugHostBuiltins[] = {
    {"show_debug_message", F_show_debug_message, 1, 0},
    {"show_debug_overlay", F_show_debug_overlay, 1, 0},
    {"debug_event", F_debug_event, 1, 0},
    {"window_handle", F_window_handle, 0, 0},
    {"window_device", F_window_device, 0, 0},
    {"set_program_priority", Builtin_Nothing, 1, 0},
    {"set_application_title", Builtin_Nothing, 1, 0},
    {"clipboard_has_text", Builtin_Nothing, 0, 0},
    {"clipboard_get_text", Builtin_Nothing, 0, 0},
    {"clipboard_set_text", Builtin_Nothing, 1, 0},
};

}  // namespace

void F_ShowDebugMessage(RValue* value) {
  if (value->kind == KIND_STRING) {
    DebugConsole->Output("%s\n", value->str && value->str->text ? value->str->text : "");
    return;
  }
  char* text = Value_ToNewText(value);
  DebugConsole->Output("%s\n", text);
  MEM_FREE(text);
}

void Function_External_Register() {
  Builtin_RegisterTable(kExternalBuiltins);
  Builtin_RegisterTable(kDebugHostBuiltins);
}
