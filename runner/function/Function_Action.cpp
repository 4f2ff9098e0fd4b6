// The drag-and-drop action family: the relative flag and the registration of the action groups in
// the family's order.
#include "function/Function_Action.h"

#include "function/Function_ActionParts.h"
#include "function/Function_Frame.h"

bool ActionRelative = false;

void F_ActionSetRelative(bool flag) { ActionRelative = flag; }

// The "Action.." family: motion; objects, sprites, sounds and rooms; alarms, timelines, messages,
// the game and resources; control, code and score; particles, extras and drawing. Registration
// starts with the relative flag clear and no particle system.
void Function_Action_Register() {
  ActionRelative = false;
  Action_ResetParticles();
  Function_ActionMotion_Register();
  Function_ActionObject_Register();
  Function_ActionGame_Register();
  Function_ActionControl_Register();
  Function_ActionDraw_Register();
}
