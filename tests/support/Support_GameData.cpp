// Game-data fixtures: made with the authoring library, loaded like the start-up loads them.
#include "support/Support_GameData.h"

#include "code/Code_Error.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "code/Code_Log.h"

namespace testsupport {
namespace {
// The log and the capture are shared by the whole file, so only one LoaderScope can be in use at a
// time: a second one would empty the first one's texts.
std::string g_log;
ErrorReportCapture g_capture;

void Capture(const char* text) { g_log += text; }
}  // namespace

iospack::Game MinimalGame(uint8_t version) {
  iospack::Game game;
  game.general.version = version;
  game.general.projectName = "Fixture";
  game.general.displayName = "Fixture";
  return game;
}

bool LoadGameBytes(const std::vector<uint8_t>& bytes) {
  if (!Run_UseImage(bytes.data(), bytes.size())) return false;
  const GameImage& image = Run_Image();
  bool first = Code_Load(image.data, image.length);
  // The walk runs even when the first pass failed, so errors of both can be captured; the results
  // are joined only afterwards.
  bool walk = Run_WalkChunks(image);
  return first && walk;
}

LoaderScope::LoaderScope() {
  g_log.clear();
  g_capture = ErrorReportCapture{};
  Error_SetCapture(&g_capture);
  Run_SetLogSink(Capture);
}

LoaderScope::~LoaderScope() {
  // The data is released while the sink and the capture are still installed, so whatever the
  // release reports still lands in them.
  Run_ReleaseGameData();
  Run_SetLogSink(nullptr);
  Error_SetCapture(nullptr);
}

const std::string& LoaderScope::Log() const { return g_log; }

const std::vector<std::string>& LoaderScope::Errors() const { return g_capture.reports; }
const std::vector<std::string>& LoaderScope::Windows() const { return g_capture.windows; }

}  // namespace testsupport
