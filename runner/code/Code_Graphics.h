// Primitive kinds, blend modes and blend factors as scripts name them, generated from the one list
// in code/Code_Graphics.def (the constant table takes their script constants from the same list).
#pragma once

enum PrimitiveKind : int {
#define PRIMITIVE_KIND(constant, value) constant = value,
#include "code/Code_Graphics.def"
};

enum BlendMode : int {
#define BLEND_MODE(constant, value) constant = value,
#include "code/Code_Graphics.def"
};

enum BlendFactor : int {
#define BLEND_FACTOR(constant, value) constant = value,
#include "code/Code_Graphics.def"
};
