// The engine's gamepad table: one record per pad slot with the current and previous button and
// axis values, the button threshold, the axis dead zone and the vibration levels. The gamepad
// builtins read it; a back end (on this platform shell/Shell_Gamepad.cpp over SDL's game
// controllers) enumerates and polls the devices and feeds the table through the operations below.
// Connection changes reach the scripts as asynchronous Other event 75 with a map holding
// "event_type" ("gamepad discovered" or "gamepad lost") and "pad_index".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Device references (what a back end's translation makes of a gp_* constant):
//   button reference: a button index; with 0x1000 an axis read as a button (0x2000: its negative
//   direction; 0x4000 ignored);
//   axis reference: an axis index (0x8000: inverted); with 0x1000 a button read as an axis;
//   a negative reference stands for no control.
constexpr int32_t GAMEPAD_REF_OTHER_KIND = 0x1000;
constexpr int32_t GAMEPAD_REF_NEGATIVE = 0x2000;
constexpr int32_t GAMEPAD_REF_IGNORED = 0x4000;
constexpr int32_t GAMEPAD_REF_INVERTED = 0x8000;
// The most characters of a device's description that its record keeps.
constexpr size_t kGamepadDescriptionLength = 512;

class GamepadDevice {
 public:
  // Zero-filled arrays of the given counts (through the memory manager); not connected, threshold
  // 0.5, dead zone 0, no vibration, empty description.
  GamepadDevice(int32_t buttonCount, int32_t axisCount);
  // A record without arrays.
  GamepadDevice();
  ~GamepadDevice();
  GamepadDevice(const GamepadDevice&) = delete;
  GamepadDevice& operator=(const GamepadDevice&) = delete;

  // Reallocates the arrays whose count changed, keeping their values (added entries 0).
  void Resize(int32_t buttonCount, int32_t axisCount);
  // Current values become the previous ones, then the new ones are copied in (button count and
  // axis count values; null leaves that kind unchanged).
  void SetValues(const float* buttons, const float* axes);
  // A change posts "gamepad discovered" or "gamepad lost"; a disconnected record is zeroed.
  void SetConnected(bool connected);
  // Copies up to 512 characters when the text differs; null is ignored.
  void SetDescription(const char* text);
  // Zeroes the four arrays.
  void Clear();

  // The counts while connected, else 0.
  int32_t ButtonCount() const;
  int32_t AxisCount() const;
  // The button reference's value at or above the threshold (now; in the previous poll).
  bool ButtonCheck(int32_t ref) const;
  bool ButtonPressed(int32_t ref) const;
  bool ButtonReleased(int32_t ref) const;
  float ButtonValue(int32_t ref) const;
  // The axis reference's value after the dead zone.
  float AxisValue(int32_t ref) const;
  // Each level clamped to 0..1 (NaN gives 0).
  void SetVibration(float left, float right);
  // The hook of gamepad_set_colour: nothing on this platform.
  static void SetColour(int32_t pad, int32_t colour);

  bool connected = false;
  int32_t buttonCount = 0;
  int32_t axisCount = 0;
  float* previousButtons = nullptr;
  float* currentButtons = nullptr;
  float* currentAxes = nullptr;
  float* previousAxes = nullptr;
  float buttonThreshold = 0.5f;
  float axisDeadZone = 0.0f;
  float vibrationLeft = 0.0f;
  float vibrationRight = 0.0f;
  std::string description;  // the device's name, at most kGamepadDescriptionLength characters

 private:
  float ButtonValueIn(const float* buttons, const float* axes, int32_t ref) const;
  bool DownIn(const float* buttons, const float* axes, int32_t ref) const;
};

// What the platform's gamepad back end provides. Its init enumerates the pads present; update
// polls them once per frame; the translations turn a gp_* constant into a device reference.
struct GamepadBackend {
  void (*init)() = nullptr;
  void (*quit)() = nullptr;
  void (*update)() = nullptr;
  int32_t (*translateButton)(int32_t pad, int32_t constant) = nullptr;
  int32_t (*translateAxis)(int32_t pad, int32_t constant) = nullptr;
};
// Installs the back end (null: none) that Gamepad_Init starts.
void Gamepad_SetBackend(const GamepadBackend* backend);

// Start-up (from the registration of the gamepad builtins): starts the back end; without one the
// table stays empty.
void Gamepad_Init();
// Shut-down: stops the back end and frees every record.
void Gamepad_Quit();
// Once per frame from IO_Update: the back end's poll.
void Gamepad_Update();
bool Gamepad_IsSupported();
void Gamepad_NotSupported();
// The device reference of a constant; without a back end the constant itself.
int32_t Gamepad_TranslateButton(int32_t pad, int32_t constant);
int32_t Gamepad_TranslateAxis(int32_t pad, int32_t constant);
// Posts "gamepad discovered" for every connected pad, in pad order (a restarted game).
void Gamepad_RepostDiscovered();

// The table: grows or shrinks it to count slots (new slots null; records cut off are freed).
void Gamepad_SetDeviceCount(int32_t count);
int32_t Gamepad_DeviceCount();
// The record of a pad slot, or null (empty slot or out of range).
GamepadDevice* Gamepad_Get(int32_t pad);
// Puts a record into a slot (growing the table); the slot's old record is freed.
void Gamepad_SetDevice(int32_t pad, GamepadDevice* device);
// The slot that holds the record, or -1.
int32_t Gamepad_IndexOf(const GamepadDevice* device);
