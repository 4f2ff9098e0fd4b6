// obj_gradient_editor, the palette tool's background preview: the editor room's background as a
// gradient between the palette's "Gradient base" and "Background" colours, or as the plain
// background colour. F11 shows the kind handed over by the palette tool, and each later F11 the
// next kind (0 to 5, then the plain colour); F12 makes the gradient of the current kind again. A
// gradient made replaces the one made before, which is deleted.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_tools.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;

namespace {

using editor_tools::Pressed;
using pvl::Value;

constexpr int32_t kKeyF11 = 122, kKeyF12 = 123, kPlainColour = 6;

// A new gradient of the current kind becomes the room's background 0; the one made before goes.
void MakeGradient(pvl::Ctx& c) {
  const Value made = c.call(fn::background_create_gradient,
                            {c[bv::room_width], c[bv::room_height], c[iv::color1], c[iv::color2], c[iv::gradient_num]});
  const Value before = c[iv::t_back];
  c[iv::t_back] = made;
  c.at(bv::background_index, 0) = made;
  if (!before.IsUnset() && before.Real() >= 0 && before != made && c.call(fn::background_exists, {before}))
    c.call(fn::background_delete, {before});
}

}  // namespace

void code::pvl_Object_obj_gradient_editor_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value colours = c.of(obj::obj_color_editor, iv::color).Get();
  c[iv::color1] = colours.At(1);
  c[iv::color2] = colours.At(11);
  c[iv::gradient_active] = 1;
  c[iv::gradient_num] = 0;
  c[iv::gradient_cycle] = 0;
  c[iv::t_back] = -1;
  c[iv::color_switch] = 0;
}

void code::pvl_Object_obj_gradient_editor_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Pressed(c, kKeyF11)) {
    if (c[iv::gradient_cycle]) {
      c[iv::gradient_num] += 1;
      if (c[iv::gradient_num] > kPlainColour) c[iv::gradient_num] = 0;
    }
    if (c[iv::gradient_num] > kPlainColour - 1) {
      c[iv::gradient_active] = 0;
      c[bv::background_showcolor] = 1;
      c[bv::background_color] = c[iv::color2];
    }
    if (c[iv::gradient_num] < kPlainColour) {
      c[iv::gradient_active] = 1;
      MakeGradient(c);
      c[bv::background_showcolor] = 0;
    }
    c[iv::gradient_cycle] = 1;
  }
  if (Pressed(c, kKeyF12)) {
    // A flag of the preview's own, which nothing reads: both states make the same gradient.
    c[iv::color_switch] = c[iv::color_switch] == 1 ? 0 : 1;
    MakeGradient(c);
  }
}
