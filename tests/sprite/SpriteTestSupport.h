// Helpers of the sprite, background and font suites: games with image resources made by the
// authoring library, and sprites built in memory with frame bitmaps.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "graphics/Graphics_Bitmap32.h"
#include "sprite/Sprite_Class.h"
#include "support/Support_GameData.h"

namespace spritetest {

// A texture-page entry of a w × h frame with the image at (x, y) on page `page`, uncropped.
inline iospack::TexturePageEntry Entry(int16_t x, int16_t y, int16_t w, int16_t h, int16_t page = 0) {
  iospack::TexturePageEntry e;
  e.x = x;
  e.y = y;
  e.width = w;
  e.height = h;
  e.cropWidth = w;
  e.cropHeight = h;
  e.frameWidth = w;
  e.frameHeight = h;
  e.texturePage = page;
  return e;
}

// A bitmap sprite of the writer with its box covering the frame.
inline iospack::Sprite WriterSprite(const std::string& name, int32_t w, int32_t h, std::vector<int32_t> frames) {
  iospack::Sprite s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.right = w - 1;
  s.bottom = h - 1;
  s.frames = std::move(frames);
  return s;
}

// A mask from rows of text: '#' solid, anything else empty.
inline std::vector<uint8_t> MaskFromRows(const std::vector<std::string>& rows) {
  std::vector<uint8_t> m;
  for (const std::string& r : rows)
    for (char c : r) m.push_back(c == '#' ? 1 : 0);
  return m;
}

// A sprite in memory whose frames are bitmaps drawn from rows of text ('#' opaque white, 'o'
// alpha 1, anything else transparent), with frame masks built as a run-time sprite has them.
inline void SetFrames(CSprite& s, const std::vector<std::vector<std::string>>& frames) {
  s.Clear();
  s.numFrames = int32_t(frames.size());
  s.height = int32_t(frames[0].size());
  s.width = int32_t(frames[0][0].size());
  std::vector<CBitmap32*> bitmaps;
  for (int32_t f = 0; f < s.numFrames; ++f) {
    auto* b = new CBitmap32(s.width, s.height);
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x) {
        const char c = frames[size_t(f)][size_t(y)][size_t(x)];
        b->GetData()[y * s.width + x] = c == '#' ? 0xFFFFFFFFu : (c == 'o' ? 0x01FFFFFFu : 0x00FFFFFFu);
      }
    bitmaps.push_back(b);
  }
  s.AdoptBitmaps(bitmaps.data(), s.numFrames);
  s.bbox = {0, 0, s.width - 1, s.height - 1};
  s.ComputeCullRadius();
}

// One word of a good file rewritten: what it damages, where, and the new value.
struct Damage {
  const char* what;
  size_t at;
  uint32_t value;
};

// Loads each damaged copy of a good file and expects the load to fail and the table to stay empty.
template <typename TableCount>
void ExpectDamagedLoadsFail(const std::vector<uint8_t>& good, const std::vector<Damage>& damages, TableCount count) {
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bad = good;
    std::memcpy(&bad[d.at], &d.value, 4);
    testsupport::LoaderScope scope;
    EXPECT_FALSE(testsupport::LoadGameBytes(bad));
    EXPECT_EQ(count(), 0);
  }
}

// A 32-bit word of a built file.
inline uint32_t WordAt(const std::vector<uint8_t>& file, size_t at) {
  uint32_t v;
  std::memcpy(&v, &file[at], 4);
  return v;
}

}  // namespace spritetest
