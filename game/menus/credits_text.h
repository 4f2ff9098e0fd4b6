// The texts the credits screens roll: the credits, the dotted tail drawn after them on the menus'
// screen, and the history text. Each is made once and kept.
#pragma once

#include <string>

namespace credits {

// 90 lines joined by CR LF, the last without a line break.
const std::string& Text();
// 149 lines, empty but for a dot on lines 22, 35, 49, 63, 77, 91 and every seventh from 98 to 147.
const std::string& Tail();
// 27 lines: four empty, the title, an empty line and three paragraphs.
const std::string& History();

}  // namespace credits
