// The input recording file: a recorded session played back gives every frame the same state, the
// file holds one 3034-byte record per frame, and a short or damaged file stops playback cleanly.
#include <cstdio>
#include <string>
#include <vector>

#include "io/IO_TestSupport.h"
#include "support/Support_TempFolder.h"

namespace {

// Everything a script can read of the keyboard and mouse in one frame.
struct Snapshot {
  std::vector<int> keys;  // down, pressed, released per code
  std::vector<int> mouse;
  std::string text;
  int32_t lastKey, currentKey, lastChar;

  static Snapshot Take() {
    Snapshot s;
    for (int32_t k = 0; k < IO_KEY_COUNT; ++k)
      s.keys.push_back(IO_KeyDown(k) | IO_KeyPressed(k) << 1 | IO_KeyReleased(k) << 2);
    for (int32_t b = 1; b <= 3; ++b)
      s.mouse.push_back(IO_ButtonDown(b, 0) | IO_ButtonPressed(b, 0) << 1 | IO_ButtonReleased(b, 0) << 2);
    s.mouse.push_back(IO_WheelUp() | IO_WheelDown() << 1);
    s.mouse.push_back(IO_MouseX(0));
    s.mouse.push_back(IO_MouseY(0));
    s.mouse.push_back(IO_MouseButton(0));
    s.text = IO_GetTypedText();
    s.lastKey = IO_GetLastKey();
    s.currentKey = IO_GetCurrentKey();
    s.lastChar = IO_GetLastChar();
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return keys == o.keys && mouse == o.mouse && text == o.text && lastKey == o.lastKey && currentKey == o.currentKey &&
           lastChar == o.lastChar;
  }
};

// A short session: typing, a held arrow, the mouse moving and clicking, the wheel.
void PlaySessionFrame(int frame) {
  switch (frame) {
    case 0:
      IO_View_KeyDown(72);
      IO_View_AppendChar('h');
      IO_View_MousePosition(10, 20);
      break;
    case 1:
      IO_View_KeyUp(72);
      IO_View_KeyDown(39);
      IO_View_AppendChar(0xE9);
      IO_View_MouseButton(0, true);
      break;
    case 2:
      IO_View_MousePosition(-5, 300);
      IO_View_Wheel(1);
      IO_SetMouseButton(2, 0);
      break;
    case 3:
      IO_View_MouseButton(0, false);
      IO_View_KeyUp(39);
      IO_View_AppendChar(127);
      break;
    default:
      break;
  }
}

using Recording = InputTest;

TEST_F(Recording, PlaybackOfARecordedSessionGivesTheSameStates) {
  TempFolder folder("io-record-");
  const std::string path = folder.Path() + "/session.rec";
  constexpr int kFrames = 6;
  IO_OpenRecording(path.c_str(), nullptr);
  ASSERT_TRUE(IO_IsRecording());
  std::vector<Snapshot> recorded;
  for (int f = 0; f < kFrames; ++f) {
    PlaySessionFrame(f);
    Frame();
    recorded.push_back(Snapshot::Take());
  }
  IO_CloseRecording();

  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(size_t(kFrames) * IO_RECORD_SIZE + 1);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), size_t(kFrames) * IO_RECORD_SIZE);
  std::fclose(file);
  // Frame 0: 'h' typed (offset 2), key 72 held (2060 + 72) and pressed (2572 + 72), pointer x at 3026.
  EXPECT_EQ(bytes[0], 'h');
  EXPECT_EQ(bytes[2], 'h');
  EXPECT_EQ(bytes[2060 + 72], 1);
  EXPECT_EQ(bytes[2572 + 72], 1);
  EXPECT_EQ(bytes[3026], 10);
  EXPECT_EQ(bytes[3030], 20);

  // Playback ignores the live input.
  IO_Init();
  IO_OpenRecording(nullptr, path.c_str());
  ASSERT_TRUE(IO_IsPlayingBack());
  for (int f = 0; f < kFrames; ++f) {
    IO_View_KeyDown(90);
    IO_View_MousePosition(999, 999);
    Frame();
    EXPECT_TRUE(Snapshot::Take() == recorded[size_t(f)]) << "frame " << f;
  }
  // At the end of the file the frame's flags stay cleared.
  Frame();
  EXPECT_FALSE(IO_KeyPressed(72) || IO_KeyDown(90));
  EXPECT_FALSE(IO_WheelUp());
}

TEST_F(Recording, PlaybackWinsAndAFileCutShortEndsAtItsLastWholeRecord) {
  TempFolder folder("io-record-");
  const std::string path = folder.Path() + "/short.rec";
  std::vector<uint8_t> record(IO_RECORD_SIZE + 100, 0);
  record[2060 + 65] = 1;                                          // key 65 held in the only whole record
  for (int i = 2; i < 2 + 2050; i += 2) record[size_t(i)] = 'a';  // a text without terminator
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(record.data(), 1, record.size(), file);
  std::fclose(file);

  const std::string unused = folder.Path() + "/never-written.rec";
  IO_OpenRecording(unused.c_str(), path.c_str());
  EXPECT_TRUE(IO_IsPlayingBack());
  EXPECT_FALSE(IO_IsRecording());
  Frame();
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_EQ(std::string(IO_GetTypedText()).size(), 1024u);
  Frame();  // the 100 remaining bytes are no record
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyPressed(65));
  EXPECT_EQ(std::fopen(unused.c_str(), "rb"), nullptr);
}

TEST_F(Recording, AFileThatCannotBeOpenedLeavesBothModesOff) {
  IO_OpenRecording(nullptr, "/nonexistent-folder/none.rec");
  EXPECT_FALSE(IO_IsPlayingBack());
  IO_OpenRecording("/nonexistent-folder/none.rec", nullptr);
  EXPECT_FALSE(IO_IsRecording());
  IO_View_KeyDown(50);
  Frame();
  EXPECT_TRUE(IO_KeyDown(50));
}

}  // namespace
