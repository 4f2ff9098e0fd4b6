// One timeline and its moments.
#include "timeline/TimeLine_Class.h"

#include <algorithm>

#include "bytes/Bytes_Reader.h"
#include "code/Code_Error.h"

namespace {
// Keeps a timeline as two parallel vectors, where the same index in m_times and m_actions means
// the same moment and the times strictly ascend. Loading, inserting and erasing change both
// together, and the exact lookups are binary searches that rest on the order. Events are made,
// prepared and destroyed through the installed operations table; while none is installed, loaded
// moments get no action.
const TimeLineEventOps* g_ops = nullptr;
}

void TimeLine_SetEventOps(const TimeLineEventOps* ops) { g_ops = ops; }
const TimeLineEventOps* TimeLine_GetEventOps() { return g_ops; }

CTimeLine::~CTimeLine() { Clear(); }

// Resetting the action to None after the destroy call makes a second Drop harmless: the event
// pointer is gone, so it cannot be destroyed twice.
void CTimeLine::Drop(MomentAction& action) {
  if (action.kind == MomentAction::kEvent && g_ops && g_ops->destroy) g_ops->destroy(action.event);
  action = MomentAction::None();
}

void CTimeLine::Clear() {
  for (MomentAction& action : m_actions) Drop(action);
  m_times.clear();
  m_times.shrink_to_fit();
  m_actions.clear();
  m_actions.shrink_to_fit();
}

bool CTimeLine::LoadFromChunk(const GameImage& image, uint32_t recordOffset, const char** name) {
  Clear();
  ChunkReader record(image, recordOffset, image.length);
  *name = record.Text();
  uint32_t count = record.Count(8);
  // This test comes before the reserve calls, so a count from a damaged record is not used to
  // allocate. The 8 above is the size of one entry: a 4-byte time and a 4-byte event offset.
  if (!record.Ok()) return false;
  m_times.reserve(count);
  m_actions.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t time = record.I32();
    uint32_t eventOffset = record.U32();
    // The lookups rely on strictly ascending times.
    if (!m_times.empty() && time <= m_times.back()) {
      Clear();
      return false;
    }
    // Stays null when no create operation is installed; MomentAction::Event then gives an action
    // of kind kNone.
    CEvent* event = nullptr;
    if (g_ops && g_ops->create && !g_ops->create(image, eventOffset, &event)) {
      Clear();
      return false;
    }
    m_times.push_back(time);
    m_actions.push_back(MomentAction::Event(event));
  }
  return true;
}

int32_t CTimeLine::GetMomentTime(int32_t i) const {
  if (i < 0 || i >= GetMomentCount()) return 0;
  return m_times[static_cast<size_t>(i)];
}

MomentAction CTimeLine::GetEvent(int32_t i) const {
  if (i < 0 || i >= GetMomentCount()) return MomentAction::None();
  return m_actions[static_cast<size_t>(i)];
}

int32_t CTimeLine::FindExactMoment(int32_t time) const {
  auto it = std::lower_bound(m_times.begin(), m_times.end(), time);
  if (it == m_times.end() || *it != time) return -1;
  return static_cast<int32_t>(it - m_times.begin());
}

int32_t CTimeLine::FindMoment(double position) const {
  int32_t count = GetMomentCount();
  for (int32_t i = 0; i < count; ++i)
    if (static_cast<double>(m_times[static_cast<size_t>(i)]) >= position) return i;
  return count;
}

int32_t CTimeLine::FindMomentAtOrBefore(double position) const {
  for (int32_t i = GetMomentCount() - 1; i >= 0; --i)
    if (static_cast<double>(m_times[static_cast<size_t>(i)]) <= position) return i;
  return -1;
}

void CTimeLine::AddScriptMoment(int32_t time, int32_t script) {
  auto it = std::lower_bound(m_times.begin(), m_times.end(), time);
  if (it != m_times.end() && *it == time) return;
  // The index is taken before the insert into m_times, because that insert invalidates the
  // iterator.
  size_t at = static_cast<size_t>(it - m_times.begin());
  m_times.insert(it, time);
  m_actions.insert(m_actions.begin() + static_cast<std::ptrdiff_t>(at), MomentAction::Script(script));
}

void CTimeLine::SetMomentScript(int32_t time, int32_t script) {
  int32_t i = FindExactMoment(time);
  if (i < 0) return;
  MomentAction& action = m_actions[static_cast<size_t>(i)];
  // The owned event has to be destroyed before the script reference overwrites its pointer.
  Drop(action);
  action = MomentAction::Script(script);
}

void CTimeLine::ClearMoment(int32_t time) {
  int32_t i = FindExactMoment(time);
  if (i < 0) return;
  Drop(m_actions[static_cast<size_t>(i)]);
  m_times.erase(m_times.begin() + i);
  m_actions.erase(m_actions.begin() + i);
  if (m_times.empty()) Clear();
}

void CTimeLine::ClearMomentAction(int32_t time) {
  int32_t i = FindExactMoment(time);
  if (i >= 0) Drop(m_actions[static_cast<size_t>(i)]);
}

bool CTimeLine::Compile() {
  for (size_t i = 0; i < m_times.size(); ++i) {
    // Set for every moment, with or without an event, and before prepare runs, so the number is
    // current while the event is prepared. The first failure ends the loop.
    Code_SetEventNumber(m_times[i]);
    const MomentAction& action = m_actions[i];
    if (action.kind != MomentAction::kEvent || !g_ops || !g_ops->prepare) continue;
    if (!g_ops->prepare(action.event)) return false;
  }
  return true;
}
