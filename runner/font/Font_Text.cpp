// Text layout: the current font and alignment, line splitting and wrapping, measuring.
#include "font/Font_Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Stats.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_TPage.h"
#include "platform/Platform_Text.h"

namespace {

// Turns a text into placed lines: GR_Text_Split decodes and cuts it, the measuring functions
// combine the line sizes, and the drawing functions hand the lines to the font at aligned
// positions. Measuring and drawing split with the font that GR_Text_Current_Font picks, so the
// same text and width break alike in both. The selected font and the alignment are shared state
// read during the call, so they must be set beforehand. The built-in font is made on demand and
// kept until GR_Text_Shutdown.
int32_t g_font = -1;
int32_t g_halign = 0, g_valign = 0;
CFontTL* g_defaultFont = nullptr;
CFontTL* g_usedFont = nullptr;  // GR_Text_Use_Font

constexpr uint16_t kCR = 13, kLF = 10, kSpace = 32;

}  // namespace

int32_t UTF16_Length(const uint16_t* text) {
  int32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

void GR_Text_Ensure_Default_Font() {
  if (g_defaultFont) return;
  uint8_t table[(kDebugFontLastCode - kDebugFontFirstCode + 1) * 4];
  for (int32_t c = kDebugFontFirstCode; c <= kDebugFontLastCode; ++c) {
    const DebugFontGlyph* g = BuiltinResources_DebugFontGlyph(c);
    // Four bytes per character, indexed from the first code: the character two past the first has
    // its row at byte 8.
    uint8_t* row = table + (c - kDebugFontFirstCode) * 4;
    row[0] = g->x;
    row[1] = g->y;
    row[2] = g->advance;
    row[3] = g->height;
  }
  // Its page: the debug font image of the overlay, 256 × 128.
  const int32_t page = GR_Texture_Create_From_Record(GR_Debug_FontTexture(), kDebugFontWidth, kDebugFontHeight);
  g_defaultFont = new CFontTL(table, kDebugFontFirstCode, kDebugFontLastCode, page);
}

CFontTL* GR_Text_Default_Font() {
  GR_Text_Ensure_Default_Font();
  return g_defaultFont;
}

void GR_Text_Set_Font(int32_t font) {
  if (!Font_Exists(font)) {
    // The rejected index is not kept, so GR_Text_Get_Font answers -1 afterwards.
    font = -1;
    GR_Text_Ensure_Default_Font();
  }
  g_font = font;
}

int32_t GR_Text_Get_Font() { return g_font; }

void GR_Text_Set_HAlign(int32_t align) { g_halign = (align == 1 || align == 2) ? align : 0; }
void GR_Text_Set_VAlign(int32_t align) { g_valign = (align == 1 || align == 2) ? align : 0; }
int32_t GR_Text_Get_HAlign() { return g_halign; }
int32_t GR_Text_Get_VAlign() { return g_valign; }

void GR_Text_Use_Font(CFontTL* font) { g_usedFont = font; }

CFontTL* GR_Text_Current_Font() {
  if (g_usedFont) return g_usedFont;
  // The index is looked up again on each call, so a font deleted while selected gives way to the
  // built-in one.
  if (CFontTL* f = Font_Data(g_font)) return f;
  return GR_Text_Default_Font();
}

// Works in two passes: the first collects [start, end) ranges over the decoded text, the second
// packs them into zero-terminated runs. A null font gives every character no advance, so wrapping
// then breaks at carriage returns only.
void GR_Text_Split(const char* text, int32_t maxWidth, TextLineList* list, CFontTL* font) {
  list->Clear();
  if (!text) return;
  // The newline conversion gets a writable copy, since the caller's text is const.
  std::string copy(text);
  const int32_t n0 = Text_ConvertHashNewlines(copy.data());
  if (n0 <= 0) return;
  std::vector<uint16_t>& buf = list->m_buffer;
  buf.assign(size_t(n0) + 1, 0);
  Font_DecodeUtf8(copy.c_str(), n0, buf.data());
  size_t n = size_t(n0);
  std::vector<std::pair<size_t, size_t>> lines;  // [start, end) of each line, in buffer offsets

  size_t start = 0;
  if (maxWidth < 0) {
    while (start < n) {
      size_t p = start;
      while (p < n && buf[p] != kCR && buf[p] != kLF) ++p;
      lines.emplace_back(start, p);
      if (p < n) {
        // A carriage return and a line feed in either order make one break, while two equal
        // characters make two: "A", LF, LF, "B" gives "A", an empty line and "B". A break at the
        // very end adds no empty line.
        const uint16_t other = buf[p] == kCR ? kLF : kCR;
        p += (p + 1 < n && buf[p + 1] == other) ? 2 : 1;
      }
      start = p;
    }
  } else {
    const int64_t width = maxWidth;
    while (start < n) {
      size_t p = start;
      while (p < n && buf[p] == kSpace) ++p;
      // Leading spaces stay in the line but are left out of the measured width.
      const size_t firstNonSpace = p;
      if (p < n && width > 0) {
        int64_t sum = 0;
        while (p < n && buf[p] != kCR) {
          sum += font ? font->GetGlyphShift(buf[p]) : 0;
          ++p;
          // Stops as soon as the width is reached. With advances of 10, a width of 30 keeps three
          // characters; a width of 25 also reads three, but the sum of 30 exceeds it and the last
          // one is given back.
          if (sum >= width) break;
        }
        if (sum > width) --p;
      }
      if (p < n && buf[p] == kCR) {
        // Only the carriage return breaks a wrapped line: a line feed after it begins the next line.
        lines.emplace_back(start, p);
        start = p + 1;
        continue;
      }
      // No character after the leading spaces was taken: only spaces remain, the width is 0, or
      // the first glyph is wider than the width. Splitting ends here and the rest gives no line;
      // going on could repeat the same start forever.
      if (p == start || p == firstNonSpace) break;
      // A word longer than the width is cut at p, as though a space stood there: the next line
      // begins with the rest of the word (the last character of the cut line is never a space).
      bool cut = false;
      // p stands inside a word, so the search goes back to the space before it. With advances of
      // 10 and a width of 40, "ab cd" stops at "d", returns to the space and gives "ab" and "cd".
      if (p < n && buf[p] != kSpace) {
        size_t q = p;
        while (q > start + 1 && buf[q - 1] != kSpace) --q;
        if (q > start + 1)
          p = q - 1;
        else
          cut = true;
      }
      while (p > start && buf[p - 1] == kSpace) --p;
      // A range that was nothing but spaces is dropped, yet start still moves on below, so the
      // loop makes progress.
      if (p != start) lines.emplace_back(start, p);
      // Only one space is used up as the break. Of the two spaces in "ab  cd", the second begins
      // the next line.
      start = cut ? p : p + 1;
    }
  }
  // Each line becomes a zero-terminated run: the terminator takes the place of its break.
  std::vector<uint16_t> out;
  // The ranges never overlap, so the characters plus one terminator per line always fit.
  out.reserve(n + lines.size() + 1);
  for (const auto& [b, e] : lines) {
    list->m_starts.push_back(out.size());
    out.insert(out.end(), buf.begin() + std::ptrdiff_t(b), buf.begin() + std::ptrdiff_t(e));
    out.push_back(0);
  }
  // The recorded starts are offsets into the packed buffer, so they become valid for Line only
  // with this swap.
  buf.swap(out);
}

int32_t GR_Text_Width(const char* text, int32_t, int32_t maxWidth) {
  CFontTL* font = GR_Text_Current_Font();
  TextLineList lines;
  GR_Text_Split(text, maxWidth, &lines, font);
  int32_t width = 0;
  // Each line is measured by itself; the separation plays no part in the width.
  for (int32_t i = 0; i < lines.Count(); ++i) width = std::max(width, font->TextWidth(lines.Line(i)));
  return width;
}

int32_t GR_Text_Height(const char* text, int32_t separation, int32_t maxWidth) {
  CFontTL* font = GR_Text_Current_Font();
  TextLineList lines;
  GR_Text_Split(text, maxWidth, &lines, font);
  if (lines.Count() == 0) return 0;
  if (separation < 0) separation = font->GetHeight();
  // Past the largest height a measure answers, the height is that largest one.
  const int64_t height = int64_t(font->GetHeight()) + int64_t(separation) * (lines.Count() - 1);
  return int32_t(std::min<int64_t>(height, INT32_MAX));
}

void GR_Text_Reset() {
  g_font = -1;
  g_halign = g_valign = 0;
  GR_Draw_Set_Colour(0);
  GR_Draw_Set_Alpha(1.0f);
}

void GR_Text_Shutdown() {
  GR_Debug_ForgetFont();
  delete g_defaultFont;
  // Cleared so that a later request builds a new font instead of using the deleted one.
  g_defaultFont = nullptr;
  GR_Text_Reset();
}

namespace {

// The lines of a text with the font in use and the separation (the font height when negative).
struct Layout {
  CFontTL* font;
  TextLineList lines;
  int32_t separation;
  // The font is set before the body runs, so splitting, the default separation and the later
  // drawing share one font.
  Layout(const char* text, int32_t sep, int32_t maxWidth) : font(GR_Text_Current_Font()), separation(sep) {
    GR_Text_Split(text, maxWidth, &lines, font);
    if (separation < 0) separation = font->GetHeight();
  }
};

// Lines drawn straight: vertical alignment, then each non-empty line at its horizontal offset.
template <typename DrawLine>
void DrawStraight(float x, float y, const Layout& l, DrawLine draw) {
  const int32_t n = l.lines.Count();
  // Counts a full separation for every line, unlike GR_Text_Height: three lines at separation 20
  // make 60. The middle alignment halves it in whole pixels, so 45 moves the text up by 22.
  const int64_t block = int64_t(l.separation) * n;  // as the height measure, in 64 bits
  if (g_valign == 2)
    y -= float(block);
  else if (g_valign == 1)
    y -= float(block / 2);
  for (int32_t i = 0; i < n; ++i, y += float(l.separation)) {
    const uint16_t* line = l.lines.Line(i);
    // An empty line draws nothing, but the loop still moves y down, so blank lines keep their
    // space.
    if (!line[0]) continue;
    int32_t offset = 0;
    if (g_halign == 1)
      offset = -(l.font->TextWidth(line) / 2);
    else if (g_halign == 2)
      offset = -l.font->TextWidth(line);
    draw(x + float(offset), y, line);
  }
}

// Lines drawn scaled and rotated about (x, y).
template <typename DrawLine>
void DrawTurned(float x, float y, const Layout& l, float xscale, float yscale, float angle, DrawLine draw) {
  const float s = std::sin(angle * 0.017453292f), c = std::cos(angle * 0.017453292f);
  // The step from one line to the next turns with the text: at 90 degrees, separation 20 and scale
  // 1, each line lies 20 to the right of the last and practically no lower.
  const float stepX = float(l.separation) * yscale * s, stepY = float(l.separation) * yscale * c;
  const int32_t n = l.lines.Count();
  float px = x, py = y;
  if (g_valign == 2) {
    px -= float(n) * stepX;
    py -= float(n) * stepY;
  } else if (g_valign == 1) {
    // Half the block in floating point, without the whole-pixel rounding of DrawStraight.
    px -= float(n) * 0.5f * stepX;
    py -= float(n) * 0.5f * stepY;
  }
  for (int32_t i = 0; i < n; ++i, px += stepX, py += stepY) {
    const uint16_t* line = l.lines.Line(i);
    if (!line[0]) continue;
    float o = 0;
    if (g_halign == 1)
      o = -0.5f * xscale * float(l.font->TextWidth(line));
    else if (g_halign == 2)
      o = -float(l.font->TextWidth(line)) * xscale;
    draw(px + o * c, py - o * s, line);
  }
}

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t maxWidth) {
  GR_Timing_Begin(0xFFFF00u, "Text");
  Layout l(text, separation, maxWidth);
  // Colour and alpha are read once, so all lines of the text share them.
  const uint32_t colour = GR_Draw_Get_Colour();
  const float alpha = GR_Draw_Get_Alpha();
  DrawStraight(x, y, l,
               [&](float lx, float ly, const uint16_t* line) { l.font->DrawLine(lx, ly, line, colour, alpha); });
  GR_Timing_End();
}

void GR_Text_Draw_Transformed(float x, float y, const char* text, int32_t separation, int32_t maxWidth, float xscale,
                              float yscale, float angle) {
  GR_Timing_Begin(0xFFFF00u, "Text");
  Layout l(text, separation, maxWidth);
  const uint32_t colour = GR_Draw_Get_Colour();
  const float alpha = GR_Draw_Get_Alpha();
  // The same scales and angle go to both calls: DrawTurned places the line starts, and the font
  // draws each line from there.
  DrawTurned(x, y, l, xscale, yscale, angle, [&](float lx, float ly, const uint16_t* line) {
    l.font->DrawLineTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
  });
  GR_Timing_End();
}

void GR_Text_Draw_Colour(float x, float y, const char* text, int32_t separation, int32_t maxWidth, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  // The current drawing colour and alpha are not consulted here. Every line gets the same four
  // colours, so they are not spread over the block as a whole.
  Layout l(text, separation, maxWidth);
  DrawStraight(x, y, l, [&](float lx, float ly, const uint16_t* line) {
    l.font->DrawLineColour(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void GR_Text_Draw_Transformed_Colour(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                                     float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                     uint32_t c4, float alpha) {
  Layout l(text, separation, maxWidth);
  DrawTurned(x, y, l, xscale, yscale, angle, [&](float lx, float ly, const uint16_t* line) {
    l.font->DrawLineTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
  });
}
