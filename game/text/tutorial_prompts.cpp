// The tutorial prompts: captions of the drawn-text family that teach the controls, each with its
// line of the language file for languages other than English, keyboard hints while no gamepad is
// connected, and the gamepad picture whose knobs follow the real sticks.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/drawn_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr int32_t kNothingnessRoom = 28, kTurtlesTutRoom = 19;
constexpr int32_t kLevelController = 185;
constexpr int32_t kGhostPicture = 50, kPadPicture = 128, kRightKnob = 127, kLeftKnob = 126;
constexpr int32_t kAxisLh = 32785, kAxisLv = 32786, kAxisRh = 32787, kAxisRv = 32788;

bool PadConnected(pvl::Ctx& c) { return bool(c.call(fn::gamepad_is_connected, {0})); }

enum class Rule { kNone, kHardMode, kHardModeAndNothingness };

// The prompts' Create: the parent's first, then the hard-mode rule, the room rule and the language
// rule. `otherLanguages` false: a prompt that exists only in English.
void PromptCreate(pvl::Ctx& c, Rule rule, InstanceSlot line, bool otherLanguages = true) {
  c.call(fn::event_inherited);
  if (rule != Rule::kNone && c[gv::hard_mode] > pvl::Value(0.5)) c.call(fn::instance_destroy);
  if (rule == Rule::kHardModeAndNothingness && c[bv::room] == pvl::Value(kNothingnessRoom)) {
    c[iv::text_active] = 1;
    c[iv::text] = c.of(obj::obj_languages, line);
  }
  if (drawn::English(c)) return;
  if (!otherLanguages) {
    c.call(fn::instance_destroy);
    return;
  }
  c[iv::text_active] = 1;
  c[iv::text] = c.of(obj::obj_languages, line);
}

}  // namespace

// The first prompt: the caption with the movement keys under it, gone once the level moves past
// its first layer.
void code::pvl_Object_obj_tut_paints_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kNone, iv::tutorial_text_0);
}

void code::pvl_Object_obj_tut_paints_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::_controller] = kLevelController;
  if (c.call(fn::instance_exists, {kLevelController}) && c.of(kLevelController, iv::wall_controller) != pvl::Value(0))
    c[iv::fade_out] = 1;
}

void code::pvl_Object_obj_tut_paints_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  drawn::DrawCaption(c);
  if (PadConnected(c)) return;
  const bool french = pvl::IsText(c[gv::language], "french");
  drawn::DrawKeyHint(c, c[bv::room_width] * 0.5 - 130, c.y() + 75,
                     french ? "[[VK_Z]][[VK_Q]][[VK_S]][[VK_D]]" : "[[VK_W]][[VK_A]][[VK_S]][[VK_D]]");
}

void code::pvl_Object_obj_tut_mergeghost_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kNone, iv::tutorial_text_1);
}

// Hard mode takes this prompt away at its first step, before it is ever seen.
void code::pvl_Object_obj_tut_mergeghost_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::hard_mode] > pvl::Value(0.5)) c.call(fn::instance_destroy);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_tut_pop_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kHardMode, iv::tutorial_text_3);
}

void code::pvl_Object_obj_tut_avoidProjectiles_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kHardMode, iv::tutorial_text_2);
}

void code::pvl_Object_obj_tut_useGhost_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kHardMode, iv::tutorial_text_0, false);
}

void code::pvl_Object_obj_tut_detach_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kHardModeAndNothingness, iv::tutorial_text_5);
}

// With a gamepad the caption; without one only the arrow keys.
void code::pvl_Object_obj_tut_detach_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (PadConnected(c)) {
    c.call(fn::event_inherited);
    return;
  }
  drawn::DrawKeyHint(c, c[bv::room_width] * 0.5 - 130, c.y() + 30, "[[VK_UP]] [[VK_DOWN]] [[VK_LEFT]] [[VK_RIGHT]]");
}

void code::pvl_Object_obj_tut_detach_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

void code::pvl_Object_obj_tut_detach_new_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PromptCreate(c, Rule::kHardModeAndNothingness, iv::tutorial_text_1);
}

void code::pvl_Object_obj_tut_detach_new_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
}

// The second-body picture: in the palette's painted colour of its creation, English only.
void code::pvl_Object_obj_useghost_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::color] = c[gv::wallPaintedColor];
  c[iv::alpha] = 1;
  if (!drawn::English(c)) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_useghost_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_sprite_ext, {kGhostPicture, 0, c.x(), c.y(), 1, 1, 0, c[iv::color], c[iv::alpha]});
}

// The slow-movement prompt: a line with the trigger's picture, or in room 19 with a gamepad in
// English the caption; it stays until the room ends.
void code::pvl_Object_obj_tut_moveSlower_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c.at(bv::alarm, 1) = -1;
  if (c[bv::room] != pvl::Value(kTurtlesTutRoom)) c[iv::text_active] = 1;
  if (!(drawn::English(c) && PadConnected(c))) {
    c[iv::text_active] = 1;
    c[iv::text] = c.of(obj::obj_languages, iv::tutorial_text_4);
  }
  if (c[gv::hard_mode] > pvl::Value(0.5)) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_tut_moveSlower_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::text_active]) {
    drawn::DrawCaptionSprite(c);
    return;
  }
  if (drawn::English(c)) c[iv::text] = "Hold [[PS4_R2]] to move slower";
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
  c.call(fn::draw_set_halign, {drawn::kAlignLeft});
  c.call(fn::draw_set_valign, {drawn::kAlignMiddle});
  c.call(fn::draw_set_colour, {c[gv::player2Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c[iv::str_w] = c.call(fn::string_width, {c[iv::text]}) * 0.5;
  c[bv::image_alpha] = c[iv::alpha];
  c.script(code::pvl_Script_draw_im_text, {c[bv::room_width] * 0.5 - c[iv::str_w] + 50, c.y(), c[iv::text]});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

void code::pvl_Object_obj_tut_moveSlower_Draw_73(CInstance*, CInstance*) {}

// The gamepad picture in the GUI layer, its knobs moved by the sticks of gamepad 0.
void code::pvl_Object_obj_controller_stick_tut_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::y] = -4;
  c[iv::rest_x] = 1570;
  c[iv::rest_y] = 542;
  c[iv::move_speed] = 10;
  c[iv::knob_x] = c[iv::rest_x];
  c[iv::knob_y] = c[iv::rest_y];
  c[iv::restx2] = 1438;
  c[iv::resty2] = 542;
  c[iv::knob2_x] = c[iv::restx2];
  c[iv::knob2_y] = c[iv::resty2];
  c[iv::alpha] = 0;
}

void code::pvl_Object_obj_controller_stick_tut_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (pvl::IsText(c[gv::gameState], "active")) {
    if (c[iv::alpha] < pvl::Value(1)) c[iv::alpha] += pvl::Value(1) / (c[bv::room_speed] * 0.5);
  } else if (c[iv::alpha] > pvl::Value(0)) {
    c[iv::alpha] -= pvl::Value(1) / (c[bv::room_speed] * 0.2);
  }
  const pvl::Value speed = c[iv::move_speed];
  c[iv::knob_x] = c[iv::rest_x] + c.call(fn::gamepad_axis_value, {0, kAxisRh}) * speed;
  c[iv::knob_y] = c[iv::rest_y] + c.call(fn::gamepad_axis_value, {0, kAxisRv}) * speed;
  c[iv::knob2_x] = c[iv::restx2] + c.call(fn::gamepad_axis_value, {0, kAxisLh}) * speed;
  c[iv::knob2_y] = c[iv::resty2] + c.call(fn::gamepad_axis_value, {0, kAxisLv}) * speed;
}

void code::pvl_Object_obj_controller_stick_tut_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value alpha = c[iv::alpha];
  c.call(fn::draw_set_alpha, {alpha});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_sprite_ext, {kPadPicture, 0, 0, 0, 1, 1, 0, drawn::kWhite, alpha});
  c.call(fn::draw_set_blend_mode, {drawn::kBlendNormal});
  c.call(fn::draw_sprite_ext, {kRightKnob, 0, c[iv::knob_x], c[iv::knob_y], 1, 1, 0, drawn::kWhite, alpha});
  c.call(fn::draw_sprite_ext, {kLeftKnob, 0, c[iv::knob2_x], c[iv::knob2_y], 1, 1, 0, drawn::kWhite, alpha});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
