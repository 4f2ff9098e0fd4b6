// The game harness: the engine start, start-up and main loop of the runner in this process, on the
// offscreen GL context, with a test clock, a scripted gamepad back end and the keyboard fed through
// the view's key handlers.
#include "GameHarness.h"

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "Shell_Audio.h"

#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Entry.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Gamepad.h"
#include "io/IO_View.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_Command.h"
#include "run/Run_Code.h"
#include "base/Base_CommandLine.h"
#include "run/Run_Form.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "run/Run_MainLoop.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "script/Script_Main.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_TestSupport.h"
#include "support/GLTestContext.h"
#include "support/Support_TempFolder.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace gametest {
namespace {

// ---- The game's code, with the background circles' drawing at the harness's choice ----

bool g_circlesDrawn = false;
PFUNC_PVL g_circlesDraw = nullptr;
std::vector<CodeTableEntry> g_codeTable;

void CirclesDrawnWhenAsked(CInstance* self, CInstance* other) {
  if (g_circlesDrawn && g_circlesDraw) g_circlesDraw(self, other);
}

void FillTheHarnessCode(CompiledCodeInfo* info) {
  FillCompiledCodeInfo(info);
  g_codeTable.assign(info->codeTable, info->codeTable + info->codeCount);
  for (CodeTableEntry& entry : g_codeTable)
    if (entry.name && std::strcmp(entry.name, "pvl_Object_obj_bgCircles_Draw_0") == 0) {
      g_circlesDraw = entry.function;
      entry.function = CirclesDrawnWhenAsked;
    }
  EXPECT_NE(g_circlesDraw, nullptr) << "the game's code has no Draw event of the background circles";
  info->codeTable = g_codeTable.data();
}

// ---- The scripted gamepad: four pads of 16 buttons and 4 axes, pads 0 and 1 fed from the input ----

constexpr int32_t kPads = 4, kButtons = 16, kAxes = 4;
constexpr int32_t kFirstButton = 32769;  // gp_face1; the buttons follow in gp_* order
constexpr int32_t kFirstAxis = 32785;    // gp_axislh, gp_axislv, gp_axisrh, gp_axisrv

Input g_input;

void PadInit() {
  Gamepad_SetDeviceCount(kPads);
  for (int32_t i = 0; i < kPads; ++i) Gamepad_SetDevice(i, new GamepadDevice(kButtons, kAxes));
}
// One pad: connected or not, the buttons held (the right trigger at its analog value) and the axes.
void FeedPad(int32_t index, bool connected, const std::set<int32_t>& held, float trigger, const float (&axes)[kAxes]) {
  GamepadDevice* pad = Gamepad_Get(index);
  if (!pad) return;
  if (pad->connected != connected) pad->SetConnected(connected);
  if (!connected) return;
  float buttons[kButtons] = {};
  for (int32_t b : held)
    if (b >= kFirstButton && b < kFirstButton + kButtons) buttons[b - kFirstButton] = 1;
  buttons[32776 - kFirstButton] = std::max(buttons[32776 - kFirstButton], trigger);
  pad->SetValues(buttons, axes);
}
void PadUpdate() {
  FeedPad(0, g_input.padConnected, g_input.padButtons, g_input.rightTrigger,
          {g_input.leftX, g_input.leftY, g_input.rightX, g_input.rightY});
  FeedPad(1, g_input.pad1Connected, g_input.pad1Buttons, 0, {g_input.pad1LeftX, g_input.pad1LeftY, 0, 0});
}
int32_t PadButton(int32_t, int32_t constant) {
  return constant >= kFirstButton && constant < kFirstButton + kButtons ? constant - kFirstButton : -1;
}
int32_t PadAxis(int32_t, int32_t constant) {
  return constant >= kFirstAxis && constant < kFirstAxis + kAxes ? constant - kFirstAxis : -1;
}
const GamepadBackend kScriptedPads{PadInit, nullptr, PadUpdate, PadButton, PadAxis};

// ---- A test clock: frames are not paced by real time ----

int64_t g_now = 0;
int64_t Now() { return g_now; }
void Wait(int64_t microseconds) { g_now += microseconds; }

std::string& Log() {
  static std::string log;
  return log;
}

// The suites that read the screen's pixels where the harness's 1280 x 720 window shows them, or
// point the mouse at its pixels: a process that runs one of them plays at that window.
const char* const kSuitesAtTheHarnessWindow[] = {
    "ChapterThreeFromTheTitle", "EditorShell",     "EditorTools", "FromTheStart",
    "FrontEndPictures",         "FrontEndScreens", "GameContent", "TitleAndCredits"};

// Whether this process runs a suite that needs the harness's own window.
bool RunsASuiteAtTheHarnessWindow() {
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  for (int32_t s = 0; s < unit->total_test_suite_count(); ++s) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(s);
    if (suite->test_to_run_count() == 0) continue;
    for (const char* name : kSuitesAtTheHarnessWindow)
      if (std::string(suite->name()) == name) return true;
  }
  return false;
}

// A player's first start finds no save: the game then opens at the desktop's size, full screen. A
// process plays as a player who chose the smallest window the options offer, 480 wide: the game's
// logic does not depend on the window, and a frame is drawn at about a seventh of the pixels of the
// harness's 1280 x 720 window, at which a process plays when it runs a suite that reads that
// window's pixels. A save file that is already there (a test's own, or an earlier start's) is left as
// it is.
void ChooseTheWindowInTheSave() {
  const std::filesystem::path folder = std::filesystem::path(LoadSave_SaveDirectory()) / "asyncsavegroup";
  const std::filesystem::path file = folder / "quorrinsave.sav";
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) return;  // a link to nothing too
  std::filesystem::create_directories(folder, error);
  const int32_t width = RunsASuiteAtTheHarnessWindow() ? GameHarness::kScreenWidth : 480;
  // (It ends with the last line of every save, as a save the game wrote does.)
  std::ofstream(file, std::ios::binary)
      << "[options]\r\nwindow width=\"" << width
      << ".000000\"\r\nfullscreen=\"0.000000\"\r\n[my_save_data]\r\nvalue=\"0.000000\"\r\n";
}

RValue ReadVariable(CInstance* instance, const std::string& name, int32_t index) {
  RValue out{};
  out.kind = KIND_UNDEFINED;
  const int32_t slot = Variable_FindInstanceSlot(name.c_str());
  if (slot >= 0) {
    RValue_GetArrayElement(&out, instance->GetSlot(slot), index < 0 ? ARRAY_INDEX_NONE : index);
    return out;
  }
  const int32_t builtIn = Variable_BuiltIn_Find(name.c_str());
  EXPECT_GE(builtIn, 0) << "the game has no variable " << name;
  if (builtIn >= 0) Variable_GetValue(instance, builtIn, index < 0 ? ARRAY_INDEX_NONE : index, &out);
  return out;
}

std::string TextOf(RValue& v) {
  const char* text = v.Kind() == KIND_STRING ? RValue_StringText(&v) : nullptr;
  std::string out = text ? text : "";
  RValue_Free(&v);
  return out;
}

double RealOf(RValue& v) {
  const double d = RValue_ToReal(&v);
  RValue_Free(&v);
  return d;
}

}  // namespace

GameHarness& GameHarness::Get() {
  static GameHarness game;
  return game;
}

void GameHarness::Stop() {
  if (!started_) return;
  started_ = false;
  Run_SetGameRunning(false);
  Runner_Shutdown();
  Engine_Release();
  gltest::ResetRenderer();
  Run_SetCompiledCodeProvider(nullptr);
  Code_SetBuiltinRegistration(nullptr);
  Mainloop_SetClock(nullptr, nullptr);
  Run_SetLogSink(nullptr);
  Error_SetCapture(nullptr);
  IO_View_ClearKeys();
  if (sdlAudioOn_) Shell_Audio_Shutdown();
  sdlAudioOn_ = false;
  kxal::SetBackend(nullptr);
}

namespace {
// The window width a save file names, 0 when there is none.
double SavedWindowWidth(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string key = "window width=\"";
  const size_t at = text.find(key);
  return at == std::string::npos ? 0 : std::atof(text.c_str() + at + key.size());
}
}  // namespace

void GameHarness::ForgetTheTestsWindow() {
  const int32_t slot = started_ && GameRunning && Run_GlobalObject ? Variable_FindGlobalSlot("game_window_width") : -1;
  const double chosen = slot >= 0 ? RValue_ToReal(Run_GlobalObject->GetSlot(slot)) : 0;
  const bool shown = started_ ? GR_Window_Get_Width() <= kScreenWidth && GR_Window_Get_Height() <= kScreenHeight : true;
  if (shown && chosen <= kScreenWidth && SavedWindowWidth(SaveFile()) <= kScreenWidth) return;
  ForgetTheSavedGame();
  if (started_) EXPECT_TRUE(Boot());
}

void GameHarness::ForgetTheSuitesWindow() {
  if (!started_ || (GR_Window_Get_Width() == startWindowWidth_ && GR_Window_Get_Height() == startWindowHeight_)) return;
  ForgetTheSavedGame();
  EXPECT_TRUE(Boot());
}

// What output and window a test asked for end with it, and the window a suite left with the suite
// (but for the last suite: the game ends then).
class ForgetTheTestsOutput : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    GameHarness::Get().sdlAudio_ = false;
    GameHarness::Get().DrawTheCircles(false);
    GameHarness::Get().ForgetTheTestsWindow();
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    if (suite.test_to_run_count() == 0) return;
    if (++suitesEnded_ < ::testing::UnitTest::GetInstance()->test_suite_to_run_count())
      GameHarness::Get().ForgetTheSuitesWindow();
  }

 private:
  int32_t suitesEnded_ = 0;
};

namespace {
// Ends the game after the last test.
class StopTheGame : public ::testing::Environment {
 public:
  void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetTheTestsOutput); }
  void TearDown() override { GameHarness::Get().Stop(); }
};
[[maybe_unused]] ::testing::Environment* const g_stop = ::testing::AddGlobalTestEnvironment(new StopTheGame);
}  // namespace

// The harness's sound output is never pulled, so a sound played once would go on for ever and keep
// its voice: those an earlier test started have long ended by the time a player reaches the next
// room. Looping sounds play on, as they do for a player.
void GameHarness::EndOneShotSounds() {
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->active && !v->loop) AudioVoice_Stop(v, true);
}

::testing::AssertionResult GameHarness::Start(const std::string& room) {
  // An error an earlier test provoked asked for the end of the game; the next test plays on.
  if (started_ && NewRoom == -400) Run_SetNewRoom(-1);
  Error_SetCapture(nullptr);
  capture_ = ErrorReportCapture{};
  Error_SetCapture(&capture_);
  Run(0, Input{});  // releases the keys of an earlier test
  const bool fresh = !started_;
  if (fresh) {
    ::testing::AssertionResult engine = StartEngine();
    if (!engine) return engine;
  }
  const int32_t index = Room_Find(room.c_str());
  if (index < 0) return ::testing::AssertionFailure() << "the game has no room " << room;
  const bool firstRoom = !g_General.roomOrder.empty() && index == g_General.roomOrder.front();
  // The first room is where the program starts: the game comes to it by being started again, on the
  // same save. A game that an earlier test ended, or whose controllers or background circles (made
  // only as the game starts) it removed, starts again too.
  if (!fresh && (!GameRunning || firstRoom || Count("obj_globalvars") == 0 || Count("obj_bgCircles") == 0 ||
                 sdlAudioOn_ != sdlAudio_)) {
    ::testing::AssertionResult booted = Boot();
    if (!booted) return booted;
  }
  if (firstRoom) return ::testing::AssertionSuccess();
  EndOneShotSounds();
  CalmTheCircles();
  // The drawing state an earlier test's instances left.
  Call("draw_set_alpha", {1});
  Call("draw_set_colour", {0xFFFFFF});
  Call("draw_set_blend_mode", {0});
  // The GUI layer at the window's size: the first room applies the saved window size to it, which
  // the harness's fixed window does not take.
  Call("display_set_gui_size", {-1, -1});
  // A run that an earlier test played to the credits goes on from the title, as a player's does: the
  // title's start puts the front end's room type and palette back before the next room.
  const int32_t credits = Room_Find("room_menu_credits"), title = Room_Find("room_intro");
  if (Run_RoomIndex == credits && index != credits && index != title) {
    Call("room_goto", {double(title)});
    Run(1);
  }
  if (Run_RoomIndex == index)
    Call("room_restart", {});
  else
    Call("room_goto", {double(index)});
  Run(1);
  if (!GameRunning) return ::testing::AssertionFailure() << "the game ended entering " << room << "\n" << Log();
  if (Run_RoomIndex != index)
    return ::testing::AssertionFailure() << "the game is not in room " << room << "\n" << Log();
  if (!capture_.messages.empty())
    return ::testing::AssertionFailure() << "errors: " << capture_.messages.front() << "\n" << capture_.reports.front();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::StartEngine() {
  std::string error;
  gltest::SetWindowSize(kScreenWidth, kScreenHeight);
  if (!gltest::EnsureContext(&error)) return ::testing::AssertionFailure() << error;
  // The game saves into a folder of this process, never into the user's own save area.
  setenv("XDG_DATA_HOME", SaveArea().c_str(), 1);
  g_now = 0;
  CommandLine_SetTextBuilt(false);
  Flags_SetChildGame(false);
  Run_SetGamePath(nullptr);
  Services_Install();
  Log().clear();
  Run_SetLogSink([](const char* text) { Log() += text; });
  Run_SetCompiledCodeProvider(FillTheHarnessCode);
  Code_SetBuiltinRegistration(Builtin_RegisterAll);
  Gamepad_SetBackend(&kScriptedPads);
  Mainloop_SetClock(Now, Wait);
  // The game's sound goes to an in-memory output that is never pulled (a voice plays until stopped),
  // or to SDL's output device when a test asks for it.
  sdlAudioOn_ = sdlAudio_;
  if (sdlAudioOn_) {
    CommandLine_SetNoAudio(false);
    Shell_Audio_Install();
  } else {
    soundtest::MemoryOutput::Install();
  }
  started_ = true;
  const char* argv[] = {"quorrin", "-game", QUORRIN_GAME_IOS, "-headless"};
  if (!Engine_Start(4, argv)) return ::testing::AssertionFailure() << "the engine did not start:\n" << Log();
  ChooseTheWindowInTheSave();
  if (!Run_StartUpStep()) return ::testing::AssertionFailure() << "the game did not start:\n" << Log();
  // The harness plays room after room: a headless run of the command line ends after the first
  // room creation code, this one goes on (with no error boxes, which the capture records).
  CommandLine_SetHeadless(false);
  Error_SetShowErrors(false);
  Run(1);
  if (!GameRunning) return ::testing::AssertionFailure() << "the game ended in its first frame\n" << Log();
  startWindowWidth_ = GR_Window_Get_Width();
  startWindowHeight_ = GR_Window_Get_Height();
  startCircles_.clear();
  for (CInstance* circle : Instances("obj_bgCircles")) startCircles_.insert(circle->i_id);
  // The game seeds its generator from the clock in its first room; every harness run replays one
  // seeded game, whichever room a test starts.
  Call("random_set_seed", {1});
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::Boot() {
  if (started_) Stop();
  Error_SetCapture(nullptr);
  capture_ = ErrorReportCapture{};
  Error_SetCapture(&capture_);
  g_input = Input{};
  return StartEngine();
}

::testing::AssertionResult GameHarness::Enter(const std::string& room) {
  const int32_t index = Room_Find(room.c_str());
  if (index < 0) return ::testing::AssertionFailure() << "the game has no room " << room;
  Call("room_goto", {double(index)});
  Run(1);
  if (Run_RoomIndex != index) return ::testing::AssertionFailure() << "the game is not in room " << room;
  return ::testing::AssertionSuccess();
}

std::string GameHarness::SaveArea() const {
  if (const char* given = std::getenv(kSaveAreaVariable)) return given;
  static TempFolder folder("quorrin-game-save-");
  return folder.Path();
}

std::string GameHarness::SaveFile() const { return SaveArea() + "/quorrin/asyncsavegroup/quorrinsave.sav"; }

void GameHarness::ForgetTheSavedGame() const {
  const std::filesystem::path file = SaveFile();
  std::error_code error;
  std::filesystem::remove(file, error);
  const std::string kept = file.filename().string() + ".unread";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
    if (entry.path().filename().string().rfind(kept, 0) == 0) std::filesystem::remove(entry.path(), error);
}

void GameHarness::UseSdlAudio() { sdlAudio_ = true; }

void GameHarness::Run(int32_t frames, const Input& input) {
  // Keys change through the view's handlers, as the window's key events do.
  for (int32_t k : g_input.keys)
    if (!input.keys.count(k)) IO_View_KeyUp(k);
  for (int32_t k : input.keys)
    if (!g_input.keys.count(k)) IO_View_KeyDown(k);
  // The mouse through the view's handlers too, as the window's pointer events do.
  if (input.mouseX >= 0 && input.mouseY >= 0) IO_View_MousePosition(input.mouseX, input.mouseY);
  for (int32_t bit = 0; bit < 2; ++bit) {
    const bool was = (g_input.mouseButtons >> bit) & 1u, now = (input.mouseButtons >> bit) & 1u;
    if (was != now) IO_View_MouseButton(bit, now);
  }
  g_input = input;
  for (int32_t i = 0; i < frames && GameRunning; ++i) Mainloop_Process();
}

void GameHarness::DrawTheCircles(bool drawn) { g_circlesDrawn = drawn; }

// A change of room type draws from the generator once per circle, and a circle spinning faster
// than a calm one draws in every step: the circles the rooms that place one added go, and the
// others are calm and not completed, as the start made them.
void GameHarness::CalmTheCircles() {
  for (CInstance* circle : Instances("obj_bgCircles")) {
    if (!startCircles_.count(circle->i_id)) {
      Command_InstanceDestroy(circle);
      continue;
    }
    Set(circle, "side_length", 0);
    Set(circle, "complete", 0);
    Set(circle, "level_complete_spreadout", 1);
    Set(circle, "alarm", -1, 0);
  }
}

Input GameHarness::MouseAt(double x, double y, uint32_t buttons) {
  Input in;
  in.mouseButtons = buttons;
  CInstance* any = Run_Room ? Run_Room->active.first : nullptr;
  if (!any) return in;
  const double winW = Call("window_get_width", {});
  const double winH = Call("window_get_height", {});
  const double vw = Real(any, "view_wview", 0), vh = Real(any, "view_hview", 0);
  if (vw <= 0 || vh <= 0) return in;
  in.mouseX = int32_t(std::lround((x - Real(any, "view_xview", 0)) * winW / vw));
  in.mouseY = int32_t(std::lround((y - Real(any, "view_yview", 0)) * winH / vh));
  return in;
}

void GameHarness::Play(const std::vector<ReplayStep>& replay) {
  for (const ReplayStep& step : replay) Run(step.frames, step.input);
}

// Real arguments packed as a call takes them.
struct RealArgs {
  explicit RealArgs(const std::vector<double>& args) {
    for (double a : args) values.push_back(RValue_MakeReal(a));
    for (RValue& v : values) pointers.push_back(&v);
  }
  std::vector<RValue> values;
  std::vector<RValue*> pointers;
};

double GameHarness::Call(const std::string& builtin, const std::vector<double>& args) {
  int32_t id = -1;
  EXPECT_TRUE(Builtin_FindId(builtin.c_str(), &id)) << builtin;
  RealArgs packed(args);
  RValue result{};
  result.kind = KIND_UNDEFINED;
  VM_CallBuiltin(nullptr, nullptr, result, int32_t(args.size()), id, packed.pointers.data());
  return RealOf(result);
}

double GameHarness::RunScript(Script script, CInstance* self, const std::vector<double>& args) {
  RealArgs packed(args);
  RValue result{};
  result.kind = KIND_UNDEFINED;
  script(self, self, result, int32_t(args.size()), packed.pointers.data());
  return RealOf(result);
}

std::vector<CInstance*> GameHarness::Instances(const std::string& object) const {
  std::vector<CInstance*> out;
  const int32_t index = Object_Find(object.c_str());
  EXPECT_GE(index, 0) << "the game has no object " << object;
  if (!Run_Room || index < 0) return out;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (i->IsEligible() && (i->i_objindex == index || (i->m_object && i->m_object->IsDescendantOf(index))))
      out.push_back(i);
  return out;
}

CInstance* GameHarness::First(const std::string& object) const {
  std::vector<CInstance*> all = Instances(object);
  EXPECT_FALSE(all.empty()) << "no instance of " << object;
  return all.empty() ? nullptr : all.front();
}

int32_t GameHarness::Room() const { return Run_RoomIndex; }

CInstance* GameHarness::Find(double id) const { return Instance_Find(int32_t(id)); }

int32_t GameHarness::Object(const std::string& name) const {
  const int32_t index = Object_Find(name.c_str());
  EXPECT_GE(index, 0) << "the game has no object " << name;
  return index;
}

double GameHarness::Real(CInstance* instance, const std::string& name, int32_t index) const {
  if (!instance) return 0;
  RValue v = ReadVariable(instance, name, index);
  return RealOf(v);
}

void GameHarness::Set(CInstance* instance, const std::string& name, double value, int32_t index) {
  if (!instance) return;
  RValue v = RValue_MakeReal(value);
  const int32_t element = index < 0 ? ARRAY_INDEX_NONE : index;
  const int32_t slot = Variable_FindInstanceSlot(name.c_str());
  if (slot >= 0) {
    RValue_SetIndexed(instance->GetSlot(slot), &v, element);
    return;
  }
  const int32_t builtIn = Variable_BuiltIn_Find(name.c_str());
  EXPECT_GE(builtIn, 0) << "the game has no variable " << name;
  if (builtIn >= 0) Variable_SetValue(instance, builtIn, element, &v);
}

std::string GameHarness::Text(CInstance* instance, const std::string& name, int32_t index) const {
  if (!instance) return "";
  RValue v = ReadVariable(instance, name, index);
  return TextOf(v);
}

namespace {
RValue* GlobalSlot(const std::string& name) {
  const int32_t slot = Variable_FindGlobalSlot(name.c_str());
  EXPECT_GE(slot, 0) << "the game has no global " << name;
  return slot >= 0 && Run_GlobalObject ? Run_GlobalObject->GetSlot(slot) : nullptr;
}
}  // namespace

double GameHarness::GlobalReal(const std::string& name) const {
  RValue* slot = GlobalSlot(name);
  return slot ? RValue_ToReal(slot) : 0;
}

std::string GameHarness::GlobalText(const std::string& name) const {
  RValue* slot = GlobalSlot(name);
  const char* text = slot && slot->Kind() == KIND_STRING ? RValue_StringText(slot) : nullptr;
  return text ? text : "";
}

void GameHarness::SetGlobal(const std::string& name, double value) {
  RValue v = RValue_MakeReal(value);
  Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot(name.c_str()), ARRAY_INDEX_NONE, &v);
}

double GameHarness::GlobalElement(const std::string& name, int32_t index) const {
  RValue* slot = GlobalSlot(name);
  if (!slot) return 0;
  RValue out{};
  out.kind = KIND_UNDEFINED;
  RValue_GetArrayElement(&out, slot, index);
  const double v = RValue_ToReal(&out);
  RValue_Free(&out);
  return v;
}

void GameHarness::SetGlobalElement(const std::string& name, int32_t index, double value) {
  RValue v = RValue_MakeReal(value);
  Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot(name.c_str()), index, &v);
}

void GameHarness::SetGlobal(const std::string& name, const std::string& text) {
  RValue v{};
  v.kind = KIND_UNDEFINED;
  RValue_SetString(&v, text.c_str());
  Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot(name.c_str()), ARRAY_INDEX_NONE, &v);
  RValue_Free(&v);
}

void GameHarness::SetBuiltIn(const std::string& name, double value) {
  const int32_t id = Variable_BuiltIn_Find(name.c_str());
  EXPECT_GE(id, 0) << "the runner has no built-in variable " << name;
  RValue v = RValue_MakeReal(value);
  if (id >= 0) Variable_SetValue(nullptr, id, ARRAY_INDEX_NONE, &v);
}

void GameHarness::SetText(CInstance* instance, const std::string& name, const std::string& text) {
  const int32_t slot = Variable_FindInstanceSlot(name.c_str());
  EXPECT_GE(slot, 0) << "the game has no instance variable " << name;
  if (!instance || slot < 0) return;
  RValue v{};
  v.kind = KIND_UNDEFINED;
  RValue_SetString(&v, text.c_str());
  RValue_SetIndexed(instance->GetSlot(slot), &v, ARRAY_INDEX_NONE);
  RValue_Free(&v);
}

uint32_t GameHarness::Pixel(int32_t x, int32_t y) const {
  // A process that plays at the options' small window (see kSuitesAtTheHarnessWindow) has no pixel
  // beyond it: say so rather than read nothing.
  const int32_t width = GR_Window_Get_Width(), height = GR_Window_Get_Height();
  if (x < 0 || y < 0 || x >= width || y >= height) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the " << width << " x " << height
                  << " window; a suite that reads the harness window's pixels after a start through the first "
                  << "room is listed in kSuitesAtTheHarnessWindow";
    return 0;
  }
  // OpenGL counts rows from the bottom.
  const std::vector<uint8_t> p = gltest::ReadPixels(x, gltest::WindowHeight() - 1 - y, 1, 1);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

double GameHarness::RunScriptByName(CInstance* self, const std::string& script, const std::vector<double>& args) {
  const int32_t index = Script_Find(script.c_str());
  EXPECT_GE(index, 0) << "the game has no script " << script;
  int32_t id = -1;
  EXPECT_TRUE(Builtin_FindId("script_execute", &id));
  std::vector<double> all{double(index)};
  all.insert(all.end(), args.begin(), args.end());
  RealArgs packed(all);
  RValue result{};
  result.kind = KIND_UNDEFINED;
  if (index >= 0) VM_CallBuiltin(self, self, result, int32_t(all.size()), id, packed.pointers.data());
  return RealOf(result);
}

bool GameHarness::RunUntilThePaletteIsBlended() {
  if (Count("obj_globalvars") == 0) return false;
  CInstance* controller = First("obj_globalvars");
  // The blend ends where the game's comparison finds its fraction at 1, which a sum of steps may
  // reach only within the comparison's tolerance.
  auto blending = [&] { return Real(controller, "merge_color_value") < 1 - 1e-9; };
  for (int32_t i = 0; i < 240 && blending(); ++i) Run(1);
  if (blending()) return false;
  Run(1);
  return true;
}

void GameHarness::RemoveFrontEnd() {
  for (const char* object : {"obj_load_save", "obj_globalvars", "obj_bgCircles"})
    for (CInstance* i : Instances(object)) Command_InstanceDestroy(i);
}

void GameHarness::RemoveLevelLeftovers() {
  if (!started_) return;
  for (const char* object : {"obj_level_controller", "obj_projectile_controller", "obj_projectile_trail_controller"})
    for (CInstance* i : Instances(object)) Command_InstanceDestroy(i);
}

}  // namespace gametest
