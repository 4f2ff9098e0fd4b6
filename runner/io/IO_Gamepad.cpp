// The gamepad table: device records, their queries with threshold and dead zone, connection
// events, and the back end that feeds them.
#include "io/IO_Gamepad.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "buffer/Buffer_AsyncList.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Keeps a growable array that owns one record per pad and answers button and axis queries from two
// snapshots in each record, the current poll and the one before. Gamepad_Update hands control to
// the installed back end, and SetValues shifts the snapshots that pressed and released compare.
// Gamepad_SetBackend has to come before Gamepad_Init, since polling and translation skip the back
// end until it is started. Connection events find their pad number by searching the table for the
// record, so a record belongs in its slot before SetConnected is called.
GamepadDevice** g_devices = nullptr;
int32_t g_deviceCount = 0;
const GamepadBackend* g_backend = nullptr;  // installed by the platform layer
bool g_backendStarted = false;

float* NewValues(int32_t count) {
  if (count <= 0) return nullptr;
  return static_cast<float*>(MEM_ALLOC(uint32_t(sizeof(float) * size_t(count)), true));
}

// Grows or shrinks a value array, keeping what fits; added entries are 0.
void ResizeValues(float** values, int32_t oldCount, int32_t newCount) {
  float* fresh = NewValues(newCount);
  // Only the overlap is copied: going from 10 to 15 values or from 15 to 10 moves 10 floats either
  // way.
  if (fresh && *values && oldCount > 0)
    std::memcpy(fresh, *values, sizeof(float) * size_t(oldCount < newCount ? oldCount : newCount));
  MEM_FREE(*values);
  *values = fresh;
}

void Zero(float* values, int32_t count) {
  if (values && count > 0) std::memset(values, 0, sizeof(float) * size_t(count));
}

void PostConnectionEvent(const char* type, int32_t pad) {
  const DSMapPair pairs[] = {{"event_type", 0, type}, {"pad_index", double(pad), nullptr}};
  const int32_t map = DsMap_CreateFromPairs(2, pairs);
  if (map >= 0) CreateAsyncEventWithDSMap(map, ev_async_system);
}

}  // namespace

// ---- Records ----

GamepadDevice::GamepadDevice(int32_t buttons, int32_t axes) {
  buttonCount = buttons > 0 ? buttons : 0;
  axisCount = axes > 0 ? axes : 0;
  previousButtons = NewValues(buttonCount);
  currentButtons = NewValues(buttonCount);
  currentAxes = NewValues(axisCount);
  previousAxes = NewValues(axisCount);
  if (DebugConsole)
    DebugConsole->Output("GAMEPAD: %d axis values (last) at 0x%llx\n", axisCount,
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(previousAxes)));
}

GamepadDevice::GamepadDevice() = default;

GamepadDevice::~GamepadDevice() {
  MEM_FREE(previousButtons);
  MEM_FREE(currentButtons);
  MEM_FREE(currentAxes);
  MEM_FREE(previousAxes);
}

void GamepadDevice::Resize(int32_t buttons, int32_t axes) {
  if (buttons < 0) buttons = 0;
  if (axes < 0) axes = 0;
  if (buttons != buttonCount) {
    ResizeValues(&previousButtons, buttonCount, buttons);
    ResizeValues(&currentButtons, buttonCount, buttons);
    // The count changes only after both arrays are resized, because ResizeValues needs the old one
    // to know how much it may copy.
    buttonCount = buttons;
  }
  if (axes != axisCount) {
    ResizeValues(&currentAxes, axisCount, axes);
    ResizeValues(&previousAxes, axisCount, axes);
    axisCount = axes;
  }
}

// The caller's arrays must hold at least buttonCount and axisCount floats. Passing null for one
// kind freezes both of its snapshots, so a press or release seen there keeps being reported until
// values of that kind arrive again.
void GamepadDevice::SetValues(const float* buttons, const float* axes) {
  if (buttons && currentButtons) {
    std::memcpy(previousButtons, currentButtons, sizeof(float) * size_t(buttonCount));
    std::memcpy(currentButtons, buttons, sizeof(float) * size_t(buttonCount));
  }
  if (axes && currentAxes) {
    std::memcpy(previousAxes, currentAxes, sizeof(float) * size_t(axisCount));
    std::memcpy(currentAxes, axes, sizeof(float) * size_t(axisCount));
  }
}

void GamepadDevice::SetConnected(bool flag) {
  if (flag != connected) {
    connected = flag;
    // Repeating the same state posts nothing. A record that is not in the table yet is reported
    // with pad_index -1.
    PostConnectionEvent(flag ? "gamepad discovered" : "gamepad lost", Gamepad_IndexOf(this));
  }
  // Clearing both snapshots means a button held when the pad disconnects gives no release edge
  // afterwards.
  if (!connected) Clear();
}

void GamepadDevice::SetDescription(const char* text) {
  if (!text) return;
  const size_t length = strnlen(text, kGamepadDescriptionLength);
  if (description.compare(0, std::string::npos, text, length) != 0) description.assign(text, length);
}

void GamepadDevice::Clear() {
  Zero(previousButtons, buttonCount);
  Zero(currentButtons, buttonCount);
  Zero(currentAxes, axisCount);
  Zero(previousAxes, axisCount);
}

int32_t GamepadDevice::ButtonCount() const { return connected ? buttonCount : 0; }
int32_t GamepadDevice::AxisCount() const { return connected ? axisCount : 0; }

// The value of a button reference over one set of arrays (current or previous).
float GamepadDevice::ButtonValueIn(const float* buttons, const float* axes, int32_t ref) const {
  if (ref < 0) return 0.0f;
  if (!(ref & GAMEPAD_REF_OTHER_KIND)) return ref < buttonCount && buttons ? buttons[ref] : 0.0f;
  // Example: 0x3002 is axis 2 in its negative direction. With a dead zone of 0.2, a reading of
  // -0.7 gives 0.7 and a reading of +0.7 gives 0. Unlike AxisValue, the result is not rescaled
  // past the dead zone.
  const int32_t index = ref & ~(GAMEPAD_REF_OTHER_KIND | GAMEPAD_REF_IGNORED | GAMEPAD_REF_NEGATIVE);
  if (index >= axisCount || !axes) return 0.0f;
  const float v = axes[index];
  if (ref & GAMEPAD_REF_NEGATIVE) return v < -axisDeadZone ? std::fabs(v) : 0.0f;
  return v > axisDeadZone ? v : 0.0f;
}

bool GamepadDevice::DownIn(const float* buttons, const float* axes, int32_t ref) const {
  // The sign test matters when the threshold is 0: a negative reference has the value 0, which
  // would otherwise count as down.
  return ref >= 0 && ButtonValueIn(buttons, axes, ref) >= buttonThreshold;
}

bool GamepadDevice::ButtonCheck(int32_t ref) const { return DownIn(currentButtons, currentAxes, ref); }
bool GamepadDevice::ButtonPressed(int32_t ref) const {
  // Both snapshots are judged with the present threshold and dead zone. At a threshold of 0.5, 0.4
  // followed by 0.6 is a press; at 0.3 the same pair is not, as the button was already down.
  return DownIn(currentButtons, currentAxes, ref) && !DownIn(previousButtons, previousAxes, ref);
}
bool GamepadDevice::ButtonReleased(int32_t ref) const {
  return !DownIn(currentButtons, currentAxes, ref) && DownIn(previousButtons, previousAxes, ref);
}
float GamepadDevice::ButtonValue(int32_t ref) const { return ButtonValueIn(currentButtons, currentAxes, ref); }

float GamepadDevice::AxisValue(int32_t ref) const {
  if (ref < 0) return 0.0f;
  // A button read as an axis returns its raw value, with no dead zone applied.
  if (ref & GAMEPAD_REF_OTHER_KIND) {
    const int32_t index = ref & ~GAMEPAD_REF_OTHER_KIND;
    return index < buttonCount && currentButtons ? currentButtons[index] : 0.0f;
  }
  const int32_t index = ref & ~GAMEPAD_REF_INVERTED;
  if (index >= axisCount || !currentAxes) return 0.0f;
  const float s = (ref & GAMEPAD_REF_INVERTED) ? -1.0f : 1.0f;
  const float v = currentAxes[index];
  const float d = axisDeadZone;
  if (d <= 0.0f) return v * s;
  // A dead zone of 1 covers the whole travel (and would divide by zero).
  if (std::fabs(v) < d || d >= 1.0f) return 0.0f;
  const float sign = v >= 0.0f ? 1.0f : -1.0f;
  // Rescales the travel left outside the dead zone to 0..1, so the value rises from 0 at its edge
  // without a jump. With d = 0.2 and v = -0.6 this is 0.4 / 0.8 = 0.5, returned as -0.5, or as
  // +0.5 when inverted.
  return (std::fabs(v) - d) / (1.0f - d) * sign * s;
}

void GamepadDevice::SetVibration(float left, float right) {
  auto clamp = [](float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; };  // NaN gives 0
  vibrationLeft = clamp(left);
  vibrationRight = clamp(right);
}

void GamepadDevice::SetColour(int32_t, int32_t) {}

// ---- The layer ----

void Gamepad_SetBackend(const GamepadBackend* backend) { g_backend = backend; }

void Gamepad_Init() {
  if (g_backendStarted) return;
  if (!g_backend) {
    Gamepad_SetDeviceCount(0);
    return;
  }
  // Set before init runs, so translations requested during init already reach the back end.
  g_backendStarted = true;
  if (g_backend->init) g_backend->init();
}

void Gamepad_Quit() {
  // The back end stops while the records still exist; they are freed only afterwards.
  if (g_backendStarted && g_backend && g_backend->quit) g_backend->quit();
  g_backendStarted = false;
  Gamepad_SetDeviceCount(0);
}

void Gamepad_Update() {
  if (g_backendStarted && g_backend && g_backend->update) g_backend->update();
}

bool Gamepad_IsSupported() { return true; }
void Gamepad_NotSupported() {}

int32_t Gamepad_TranslateButton(int32_t pad, int32_t constant) {
  if (g_backendStarted && g_backend && g_backend->translateButton) return g_backend->translateButton(pad, constant);
  return constant;
}

int32_t Gamepad_TranslateAxis(int32_t pad, int32_t constant) {
  if (g_backendStarted && g_backend && g_backend->translateAxis) return g_backend->translateAxis(pad, constant);
  return constant;
}

void Gamepad_RepostDiscovered() {
  for (int32_t i = 0; i < g_deviceCount; ++i)
    if (g_devices[i] && g_devices[i]->connected) PostConnectionEvent("gamepad discovered", i);
}

void Gamepad_SetDeviceCount(int32_t count) {
  if (count < 0) count = 0;
  for (int32_t i = count; i < g_deviceCount; ++i) delete g_devices[i];
  if (count == 0) {
    MEM_FREE(g_devices);
    g_devices = nullptr;
    g_deviceCount = 0;
    return;
  }
  // The result is held separately, so a failed growth leaves the table and its count as they were.
  auto* grown = static_cast<GamepadDevice**>(MEM_REALLOC(g_devices, uint32_t(sizeof(GamepadDevice*) * size_t(count))));
  if (!grown) {
    if (count < g_deviceCount) g_deviceCount = count;  // the records past it are gone
    return;
  }
  g_devices = grown;
  // New slots must be null, because Gamepad_SetDevice deletes whatever a slot holds.
  for (int32_t i = g_deviceCount; i < count; ++i) g_devices[i] = nullptr;
  g_deviceCount = count;
}

int32_t Gamepad_DeviceCount() { return g_deviceCount; }

GamepadDevice* Gamepad_Get(int32_t pad) { return pad >= 0 && pad < g_deviceCount ? g_devices[pad] : nullptr; }

// The table takes ownership, so a record must come from new and sit in one slot only. Storing the
// same pointer again does not free it.
void Gamepad_SetDevice(int32_t pad, GamepadDevice* device) {
  if (pad < 0) return;
  if (pad >= g_deviceCount) Gamepad_SetDeviceCount(pad + 1);
  // Reached when growing failed; the record was not stored and still belongs to the caller.
  if (pad >= g_deviceCount) return;
  if (g_devices[pad] != device) delete g_devices[pad];
  g_devices[pad] = device;
}

// Compares addresses only, so a null argument finds the first empty slot.
int32_t Gamepad_IndexOf(const GamepadDevice* device) {
  for (int32_t i = 0; i < g_deviceCount; ++i)
    if (g_devices[i] == device) return i;
  return -1;
}
