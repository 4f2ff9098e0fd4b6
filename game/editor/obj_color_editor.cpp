// obj_color_editor, the level editor's palette tool: fourteen palette slots in four groups, kept in
// the palette file "room_new_work.ini". Group 0 goes into the palette globals at creation (the
// defaults when the file holds none); a slot's red, green and blue sliders are dragged with the
// left button, and while one is held the group's colours and the background colour follow it; a
// button cycles the blend mode of the swatches; F4 writes every group and the gradient settings.
// The tool also makes the background gradient preview.
#include <cmath>
#include <cstdint>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_tools.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

using editor_tools::kKeyF4;
using editor_tools::kMouseLeft;
using editor_tools::kRowStride;
using editor_tools::kToolFont;
using editor_tools::kWhite;
using editor_tools::Pressed;
using pvl::Value;

constexpr const char* kPaletteFile = "room_new_work.ini";
// Packed colours keep red in the low byte, so 255 is full red, 32768 is 128 << 8, a half green,
// and 16711680 is 255 << 16, full blue.
constexpr int32_t kGroups = 4, kSlots = 14, kRedText = 255, kGreenText = 32768, kBlueText = 16711680;
// The panel, as offsets from view 0's top-left corner.
constexpr double kTrackLeft = 200, kTrackLength = 300, kKnob = 10, kPanelHeight = 800;

struct Slot {
  const char* label;
  int32_t red, green, blue;
  GlobalSlot global;
};
// A slot's position is its number in the arrays, in the file's section names and in the code that
// picks slots by number: Create tests 0, 11, 12 and 13, and the gradient preview reads 1 and 11.
// Moving a row would give stored colours to other slots.
const Slot kSlotTable[kSlots] = {
    {"Quorrin", 234, 233, 45, gv::player1Color},
    {"Gradient base", 128, 128, 24, gv::player3Color},
    {"Ghost Body", 255, 0, 100, gv::player2Color},
    {"Unpainted Geometry", 158, 0, 109, gv::wallColor},
    {"Painted Geometry", 234, 233, 45, gv::wallPaintedColor},
    {"Turtle Shell", 158, 0, 109, gv::turtleShellColor},
    {"Turret", 197, 60, 61, gv::turretColor},
    {"Background Objects", 160, 0, 119, gv::bgObjectColor},
    {"Rails", 160, 0, 119, gv::railColor},
    {"Bullet Trail", 0, 0, 255, gv::bulletTrailColor},
    {"Bullet", 255, 127, 255, gv::bulletColor},
    {"Background", 28, 1, 53, gv::bgColor},
    {"Turret Base", 56, 1, 68, gv::turretBaseColor},
    {"Rope", 0, 0, 255, gv::ropeColor},
};

// The three components: their arrays, texts and places in a slot's row.
struct Component {
  // Serves both as the key in the palette file and as the text in slider_rgb that tells which
  // component is held.
  const char* name;
  InstanceSlot values;
  // Offsets down from the row's top. Each line offset is its knob offset plus 5, which runs the
  // track through the middle of the 10-unit knob.
  double knobOffset, lineOffset;
  int32_t textColour;
  const FunctionRef& get;
};
const Component kComponents[3] = {
    {"red", iv::color_r, 0, 5, kRedText, fn::color_get_red},
    {"green", iv::color_g, 10, 15, kGreenText, fn::color_get_green},
    {"blue", iv::color_b, 20, 25, kBlueText, fn::color_get_blue},
};

// Flattens group and slot into one index. Group 0 gives the slot number itself, which is why the
// gradient preview can read At(1) and At(11) directly.
int32_t At(int32_t group, int32_t slot) { return group * kRowStride + slot; }
std::string Section(int32_t group, int32_t slot) {
  return "color " + std::to_string(group) + "," + std::to_string(slot);
}
// Slot 0 lies at 0 and slot 13 at 800, about 61.5 apart, so the panel height is the top of the
// last row. The cast matters: whole-number division would put every slot but the last at 0.
double Row(int32_t slot) { return slot / double(kSlots - 1) * kPanelHeight; }

// color[g, s] from its components, each truncated towards zero; a component outside 0 to 255 is
// packed by make_colour_rgb as it packs any number.
void Compose(pvl::Ctx& c, int32_t g, int32_t s) {
  const int32_t at = At(g, s);
  c[iv::color][at] = c.call(fn::make_colour_rgb,
                            {std::trunc(Value(c[iv::color_r][at]).Real()), std::trunc(Value(c[iv::color_g][at]).Real()),
                             std::trunc(Value(c[iv::color_b][at]).Real())});
}

// The colours of a group into the palette globals, slot by slot.
void ApplyGroup(pvl::Ctx& c, int32_t g) {
  for (int32_t s = 0; s < kSlots; ++s) c[kSlotTable[s].global] = c[iv::color][At(g, s)];
}

// Fills only the packed colours of group 0. The red, green and blue arrays stay as they were, so a
// caller that keeps the defaults must split them out again.
void Defaults(pvl::Ctx& c) {
  for (int32_t s = 0; s < kSlots; ++s) {
    const Slot& slot = kSlotTable[s];
    c[iv::color][At(0, s)] = c.call(fn::make_colour_rgb, {slot.red, slot.green, slot.blue});
  }
}

}  // namespace

void code::pvl_Object_obj_color_editor_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::slider_active] = 0;
  c[iv::slider_selection] = 0;
  c[iv::slider_group] = 0;
  c[iv::slider_rgb] = "null";
  c[iv::gradient_active] = 0;
  c[iv::gradient_type] = 0;
  c[iv::num_group] = 0;
  c[iv::num_group_max] = kGroups;
  c[iv::num_selection_max] = kSlots;
  c[iv::blend_mode_max] = 4;
  // An index into blend_mode, not a mode: index 2 selects mode 3 and index 3 selects mode 2.
  c[iv::blend_mode_num] = 0;
  const int32_t modes[4] = {0, 1, 3, 2};
  for (int32_t n = 0; n < 4; ++n) c[iv::blend_mode][n] = modes[n];
  Defaults(c);
  for (int32_t g = 1; g < kGroups; ++g)
    for (int32_t s = 0; s < kSlots; ++s) c[iv::color][At(g, s)] = 0;
  for (int32_t s = 0; s < kSlots; ++s) c[iv::color_id][s] = kSlotTable[s].label;
  c.call(fn::ini_open, {kPaletteFile});
  for (int32_t g = 0; g < kGroups; ++g) {
    for (int32_t s = 0; s < kSlots; ++s) {
      const Value section = Section(g, s).c_str();
      // A missing key reads as 0, so a slot absent from the file comes out black; the test on the
      // reds below relies on this.
      for (const Component& k : kComponents) c[k.values][At(g, s)] = c.call(fn::ini_read_real, {section, k.name, 0});
      Compose(c, g, s);
    }
  }
  // A stored setting that is infinite or not a number becomes 0.
  auto setting = [&](const char* key) {
    const double v = c.call(fn::ini_read_real, {"gradient", key, 0}).Real();
    return std::isfinite(v) ? v : 0;
  };
  c[iv::gradient_active] = setting("gradient active");
  c[iv::gradient_type] = setting("gradient type");
  c.call(fn::ini_close);
  ApplyGroup(c, 0);
  auto red = [&](int32_t s) { return Value(c[iv::color_r][At(0, s)]); };
  // Four zero reds in group 0 count as an empty palette, whatever the green and blue values are.
  if (red(0) == 0 && red(13) == 0 && red(12) == 0 && red(11) == 0) {
    Defaults(c);
    // The components are taken back out of the packed defaults, so that a later drag or save
    // starts from the colours shown and not from the zeros just read.
    for (int32_t s = 0; s < kSlots; ++s)
      for (const Component& k : kComponents) c[k.values][At(0, s)] = c.call(k.get, {c[iv::color][At(0, s)]});
    ApplyGroup(c, 0);
  }
  // The preview's Create event runs inside this call and reads slots 1 and 11 of this tool, so the
  // colours must be final by now. It also sets its own gradient_active and gradient_num, so the
  // stored settings can be handed over only afterwards.
  c[iv::gradient] = c.call(fn::instance_create, {-200, -200, obj::obj_gradient_editor});
  c.of(c[iv::gradient], iv::gradient_active) = c[iv::gradient_active];
  c.of(c[iv::gradient], iv::gradient_num) = c[iv::gradient_type];
}

void code::pvl_Object_obj_color_editor_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double vx = c.at(bv::view_xview, 0).Real(), vy = c.at(bv::view_yview, 0).Real();
  const double mx = c[bv::mouse_x].Real(), my = c[bv::mouse_y].Real();
  // True only in the step the button goes down, so sliding onto a knob with the button already
  // held grabs nothing.
  const bool pressed = bool(c.call(fn::mouse_check_button_pressed, {kMouseLeft}));
  // 1. The blend-mode button.
  if (mx > vx + 900 && my > vy + 600 && mx <= vx + 1000 && my <= vy + 700 && pressed) {
    if (c[iv::blend_mode_num] < c[iv::blend_mode_max] - 1)
      c[iv::blend_mode_num] += 1;
    else
      c[iv::blend_mode_num] = 0;
  }
  // 2. Grabbing a knob.
  const int32_t group = Value(c[iv::num_group]).Int();
  // While a slider is held no other can be taken, even if the mouse crosses its knob.
  if (!c[iv::slider_active]) {
    for (int32_t s = 0; s < kSlots; ++s) {
      for (const Component& k : kComponents) {
        const double v = c.call(k.get, {c[iv::color][At(group, s)]}).Real();
        // The knob's left edge marks the value: 51 gives 51 / 255 * 300 = 60, so the knob spans
        // 260 to 270 from the view's left. Draw repeats this formula, and the two must agree or
        // the grab area leaves the visible knob.
        const double x0 = vx + kTrackLeft + v / 255 * kTrackLength, y0 = vy + Row(s) + k.knobOffset;
        // The top edge is excluded and the bottom one included, so the stacked knobs of a row
        // share no point and at most one matches.
        if (mx > x0 && mx <= x0 + kKnob && my > y0 && my <= y0 + kKnob && pressed) {
          c[iv::slider_active] = 1;
          c[iv::slider_selection] = s;
          c[iv::slider_group] = group;
          c[iv::slider_rgb] = k.name;
        }
      }
    }
  }
  // 3. Dragging: the held component follows the mouse along its track.
  if (c[iv::slider_active]) {
    // The slider is found by the group and slot stored at the grab, not by what lies under the
    // mouse, so it can be dragged with the mouse far above or below its row.
    const int32_t g = Value(c[iv::slider_group]).Int(), s = Value(c[iv::slider_selection]).Int();
    for (const Component& k : kComponents) {
      if (!pvl::IsText(c[iv::slider_rgb], k.name)) continue;
      // The red track takes the mouse from just right of its start; green and blue from its start.
      const bool fromStart = k.values.value != iv::color_r.value;
      // Excluding the start costs red nothing visible: one unit to the right gives 1 / 300 * 255 =
      // 0.85, which Compose truncates to 0.
      const bool inside =
          (fromStart ? mx >= vx + kTrackLeft : mx > vx + kTrackLeft) && mx <= vx + kTrackLeft + kTrackLength;
      // Beyond the ends the value is not clamped: it keeps the last one taken inside the track,
      // and the slider stays held.
      if (!inside) continue;
      // The component keeps its fraction while the packed colour does not: 150 units along gives
      // 127.5 here and 127 in the colour. The file stores the 127.5, which composes to the same
      // colour when read back.
      c[k.values][At(g, s)] = (mx - vx - kTrackLeft) / kTrackLength * 255;
      Compose(c, g, s);
    }
  }
  // 4. Release.
  if (c.call(fn::mouse_check_button_released, {kMouseLeft})) {
    // Letting go ends the drag wherever the mouse is. The text "na", like the "null" set at
    // creation, matches no component name.
    c[iv::slider_active] = 0;
    c[iv::slider_selection] = 0;
    c[iv::slider_group] = 0;
    c[iv::slider_rgb] = "na";
  }
  // 5. Applying.
  if (c[iv::slider_active]) {
    ApplyGroup(c, group);
    c[bv::background_color] = c[gv::bgColor];
  }
  // 6. Saving.
  if (Pressed(c, kKeyF4)) {
    c.call(fn::ini_open, {kPaletteFile});
    // The old sections are removed before any is written, so no stale key survives in them.
    for (int32_t g = 0; g < kGroups; ++g)
      for (int32_t s = 0; s < kSlots; ++s) c.call(fn::ini_section_delete, {Section(g, s).c_str()});
    for (int32_t g = 0; g < kGroups; ++g) {
      for (int32_t s = 0; s < kSlots; ++s) {
        const Value section = Section(g, s).c_str();
        for (const Component& k : kComponents) c.call(fn::ini_write_real, {section, k.name, c[k.values][At(g, s)]});
      }
    }
    // Read from the preview and not from this tool's own fields, because F11 changes the kind
    // there after the handover at creation.
    c.call(fn::ini_write_real, {"gradient", "gradient active", c.of(obj::obj_gradient_editor, iv::gradient_active)});
    c.call(fn::ini_write_real, {"gradient", "gradient type", c.of(obj::obj_gradient_editor, iv::gradient_num)});
    c.call(fn::ini_close);
  }
}

void code::pvl_Object_obj_color_editor_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double vx = c.at(bv::view_xview, 0).Real(), vy = c.at(bv::view_yview, 0).Real();
  c.call(fn::draw_set_font, {kToolFont});
  // Labels, tracks and knobs are drawn in mode 0 at full alpha to stay readable; the chosen mode
  // is set only just before the swatches.
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_alpha, {1});
  pvl::DrawSetColour(kWhite);
  for (int32_t s = 0; s < kSlots; ++s) c.call(fn::draw_text, {vx + 120, vy + Row(s), c[iv::color_id][s]});
  pvl::DrawSetColour(kWhite);
  const Value mode = c[iv::blend_mode].Get().At(Value(c[iv::blend_mode_num]).Int());
  c.call(fn::draw_text, {vx + 900, vy + 570, Value("blend mode: ") + c.call(fn::string, {mode})});
  // The same rectangle that Step tests for the click; move both together.
  c.call(fn::draw_rectangle, {vx + 900, vy + 600, vx + 1000, vy + 700, 0});
  const int32_t group = Value(c[iv::num_group]).Int();
  for (int32_t s = 0; s < kSlots; ++s) {
    const Value colour = c[iv::color][At(group, s)];
    for (const Component& k : kComponents) {
      // The number shown and the knob come from the packed colour, so both use whole values from 0
      // to 255 even when the stored component has a fraction.
      const Value v = c.call(k.get, {colour});
      const double knob = vx + kTrackLeft + v.Real() / 255 * kTrackLength, top = vy + Row(s);
      pvl::DrawSetColour(kWhite);
      pvl::DrawLine(vx + kTrackLeft, top + k.lineOffset, vx + kTrackLeft + kTrackLength, top + k.lineOffset);
      c.call(fn::draw_rectangle, {knob, top + k.knobOffset, knob + kKnob, top + k.knobOffset + kKnob, 0});
      pvl::DrawSetColour(k.textColour);
      c.call(fn::draw_text, {vx + 530, top + k.knobOffset, c.call(fn::string, {v})});
    }
  }
  pvl::DrawSetColour(kWhite);
  c.call(fn::draw_set_blend_mode, {mode});
  for (int32_t s = 0; s < kSlots; ++s) {
    pvl::DrawSetColour(c[iv::color][At(group, s)]);
    // A swatch is 50 high, less than the 61.5 between rows, so neighbouring swatches do not
    // overlap and blend with each other.
    c.call(fn::draw_rectangle, {vx + 50, vy + Row(s), vx + 100, vy + Row(s) + 50, 0});
  }
}
