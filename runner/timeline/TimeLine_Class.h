// One timeline: moments (step numbers in ascending order without duplicates), each with an action
// that runs when an instance's timeline position passes it.
#pragma once
#include <cstdint>
#include <vector>

class CEvent;
struct GameImage;

// The action of a moment: an event with its own code, which the timeline owns; a reference to a
// script, which owns nothing; or nothing. A record with its kind, since an event's 64-bit address
// and a tagged script number do not share one 32-bit word.
struct MomentAction {
  enum Kind : uint8_t { kNone, kEvent, kScript };
  Kind kind = kNone;
  CEvent* event = nullptr;  // kEvent
  int32_t script = -1;      // kScript: the script index

  static MomentAction None() { return {}; }
  static MomentAction Script(int32_t index) { return {kScript, nullptr, index}; }
  static MomentAction Event(CEvent* e) { return e ? MomentAction{kEvent, e, -1} : MomentAction{}; }
};

// What timelines need of events, supplied by the object area (which owns CEvent). Until it is
// installed no event is made, so a moment read from the file has no action.
struct TimeLineEventOps {
  // Makes an event from the event record at a file offset (0: an empty event). False for a record
  // that does not fit the image; *event may be null when there is nothing to run.
  bool (*create)(const GameImage& image, uint32_t recordOffset, CEvent** event);
  void (*destroy)(CEvent* event);  // the event's deleting destructor
  bool (*prepare)(CEvent* event);  // the event's compile operation
};
void TimeLine_SetEventOps(const TimeLineEventOps* ops);  // null: no event support
const TimeLineEventOps* TimeLine_GetEventOps();

class CTimeLine {
 public:
  CTimeLine() = default;
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // Reads one record of the "TMLN" chunk: {name offset, moment count n, n x {time, event record
  // offset}}. The times must ascend. False for a damaged record; the timeline is then empty.
  bool LoadFromChunk(const GameImage& image, uint32_t recordOffset, const char** name);
  // Removes every moment (events are destroyed, script references dropped).
  void Clear();

  int32_t GetMomentCount() const { return static_cast<int32_t>(m_times.size()); }
  int32_t GetMomentTime(int32_t i) const;       // 0 out of range
  MomentAction GetEvent(int32_t i) const;       // no action out of range
  int32_t FindExactMoment(int32_t time) const;  // -1 when none
  // The first moment whose time is >= position; the count when there is none (NaN included).
  int32_t FindMoment(double position) const;
  // The last moment whose time is <= position; -1 when there is none.
  int32_t FindMomentAtOrBefore(double position) const;

  // Inserts a moment with a script reference at its place; nothing when the time exists.
  void AddScriptMoment(int32_t time, int32_t script);
  // The moment of exactly that time gets the script reference; its event, if any, is destroyed.
  void SetMomentScript(int32_t time, int32_t script);
  // Removes the moment of exactly that time.
  void ClearMoment(int32_t time);
  // The moment of exactly that time loses its event or script; the moment stays.
  void ClearMomentAction(int32_t time);
  // Prepares the events of all moments (the current event number is each moment's time).
  bool Compile();

 private:
  static void Drop(MomentAction& action);

  std::vector<int32_t> m_times;
  std::vector<MomentAction> m_actions;
};
