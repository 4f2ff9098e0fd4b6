// Feeds arbitrary bytes to the "SPRT", "BGND" and "FONT" readers, then uses what they accept: the
// masks and pixel tests of every sprite, glyph look-ups and sprite fonts, background copies. The
// input is the whole game-data image; its first four bytes give the chunk's offset and size inside
// it, and bit 0 of the fifth byte says whether the file is of the second generation. The seeds are
// files made by the authoring library with those five bytes set to one of their chunks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "background/Background_Main.h"
#include "bytes/Bytes_Reader.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "base/Base_GamePath.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  GameImage image;
  image.data = bytes.data();
  image.length = bytes.size();
  const uint32_t chunkOffset = (uint32_t(data[0]) | uint32_t(data[1]) << 8) % size;
  const uint32_t chunkSize = (uint32_t(data[2]) | uint32_t(data[3]) << 8) % (size - chunkOffset + 1);
  Flags_SetSecondGeneration((data[4] & 1) != 0);
  uint8_t* chunk = bytes.data() + chunkOffset;

  Sprite_Init();
  Background_Init();
  Font_Init();
  if (Sprite_Load(chunk, chunkSize, image)) {
    for (int32_t i = 0; i < Sprite_Number(); ++i) {
      CSprite* s = Sprite_Data(i);
      if (!s) continue;
      (void)Sprite_Find(Sprite_Name(i));
      const SpritePlacement p{-1, {0, 0, 7, 7}, 2, 3, 1.0f, 1.0f, 0.0f};
      const SpritePlacement q{5, {-4, -4, 9, 9}, 1, 1, 1.5f, 0.5f, 33.0f};
      (void)s->PointCollision(p, 3, 4);
      (void)s->RectangleCollision(q, {0, 0, 6, 6});
      (void)s->EllipseCollision(q, {-2, -1, 7, 5});
      (void)s->LineCollision(q, -3, -2, 8, 6);
      (void)s->PreciseCollision(p, s, q);
      (void)s->GetFrameBoundingBox(0);
      s->SetBoundingBoxMode(s->bboxMode == 2 ? 0 : 2);
      s->ComputeBoundingBox();
    }
  }
  if (Background_Load(chunk, chunkSize, image)) {
    const int32_t loaded = Background_Number();
    for (int32_t i = 0; i < loaded; ++i) (void)Background_Duplicate(i);
  }
  if (Font_Load(chunk, chunkSize, image)) {
    static const uint16_t text[] = {'A', ' ', 0x25AF, 0xFFFF, 'z', 0};
    for (int32_t i = 0; i < Font_Number(); ++i)
      if (CFontTL* f = Font_Data(i)) (void)f->TextWidth(text);
    if (Sprite_Number() > 0) {
      (void)Font_AddSprite(0, 60, true, 1);
      (void)Font_AddSpriteExt(0, "AB C\xE2\x96\xAF", false, 0);
    }
  }
  Font_End();
  Background_End();
  Sprite_Free();
  Flags_SetSecondGeneration(false);
  return 0;
}
