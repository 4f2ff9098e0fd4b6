// Numbers in the console lines the game writes about the INI texts it reads.
#pragma once
#include <cstdio>
#include <string>

namespace numbers {

// A number as the console shows it.
inline std::string Text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Whether a text begins with a decimal number, as the real read of an INI key takes it: blanks, a
// sign, then a digit, or a point and a digit ("inf", "nan" and words hold no number).
inline bool StartsWithDecimal(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  if (*text == '+' || *text == '-') ++text;
  if (*text == '.') ++text;
  return *text >= '0' && *text <= '9';
}

}  // namespace numbers
