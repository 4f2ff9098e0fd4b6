// Fonts from "FONT" chunks made by the authoring library (hand-made glyph tables and a font
// rasterised with FreeType), glyph look-up with its fallback, sprite fonts and the font table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../sprite/SpriteTestSupport.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "font/Font_Object.h"
#include "sprite/Sprite_Main.h"

using namespace spritetest;

namespace {

// Sets these five fields only; whatever else the record has keeps its library default.
iospack::FontGlyph G(uint16_t ch, int16_t w, int16_t h, int16_t shift, int16_t offset = 0) {
  iospack::FontGlyph g;
  g.ch = ch;
  g.width = w;
  g.height = h;
  g.shift = shift;
  g.offset = offset;
  return g;
}

// Tests rely on these numbers. The three shifts differ, so a shift alone tells which glyph a
// look-up returned; 'B' is the tallest at 11, which is the font's expected height; and the box,
// U+25AF, stands last so that a test can drop it with pop_back. Entry 0 is the one page entry that
// FontGame supplies.
iospack::Font HandFont(const std::string& name) {
  iospack::Font f;
  f.name = name;
  f.faceName = "Hand";
  f.entry = 0;
  f.glyphs = {G('A', 5, 9, 7), G('B', 6, 11, 8), G(0x25AF, 4, 10, 6)};
  return f;
}

// An empty optional keeps its index as a slot without a font. The single 64 by 32 entry is what
// the fonts' texture size is checked against.
iospack::Game FontGame(std::vector<std::optional<iospack::Font>> fonts) {
  iospack::Game game = testsupport::MinimalGame();
  game.texturePages = {Entry(0, 0, 64, 32)};
  game.fonts = std::move(fonts);
  return game;
}

}  // namespace

TEST(FontLoad, RecordsAndTheRangeWord) {
  iospack::Font a = HandFont("fnt_a");
  a.size = 14;
  a.bold = true;
  a.xScale = 2.0f;
  a.charset = 0;
  a.antialias = 3;  // written as 4 in bits 24-31
  iospack::Font b = HandFont("fnt_b");
  b.first = 65;
  b.charset = 1;
  b.antialias = -1;  // written as 0: not stored, the default 3 stays
  b.faceName.clear();
  // The hole in the middle shows that Font_Number counts slots, not fonts: "fnt_b" keeps index 2.
  iospack::Game game = FontGame({a, std::nullopt, b});
  game.fontMap[65] = 'Z';
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  ASSERT_EQ(Font_Number(), 3);
  EXPECT_FALSE(Font_Exists(1));
  EXPECT_STREQ(Font_Name(1), "<undefined>");
  EXPECT_EQ(Font_Find("fnt_b"), 2);
  const CFontTL* f = Font_Data(0);
  EXPECT_STREQ(f->GetName(), "Hand");
  EXPECT_EQ(f->GetSize(), 14);
  EXPECT_TRUE(f->GetBold());
  EXPECT_FALSE(f->GetItalic());
  EXPECT_EQ(f->GetFirst(), 32);
  EXPECT_EQ(f->charset, 0);
  EXPECT_EQ(f->antialias, 3);
  EXPECT_EQ(f->GetLast(), 127);
  EXPECT_FLOAT_EQ(f->xScale, 2.0f);
  EXPECT_EQ(f->glyphCount, 3);
  EXPECT_EQ(f->GetHeight(), 11);  // the tallest glyph
  EXPECT_EQ(f->textureWidth, 64);
  EXPECT_EQ(f->textureHeight, 32);
  EXPECT_EQ(f->GetTextureId(), -1);
  EXPECT_NE(f->GetEntry(), nullptr);
  const CFontTL* g = Font_Data(2);
  EXPECT_EQ(g->GetFirst(), 65);
  EXPECT_EQ(g->charset, 1);
  EXPECT_EQ(g->antialias, 3);
  // An empty face name reads back as null, not as an empty string.
  EXPECT_EQ(g->GetName(), nullptr);
  // Only position 65 was changed, so 66 still maps to itself; 256 lies just past the 256 positions
  // and gives 0.
  EXPECT_EQ(Font_MapCharacter(65), 'Z');
  EXPECT_EQ(Font_MapCharacter(66), 66);
  EXPECT_EQ(Font_MapCharacter(256), 0);
}

// Each case spoils one word of a file that is otherwise good, given as its label, offset and new
// value, so a failure points at one check.
TEST(FontLoad, DamagedChunksFailTheLoad) {
  const std::vector<uint8_t> good = iospack::BuildGame(FontGame({HandFont("fnt_a")}));
  const size_t chunk = iospack::FindChunkOffset(good, "FONT");
  // Skips the chunk's tag and its size word. The body starts with the slot count, followed by one
  // file offset for each slot, so body + 4 leads to the only record.
  const size_t body = chunk + 8;
  const uint32_t size = WordAt(good, chunk + 4), record = WordAt(good, body + 4);
  // The map takes the last 512 bytes of the chunk (256 codes of two bytes). With (size - 512) / 4
  // slots, the count word and the offsets need 4 + (size - 512) bytes, four more than lie before
  // the map: the smallest count that must be refused.
  ExpectDamagedLoadsFail(good,
                         {
                             {"slots reaching into the map", body, (size - 512) / 4},
                             {"record past the file", body + 4, 0xFFFFFF00u},
                             {"face name past the file", record + 4, 0xFFFFFF00u},
                             {"page entry past the file", record + 28, 0xFFFFFF00u},
                             {"glyph count beyond the chunk", record + 40, 0x00800000u},
                             {"glyph past the file", record + 44, 0xFFFFFF00u},
                             {"chunk shorter than its map", chunk + 4, 8},
                         },
                         Font_Number);
}

TEST(FontGlyphs, LookUpFallsBackToTheBox) {
  iospack::Font nobox = HandFont("nobox");
  nobox.glyphs.pop_back();
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(FontGame({HandFont("box"), nobox}))));
  CFontTL* f = Font_Data(0);
  EXPECT_EQ(f->GetGlyph('A')->shift, 7);
  EXPECT_EQ(f->GetGlyph('B')->shift, 8);
  // The codes probe an ordered table from every side: space and '@' (64) come before 'A', 'Z'
  // falls in the gap between 'B' and the box, and 0xFFFF comes after the last glyph.
  for (uint16_t missing : {uint16_t(' '), uint16_t('@'), uint16_t('Z'), uint16_t(0xFFFF)}) {
    SCOPED_TRACE(missing);
    ASSERT_NE(f->GetGlyph(missing), nullptr);
    EXPECT_EQ(f->GetGlyph(missing)->ch, kFallbackGlyph);
    EXPECT_EQ(f->GetGlyphShift(missing), 6);
  }
  // Without a box there is nothing to fall back to: the look-up gives null, and the shift is 0 so
  // that measuring still works.
  CFontTL* n = Font_Data(1);
  EXPECT_EQ(n->GetGlyph('Z'), nullptr);
  EXPECT_EQ(n->GetGlyphShift('Z'), 0);
  const uint16_t ab[] = {'A', 'B', 0};
  EXPECT_EQ(f->TextWidth(ab), 15);  // 7 + 8, whatever the scale
  const uint16_t zz[] = {'Z', 'Z', 0};
  EXPECT_EQ(n->TextWidth(zz), 0);
}

TEST(FontLoad, RasterisedFontFromADebianFile) {
  iospack::Game game = FontGame({});
  iospack::Font f;
  f.name = "fnt_dejavu";
  const iospack::Image image = iospack::RasteriseFont(iospack::kDefaultFontFile, 16, 32, 126, &f);
  // Uses the index handed back, since FontGame has already put an entry of its own in the list.
  f.entry = iospack::AddImagePage(game, image);
  game.fonts = {f};
  game.textures.clear();  // no texture support in this suite: the entry is enough
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  CFontTL* font = Font_Data(0);
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->GetName(), "DejaVu Sans");
  EXPECT_EQ(font->glyphCount, 126 - 32 + 1 + 1);  // and U+25AF
  EXPECT_GT(font->GetGlyphShift('W'), font->GetGlyphShift('i'));
  EXPECT_GT(font->GetGlyphShift(' '), 0);
  // U+4E00 is outside the rasterised range 32 to 126, so the box answers for it.
  EXPECT_EQ(font->GetGlyph(0x4E00)->ch, kFallbackGlyph);
  EXPECT_GE(font->GetHeight(), 16);
}

TEST(SpriteFonts, GlyphsFromFrames) {
  CSprite* s;
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(FontGame({}))));
  const int32_t five = Sprite_AddNew();
  s = Sprite_Data(five);
  // Characters take frames in order, so "ABC" uses the first three and leaves the other two
  // unused.
  SetFrames(*s, {{".##.."}, {"#####"}, {"..#.."}, {"....."}, {"#...."}});
  // Proportional without entries: the frame bitmap's box; the appended space takes the widest shift.
  CFontTL abc;
  abc.CreateFromSprite(five, "ABC", true, 1);
  ASSERT_EQ(abc.glyphCount, 4);
  // Glyphs are ordered by code: the space is appended last yet comes first.
  EXPECT_EQ(abc.glyphs[0]->ch, ' ');
  EXPECT_EQ(abc.GetGlyph('A')->shift, 2 - 1 + 1);  // box 1..2, right − left + separation
  EXPECT_EQ(abc.GetGlyph('A')->offset, -1);
  // The box spans columns 0 to 4, so 4 - 0 + 1 = 5, the widest of the three and therefore the
  // space's shift too.
  EXPECT_EQ(abc.GetGlyph('B')->shift, 5);
  // For a sprite font w holds the frame index, not a width: 'C' is the third character, hence 2.
  EXPECT_EQ(abc.GetGlyph('C')->w, 2);  // the frame
  EXPECT_EQ(abc.GetGlyph(' ')->shift, 5);
  EXPECT_EQ(abc.GetFirst(), 32);
  // Not the code of 'C' (67): 36 equals the first code, 32, plus the four glyphs.
  EXPECT_EQ(abc.GetLast(), 36);
  EXPECT_EQ(abc.GetHeight(), 1);
  EXPECT_TRUE(abc.IsSpriteFont());

  CFontTL fixed;
  fixed.CreateFromSprite(five, "A B", false, 2);  // a space of its own: nothing appended
  ASSERT_EQ(fixed.glyphCount, 3);
  // When not proportional the advance is the full frame width plus the separation, 5 + 2.
  EXPECT_EQ(fixed.GetGlyph('A')->shift, 7);

  const int32_t two = Sprite_AddNew();
  SetFrames(*Sprite_Data(two), {{"#"}, {"#"}});
  CFontTL cut;
  cut.CreateFromSprite(two, "A B", false, 0);  // two frames: A and the space
  ASSERT_EQ(cut.glyphCount, 2);
  EXPECT_EQ(cut.glyphs[0]->ch, ' ');
  EXPECT_EQ(cut.glyphs[1]->ch, 'A');

  CFontTL none;
  // No sprite has index 99, so the font stays empty and does not count as a sprite font.
  none.CreateFromSprite(99, "A", false, 0);
  EXPECT_EQ(none.glyphCount, 0);
  EXPECT_FALSE(none.IsSpriteFont());

  // An advance past what a glyph holds (16 bits) is the widest or the narrowest one, proportional
  // or not.
  for (bool proportional : {true, false}) {
    CFontTL wide;
    // Adding a width to INT32_MAX no longer fits 32 bits either, so the sum must not wrap to a
    // negative advance before it is limited.
    wide.CreateFromSprite(five, "AB", proportional, INT32_MAX);
    EXPECT_EQ(wide.GetGlyph('A')->shift, INT16_MAX) << proportional;
    EXPECT_EQ(wide.GetGlyph(' ')->shift, INT16_MAX) << proportional;
    CFontTL narrow;
    narrow.CreateFromSprite(five, "AB", proportional, INT32_MIN);
    EXPECT_EQ(narrow.GetGlyph('A')->shift, INT16_MIN) << proportional;
  }
}

TEST(FontTable, AddReplaceDelete) {
  iospack::Game game = FontGame({HandFont("fnt_a")});
  // The map is the identity except at 65 to 67, so a glyph's code shows whether it went through
  // the map.
  for (int i = 0; i < 256; ++i) game.fontMap[size_t(i)] = uint16_t(i == 65 ? 'x' : i == 66 ? 'y' : i == 67 ? 'z' : i);
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(game)));
  const int32_t sprite = Sprite_AddNew();
  SetFrames(*Sprite_Data(sprite), {{"#"}, {"#"}, {"#"}});

  const int32_t mapped = Font_AddSprite(sprite, 65, false, 0);  // map positions 65, 66, 67
  EXPECT_EQ(mapped, 1);
  EXPECT_STREQ(Font_Name(mapped), "__newfont1");
  EXPECT_NE(Font_Data(mapped)->GetGlyph('x'), nullptr);
  EXPECT_EQ(Font_Data(mapped)->GetGlyph('z')->w, 2);
  // Unlike Font_AddSprite, replacing does not go through the map: the third frame lands on 'C',
  // not on 'z'. The slot keeps its name.
  EXPECT_TRUE(Font_ReplaceSprite(mapped, sprite, 65, false, 0));  // the codes themselves
  EXPECT_EQ(Font_Data(mapped)->GetGlyph('C')->w, 2);
  EXPECT_STREQ(Font_Name(mapped), "__newfont1");
  EXPECT_FALSE(Font_ReplaceSprite(9, sprite, 65, false, 0));

  const int32_t file = Font_Add("missing.ttf", 12, false, false, 32, 127);  // added even without glyphs
  EXPECT_EQ(file, 2);
  EXPECT_EQ(Font_Data(file)->glyphCount, 0);
  for (int i = 0; i < 6; ++i) Font_AddSpriteExt(sprite, "abc", true, 0);  // grows by five at a time
  // Fonts 0 to 2 and the six added here.
  EXPECT_EQ(Font_Number(), 9);
  EXPECT_TRUE(Font_Delete(1));
  EXPECT_FALSE(Font_Delete(1));
  EXPECT_FALSE(Font_Exists(1));
  // A deleted slot is not reused by adding: the new font goes to the end and slot 1 stays empty
  // until Font_Replace fills it.
  EXPECT_EQ(Font_AddSpriteExt(sprite, "abc", true, 0), 9);
  EXPECT_TRUE(Font_Replace(1, "missing.ttf", 12, false, false, 32, 127));  // an empty slot is filled
  EXPECT_TRUE(Font_Exists(1));
}

TEST(FontObject, GettersSettersAndAssign) {
  TFont f;
  EXPECT_EQ(f.GetTag(), 0);
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetStyle(), 0);
  EXPECT_EQ(f.GetAttributes(), 0);
  EXPECT_EQ(f.GetName(), nullptr);
  char text[] = "First";
  f.SetName(text);
  f.SetName("Second");
  std::strcpy(text, "Other");
  EXPECT_STREQ(f.GetName(), "Second");
  // The argument points into the object's own storage, so releasing the old name before copying
  // would read freed memory.
  f.SetName(f.GetName());  // its own name: still a good copy
  EXPECT_STREQ(f.GetName(), "Second");
  f.SetTag(4);
  f.SetSize(18);
  f.SetStyle(2);
  TFont g;
  g.Assign(f);
  EXPECT_EQ(g.GetTag(), 4);
  EXPECT_EQ(g.GetSize(), 18);
  EXPECT_EQ(g.GetStyle(), 2);
  EXPECT_STREQ(g.GetName(), "Second");
  // The names are equal but the pointers differ: each object holds its own copy, so clearing one
  // leaves the other alone.
  EXPECT_NE(g.GetName(), f.GetName());
  f.SetName(nullptr);
  EXPECT_EQ(f.GetName(), nullptr);

  iospack::Font bi = HandFont("fnt_bi");
  bi.bold = bi.italic = true;
  bi.size = 11;
  testsupport::LoaderScope scope;
  ASSERT_TRUE(testsupport::LoadGameBytes(iospack::BuildGame(FontGame({bi}))));
  // The caller owns the object that CreateTFont returns. It carries the face name, "Hand", not the
  // resource name "fnt_bi", and a style of 3 for bold and italic together.
  std::unique_ptr<TFont> d(Font_Data(0)->CreateTFont());
  EXPECT_EQ(d->GetStyle(), 3);
  EXPECT_EQ(d->GetSize(), 11);
  EXPECT_STREQ(d->GetName(), "Hand");
}
