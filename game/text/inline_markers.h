// The inline button marker: the text by which a text of the game names a gamepad button, a key, a
// mouse button or a touch gesture, and the key of the marker table that gives its picture.
#pragma once
#include <string>

// "[[" + family + "_" + button + "]]": family one of the table's prefixes (XBOX360, XBOXONE, PS3,
// PS4, VK, MB, GEST), button one of that family's button names. Texts compare byte for byte.
struct InlineButtonMarker {
  std::string family, button;
  std::string Text() const { return "[[" + family + "_" + button + "]]"; }
};
