// The credits, their dotted tail and the history text.
#include "menus/credits_text.h"

#include <cstddef>

namespace credits {
namespace {

std::string Join(const char* const* lines, size_t count) {
  std::string text;
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) text += "\r\n";
    text += lines[k];
  }
  return text;
}

const char* const kCredits[] = {
    "",
    "DESIGN, PROGRAMMING, AUDIO",
    "The Quorrin Team",
    "",
    "",
    "*",
    "",
    "",
    "BOX-ART & INSTRUCTION MANUAL",
    "The Quorrin Art Desk",
    "",
    "",
    "LOCALIZATION",
    "French Team",
    "German Team",
    "Italian Team",
    "Polish Team",
    "Portuguese Team",
    "Russian Team",
    "Spanish Team",
    "Dutch Team",
    "Review Desk",
    "Language Lead",
    "",
    "",
    "CONSOLE PARTNER, AMERICAS",
    "Partner Relations",
    "Developer Support",
    "",
    "",
    "CONSOLE PARTNER, EUROPE",
    "Partner Relations",
    "Developer Support",
    "",
    "",
    "ADDITIONAL SOUNDS FROM THE COMMUNITY SOUND LIBRARY",
    "\"Low Hum\" by member_one",
    "\"Soft Click\" by member_two",
    "\"Far Thunder\" by member_three",
    "\"Glass Tone\" by member_four",
    "",
    "",
    "*",
    "",
    "",
    "THANK YOU",
    "",
    "Family, Friends, Neighbours",
    "The Local Game Makers, The Night Club of Players",
    "Every Early Player, Every Streamer",
    "The Music Circle, The Art Circle",
    "Everyone Who Wrote In",
    "",
    "The City Arts Council",
    "The Independent Games Festival",
    "The Regional Games Expo",
    "The Open Games Night",
    "The Student Games Society",
    "",
    "",
    "*",
    "",
    "",
    "SPECIAL THANK YOU",
    "",
    "First Friend",
    "Second Friend",
    "Third Friend",
    "Fourth Friend",
    "Fifth Friend",
    "Sixth Friend",
    "Seventh Friend",
    "Eighth Friend",
    "Ninth Friend",
    "Tenth Friend",
    "Eleventh Friend",
    "Twelfth Friend",
    "Thirteenth Friend",
    "Fourteenth Friend",
    "Fifteenth Friend",
    "",
    "The Games Library",
    "The Makers' Workshop",
    "",
    "",
    "Thank you to the play-testers of the north, the south and the coast",
    "",
    "&",
    "",
    "Thank you to every colleague and friend along the way",
};
static_assert(sizeof(kCredits) / sizeof(kCredits[0]) == 90, "the credits hold 90 lines");

const char* const kHistory[] = {
    "",
    "",
    "",
    "",
    "Five Primordial Figures Inside All Bodies",
    "",
    "Before there were rooms there were figures: ",
    "a circle, a line, a square, a triangle and a dot.",
    "Each kept to its own place and its own colour, ",
    "and none of them knew the others were there.",
    "Then the walls came, grey and unpainted, ",
    "and the figures began to move.",
    "",
    "The circle went first, painting every wall it touched.",
    "The line followed, cutting the rooms in two.",
    "The square held still and waited; ",
    "the triangle turned and turned.",
    "The dot, smallest of all, went everywhere at once, ",
    "and wherever it went the others followed.",
    "Together they filled the rooms with colour, ",
    "one wall at a time, ",
    "until nothing grey was left.",
    "",
    "They are still there, inside every body that moves.",
    "When a room is painted, they rest for a moment.",
    "Then they look for the next grey wall, ",
    "and begin again.",
};
static_assert(sizeof(kHistory) / sizeof(kHistory[0]) == 27, "the history holds 27 lines");

std::string MakeTail() {
  constexpr int kLines = 149;
  std::string tail;
  for (int k = 0; k < kLines; ++k) {
    if (k > 0) tail += "\r\n";
    const bool dot = k == 22 || k == 35 || k == 49 || k == 63 || k == 77 || k == 91 || (k >= 98 && (k - 98) % 7 == 0);
    if (dot) tail += ".";
  }
  return tail;
}

}  // namespace

const std::string& Text() {
  static const std::string text = Join(kCredits, sizeof(kCredits) / sizeof(kCredits[0]));
  return text;
}

const std::string& Tail() {
  static const std::string tail = MakeTail();
  return tail;
}

const std::string& History() {
  static const std::string text = Join(kHistory, sizeof(kHistory) / sizeof(kHistory[0]));
  return text;
}

}  // namespace credits
