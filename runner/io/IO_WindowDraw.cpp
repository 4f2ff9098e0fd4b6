// The runner's windows drawn over the game in window pixels, in the graphics' start state, with the
// desktop font.
#include "io/IO_WindowDraw.h"

#include "font/Font_Class.h"
#include "font/Font_FreeType.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Shader.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

// Brackets the drawing of a window over the game. Window_BeginDraw stores the game's drawing state
// in g_saved and sets up a plain state where one unit is one window pixel; Window_EndDraw puts the
// stored state back. The fill, outline, text and button helpers belong between the two and leave
// their own draw colour set. The desktop font is shared by all holders, made at the first draw
// that has a holder and deleted with the last one.
CFontTL* g_font = nullptr;
int32_t g_fontHolders = 0;
bool g_fontTried = false;  // made (or found missing) since the first holder came

// What a draw set aside, put back by Window_EndDraw.
struct Saved {
  bool open = false;
  GRViewport viewport{};
  GRView view{};
  bool perspective = false;
  Matrix4 world{};
  ShaderResource* shader = nullptr;
  uint32_t colour = 0;
  float alpha = 1;
  int32_t halign = 0, valign = 0;
};
Saved g_saved;

// The font the windows write in: the desktop font once it is made, else the built-in one.
CFontTL* Font() {
  // Without a holder no font is made, since no release would follow to delete it. The tried flag
  // is set before loading, so a missing font file costs one attempt and not one per draw.
  if (!g_font && !g_fontTried && g_fontHolders > 0) {
    g_fontTried = true;
    g_font = new CFontTL();
    g_font->CreateFromSystemFile(kDesktopFontPath, kDesktopFontSize);
    // A font with at most one glyph counts as not loaded.
    if (g_font->glyphCount <= 1) {
      delete g_font;
      g_font = nullptr;
    }
  }
  return g_font;
}

}  // namespace

void Window_AcquireFont() { ++g_fontHolders; }

void Window_ReleaseFont() {
  // With two holders the first release goes from 2 to 1 and stops here; the second reaches 0 and
  // goes on. The count never drops below 0.
  if (g_fontHolders > 0 && --g_fontHolders > 0) return;
  // The font's glyph page goes with the graphics of the game: the next window makes it anew.
  if (g_font) {
    // Text still waiting in the batch may use this font's glyphs, so it is drawn before the font
    // is deleted.
    GR_Batch_Flush();
    delete g_font;
    g_font = nullptr;
  }
  // Cleared even when no font was made, so the next holder tries the file again.
  g_fontTried = false;
}

bool Window_BeginDraw(int32_t* width, int32_t* height) {
  *width = GR_Window_Get_Width();
  *height = GR_Window_Get_Height();
  // A second begin before the end is refused: it would store the window's state over the game's.
  // The sizes are already written by then, even when the answer is false.
  if (g_saved.open || !Graphics_Available || *width <= 0 || *height <= 0) return false;
  // What the game has queued must be drawn under the game's own state, before anything below
  // changes it.
  GR_Batch_Flush();
  g_saved.open = true;
  g_saved.viewport = GR_D3D_Get_Viewport();
  g_saved.view = GR_D3D_Get_View();
  g_saved.perspective = GR_D3D_Get_Perspective();
  GR_D3D_Get_Matrix(MATRIX_WORLD, &g_saved.world);
  g_saved.shader = Shader_Current();
  g_saved.colour = GR_Draw_Get_Colour();
  g_saved.alpha = GR_Draw_Get_Alpha();
  g_saved.halign = GR_Text_Get_HAlign();
  g_saved.valign = GR_Text_Get_VAlign();
  Shader_Select(nullptr);
  // Paired with the PopState in Window_EndDraw; the start values set next go on top of the pushed
  // state.
  g_GPUState.PushState();
  for (int state = 1; state < kRenderStateCount; ++state)
    g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
  GR_D3D_Set_Perspective(false);
  GR_D3D_Set_Viewport(0, 0, *width, *height);
  GR_D3D_Set_View(0, 0, float(*width), float(*height), 0);
  GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
  GR_Text_Use_Font(Font());
  GR_Text_Set_HAlign(0);
  GR_Text_Set_VAlign(0);
  GR_Draw_Set_Alpha(1.0f);
  return true;
}

void Window_EndDraw() {
  if (!g_saved.open) return;
  // The window's queued drawing goes out while its own state is still set.
  GR_Batch_Flush();
  GR_Text_Use_Font(nullptr);
  GR_Text_Set_HAlign(g_saved.halign);
  GR_Text_Set_VAlign(g_saved.valign);
  GR_Draw_Set_Colour(g_saved.colour);
  GR_Draw_Set_Alpha(g_saved.alpha);
  GR_D3D_Set_Matrix(MATRIX_WORLD, g_saved.world);
  GR_D3D_Set_Perspective(g_saved.perspective);
  GR_D3D_Set_View(g_saved.view.x, g_saved.view.y, g_saved.view.width, g_saved.view.height, g_saved.view.angle);
  GR_D3D_Set_Viewport(g_saved.viewport.x, g_saved.viewport.y, g_saved.viewport.width, g_saved.viewport.height);
  g_GPUState.PopState();
  Shader_Select(g_saved.shader);
  // Clears open as well, so a repeated end does nothing and the next begin is accepted.
  g_saved = Saved{};
}

void Window_Fill(const DialogRect& r, uint32_t colour) {
  GR_Draw_Set_Colour(colour);
  // The far corner is the last pixel inside: x 10 with width 5 covers 10 to 14.
  GR_Draw_Rectangle(float(r.x), float(r.y), float(r.x + r.width - 1), float(r.y + r.height - 1), false);
}

void Window_Outline(const DialogRect& r, uint32_t colour) {
  GR_Draw_Set_Colour(colour);
  GR_Draw_Rectangle(float(r.x), float(r.y), float(r.x + r.width - 1), float(r.y + r.height - 1), true);
}

void Window_TextCentred(const std::string& text, int32_t centreX, int32_t y, uint32_t colour, int32_t maxWidth) {
  GR_Draw_Set_Colour(colour);
  GR_Text_Set_HAlign(1);
  GR_Text_Draw(float(centreX), float(y), text.c_str(), -1, maxWidth);
  // Window_Text sets no alignment and relies on left being restored here.
  GR_Text_Set_HAlign(0);
}

void Window_Text(const std::string& text, int32_t x, int32_t y, int32_t maxWidth, uint32_t colour) {
  GR_Draw_Set_Colour(colour);
  GR_Text_Draw(float(x), float(y), text.c_str(), -1, maxWidth);
}

int32_t Window_LineHeight() { return GR_Text_Current_Font()->GetHeight(); }

void Window_Button(const DialogRect& r, const std::string& label, bool over, bool down, bool focused) {
  uint32_t face = kButtonFace, text = kWindowText;
  // A button held down while the pointer is off it is not drawn pressed; it falls through to the
  // focus or plain face.
  if (over && down) {
    face = kButtonPressed;
  } else if (over) {
    face = kButtonHover;
  } else if (focused) {
    face = kButtonFocus;
    text = kButtonFocusText;
  }
  Window_Fill(r, face);
  Window_Outline(r, kButtonEdge);
  Window_TextCentred(label, r.x + r.width / 2, r.y + (r.height - Window_LineHeight()) / 2, text);
}
