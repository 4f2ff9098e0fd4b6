// Engine key codes (the vk_* values scripts compare with), generated from the one list in
// code/Code_KeyCodes.def: the C++ enumerators, the rows from which the constant table takes the
// script constants, and the key names error reports print.
#pragma once
#include <cstdint>

enum KeyCode : int32_t {
#define KEY_CODE(constant, code, name) constant = code,
#include "code/Code_KeyCodes.def"
};

struct KeyCodeRow {
  int32_t code;
  const char* constant;
  const char* name;  // null for a key named by its code's range
};

inline constexpr KeyCodeRow kKeyCodeRows[] = {
#define KEY_CODE(constant, code, name) {code, #constant, name},
#include "code/Code_KeyCodes.def"
};
