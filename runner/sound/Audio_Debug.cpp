// The audio parts of the debug overlay: the playing sources of the current context (one row per
// source with a bar per queued buffer) and the sync group chosen for it; the builtins' switches,
// and the playback device's name. Each view is built as a list of items first, then drawn.
#include <cstdarg>
#include <cstdio>

#include "graphics/Graphics_Stats.h"
#include "sound/Audio_Main.h"
#include "sound/Audio_Ogg.h"
#include "sound/Sound_AL.h"

using namespace kxal;

namespace {

// The vertical step between the overlay's text lines.
constexpr float kLineHeight = 14.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Overlay colours carry alpha in the top byte and red in the lowest one, so 0xFFFF0000 elsewhere
// in these views is blue.
constexpr uint32_t kRed = 0xFF0000FFu;

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 4 and the values start at 5.
AudioDebugItem Text(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
AudioDebugItem Text(float x, float y, uint32_t colour, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 255 characters plus the terminator, so a long file name can't overrun
  // the line.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  AudioDebugItem item;
  item.x = x;
  item.y = y;
  item.colour = colour;
  item.text = line;
  return item;
}

AudioDebugItem Rect(float x, float y, float w, float h, uint32_t colour) {
  AudioDebugItem item;
  item.rect = true;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.colour = colour;
  return item;
}

// The name is used as a C string only if its last byte is zero; an empty or unterminated one gives
// "" so that the formatter can't read past the end.
const char* BufferName(const AudioBuffer* b) { return !b->name.empty() && b->name.back() == 0 ? b->name.data() : ""; }

void Draw(const std::vector<AudioDebugItem>& items) {
  for (const AudioDebugItem& i : items) {
    // Text goes through "%s" so that a percent sign in a buffer or file name is not taken as a
    // format.
    if (i.rect)
      GR_Debug_Draw_Rect(i.x, i.y, i.w, i.h, i.colour);
    else
      GR_Debug_Printf(i.x, i.y, i.outline, i.colour, "%s", i.text.c_str());
  }
}

}  // namespace

std::vector<AudioDebugItem> Audio_DebugSourceItems() {
  std::vector<AudioDebugItem> items;
  // Column widths come from measured runs of the letter M, so the columns follow the overlay font.
  const float w3 = float(GR_Debug_Text_Width("MMM", 100));
  const float w5 = float(GR_Debug_Text_Width("MMMMM", 100));
  const float w8 = float(GR_Debug_Text_Width("MMMMMMMM", 100));
  ALCcontext* context = alcGetCurrentContext();
  if (!context) return items;
  // The walk follows raw links between sources and queued buffers, so the context stays locked
  // until it ends. A return added before the unlock would leave it locked.
  Context_Lock(context);
  const float h = kLineHeight;
  items.push_back(Text(10, 100, kWhite, "Audio Debug!"));
  items.push_back(Text(10, 100 + h, kWhite, "Active Sources"));
  const float x0 = 10, x1 = x0 + w3, x2 = x1 + w3, x3 = x2 + w3, x4 = x3 + w3, x5 = x4 + w5, x6 = x5 + w8, x7 = x6 + w8;
  float y = 100 + 2 * h;
  for (const AudioSource* s = context->sourceHead; s; s = s->next) {
    // Skipped sources don't advance y, so the rows of playing sources stay together.
    if (s->state != AL_PLAYING) continue;
    const AudioBuffer* current = s->currentBuffer;
    items.push_back(Text(x0, y, kWhite, "%d", int32_t(s->id)));
    items.push_back(Text(x1, y, kWhite, "%d", current ? int32_t(current->id) : -1));
    items.push_back(Text(x2, y, kWhite, "%d", s->buffersProcessed));
    items.push_back(Text(x3, y, kWhite, "%d", s->buffersQueued));
    // The gain is shown as an integer scaled by 65536: 0.5 appears as 32768.
    items.push_back(Text(x4, y, kWhite, "%d", int32_t(s->gain * 65536.0f)));
    items.push_back(Text(x5, y, kWhite, "%-10s", current ? BufferName(current) : "none"));
    items.push_back(Text(x6, y, kWhite, "%08x", s->playPosition));
    float bx = x7;
    for (const AudioBuffer* b = s->queueHead; b; b = b->queueNext) {
      items.push_back(Rect(bx, y, 100, h, kWhite));
      items.push_back(Text(bx + 40, y, kRed, "%d", int32_t(b->id)));
      // Marks the play position on a bar 100 units wide: frame 22050 of 44100 puts it at 50. The
      // 64-bit product avoids overflow on long sounds, and the frameCount test prevents a division
      // by zero.
      if (b == current && b->frameCount > 0)
        items.push_back(Rect(bx + float(uint64_t(s->playPosition) * 100 / b->frameCount), y, 1, h, kRed));
      // The bar's 100 units plus a gap of 5.
      bx += 105;
    }
    y += h;
  }
  Context_Unlock(context);
  return items;
}

void Audio_DrawDebugSources() { Draw(Audio_DebugSourceItems()); }

std::vector<AudioDebugItem> Audio_SyncGroupDebugItems() {
  std::vector<AudioDebugItem> items;
  const int32_t group = g_OggAudio.debugGroup;
  // Group -1 means that none is chosen, and the view is then empty.
  if (group == -1) return items;
  AudioSyncGroupView view;
  if (!Audio_SyncGroupDescribe(group, &view)) {
    items.push_back(Text(10, 100, kWhite, "Audio Sync Count %d", view.used));
    for (AudioDebugItem& i : items) i.outline = 0xFF000000u;
    return items;
  }
  const float h = kLineHeight;
  items.push_back(Text(10, 100, kWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails", view.used, group,
                       int32_t(view.channels.size()), view.fails));
  float y = 100 + 2 * h;
  float bx = 10;
  for (int32_t i = 0; i < view.queued; ++i, bx += 105) {
    items.push_back(Rect(bx, y, 100, h, kWhite));
    // Only the first queued buffer carries the mark, placed view.mark units from its left edge.
    if (i == 0) items.push_back(Rect(bx + view.mark, y, 1, h, kRed));
  }
  y += h;
  items.push_back(Text(10, y, kWhite, "%d buffers queued", view.queued));
  y += h;
  for (size_t c = 0; c < view.channels.size(); ++c, y += h) {
    const AudioSyncChannelView& ch = view.channels[c];
    // Gain picks the colour only when no test below matches: above 0.01 green, otherwise red. A
    // channel in the initial, paused or stopped state gets that state's colour whatever its gain,
    // so a paused one at gain 1 is still blue.
    uint32_t colour = ch.gain > 0.01f ? 0xFF00FF00u : kRed;
    if (ch.state == AL_INITIAL)
      colour = 0xFF00FFFFu;
    else if (ch.state == AL_PAUSED)
      colour = 0xFFFF0000u;
    else if (ch.state == AL_STOPPED)
      colour = 0xFFFF00FFu;
    items.push_back(Text(10, y, colour, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                         int32_t(c), ch.file.empty() ? "NULL" : ch.file.c_str(), (long long)ch.bytes, ch.channelCount,
                         ch.rate, (long long)ch.totalSamples, (long long)ch.position));
  }
  // The outline is set in one pass at the end, so lines added above get it without passing it to
  // Text.
  for (AudioDebugItem& i : items) i.outline = 0xFF000000u;
  return items;
}

void COggAudio::SetDebugGroup(int32_t group) { debugGroup = group; }

void COggAudio::DebugDraw() { Draw(Audio_SyncGroupDebugItems()); }

void Audio_DebugDraw() { g_OggAudio.DebugDraw(); }

// Switching off passes 0, so the call does not name the audio flag alone.
void Audio_Debug(bool on) { GR_Debug_SetFlags(on ? kOverlayAudio : 0u); }

// The group is stored before the flags are set. Passing -1 both empties the item list and passes 0
// as the flags.
void Audio_SyncGroupDebug(int32_t group) {
  g_OggAudio.SetDebugGroup(group);
  GR_Debug_SetFlags(group == -1 ? 0u : kOverlaySyncGroups);
}

const char* Audio_GetDeviceName() {
  ALCcontext* context = alcGetCurrentContext();
  // Without a current context the device is null, and ALC then answers with the default device's
  // name.
  return alcGetString(context ? alcGetContextsDevice(context) : nullptr, ALC_DEVICE_SPECIFIER);
}
