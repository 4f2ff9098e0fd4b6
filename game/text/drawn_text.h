// The drawing shared by the rippling captions, prompts, titles and shapes: the wave shader set from
// a ripple controller, and the caption drawn as its sprite or as a line of text.
#pragma once
#include <cstdint>

#include "content/Game_Variables.h"
#include "facade/Game_Facade.h"

namespace drawn {

constexpr int32_t kWaveShader = 8;
constexpr int32_t kBlendNormal = 0, kBlendAdd = 1;
constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1, kAlignMiddle = 1;

// The language counts as English only when it is the string "english".
bool English(pvl::Ctx& c);

// Sets the wave shader with the handles and wave values of the controller `con` names and the
// owner's opacity; `mousePos` also passes the controller's point.
void SetWave(pvl::Ctx& c, const pvl::Value& con, const pvl::Value& opacity, bool mousePos = false);

// The drawn-text drawing: the text centred on the room's middle column at the instance's y in
// text mode, otherwise its sprite rippled at its own position at 0.66 of the view's scale.
void DrawCaption(pvl::Ctx& c);
// The sprite half of it.
void DrawCaptionSprite(pvl::Ctx& c);

// A line of key pictures (a text of inline markers) at (x, y) in the prompt's colour and opacity.
void DrawKeyHint(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& text);

// Destroys the controller `con` names, when it names an instance.
void DestroyController(pvl::Ctx& c);

}  // namespace drawn
