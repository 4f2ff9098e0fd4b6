// The gamepad back end over SDL's game controllers: pad slots, hot plug, the per-frame poll into
// the gamepad table, the translation of the gp_* constants and the vibration output.
#include "Shell_Gamepad.h"

#include <SDL.h>

#include <vector>

#include "io/IO_Gamepad.h"

namespace {

// The button and axis constants are contiguous: 32769 to 32784 are the 16 buttons and 32785 to
// 32788 the 4 axes. The first axis constant therefore also serves as the exclusive end of the
// button range in both translations.
constexpr int32_t kFirstButtonConstant = 32769;  // gp_face1
constexpr int32_t kFirstAxisConstant = 32785;    // gp_axislh
constexpr int32_t kLastAxisConstant = 32788;     // gp_axisrv

// SDL's buttons in the order of the layout; the two triggers are axes.
constexpr SDL_GameControllerButton kButtons[SHELL_GAMEPAD_BUTTONS] = {SDL_CONTROLLER_BUTTON_A,
                                                                      SDL_CONTROLLER_BUTTON_B,
                                                                      SDL_CONTROLLER_BUTTON_X,
                                                                      SDL_CONTROLLER_BUTTON_Y,
                                                                      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                                      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                                      SDL_CONTROLLER_BUTTON_INVALID,
                                                                      SDL_CONTROLLER_BUTTON_INVALID,
                                                                      SDL_CONTROLLER_BUTTON_BACK,
                                                                      SDL_CONTROLLER_BUTTON_START,
                                                                      SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                                      SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                                      SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                                      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                                      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// Read by Update into buttons 6 and 7, the two places kButtons marks as invalid.
constexpr SDL_GameControllerAxis kTriggers[2] = {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
constexpr SDL_GameControllerAxis kAxes[SHELL_GAMEPAD_AXES] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                              SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};

// A rumble lasts at most this long in SDL; a level still set is played again before it ends.
constexpr uint32_t kRumbleMs = 30000;

// One pad's SDL side. The engine's side is the GamepadDevice with the same index in the gamepad
// table.
struct PadSlot {
  SDL_GameController* controller = nullptr;  // null while the slot's pad is unplugged
  // SDL's instance id, which stays the same while the pad is plugged in, unlike the device index
  // that Open receives.
  SDL_JoystickID id = -1;
  float left = 0, right = 0;  // the vibration levels last played
  uint32_t rumbleStart = 0;
};

// Slots are emptied on unplug but not erased before Quit, so the other pads keep their numbers.
std::vector<PadSlot> g_slots;  // by pad number, as the gamepad table
// True between a successful Init and Quit; polling and hot-plug events are ignored otherwise.
bool g_started = false;

// Scales SDL's 16-bit reading by 32767, so full positive travel is exactly 1. The raw range
// reaches one further down: -32768 would give slightly below -1 and is clamped.
float AxisValue(int16_t raw) {
  const float v = float(raw) / 32767.0f;
  return v < -1.0f ? -1.0f : v;
}

// Opens a controller by device index and gives it a pad number. With pads 0, 1 and 2 known and pad
// 1 unplugged, a new controller becomes pad 1; with none free it becomes pad 3.
void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The duplicate check has to come before the open: SDL counts opens of the same controller, and
  // Close and Quit close each slot once.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const PadSlot& s : g_slots)
    if (s.controller && s.id == id) return;  // enumerated at start and announced again
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  // The first slot of an unplugged pad, so pad numbers stay few and stable.
  size_t pad = 0;
  while (pad < g_slots.size() && g_slots[pad].controller) ++pad;
  if (pad == g_slots.size()) g_slots.emplace_back();
  g_slots[pad] = PadSlot{controller, id, 0, 0, 0};
  GamepadDevice* device = Gamepad_Get(int32_t(pad));
  // A reused pad number may already have a device in the table; it is kept and resized to this
  // layout.
  if (!device) {
    device = new GamepadDevice(SHELL_GAMEPAD_BUTTONS, SHELL_GAMEPAD_AXES);
    Gamepad_SetDevice(int32_t(pad), device);
  } else {
    device->Resize(SHELL_GAMEPAD_BUTTONS, SHELL_GAMEPAD_AXES);
  }
  // SDL may have no name for a controller and returns null then.
  const char* name = SDL_GameControllerName(controller);
  device->SetDescription(name ? name : "");
  device->SetConnected(true);
}

// Takes an instance id, not a device index. Resetting the slot makes its number available to Open
// and forgets the levels played, while the device stays in the table, marked as disconnected.
void Close(SDL_JoystickID id) {
  for (size_t pad = 0; pad < g_slots.size(); ++pad) {
    PadSlot& s = g_slots[pad];
    if (!s.controller || s.id != id) continue;
    SDL_GameControllerClose(s.controller);
    s = PadSlot{};
    if (GamepadDevice* device = Gamepad_Get(int32_t(pad))) device->SetConnected(false);
  }
}

// Sends a rumble when a level changed, or when one is still on and more than half of kRumbleMs (15
// seconds) has passed, so it is renewed before SDL ends it. Unchanged levels cause no call on the
// other frames.
void PlayVibration(PadSlot& s, const GamepadDevice& device) {
  const uint32_t now = SDL_GetTicks();
  const bool changed = device.vibrationLeft != s.left || device.vibrationRight != s.right;
  const bool on = device.vibrationLeft > 0 || device.vibrationRight > 0;
  // The unsigned subtraction stays right when the millisecond counter wraps round.
  if (!changed && !(on && now - s.rumbleStart > kRumbleMs / 2)) return;
  // Levels from 0 to 1 map to 0 to 65535, the fraction dropped: 0.5 gives 32767. Both levels at
  // zero give a duration of 0, which stops the rumble.
  SDL_GameControllerRumble(s.controller, Uint16(device.vibrationLeft * 65535.0f),
                           Uint16(device.vibrationRight * 65535.0f), on ? kRumbleMs : 0);
  s.left = device.vibrationLeft;
  s.right = device.vibrationRight;
  s.rumbleStart = now;
}

// When the subsystem cannot start, g_started stays false and the back end does nothing from then
// on.
void Init() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  g_started = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// The controllers are closed while their subsystem is still running. The subsystem is only
// released if Init acquired it, because SDL counts its users.
void Quit() {
  for (PadSlot& s : g_slots)
    if (s.controller) SDL_GameControllerClose(s.controller);
  g_slots.clear();
  if (g_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_started = false;
}

void Update() {
  if (!g_started) return;
  // Refreshes the state that the button and axis reads below return.
  SDL_GameControllerUpdate();
  float buttons[SHELL_GAMEPAD_BUTTONS];
  float axes[SHELL_GAMEPAD_AXES];
  for (size_t pad = 0; pad < g_slots.size(); ++pad) {
    PadSlot& s = g_slots[pad];
    GamepadDevice* device = Gamepad_Get(int32_t(pad));
    // An empty slot is skipped, so its device gets no new values while unplugged.
    if (!s.controller || !device) continue;
    for (int32_t b = 0; b < SHELL_GAMEPAD_BUTTONS; ++b)
      buttons[b] = kButtons[b] == SDL_CONTROLLER_BUTTON_INVALID
                       ? 0.0f
                       : float(SDL_GameControllerGetButton(s.controller, kButtons[b]));
    // The triggers rest at 0 and reach 32767 in SDL, so they become 0 to 1. The loop above has put
    // 0 in these two places.
    buttons[6] = AxisValue(SDL_GameControllerGetAxis(s.controller, kTriggers[0]));
    buttons[7] = AxisValue(SDL_GameControllerGetAxis(s.controller, kTriggers[1]));
    for (int32_t a = 0; a < SHELL_GAMEPAD_AXES; ++a)
      axes[a] = AxisValue(SDL_GameControllerGetAxis(s.controller, kAxes[a]));
    device->SetValues(buttons, axes);
    PlayVibration(s, *device);
  }
}

// The gamepad layer is handed a pointer to this table, which lasts for the whole run.
const GamepadBackend kBackend = {Init, Quit, Update, Shell_Gamepad_TranslateButton, Shell_Gamepad_TranslateAxis};

}  // namespace

// 32769 gives 0 and 32784 gives 15. An axis constant gives its axis index with the other-kind
// flag: 32786 becomes the flag with 1. Test for -1 before the flag, since -1 has every bit set.
int32_t Shell_Gamepad_TranslateButton(int32_t, int32_t constant) {
  if (constant >= kFirstButtonConstant && constant < kFirstAxisConstant) return constant - kFirstButtonConstant;
  if (constant >= kFirstAxisConstant && constant <= kLastAxisConstant)
    return GAMEPAD_REF_OTHER_KIND | (constant - kFirstAxisConstant);
  return -1;
}

// The mirror of the button translation: 32785 gives 0, and here it is the button constants that
// carry the flag.
int32_t Shell_Gamepad_TranslateAxis(int32_t, int32_t constant) {
  if (constant >= kFirstAxisConstant && constant <= kLastAxisConstant) return constant - kFirstAxisConstant;
  if (constant >= kFirstButtonConstant && constant < kFirstAxisConstant)
    return GAMEPAD_REF_OTHER_KIND | (constant - kFirstButtonConstant);
  return -1;
}

void Shell_Gamepad_Install() { Gamepad_SetBackend(&kBackend); }

// Events before Init can be dropped because Init opens the controllers already present. A pad both
// enumerated there and announced here is caught by Open's check of instance ids.
void Shell_Gamepad_HandleEvent(const SDL_Event& event) {
  if (!g_started) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED)
    Open(event.cdevice.which);
  else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
    Close(event.cdevice.which);
}

void Shell_Gamepad_Shutdown() { Gamepad_Quit(); }
