// The input recording file of "-record" and "-playback": one fixed record of 3034 bytes per frame,
// no header, little-endian, written unbuffered.
//
//   offset  size  content
//        0     2  last character
//        2  2050  typed text (1025 UTF-16 units)
//     2052     4  last key
//     2056     4  current key
//     2060   256  key held flags
//     2316   256  key released flags
//     2572   256  key pressed flags
//     2828    40  mouse last button, 10 x i32
//     2868    40  mouse current button, 10 x i32
//     2908    30  mouse held flags
//     2938    30  mouse released flags
//     2968    30  mouse pressed flags
//     2998    10  wheel-up flags
//     3008    10  wheel-down flags
//     3018     8  reserved, written as 0
//     3026     4  pending mouse x
//     3030     4  pending mouse y
#include <cstdio>
#include <cstring>

#include "io/IO_State.h"

namespace {

std::FILE* g_file = nullptr;
bool g_recording = false;
bool g_playback = false;

constexpr int32_t kLastChar = 0, kText = 2, kLastKey = 2052, kCurrentKey = 2056, kKeyHeld = 2060, kKeyReleased = 2316,
                  kKeyPressed = 2572, kMouseLast = 2828, kMouseCurrent = 2868, kMouseHeld = 2908, kMouseReleased = 2938,
                  kMousePressed = 2968, kWheelUp = 2998, kWheelDown = 3008, kReserved = 3018, kMouseX = 3026,
                  kMouseY = 3030;
static_assert(kMouseY + 4 == IO_RECORD_SIZE, "the frame record is 3034 bytes");

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  const uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t Get32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

void IO_Record_Write(uint8_t* out) {
  const IOCurrentState& c = g_IOCurrent;
  std::memset(out, 0, IO_RECORD_SIZE);
  Put16(out + kLastChar, c.lastChar);
  for (int32_t i = 0; i < IO_TEXT_UNITS; ++i) Put16(out + kText + 2 * i, c.text[i]);
  Put32(out + kLastKey, c.lastKey);
  Put32(out + kCurrentKey, c.currentKey);
  std::memcpy(out + kKeyHeld, c.keyHeld, IO_KEY_COUNT);
  std::memcpy(out + kKeyReleased, c.keyReleased, IO_KEY_COUNT);
  std::memcpy(out + kKeyPressed, c.keyPressed, IO_KEY_COUNT);
  for (int32_t d = 0; d < IO_MOUSE_DEVICES; ++d) {
    Put32(out + kMouseLast + 4 * d, c.mouseLastButton[d]);
    Put32(out + kMouseCurrent + 4 * d, c.mouseButton[d]);
  }
  std::memcpy(out + kMouseHeld, c.mouseHeld, sizeof c.mouseHeld);
  std::memcpy(out + kMouseReleased, c.mouseReleased, sizeof c.mouseReleased);
  std::memcpy(out + kMousePressed, c.mousePressed, sizeof c.mousePressed);
  std::memcpy(out + kWheelUp, c.wheelUp, sizeof c.wheelUp);
  std::memcpy(out + kWheelDown, c.wheelDown, sizeof c.wheelDown);
  (void)kReserved;  // eight zero bytes
  Put32(out + kMouseX, g_IOPending.MouseX);
  Put32(out + kMouseY, g_IOPending.MouseY);
}

void IO_Record_Read(const uint8_t* in) {
  IOCurrentState& c = g_IOCurrent;
  c.lastChar = Get16(in + kLastChar);
  for (int32_t i = 0; i < IO_TEXT_UNITS; ++i) c.text[i] = Get16(in + kText + 2 * i);
  c.text[IO_TEXT_UNITS - 1] = 0;  // a damaged record still gives a terminated text
  c.lastKey = Get32(in + kLastKey);
  c.currentKey = Get32(in + kCurrentKey);
  std::memcpy(c.keyHeld, in + kKeyHeld, IO_KEY_COUNT);
  std::memcpy(c.keyReleased, in + kKeyReleased, IO_KEY_COUNT);
  std::memcpy(c.keyPressed, in + kKeyPressed, IO_KEY_COUNT);
  for (int32_t d = 0; d < IO_MOUSE_DEVICES; ++d) {
    c.mouseLastButton[d] = Get32(in + kMouseLast + 4 * d);
    c.mouseButton[d] = Get32(in + kMouseCurrent + 4 * d);
  }
  std::memcpy(c.mouseHeld, in + kMouseHeld, sizeof c.mouseHeld);
  std::memcpy(c.mouseReleased, in + kMouseReleased, sizeof c.mouseReleased);
  std::memcpy(c.mousePressed, in + kMousePressed, sizeof c.mousePressed);
  std::memcpy(c.wheelUp, in + kWheelUp, sizeof c.wheelUp);
  std::memcpy(c.wheelDown, in + kWheelDown, sizeof c.wheelDown);
  // The recorded pointer is the position of the frame being played back, for the view and for
  // scripts alike.
  g_IOPending.MouseX = c.IO_PointerRawX[0] = Get32(in + kMouseX);
  g_IOPending.MouseY = c.IO_PointerRawY[0] = Get32(in + kMouseY);
}

bool IO_Record_ReadFrame() {
  if (!g_file) return false;
  uint8_t record[IO_RECORD_SIZE];
  // A record cut short by the end of the file counts as the end.
  if (std::fread(record, 1, sizeof record, g_file) != sizeof record) return false;
  IO_Record_Read(record);
  return true;
}

void IO_Record_WriteFrame() {
  if (!g_file) return;
  uint8_t record[IO_RECORD_SIZE];
  IO_Record_Write(record);
  std::fwrite(record, 1, sizeof record, g_file);
  std::fflush(g_file);
}

bool IO_IsRecording() { return g_recording && g_file; }
bool IO_IsPlayingBack() { return g_playback && g_file; }

void IO_OpenRecording(const char* recordName, const char* playbackName) {
  IO_CloseRecording();
  if (playbackName) {
    g_file = std::fopen(playbackName, "rb");
    g_playback = g_file != nullptr;
  } else if (recordName) {
    g_file = std::fopen(recordName, "w+b");
    g_recording = g_file != nullptr;
  }
  if (g_file) std::setvbuf(g_file, nullptr, _IONBF, 0);
}

void IO_CloseRecording() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  g_recording = g_playback = false;
}
