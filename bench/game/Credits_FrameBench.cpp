// One frame of the menus' credits screen (its Draw event: the 90 lines of credits with their dotted
// tail of 149 lines, the two pictures and the black cover) against drawing the same text block
// directly with the text drawer in the same font and alignment. The "ratio" counter is the screen's
// frame time over the direct drawing's (target: at most 2); "allocations_per_step" counts the heap
// blocks taken during the measured frames (target: 0). The batch's draws go nowhere, so both sides
// measure the work up to the OpenGL calls. The pictures are empty sprites here: the game data's
// pictures are not loaded in this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchGraphics.h"
#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_Primitive.h"
#include "menus/credits_text.h"
#include "sprite/Sprite_Main.h"

namespace {
namespace iv = slot::self;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int32_t kLastPicture = 130;
constexpr int32_t kBuiltInFont = -1, kAlignCentre = 1, kAlignTop = 0;

// The credits screen as its room holds it once the credits scroll, fully faded in.
struct CreditsRoom {
  CRoom room;
  CInstance* credits = nullptr;

  CreditsRoom() {
    GameBench_Start(room, std::max(obj::obj_menu_credits.value, obj::obj_languages.value));
    room.width = kWidth;
    room.height = kHeight;
    Object_BuildEventLists();
    while (Sprite_Number() <= kLastPicture) Sprite_AddEmpty();
    credits = GameBench_Add(room, obj::obj_menu_credits.value, kWidth / 2, kHeight * 0.6f);
    pvl::Ctx c("CreditsRoom", credits, credits);
    c[iv::state] = "credits";
    c[iv::font_22] = kBuiltInFont;
    c[iv::text] = credits::Text().c_str();
    c[iv::text_fill] = credits::Tail().c_str();
    c[iv::text_scroll] = c[iv::text] + c[iv::text_fill];
    c[iv::text_height] = 1000;
    c[iv::alpha] = 1;
    c[iv::alpha2] = 1;
    c[iv::b_alpha] = 0;
  }
  ~CreditsRoom() { Bench_EndRoom(room); }
  void Frame() {
    code::pvl_Object_obj_menu_credits_Draw_0(credits, credits);
    GR_Batch_Flush();
  }
};

struct PlainText {
  std::string text = credits::Text() + credits::Tail();
  void Frame() {
    GR_Text_Set_Font(kBuiltInFont);
    GR_Text_Set_HAlign(kAlignCentre);
    GR_Text_Set_VAlign(kAlignTop);
    GR_Text_Draw(kWidth / 2, kHeight * 0.6f, text.c_str(), -1, -1);
    GR_Batch_Flush();
  }
};

void BM_CreditsFrameToPlainTextRatio(benchmark::State& state) {
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    CreditsRoom screen;
    PlainText plain;
    for (int f = 0; f < 3; ++f) {
      screen.Frame();
      plain.Frame();
    }
    GameBench_Ratio(
        state, 20, [&](int) { screen.Frame(); }, [&](int) { plain.Frame(); });
  }
  GR_Text_Shutdown();
  BenchGraphics_Stop();
}
BENCHMARK(BM_CreditsFrameToPlainTextRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
