// Virtual buttons: the "options.ini" reader, touches of the pointer turned into key and button
// flags across frames, and the saved-game block with its checks.
#include <cstring>
#include <string>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_IniFile.h"
#include "code/Code_Constant.h"
#include "io/IO_TestSupport.h"

namespace {

// Fixture for tests that work on the shared table of button slots. Add fills a free slot and Touch
// runs one frame with the pointer in a given state, so a sequence of Touch calls plays out a
// press, a hold and a release.
class VirtualButtons : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The constant table may already be filled. TearDown frees it only if this SetUp filled it, so
    // constants added elsewhere survive.
    addedConstants_ = !Code_Constant_Find("vk_left");
    if (addedConstants_) Code_Constant_AddBuiltins();
  }
  void TearDown() override {
    if (addedConstants_) Code_Constant_Free();
    InputTest::TearDown();
  }
  bool addedConstants_ = false;
  static IO_VirtualButton* Add(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key, int32_t button = 0) {
    // The assignment below replaces the whole slot, so the slot's own index is passed back in.
    // Right and bottom are sums: Add(5, 6, 7, 8, ...) gives 12 and 14.
    IO_VirtualButton* b = IO_VirtualButton_FindFree();
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    *b = IO_VirtualButton{IO_VB_IN_USE, b->index, x, y, x + w, y + h, w, h, 0, 0, key, button};
    return b;
  }
  // A frame with the pointer at (x, y), its button held or not.
  static void Touch(int32_t x, int32_t y, bool held) {
    IO_View_MousePosition(x, y);
    IO_View_MouseButton(0, held);
    Frame();
  }
};

TEST_F(VirtualButtons, OptionsFileFillsFreeSlots) {
  IniFile ini;
  ini.OpenFromString(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=6\n"
      "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=5\nV=6\nKEY=VK_LEFT\n"
      "[IO_BUTTON_1]\nKEY=vk_left\n"
      "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
      "[IO_BUTTON_3]\nKEY=\nBUTTON=left\n"
      "[IO_BUTTON_4]\nKEY=VK_NOSUCHKEY\nBUTTON=MB_NOSUCH\n");
  IO_VirtualButtons_ReadOptions(&ini);
  struct Want {
    int32_t key, button;
  };
  // Slot 1 shows that names are case-sensitive: lower-case vk_left is no constant, so its first
  // character 'v' becomes the key. Unknown VK_ and MB_ names, an empty value and the plain word
  // "left" for a button all give 0.
  const Want want[] = {{37, 0}, {'v', 0}, {0, 2}, {0, 0}, {0, 0}, {0, 0}};
  // NUM_BUTTONS decides how many slots are taken, not the sections: slot 5 has no section, yet it
  // is in use with key and button 0.
  for (int32_t i = 0; i < 6; ++i) {
    const IO_VirtualButton* b = IO_VirtualButton_Get(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flags, IO_VB_IN_USE) << i;
    EXPECT_EQ(b->key, want[i].key) << i;
    EXPECT_EQ(b->button, want[i].button) << i;
  }
  const IO_VirtualButton* b = IO_VirtualButton_Get(0);
  EXPECT_EQ(b->right, 40);
  EXPECT_EQ(b->bottom, 60);
  EXPECT_EQ(b->u, 5);
  EXPECT_EQ(IO_VirtualButton_Get(6)->flags, 0);
}

TEST_F(VirtualButtons, AHugeButtonCountStopsWhenTheSlotsRunOut) {
  IniFile ini;
  ini.OpenFromString("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2147483647\n");
  IO_VirtualButtons_ReadOptions(&ini);
  // The count is far above the number of slots, so the reader has to stop at the first failed
  // search for a free one.
  EXPECT_EQ(IO_VirtualButton_FindFree(), nullptr);
  IO_VirtualButton_ClearAll();
  EXPECT_EQ(IO_VirtualButton_FindFree(), IO_VirtualButton_Get(0));
}

TEST_F(VirtualButtons, ATouchPressesThenHoldsThenReleasesTheKey) {
  Add(100, 100, 50, 50, 37);
  Touch(120, 120, true);
  EXPECT_TRUE(IO_KeyPressed(37));
  EXPECT_FALSE(IO_KeyDown(37));
  // Still inside the rectangle, which spans 100 to 150 both ways. Pressed lasts for one frame, and
  // down starts on the next.
  Touch(125, 120, true);
  EXPECT_TRUE(IO_KeyDown(37));
  EXPECT_FALSE(IO_KeyPressed(37));
  Touch(125, 120, false);
  EXPECT_TRUE(IO_KeyReleased(37));
  EXPECT_FALSE(IO_KeyDown(37));
  Touch(10, 10, true);  // outside
  EXPECT_FALSE(IO_KeyPressed(37));
}

TEST_F(VirtualButtons, AButtonWithoutKeyDrivesItsMouseButton) {
  Add(0, 0, 10, 10, 0, 3);
  Touch(5, 5, true);
  EXPECT_TRUE(IO_ButtonPressed(3, 0));
  Touch(5, 5, true);
  EXPECT_TRUE(IO_ButtonDown(3, 0));
}

TEST_F(VirtualButtons, OnlyTheFirst32SlotsRespondAndBadCodesAreIgnored) {
  // Fills slots 0 to 39, so that the three overwritten below are chosen by number. The rest lie
  // far from the touch at (5, 5).
  for (int32_t i = 0; i < 40; ++i) Add(1000, 1000, 1, 1, 0);  // out of reach
  // Key 65 is an ordinary key and the rectangle covers the touch, so only the slot number, 39, can
  // keep it silent.
  IO_VirtualButton* late = IO_VirtualButton_Get(39);
  *late = IO_VirtualButton{IO_VB_IN_USE, 39, 0, 0, 10, 10, 10, 10, 0, 0, 65, 0};
  IO_VirtualButton* bad = IO_VirtualButton_Get(3);
  *bad = IO_VirtualButton{IO_VB_IN_USE, 3, 0, 0, 10, 10, 10, 10, 0, 0, 5000, 0};
  IO_VirtualButton* badButton = IO_VirtualButton_Get(4);
  *badButton = IO_VirtualButton{IO_VB_IN_USE, 4, 0, 0, 10, 10, 10, 10, 0, 0, 0, 255};
  Touch(5, 5, true);
  // A held key counts as down from its second frame, so one touch would not be enough for the
  // checks of IO_KeyDown.
  Touch(5, 5, true);
  EXPECT_FALSE(IO_KeyPressed(65) || IO_KeyDown(65));
  for (int32_t key = 0; key < IO_KEY_COUNT; ++key) EXPECT_FALSE(IO_KeyDown(key)) << key;
}

TEST_F(VirtualButtons, SavedBlockRoundTripsAndDamagedBlocksChangeNothing) {
  Add(1, 2, 3, 4, 37);
  IO_VirtualButton* drawn = Add(5, 6, 7, 8, 0, 2);
  drawn->flags |= IO_VB_DRAWN;
  IBuffer saved;
  IO_VirtualButtons_Save(&saved);
  const int32_t length = int32_t(saved.Position());
  // The header is two 32-bit values, the marker at offset 0 and the slot count at offset 4. All
  // 128 slots follow at 44 bytes each, used or not: 5640 bytes.
  EXPECT_EQ(length, 8 + 128 * 44);

  IO_VirtualButton_ClearAll();
  saved.Seek(0, 0);
  ASSERT_TRUE(IO_VirtualButtons_Load(&saved));
  const IO_VirtualButton* b = IO_VirtualButton_Get(1);
  EXPECT_EQ(b->flags, IO_VB_IN_USE | IO_VB_DRAWN);
  EXPECT_EQ(b->index, 1);
  EXPECT_EQ(b->right, 12);
  EXPECT_EQ(b->bottom, 14);
  EXPECT_EQ(b->button, 2);
  EXPECT_EQ(IO_VirtualButton_Get(0)->key, 37);

  struct Damage {
    const char* name;
    int32_t offset;  // where an s32 is written; -1 cuts the block short
    int32_t value;
  };
  const Damage damages[] = {
      {"wrong marker", 0, 850}, {"129 slots", 4, 129}, {"negative count", 4, -1}, {"cut short", -1, 0}};
  for (const Damage& d : damages) {
    // Each case damages a fresh copy, so one fault cannot hide another.
    std::vector<uint8_t> bytes(saved.Data(), saved.Data() + length);
    if (d.offset >= 0)
      std::memcpy(bytes.data() + d.offset, &d.value, 4);
    else
      bytes.resize(bytes.size() - 3);
    IBuffer damaged(int32_t(bytes.size()), buffer_fixed, 1);
    std::memcpy(damaged.Data(), bytes.data(), bytes.size());
    IO_VirtualButton_ClearAll();
    Add(50, 50, 1, 1, 90);
    EXPECT_FALSE(IO_VirtualButtons_Load(&damaged)) << d.name;
    EXPECT_EQ(IO_VirtualButton_Get(0)->key, 90) << d.name;
    EXPECT_EQ(IO_VirtualButton_Get(1)->flags, 0) << d.name;
  }
}

}  // namespace
