// buffer_save_async, buffer_load_async and the group builtins: thin adapters over Buffer_Async.
#include "base/RValue.h"
#include "buffer/Buffer_Async.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Buffer.h"

namespace {

// Returns null after the report, so callers only need to return. Being in an unnamed namespace, it
// doesn't clash with the function of the same name in Function_Buffer.cpp.
IBuffer* BufferArg(RValue* args, int i) {
  IBuffer* b = Buffer_Get(Arg_GetInt32(args, i));
  if (!b) Error_Report("Illegal Buffer Index", false);
  return b;
}

void F_buffer_save_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Leaves -1 as the answer for a bad buffer index; otherwise the value from BufferAsync_Save
  // replaces it.
  RValue_SetReal(&result, -1);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  RValue_SetReal(&result, BufferAsync_Save(b, Arg_GetText(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)));
}

// Reads its arguments in the same order as the save: buffer, file name, then two integers.
void F_buffer_load_async(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  RValue_SetReal(&result, BufferAsync_Load(b, Arg_GetText(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)));
}

void F_buffer_async_group_begin(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  BufferAsync_GroupBegin(Arg_GetText(args, 0));
}

// Takes no arguments, so the result comes entirely from the group state that
// BufferAsync_GroupBegin and the calls after it built up.
void F_buffer_async_group_end(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, BufferAsync_GroupEnd());
}

void F_buffer_async_group_option(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  // The option name must be a string; anything else gives 0 without a report.
  if (args[0].Kind() != KIND_STRING) return;
  // The value travels in two forms, and a null text marks it as a number. The string "1" is passed
  // as text "1" with 0.0, the number 3 as null with 3.0.
  const char* text = args[1].Kind() == KIND_STRING ? RValue_StringText(&args[1]) : nullptr;
  const double value = args[1].Kind() == KIND_STRING ? 0.0 : Arg_GetReal(args, 1);
  RValue_SetReal(&result, BufferAsync_GroupOption(Arg_GetText(args, 0), text, value));
}

}  // namespace

const BuiltinTableEntry kBufferAsyncBuiltins[] = {
    {"buffer_save_async", F_buffer_save_async, 4, 0},
    {"buffer_load_async", F_buffer_load_async, 4, 0},
    {"buffer_async_group_begin", F_buffer_async_group_begin, 1, 0},
    {"buffer_async_group_end", F_buffer_async_group_end, 0, 0},
    {"buffer_async_group_option", F_buffer_async_group_option, 2, 0},
};

void Function_BufferAsync_Register() {
  // Clears the asynchronous state before the builtins that use it are registered.
  BufferAsync_Reset();
  Builtin_RegisterTable(kBufferAsyncBuiltins);
}
