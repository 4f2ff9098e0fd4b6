// Stand-ins for the effects and screens that the front end and the levels create before their own
// code is written. Each does the least that keeps the game playable: short-lived effects end
// themselves instead of piling up, and screens that would take the input away give it back.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

// The screens of the title room that the new-game menu opens show nothing yet; they take the back
// input and hand control back to the menu as the real screens do when the player backs out.
constexpr int32_t kFace2 = 32770, kEscape = 27;

void OpenEmptyScreen(pvl::Ctx& c, const char* what) {
  c.call(fn::show_debug_message, {pvl::Value(what) + " is not in this build; back returns to the menu."});
  c[iv::active] = 1;
}

void BackOutToNewGameMenu(pvl::Ctx& c) {
  if (!c[iv::active]) return;
  if (!c.call(fn::gamepad_button_check_pressed, {0, kFace2}) && !c.call(fn::keyboard_check_pressed, {kEscape})) return;
  c[iv::active] = 0;
  c.of(obj::obj_title, iv::currentScreen) = "new game";
  c.with(obj::obj_newgame_select, [](pvl::Ctx& menu) {
    menu[iv::active] = 1;
    menu.at(bv::alarm, 4) = 1;
  });
  c.with(obj::obj_quorrin_title, [](pvl::Ctx& card) { card[iv::fade_out] = 0; });
}
}  // namespace

// The unlock prompt closes in its first step without changing anything.
void code::pvl_Object_obj_unlock_everything_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::show_debug_message, {"The unlock-everything prompt is not in this build; nothing was unlocked."});
  c.at(bv::alarm, 1) = 1;
}

void code::pvl_Object_obj_unlock_everything_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

// Closing the prompt gives the options screen and the title menu their input back at full opacity.
void code::pvl_Object_obj_unlock_everything_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_options_select, [](pvl::Ctx& options) {
    options[iv::controls] = 1;
    options[iv::alpha] = 1;
  });
  c.with(obj::obj_title, [](pvl::Ctx& title) { title[iv::controls] = 1; });
  c.with(obj::obj_quorrin_title, [](pvl::Ctx& card) { card[iv::alpha] = 1; });
}

void code::pvl_Object_obj_softmode_chapter_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  OpenEmptyScreen(c, "The soft mode's chapter choice");
}

void code::pvl_Object_obj_softmode_chapter_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BackOutToNewGameMenu(c);
}

void code::pvl_Object_obj_hardgame_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  OpenEmptyScreen(c, "The hard mode's level list");
}

void code::pvl_Object_obj_hardgame_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BackOutToNewGameMenu(c);
}
