// The text layer: the current font and alignment, splitting a UTF-8 text into lines (at line
// breaks, and when asked at a maximum width in pixels), measuring, and drawing line by line through
// the font. Lines are runs of one 16-bit buffer, addressed by their offsets into it, so a buffer
// that grows while a long word is cut never leaves a line pointing at freed memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CFontTL;

// The lines of one text operation.
class TextLineList {
 public:
  int32_t Count() const { return int32_t(m_starts.size()); }
  // The zero-terminated text of line i (valid until the list changes).
  const uint16_t* Line(int32_t i) const { return m_buffer.data() + m_starts[size_t(i)]; }
  void Clear() {
    m_buffer.clear();
    m_starts.clear();
  }

 private:
  friend void GR_Text_Split(const char* text, int32_t maxWidth, TextLineList* list, CFontTL* font);
  std::vector<uint16_t> m_buffer;
  std::vector<size_t> m_starts;
};

// Selects a font by index; an index that names no font selects the built-in font −1 (made on
// first use).
void GR_Text_Set_Font(int32_t font);
int32_t GR_Text_Get_Font();
// Alignment: 1 and 2 are stored, any other value as 0.
void GR_Text_Set_HAlign(int32_t align);
void GR_Text_Set_VAlign(int32_t align);
int32_t GR_Text_Get_HAlign();
int32_t GR_Text_Get_VAlign();
// The font in use: the font set by GR_Text_Use_Font while there is one, else the current font, or
// the built-in font when the id names no font.
CFontTL* GR_Text_Current_Font();
// A font every text operation uses instead of the current one (the runner's own windows draw in
// the desktop font); null goes back to the current font.
void GR_Text_Use_Font(CFontTL* font);
void GR_Text_Ensure_Default_Font();
CFontTL* GR_Text_Default_Font();

// Empties the list and fills it with the lines of the text ("#" breaks a line, "\#" is a "#");
// a negative maximum width does not wrap. Advances come from the font.
void GR_Text_Split(const char* text, int32_t maxWidth, TextLineList* list, CFontTL* font);

// The largest line width; 0 without lines.
int32_t GR_Text_Width(const char* text, int32_t separation, int32_t maxWidth);
// 0 without lines, else font height + separation × (lines − 1) (separation < 0: the font height).
int32_t GR_Text_Height(const char* text, int32_t separation, int32_t maxWidth);

// Drawing in the current colour and alpha, or with four corner colours; angles in degrees.
void GR_Text_Draw(float x, float y, const char* text, int32_t separation, int32_t maxWidth);
void GR_Text_Draw_Transformed(float x, float y, const char* text, int32_t separation, int32_t maxWidth, float xscale,
                              float yscale, float angle);
void GR_Text_Draw_Colour(float x, float y, const char* text, int32_t separation, int32_t maxWidth, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void GR_Text_Draw_Transformed_Colour(float x, float y, const char* text, int32_t separation, int32_t maxWidth,
                                     float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                     uint32_t c4, float alpha);

// Font −1, alignments 0 (end of the game).
void GR_Text_Reset();
// Deletes the built-in font, then as GR_Text_Reset (end of the program).
void GR_Text_Shutdown();

// Number of 16-bit units before the terminating 0.
int32_t UTF16_Length(const uint16_t* text);
