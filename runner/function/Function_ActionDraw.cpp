// The particle, extra and drawing actions: one shared particle system with 16 numbered particle
// types and 16 emitters made on demand, the CD actions (no drive), the cursor, web pages, and
// drawing sprites, backgrounds, text and shapes.
#include <cmath>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "font/Font_Text.h"
#include "function/Function_ActionParts.h"
#include "function/Function_CD.h"
#include "function/Function_Frame.h"
#include "function/Function_Particle.h"
#include "function/Function_ValueText.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Window.h"
#include "object/Object_Instance.h"
#include "option/Option_Main.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_System.h"
#include "particle/Particle_Type.h"
#include "platform/Platform_FileSystem.h"
#include "room/Room_Command.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

// ---- The shared particle system and its slots ----

int32_t ActionParticleSystem = -1;
// Static storage starts these entries at 0, and 0 counts as a made type because only -1 marks an
// empty slot. Action_ResetParticles or action_partsyst_create therefore has to run before the
// first on-demand lookup.
int32_t ActionParticleTypes[kActionParticleSlots];
// Each entry is an emitter made inside ActionParticleSystem, so its index is meaningful only
// together with that system. The same rule for -1 applies.
int32_t ActionParticleEmitters[kActionParticleSlots];

namespace {

// Drops the stored indices without destroying what they name, so the next on-demand use of a slot
// makes a new type or emitter.
void ForgetSlots() {
  for (int32_t i = 0; i < kActionParticleSlots; ++i) ActionParticleTypes[i] = ActionParticleEmitters[i] = -1;
}

// With 16 slots, 0 to 15 pass while -1 and 16 fail. The on-demand functions index the tables
// unchecked, so an action has to call this first.
bool IsSlot(int32_t slot) { return slot >= 0 && slot < kActionParticleSlots; }

// Makes the system on the first call and hands back the stored index afterwards. A stored -1, as
// left by the destroy action or the reset, makes the next call create one again.
int32_t SystemOnDemand() {
  if (ActionParticleSystem == -1) ActionParticleSystem = ParticleSystem_Create();
  return ActionParticleSystem;
}
// Makes the shared system as well, although the type is not created in it, so a system exists once
// a type has been asked for. The slot must have passed IsSlot.
int32_t TypeOnDemand(int32_t slot) {
  SystemOnDemand();
  if (ActionParticleTypes[slot] == -1) ActionParticleTypes[slot] = ParticleType_Create();
  return ActionParticleTypes[slot];
}
// An emitter is created inside a system, so making one also makes the shared system if there is
// none yet. The slot must have passed IsSlot.
int32_t EmitterOnDemand(int32_t slot) {
  if (ActionParticleEmitters[slot] == -1) ActionParticleEmitters[slot] = ParticleEmitter_Create(SystemOnDemand());
  return ActionParticleEmitters[slot];
}

}  // namespace

// Forgets the system, the types and the emitters by index only. Nothing is destroyed here, unlike
// in F_action_partsyst_destroy.
void Action_ResetParticles() {
  ActionParticleSystem = -1;
  ForgetSlots();
}

namespace {

using Args = RValue*;
// The unnamed parameters cannot be used, so a body works from self and its arguments alone and
// leaves the RValue reference untouched.
#define ACTION(name) void name(RValue&, CInstance* self, CInstance*, int32_t, Args a)

inline int32_t I(Args a, int i) { return Arg_GetInt32(a, i); }
inline float F(Args a, int i) { return Arg_GetFloat(a, i); }

// A slot number outside the tables leaves the action undone.

ACTION(F_action_partsyst_create) {
  const float depth = F(a, 0);
  const int32_t system = SystemOnDemand();
  // An existing system is emptied and reused rather than replaced, so its index stays the same
  // when the action is called again.
  ParticleSystem_Clear(system);
  // Set after the clear, so the clear cannot undo the requested depth.
  ParticleSystem_Depth(system, depth);
  ForgetSlots();
}

// The index goes back to -1, so a second call does nothing and the next on-demand use makes a
// fresh system.
ACTION(F_action_partsyst_destroy) {
  if (ActionParticleSystem != -1) ParticleSystem_Destroy(ActionParticleSystem);
  ActionParticleSystem = -1;
}

// Does not create a system just to empty it. The slots keep their types and emitters, whereas
// F_action_partsyst_create forgets them.
ACTION(F_action_partsyst_clear) {
  if (ActionParticleSystem != -1) ParticleSystem_ClearParticles(ActionParticleSystem);
}

// All arguments are read before the slot is checked, so a bad slot drops the call only after each
// value has been converted. The other type actions keep this order.
ACTION(F_action_parttype_create_old) {
  const int32_t slot = I(a, 0), shape = I(a, 1);
  const float sizeMin = F(a, 2), sizeMax = F(a, 3);
  const int32_t start = I(a, 4), end = I(a, 5);
  if (!IsSlot(slot)) return;
  const int32_t type = TypeOnDemand(slot);
  ParticleType_Shape(type, shape);
  // The first 0 sits where F_action_parttype_create passes sizeIncrement, so this form gives its
  // particles no growth.
  ParticleType_Size(type, sizeMin, sizeMax, 0, 0);
  ParticleType_Colour2(type, start, end);
}

ACTION(F_action_parttype_create) {
  const int32_t slot = I(a, 0), shape = I(a, 1), sprite = I(a, 2);
  const float sizeMin = F(a, 3), sizeMax = F(a, 4), sizeIncrement = F(a, 5);
  if (!IsSlot(slot)) return;
  // A slot already in use keeps its type index and only has its settings changed, so types that
  // name it as their secondary still refer to it.
  const int32_t type = TypeOnDemand(slot);
  ParticleType_Shape(type, shape);
  ParticleType_Sprite(type, sprite, true, false, false);
  ParticleType_Size(type, sizeMin, sizeMax, sizeIncrement, 0);
}

// Mode 0 mixes the two colours, any other mode changes from the first to the second.
ACTION(F_action_parttype_color) {
  const int32_t slot = I(a, 0), mode = I(a, 1), colour1 = I(a, 2), colour2 = I(a, 3);
  const float alphaStart = F(a, 4), alphaEnd = F(a, 5);
  if (!IsSlot(slot)) return;
  const int32_t type = TypeOnDemand(slot);
  if (mode != 0)
    ParticleType_Colour2(type, colour1, colour2);
  else
    ParticleType_ColourMix(type, colour1, colour2);
  // Applied in both colour modes, since the mode chooses only how the colours are used.
  ParticleType_Alpha2(type, alphaStart, alphaEnd);
}

ACTION(F_action_parttype_life) {
  const int32_t slot = I(a, 0), minimum = I(a, 1), maximum = I(a, 2);
  if (IsSlot(slot)) ParticleType_Life(TypeOnDemand(slot), minimum, maximum);
}

ACTION(F_action_parttype_speed) {
  const int32_t slot = I(a, 0);
  const float speedMin = F(a, 1), speedMax = F(a, 2), directionMin = F(a, 3), directionMax = F(a, 4);
  const float friction = F(a, 5);
  if (!IsSlot(slot)) return;
  const int32_t type = TypeOnDemand(slot);
  // Friction becomes a negative speed increment: a speed of 4 with friction 0.5 changes by -0.5 a
  // step, to 3.5 after the first.
  ParticleType_Speed(type, speedMin, speedMax, -friction, 0);
  ParticleType_Direction(type, directionMin, directionMax, 0, 0);
}

ACTION(F_action_parttype_gravity) {
  const int32_t slot = I(a, 0);
  const float amount = F(a, 1), direction = F(a, 2);
  if (IsSlot(slot)) ParticleType_Gravity(TypeOnDemand(slot), amount, direction);
}

ACTION(F_action_parttype_secondary) {
  const int32_t slot = I(a, 0), stepSlot = I(a, 1), stepNumber = I(a, 2), deathSlot = I(a, 3), deathNumber = I(a, 4);
  // One bad number among the three leaves the type wholly unchanged instead of setting only half
  // of the pair.
  if (!IsSlot(slot) || !IsSlot(stepSlot) || !IsSlot(deathSlot)) return;
  // Made before the tables are read below, so a slot that names itself as its own secondary finds
  // a real index. The step and death slots are only read, so their types should be created
  // beforehand.
  const int32_t type = TypeOnDemand(slot);
  ParticleType_Step(type, stepNumber, ActionParticleTypes[stepSlot]);
  ParticleType_Death(type, deathNumber, ActionParticleTypes[deathSlot]);
}

ACTION(F_action_partemit_create) {
  const int32_t slot = I(a, 0), shape = I(a, 1);
  const float xMin = F(a, 2), xMax = F(a, 3), yMin = F(a, 4), yMax = F(a, 5);
  if (!IsSlot(slot)) return;
  // An emitter already in the slot is kept and merely given the new region.
  const int32_t emitter = EmitterOnDemand(slot);
  // Both x bounds come before both y bounds, unlike the shape actions, which take x and y in
  // pairs.
  ParticleEmitter_Region(ActionParticleSystem, emitter, xMin, xMax, yMin, yMax, shape, 0);
}

// The slot keeps the destroyed emitter's index.
ACTION(F_action_partemit_destroy) {
  const int32_t slot = I(a, 0);
  if (!IsSlot(slot)) return;
  const int32_t system = SystemOnDemand();
  if (ActionParticleEmitters[slot] != -1) ParticleEmitter_Destroy(system, ActionParticleEmitters[slot]);
}

// Burst and stream differ only in the function called. Passing it as a template argument gives
// each its own plain function, which the table can hold.
template <void (*emit)(int32_t system, int32_t emitter, int32_t type, int32_t number)>
void F_action_partemit(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  const int32_t slot = I(a, 0), typeSlot = I(a, 1), number = I(a, 2);
  if (!IsSlot(slot) || !IsSlot(typeSlot)) return;
  const int32_t system = SystemOnDemand();
  // A missing emitter is reported, not made on demand as a type would be, because only
  // F_action_partemit_create knows the region to give it.
  if (ActionParticleEmitters[slot] == -1) {
    Error_Report("The particle emitter must first be created.", false);
    return;
  }
  emit(system, ActionParticleEmitters[slot], ActionParticleTypes[typeSlot], number);
}

// ---- Extras ----

ACTION(F_action_set_cursor) {
  const int32_t sprite = I(a, 0), show = I(a, 1);
  // The sprite is set whatever show says. The flag governs only the window's own cursor, so a
  // sprite with show 0 appears without it.
  RunState_SetCursorSprite(sprite);
  g_GameOptions.showCursor = show > 0;
  GR_Window_Set_Cursor(show > 0 ? 0 : -1);
}

ACTION(F_action_webpage) {
  const char* address = Arg_GetString(a, 0);
  // A null address is caught before the launch is tried, and both failures give the same report.
  if (!address || !Platform_LaunchShell(address, nullptr)) Error_Report("Failed to open the webpage.", false);
}

// 1 windowed, 2 full screen, anything else the other of the two.
ACTION(F_action_fullscreen) {
  const int32_t mode = I(a, 0);
  GR_Window_Set_Fullscreen(mode == 1 ? false : (mode == 2 ? true : !GR_Window_Get_Fullscreen()));
}

ACTION(F_action_snapshot) { Command_ScreenSave(Arg_GetText(a, 0)); }

ACTION(F_action_effect) {
  const int32_t kind = I(a, 0);
  const ActionPoint p = Action_Point(self, F(a, 1), F(a, 2));
  const int32_t size = I(a, 3), colour = I(a, 4);
  // The script passes the flag last, but Effect_Create takes it first.
  Effect_Create(Arg_GetBool(a, 5), kind, p.x, p.y, size, colour, Effect_CurrentStage());
}

// ---- Drawing ----

constexpr uint32_t kWhite = 0xFFFFFF;

// A negative subimage draws self's current frame.
ACTION(F_action_draw_sprite) {
  CSprite* s = Sprite_Data(I(a, 0));
  if (!s) {
    Error_Report("Trying to draw a non-existing sprite.", false);
    return;
  }
  const ActionPoint p = Action_Point(self, F(a, 1), F(a, 2));
  int32_t frame = I(a, 3);
  // Floor rounds down, not towards zero: an image index of 2.7 gives frame 2, and -0.5 gives -1.
  // Without self the negative number is passed on as it stands.
  if (frame < 0 && self) frame = Double_ToInt32(std::floor(double(self->i_imageindex)));
  s->Draw(frame, p.x, p.y, 1, 1, 0, kWhite, 1);
}

ACTION(F_action_draw_background) {
  CBackground* b = Background_Data(I(a, 0));
  if (!b) {
    Error_Report("Trying to draw a non-existing background.", false);
    return;
  }
  const ActionPoint p = Action_Point(self, F(a, 1), F(a, 2));
  // One argument switches tiling for both axes together.
  const bool tiled = I(a, 3) > 0;
  int32_t w = 0, h = 0;
  // The room's size is the area handed to DrawTiled; it stays 0 by 0 if the call leaves the two
  // variables alone.
  Room_GetCurrentSize(&w, &h);
  b->DrawTiled(p.x, p.y, 1, 1, tiled, tiled, 0, 0, float(w), float(h), kWhite, 1);
}

// The value's text with its "#" turned into line breaks before the text core's own turn (so a "\#"
// of the script also breaks the line).
ACTION(F_action_draw_text) {
  ValueText text(&a[0]);
  const ActionPoint p = Action_Point(self, F(a, 1), F(a, 2));
  GR_Text_Draw(p.x, p.y, text.WithLineBreaks(), -1, -1);
}

ACTION(F_action_draw_text_transformed) {
  ValueText text(&a[0]);
  const ActionPoint p = Action_Point(self, F(a, 1), F(a, 2));
  GR_Text_Draw_Transformed(p.x, p.y, text.WithLineBreaks(), -1, -1, F(a, 3), F(a, 4), F(a, 5));
}

// The two corners of a shape, each relative to self when the flag is set.
struct Corners {
  ActionPoint p1, p2;
};
// Uses arguments 0 to 3, so a shape's own settings start at index 4. Both corners are relative to
// self, not the second to the first: with self at (100, 50) and the flag set, 0, 0, 32, 16 gives
// (100, 50) and (132, 66).
Corners ReadCorners(CInstance* self, Args a) {
  return {Action_Point(self, F(a, 0), F(a, 1)), Action_Point(self, F(a, 2), F(a, 3))};
}

ACTION(F_action_draw_rectangle) {
  const Corners c = ReadCorners(self, a);
  // Only a value above 0 sets the flag, so -1 counts as off.
  GR_Draw_Rectangle(c.p1.x, c.p1.y, c.p2.x, c.p2.y, I(a, 4) > 0);
}

ACTION(F_action_draw_gradient_hor) {
  const Corners c = ReadCorners(self, a);
  const uint32_t c1 = uint32_t(I(a, 4)), c2 = uint32_t(I(a, 5));
  // The four colours go round the corners from the top left, so c1, c2, c2, c1 puts c1 on the left
  // side and c2 on the right.
  GR_Draw_Rectangle_Colour(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c1, c2, c2, c1, false);
}

ACTION(F_action_draw_gradient_vert) {
  const Corners c = ReadCorners(self, a);
  const uint32_t c1 = uint32_t(I(a, 4)), c2 = uint32_t(I(a, 5));
  // In the same corner order, c1, c1, c2, c2 puts the first colour along the top and the second
  // along the bottom.
  GR_Draw_Rectangle_Colour(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c1, c1, c2, c2, false);
}

ACTION(F_action_draw_ellipse) {
  const Corners c = ReadCorners(self, a);
  GR_Draw_Ellipse(c.p1.x, c.p1.y, c.p2.x, c.p2.y, Arg_GetBool(a, 4));
}

ACTION(F_action_draw_ellipse_gradient) {
  const Corners c = ReadCorners(self, a);
  GR_Draw_Ellipse_Colour(c.p1.x, c.p1.y, c.p2.x, c.p2.y, uint32_t(I(a, 4)), uint32_t(I(a, 5)), false);
}

ACTION(F_action_draw_line) {
  const Corners c = ReadCorners(self, a);
  GR_Draw_Line(c.p1.x, c.p1.y, c.p2.x, c.p2.y);
}

ACTION(F_action_draw_arrow) {
  const Corners c = ReadCorners(self, a);
  GR_Draw_Arrow(c.p1.x, c.p1.y, c.p2.x, c.p2.y, F(a, 4));
}

// Draws nothing itself; it changes the current colour for drawing that follows.
ACTION(F_action_color) { GR_Draw_Set_Colour(uint32_t(I(a, 0))); }

ACTION(F_action_font) {
  const int32_t font = I(a, 0), align = I(a, 1);
  GR_Text_Set_Font(font);
  GR_Text_Set_HAlign(align);
}

#undef ACTION

// The first number is the argument count. For the actions written above it must cover the highest
// index the body reads: F_action_draw_arrow reads up to index 4, so it has 5. Both spellings of
// colour share one function.
const BuiltinTableEntry kDrawActions[] = {
    {"action_partsyst_create", F_action_partsyst_create, 1, 1},
    {"action_partsyst_destroy", F_action_partsyst_destroy, 0, 1},
    {"action_partsyst_clear", F_action_partsyst_clear, 0, 1},
    {"action_parttype_create_old", F_action_parttype_create_old, 6, 1},
    {"action_parttype_create", F_action_parttype_create, 6, 1},
    {"action_parttype_color", F_action_parttype_color, 6, 1},
    {"action_parttype_colour", F_action_parttype_color, 6, 1},
    {"action_parttype_life", F_action_parttype_life, 3, 1},
    {"action_parttype_speed", F_action_parttype_speed, 6, 1},
    {"action_parttype_gravity", F_action_parttype_gravity, 3, 1},
    {"action_parttype_secondary", F_action_parttype_secondary, 5, 1},
    {"action_partemit_create", F_action_partemit_create, 6, 1},
    {"action_partemit_destroy", F_action_partemit_destroy, 1, 1},
    {"action_partemit_burst", F_action_partemit<ParticleEmitter_Burst>, 3, 1},
    {"action_partemit_stream", F_action_partemit<ParticleEmitter_Stream>, 3, 1},
    {"action_cd_play", F_cd_command<CD_Play>, 2, 1},
    {"action_cd_stop", F_cd_command<CD_Stop>, 0, 1},
    {"action_cd_pause", F_cd_command<CD_Pause>, 0, 1},
    {"action_cd_resume", F_cd_command<CD_Resume>, 0, 1},
    {"action_cd_present", F_cd_query<CD_Present>, 0, 1},
    {"action_cd_playing", F_cd_query<CD_Playing>, 0, 1},
    {"action_set_cursor", F_action_set_cursor, 2, 1},
    {"action_webpage", F_action_webpage, 1, 1},
    {"action_draw_sprite", F_action_draw_sprite, 4, 0},
    {"action_draw_background", F_action_draw_background, 4, 0},
    {"action_draw_text", F_action_draw_text, 3, 0},
    {"action_draw_text_transformed", F_action_draw_text_transformed, 6, 1},
    {"action_draw_rectangle", F_action_draw_rectangle, 5, 0},
    {"action_draw_gradient_hor", F_action_draw_gradient_hor, 6, 1},
    {"action_draw_gradient_vert", F_action_draw_gradient_vert, 6, 1},
    {"action_draw_ellipse", F_action_draw_ellipse, 5, 0},
    {"action_draw_ellipse_gradient", F_action_draw_ellipse_gradient, 6, 1},
    {"action_draw_line", F_action_draw_line, 4, 0},
    {"action_draw_arrow", F_action_draw_arrow, 5, 0},
    {"action_color", F_action_color, 1, 0},
    {"action_colour", F_action_color, 1, 0},
    {"action_font", F_action_font, 2, 0},
    {"action_fullscreen", F_action_fullscreen, 1, 0},
    {"action_snapshot", F_action_snapshot, 1, 1},
    {"action_effect", F_action_effect, 6, 1},
};

}  // namespace

// The table is private to this file, so its actions become known to scripts only through this
// call.
void Function_ActionDraw_Register() { Builtin_RegisterTable(kDrawActions); }
