// A tutorial room's prompts: 10 captions of the drawn-text family (two each of five prompts), made
// by their own Create events with their ripple controllers and shown at full opacity while play
// runs. Each frame the prompts' Step and Draw events and the controllers' Draw GUI events run
// through the event functions the objects' event tables hold, in event passes as the runner's frame
// makes them: every prompt sets the wave shader (index 8) and its uniforms from its controller and
// draws its caption sprite. The plain side does the same with the runner's graphics calls (shader
// selection, uniform writes, sprite draw, reset) from arrays of the same values, once per prompt
// per frame. The sprites and the shader are the game's own, from the game.ios the build packs. The
// "ratio" counter is the prompts' frame time over the plain frame's (target: at most 2);
// "allocations_per_step" counts the heap blocks taken during the measured frames (target: 0). The
// batch's draws go nowhere, so both sides measure the work up to the OpenGL calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchGraphics.h"
#include "GameBench.h"
#include "base/Base_GamePath.h"
#include "code/Code_Events.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "graphics/Graphics_Shader.h"
#include "object/Object_Event.h"
#include "object/Object_EventPass.h"
#include "platform/Platform_Console.h"
#include "room/Room_GameGlobals.h"
#include "run/Run_Form.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int kWidth = 1920, kHeight = 1080, kRoomSpeed = 120;
constexpr int32_t kWaveShader = 8;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kPrompts = 10;

// Swallows what the loader prints about the objects it prepares.
class QuietConsole : public tagIConsole {
 public:
  bool Query() override { return true; }
  void Output(const char*, ...) override {}
};

// Whether the object has a compiled function for the event (its own or inherited).
bool HasCompiledEvent(int32_t object, int32_t type, int32_t sub) {
  const CObjectTL* o = Object_Data(object);
  const CEvent* e = o ? o->GetEventRecursive(type, sub) : nullptr;
  return e && e->Defined() && e->m_direct;
}

// The game as start-up leaves it for drawing: the game file read and walked with graphics running
// (so the shaders compile and the texture pages are made), the scripts and objects prepared.
// `error` says why not.
struct LoadedGame {
  std::string error;

  LoadedGame() {
    QuietConsole quiet;
    tagIConsole* const debug = DebugConsole;
    tagIConsole* const message = MessageConsole;
    Console_SetDebug(&quiet);
    Console_SetMessage(&quiet);
    Run_SetLogSink([](const char*) {});
    Game_InitGlobals();
    Variable_BuiltIn_Init();
    Run_SetCompiledCodeProvider(FillCompiledCodeInfo);
    Run_SetGamePath(QUORRIN_GAME_IOS);
    if (!Run_LoadGameFile() || !Code_Load(Run_Image().data, Run_Image().length) || !LoadGameData())
      error = "the game file did not load";
    else if (!Script_Prepare() || !Object_Prepare())
      error = "the game's scripts or objects did not prepare";
    else if (const ShaderResource* wave = Shader_Get(kWaveShader); !wave || wave->failed)
      error = "the wave shader did not compile";
    Run_SetLogSink(nullptr);
    Console_SetDebug(debug);
    Console_SetMessage(message);
    if (error.empty()) Object_BuildEventLists();
  }
  ~LoadedGame() {
    Object_FreeEventLists();
    Run_ReleaseGameData();
    Shader_FreeAll();
    Code_SetCompiledTable(nullptr, 0);
    Run_SetCompiledCodeProvider(nullptr);
    Run_SetGamePath(nullptr);
  }
};

// One prompt and its ripple controller.
struct Prompt {
  CInstance* self;
  CInstance* con;
};

// The room: 1920 x 1080 at 120 steps per second with view 0 over all of it, English, play running.
struct PromptRoom {
  CRoom room;
  std::vector<Prompt> prompts;
  std::string error;

  PromptRoom() {
    GameBench_ViewWholeRoom(room, kWidth, kHeight);
    room.speed = kRoomSpeed;
    Run_SetNewRoom(-1);
    Run_SetRoom(&room);
    {
      pvl::Ctx g("PromptRoom", nullptr, nullptr);
      g[gv::language] = "english";
      g[gv::hard_mode] = 0;
      g[gv::gameState] = "active";
      g[gv::game_window_width] = kWidth;
      g[gv::game_window_height] = kHeight;
    }
    const int32_t kinds[] = {obj::obj_tut_mergeghost.value, obj::obj_tut_pop.value, obj::obj_tut_avoidProjectiles.value,
                             obj::obj_tut_useGhost.value, obj::obj_tut_detach_new.value};
    for (int i = 0; i < kPrompts; ++i) {
      const int32_t kind = kinds[i % 5];
      if (!HasCompiledEvent(kind, EVENT_CREATE, 0) || !HasCompiledEvent(kind, EVENT_STEP, ev_step_normal) ||
          !HasCompiledEvent(kind, EVENT_DRAW, 0) ||
          !HasCompiledEvent(obj::obj_controller_ripple.value, EVENT_DRAW, ev_gui)) {
        error = "a prompt or its controller lacks a compiled event";
        return;
      }
      CInstance* p = room.CreateInstance(kWidth / 2, 100 + 90 * float(i), kind);
      PerformInstanceEvent(p, p, EVENT_CREATE, 0);
      pvl::Ctx c("PromptRoom", p, p);
      c[iv::active] = 1;
      c[iv::alpha] = 1;
      CInstance* con = Instance_Find(c[iv::con].Get().Int());
      if (!con) {
        error = "a prompt made no ripple controller";
        return;
      }
      prompts.push_back({p, con});
    }
  }
  ~PromptRoom() {
    Instance_DeleteAll();
    room.active = InstanceList{};
    Run_SetRoom(nullptr);
  }
  // The frame's passes as the runner makes them: Step, Draw, then Draw GUI.
  void Frame() {
    {
      EventPass step(EVENT_STEP, ev_step_normal);
      for (const Prompt& p : prompts) step.Perform(p.self);
    }
    {
      EventPass draw(EVENT_DRAW, 0);
      for (const Prompt& p : prompts) draw.Perform(p.self);
    }
    {
      EventPass gui(EVENT_DRAW, ev_gui);
      for (const Prompt& p : prompts) gui.Perform(p.con);
    }
    GR_Batch_Flush();
  }
};

// The same captions drawn straight through the runner's graphics calls.
struct PlainPrompts {
  struct Caption {
    CSprite* sprite;
    float x, y, scaleX, scaleY;
    double alpha, alphaGoal, alphaGrow, time, amount, distortion, speed;
  };
  std::vector<Caption> captions;
  ShaderResource* wave = nullptr;
  int32_t uTime = -1, uResolution = -1, uAmount = -1, uDistortion = -1, uSpeed = -1, uAlpha = -1;

  explicit PlainPrompts(PromptRoom& room) : wave(Shader_Get(kWaveShader)) {
    uTime = Shader_GetUniformIndex(wave, "time");
    uResolution = Shader_GetUniformIndex(wave, "resolution");
    uAmount = Shader_GetUniformIndex(wave, "wave_amount");
    uDistortion = Shader_GetUniformIndex(wave, "wave_distortion");
    uSpeed = Shader_GetUniformIndex(wave, "wave_speed");
    uAlpha = Shader_GetUniformIndex(wave, "alpha");
    for (const Prompt& p : room.prompts) {
      pvl::Ctx c("PlainPrompts", p.self, p.self);
      pvl::Ctx k("PlainPrompts", p.con, p.con);
      captions.push_back({Sprite_Data(c[bv::sprite_index].Get().Int()), float(c.x()), float(c.y()),
                          float(kWidth * 0.66 / 1920), float(kHeight * 0.66 / 1080), c[iv::alpha].Real(),
                          c[iv::alpha_goal].Real(), c[iv::alpha_grow].Real(), k[iv::var_time_var].Real(),
                          k[iv::var_wave_amount].Real(), k[iv::var_wave_distortion].Real(),
                          k[iv::var_wave_speed].Real()});
    }
  }
  bool Complete() const {
    for (const Caption& c : captions)
      if (!c.sprite) return false;
    return !captions.empty();
  }
  void Uniform(int32_t index, double value) {
    const double values[4] = {value};
    Shader_SetUniformF(index, 1, values);
  }
  void Frame() {
    for (Caption& c : captions)
      if (c.alpha < c.alphaGoal) c.alpha += c.alphaGrow;
    for (const Caption& c : captions) {
      Shader_Select(wave);
      GR_Batch_Flush();
      Uniform(uTime, c.time);
      const double resolution[4] = {kWidth, kHeight};
      Shader_SetUniformF(uResolution, 2, resolution);
      Uniform(uAmount, c.amount);
      Uniform(uDistortion, c.distortion);
      Uniform(uSpeed, c.speed);
      Uniform(uAlpha, c.alpha);
      c.sprite->Draw(0, c.x, c.y, c.scaleX, c.scaleY, 0, kWhite, float(c.alpha));
      GR_Batch_Flush();
      Shader_Select(nullptr);
    }
    for (Caption& c : captions) c.time += 0.04;
    GR_Batch_Flush();
  }
};

void BM_TutorialPromptsToPlainRatio(benchmark::State& state) {
  if (std::FILE* f = std::fopen(QUORRIN_GAME_IOS, "rb"))
    std::fclose(f);
  else
    return state.SkipWithError("no game file at " QUORRIN_GAME_IOS);
  if (!BenchGraphics_StartNullSink(state, kWidth, kHeight)) return;
  {
    LoadedGame game;
    if (!game.error.empty()) {
      state.SkipWithError(game.error.c_str());
    } else {
      PromptRoom room;
      if (!room.error.empty()) {
        state.SkipWithError(room.error.c_str());
      } else {
        for (int f = 0; f < 3; ++f) room.Frame();
        PlainPrompts plain(room);
        const int64_t drawn = BenchGraphics_VerticesOf([&] { room.Frame(); });
        if (!plain.Complete()) {
          state.SkipWithError("a prompt has no caption sprite");
        } else if (drawn == 0 || BenchGraphics_VerticesOf([&] { plain.Frame(); }) != drawn) {
          state.SkipWithError("the prompts and the plain side draw differently");
        } else {
          state.counters["prompts"] = double(room.prompts.size());
          state.counters["vertices_per_frame"] = double(drawn);
          GameBench_Ratio(
              state, 5, [&](int) { room.Frame(); }, [&](int) { plain.Frame(); });
        }
      }
    }
  }
  BenchGraphics_Stop();
}
BENCHMARK(BM_TutorialPromptsToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
