// Sounds made at run time: buffer sounds cut from engine buffers, play queues that chain them on
// one source (with the "Audio Playback" event as each chunk is handed back), and recording from
// the capture device into engine buffers (the "Audio Recording" event). Main thread only.
#include <algorithm>
#include <cstring>
#include <memory>

#include "buffer/Buffer_Table.h"
#include "code/Code_Error.h"
#include "platform/Platform_Console.h"
#include "buffer/Buffer_AsyncList.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace kxal;

namespace {

// These two codes are the sample types that the public calls accept, and DeviceFormat tells them
// apart. Both Audio_CreateBufferSound and Audio_CreatePlayQueue refuse other types before using
// them.
constexpr int32_t kBufferU8 = 1;
constexpr int32_t kBufferS16 = 4;
// One rate serves the whole recording path: it opens the capture device, fills AudioRecorder::rate
// for the delivery threshold, and is reported to scripts. Changing it in one of those places alone
// would make them disagree.
constexpr int32_t kRecordRate = 16000;

// An entry exists from Audio_StartRecording to Audio_StopRecording and is owned by RecorderTable.
// Its table index is the recorder number that scripts receive, so stopping nulls the slot instead
// of erasing it, which would renumber the later recorders.
struct AudioRecorder {
  int32_t rate = kRecordRate;
  int32_t format = AL_FORMAT_MONO16;
  std::string name;
  bool recording = false;
  ALCdevice* device = nullptr;
};

std::vector<AudioRecorder*> RecorderTable;
// Only Audio_GetRecorderCount fills this list. Until it has run, the list is empty and every
// device number is refused by the info and start calls.
std::vector<std::string> RecordingDeviceList;

// 96000 becomes 48000 and 0 becomes 1000. The lower bound also keeps the division by the rate in
// Audio_CreateBufferSound away from zero.
int32_t ClampRate(int32_t rate) { return std::clamp(rate, 1000, 48000); }

// Only layout 1 gives a stereo format; layouts 0 and 2 both take mono samples. Any type other than
// kBufferU8 falls through to 16 bits, so callers must have checked the type first.
int32_t DeviceFormat(int32_t type, int32_t layout) {
  const bool stereo = layout == 1;
  if (type == kBufferU8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The first null slot of a table, else a new one (the table grows by `grow` slots).
size_t FreeSlot(std::vector<AudioAsset*>& table, size_t grow) {
  // The slot comes back still null, so the caller has to store its asset before asking again, or
  // the same index is returned twice.
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i]) return i;
  const size_t at = table.size();
  // With 32 full slots and a grow of 16, the result is 32 and slots 33 to 47 wait as null entries
  // for later calls. Code that walks these tables must therefore skip nulls.
  table.resize(at + grow, nullptr);
  return at;
}

// Queue ids are kAudioQueueBase plus the slot, so kAudioQueueBase + 2 means slot 2. Ids outside
// the queue range, past the table's end or on a freed slot all give null.
AudioAsset* QueueOf(int32_t id) {
  if (id < kAudioQueueBase || id >= kAudioStreamBase) return nullptr;
  const size_t i = size_t(id - kAudioQueueBase);
  return i < g_Audio.PlayQueueTable.size() ? g_Audio.PlayQueueTable[i] : nullptr;
}

// A queue is tied to its voice only by the queue id in the voice's sound field, so a freed queue
// must have that field overwritten before its id is reused.
AudioVoice* QueueVoice(int32_t queueId) {
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == queueId) return v;
  return nullptr;
}

// The buffer sound whose device buffer is `buffer`; its id, or -1.
int32_t BufferSoundOf(uint32_t buffer) {
  for (size_t i = 0; i < g_Audio.BufferSoundTable.size(); ++i)
    if (AudioAsset* a = g_Audio.BufferSoundTable[i]; a && a->deviceBuffer == buffer)
      return kAudioBufferSoundBase + int32_t(i);
  return -1;
}

// The buffer_id sent here is the engine buffer the script queued, not the id of the buffer sound
// made from it.
void PostPlayback(int32_t queueId, int32_t buffer, int32_t shutdown) {
  const DSMapPair pairs[] = {{"queue_id", double(queueId), nullptr},
                             {"buffer_id", double(buffer), nullptr},
                             {"queue_shutdown", double(shutdown), nullptr}};
  CreateAsyncEventWithDSMap(DsMap_CreateFromPairs(3, pairs), ev_async_audio_playback);
}

}  // namespace

// Takes each finished chunk off the source, frees its buffer sound and, when queueId is in the
// queue range, posts one event per chunk. For other ids the chunks are freed without an event.
void Audio_ProcessQueueBuffers(AudioVoice* voice, int32_t queueId, bool shutdown) {
  if (!voice) return;
  const uint32_t source = AudioVoice_Source(voice);
  if (!source) return;
  const bool queue = queueId >= kAudioQueueBase && queueId < kAudioStreamBase;
  int32_t processed = 0;
  // The count is read once, so a chunk that finishes during the loop waits for the next call.
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (int32_t i = 0; i < processed; ++i) {
    uint32_t buffer = 0;
    // Unqueueing has to come before the buffer sound is freed, because OpenAL refuses to delete a
    // buffer that is still attached to a source.
    alSourceUnqueueBuffers(source, 1, &buffer);
    const int32_t sound = BufferSoundOf(buffer);
    const AudioAsset* a = Audio_GetAsset(sound);
    // The engine buffer id must be read now: Audio_FreeBufferSound on the next line deletes the
    // asset that holds it.
    const int32_t engineBuffer = a ? a->sourceBuffer : -1;
    if (sound >= 0) Audio_FreeBufferSound(sound);
    if (queue) PostPlayback(queueId, engineBuffer, shutdown ? 1 : 0);
  }
}

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout) {
  if (type != kBufferU8 && type != kBufferS16) {
    Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* b = Buffer_Get(buffer);
  if (!b) {
    DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
    return -1;
  }
  if (b->UsedSize() == 0) {
    DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
    return -1;
  }
  rate = ClampRate(rate);
  // The cast turns negative layouts into huge numbers, so one comparison accepts exactly 0, 1 and
  // 2.
  if (uint32_t(layout) > 2) {
    Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  // A negative offset counts as 0 and is not an error. This must precede the range test, which
  // relies on a non-negative offset.
  offset = std::max(offset, 0);
  const int64_t used = b->UsedSize();
  // The sum is done in 64 bits so that a large offset plus a large length can't wrap round and
  // pass. With 1000 bytes used, offset 200 and length 900 make 1100 and are refused; an offset of
  // 1000 is refused even with length 0.
  if (length < 0 || int64_t(offset) + int64_t(length) > used || offset >= used) {
    DebugConsole->Output(
        "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
        length);
    return -1;
  }
  // Length 0 means everything from the offset on: 1000 bytes used and an offset of 200 give 800
  // bytes.
  const int32_t dataLength = length == 0 ? int32_t(used - offset) : length;
  const int32_t format = DeviceFormat(type, layout);
  auto* a = new AudioAsset;
  // The samples are copied: a grow buffer may move its bytes, and the device mixes on its own thread.
  a->samples.assign(b->Data() + offset, b->Data() + offset + dataLength);
  // Cuts the copy to whole sample frames. A 16-bit stereo frame has 4 bytes, so 1003 bytes become
  // 1000, and 3 bytes become none, which is why the upload below tests for empty samples.
  a->samples.resize(a->samples.size() - a->samples.size() % size_t(FormatBytes(format) * FormatChannels(format)));
  const size_t slot = FreeSlot(g_Audio.BufferSoundTable, 16);
  g_Audio.BufferSoundTable[slot] = a;
  uint32_t id = 0;
  alGenBuffers(1, &id);
  Audio_CheckError("Audio_CreateBufferSound(1)");
  if (!a->samples.empty()) alBufferData(id, format, a->samples.data(), int32_t(a->samples.size()), rate);
  Audio_CheckError("Audio_CreateBufferSound(2)");
  a->deviceBuffer = id;
  a->channels = layout == 1 ? 2 : 1;
  a->sampleRate = rate;
  // Kept so that Audio_ProcessQueueBuffers can name the script's own buffer in the playback event.
  a->sourceBuffer = buffer;
  a->length = float(double(b->UsedSize()) / double(rate) / (format == AL_FORMAT_MONO16 ? 2.0 : 1.0));
  // Pairs with the ReleaseUse in Audio_FreeBufferSound; each buffer sound holds one use of its
  // engine buffer.
  b->AddUse();
  // The engine may delete the buffer whatever its use count (game end): the watch then clears
  // the pointer, so the release below never reaches a buffer that took its slot afterwards.
  a->engineBuffer = b;
  Buffer_Watch(&a->engineBuffer);
  return kAudioBufferSoundBase + int32_t(slot);
}

bool Audio_FreeBufferSound(int32_t id) {
  // Buffer sound ids end where the queue ids begin, so a queue or stream id is turned away here
  // before it can be taken for a slot.
  if (id < kAudioBufferSoundBase || id >= kAudioQueueBase) return false;
  const size_t slot = size_t(id - kAudioBufferSoundBase);
  if (slot >= g_Audio.BufferSoundTable.size() || !g_Audio.BufferSoundTable[slot]) return false;
  AudioAsset* a = g_Audio.BufferSoundTable[slot];
  // Voices playing this sound are stopped first, while the asset and its device buffer still
  // exist.
  for (AudioVoice* v : g_Audio.VoiceTable)
    if (v->sound == id && v->active) AudioVoice_Stop(v, true);
  // The pointer is null if the engine buffer was deleted earlier, and then there is no use left to
  // give back.
  if (a->engineBuffer) a->engineBuffer->ReleaseUse();
  // The watch was registered with the address of a field inside the asset, so it has to be removed
  // before the delete below; otherwise a later buffer deletion would write into freed memory.
  Buffer_Unwatch(&a->engineBuffer);
  // A chunk still queued on a source keeps its device buffer until the source lets it go.
  AudioAsset_DeleteBuffer(a);
  delete a;
  g_Audio.BufferSoundTable[slot] = nullptr;
  return true;
}

// Only records the settings. The voice and its source are set up by the first Audio_QueueSound on
// this queue.
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout) {
  if (uint32_t(layout) > 2) {
    Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  if (type != kBufferU8 && type != kBufferS16) {
    Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  auto* a = new AudioAsset;
  a->queue = true;
  a->deviceBuffer = 0;
  a->sampleRate = ClampRate(rate);
  // The type and layout stay in script form because Audio_CreateBufferSound takes them that way
  // for every chunk.
  a->queueFormat = type;
  a->queueLayout = layout;
  const size_t slot = FreeSlot(g_Audio.PlayQueueTable, 1);
  g_Audio.PlayQueueTable[slot] = a;
  const int32_t id = kAudioQueueBase + int32_t(slot);
  DebugConsole->Output("create queue %d\n", id);
  return id;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length) {
  if (g_Audio.noAudio || !g_Audio.newAudio) return -1;
  AudioAsset* q = QueueOf(queueId);
  if (!q) {
    DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  // The chunk takes its type, rate and layout from the queue, not from the caller, since OpenAL
  // wants all buffers queued on one source to share a format.
  const int32_t sound = Audio_CreateBufferSound(buffer, q->queueFormat, q->sampleRate, offset, length, q->queueLayout);
  AudioAsset* chunk = Audio_GetAsset(sound);
  if (sound < 0 || !chunk) {
    DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", sound);
    return -1;
  }
  // The first chunk sets up a voice; later ones find it by the queue id and skip the setup, so
  // they return the same voice id.
  AudioVoice* v = QueueVoice(queueId);
  if (!v) {
    v = Audio_AllocateVoice(queueId, 10.0f);
    if (!v) return -1;
    v->id = g_Audio.nextVoiceId++;
    v->sound = queueId;
    v->gain = 1.0f;
    v->fadeFrames = 0;
    v->fadeStep = 0.0f;
    v->listenerMask = g_Audio.defaultListenerMask;
    v->loop = false;
    v->priority = 10.0f;
    const uint32_t s = AudioVoice_Source(v);
    // Detaches whatever buffer the source held before. A source with a buffer set directly is
    // static, and OpenAL does not allow queueing on it.
    alSourcei(s, AL_BUFFER, 0);
    alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
    alSourcef(s, AL_GAIN, q->gain);
    alSourcef(s, AL_PITCH, q->pitch);
    // Relative to the listener and at position zero, the queue is heard without panning or falloff
    // wherever the listener moves.
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSource3f(s, AL_VELOCITY, 0, 0, 0);
  }
  const uint32_t s = AudioVoice_Source(v);
  if (chunk->deviceBuffer != 0) {
    alSourceQueueBuffers(s, 1, &chunk->deviceBuffer);
    // alGetError also clears the error, so the check further down reports only what came after
    // this one.
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
    // A looping source never marks its buffers as processed, so with looping on no chunk would be
    // handed back.
    alSourcei(s, AL_LOOPING, 0);
  }
  if (alGetError() != AL_NO_ERROR)
    DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return v->id;
}

// The remaining chunks are flushed while the voice still has its source, each posting an event
// with queue_shutdown 1. Only then are the voice and the queue asset let go.
bool Audio_FreePlayQueue(int32_t queueId) {
  AudioAsset* q = QueueOf(queueId);
  if (!q) return false;
  if (AudioVoice* v = QueueVoice(queueId)) {
    if (const uint32_t s = AudioVoice_Source(v)) {
      // Starting and at once stopping the source marks every queued chunk processed.
      alSourcePlay(s);
      alSourceStop(s);
      Audio_ProcessQueueBuffers(v, queueId, true);
    }
    AudioVoice_Stop(v, true);
    Audio_ReleaseVoice(v);
    // The slot and thus the id can be given to a new queue. If the old id stayed here, QueueVoice
    // would match this released voice to that queue.
    v->sound = -1;
  }
  AudioAsset_Free(q);
  g_Audio.PlayQueueTable[size_t(queueId - kAudioQueueBase)] = nullptr;
  return true;
}

void Audio_FreeRuntimeSounds() {
  // Queues go before buffer sounds because freeing a queue also frees its chunks, which are
  // entries of BufferSoundTable. The next loop then handles those that remain.
  for (size_t i = 0; i < g_Audio.PlayQueueTable.size(); ++i)
    if (g_Audio.PlayQueueTable[i]) Audio_FreePlayQueue(kAudioQueueBase + int32_t(i));
  for (size_t i = 0; i < g_Audio.BufferSoundTable.size(); ++i)
    if (g_Audio.BufferSoundTable[i]) Audio_FreeBufferSound(kAudioBufferSoundBase + int32_t(i));
  for (AudioAsset*& a : g_Audio.StreamTable) {
    AudioAsset_Free(a);
    a = nullptr;
  }
  for (size_t i = 0; i < RecorderTable.size(); ++i)
    if (RecorderTable[i]) Audio_StopRecording(int32_t(i));
  // Ids are a base plus a table index, so numbering starts from the base again after these tables
  // are cleared.
  g_Audio.BufferSoundTable.clear();
  g_Audio.PlayQueueTable.clear();
  g_Audio.StreamTable.clear();
  RecorderTable.clear();
}

// ---- Recording ----

int32_t Audio_GetRecorderCount() {
  // The list is rebuilt from nothing, so a device number obtained earlier may now stand for
  // another device.
  RecordingDeviceList.clear();
  const char* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  // ALC returns the names as zero-terminated strings in a row, ended by an empty one: "A", "B", ""
  // gives two entries. The + 1 steps over each terminator.
  while (names && *names) {
    RecordingDeviceList.emplace_back(names);
    names += std::strlen(names) + 1;
  }
  return int32_t(RecordingDeviceList.size());
}

int32_t Audio_GetRecorderInfo(int32_t n) {
  const int32_t count = int32_t(RecordingDeviceList.size());
  if (n < 0 || n > count) {
    DebugConsole->Output("audio_get_recorder_info: device %d not available\n", n);
    return -1;
  }
  // The n == count test must stay first, as it keeps the index after it in range. With two
  // devices, n = 2 ends here and n = 3 was already refused above.
  if (n == count || RecordingDeviceList[size_t(n)].empty()) {
    DebugConsole->Output("audio_get_recorder_info: device %d no longer attached\n", n);
    return -1;
  }
  // Every device is described by the same constants that Audio_StartRecording opens it with;
  // channels 0 is the mono layout.
  const DSMapPair pairs[] = {{"name", 0, RecordingDeviceList[size_t(n)].c_str()},
                             {"index", double(n), nullptr},
                             {"data_format", double(kBufferS16), nullptr},
                             {"sample_rate", double(kRecordRate), nullptr},
                             {"channels", 0, nullptr}};
  return DsMap_CreateFromPairs(5, pairs);
}

int32_t Audio_StartRecording(int32_t n) {
  const int32_t count = int32_t(RecordingDeviceList.size());
  if (n < 0 || n > count) {
    DebugConsole->Output("audio_start_recording: device %d out of range\n", n);
    return -1;
  }
  if (n == count || RecordingDeviceList[size_t(n)].empty()) {
    DebugConsole->Output("audio_start_recording: device %d not available\n", n);
    return -1;
  }
  const std::string& name = RecordingDeviceList[size_t(n)];
  for (size_t i = 0; i < RecorderTable.size(); ++i) {
    AudioRecorder* r = RecorderTable[i];
    // Recorders are matched by name because the device list may have been rebuilt since, leaving a
    // running device under another number.
    if (!r || r->name != name) continue;
    if (r->recording) {
      DebugConsole->Output("audio_start_recording: device %d already recording\n", n);
      return -1;
    }
    alcCaptureStart(r->device);
    Audio_CheckError("alcCaptureStart");
    r->recording = true;
    return int32_t(i);
  }
  size_t slot = RecorderTable.size();
  for (size_t i = 0; i < RecorderTable.size(); ++i)
    if (!RecorderTable[i]) {
      slot = i;
      break;
    }
  // If opening the device fails, this new slot simply stays null; the other loops skip it and the
  // next start reuses it.
  if (slot == RecorderTable.size()) RecorderTable.push_back(nullptr);
  // The unique_ptr frees the record on the early return when the device can't be opened. Ownership
  // passes to the table only after that.
  auto recorder = std::make_unique<AudioRecorder>();
  // The last argument counts sample frames: 2 * 16000 = 32000, which holds two seconds of sound
  // between deliveries.
  recorder->device = alcCaptureOpenDevice(name.c_str(), kRecordRate, AL_FORMAT_MONO16, 2 * kRecordRate);
  Audio_CheckError("alcCaptureOpenDevice");
  if (!recorder->device) {
    DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
    return -1;
  }
  AudioRecorder* r = recorder.release();
  RecorderTable[slot] = r;
  r->name = name;
  alcCaptureStart(r->device);
  r->recording = true;
  // The result is the slot the recorder is found in.
  const auto found = std::find(RecorderTable.begin(), RecorderTable.end(), r);
  if (found == RecorderTable.end()) {
    DebugConsole->Output("audio_start_recording: error finding recording device\n");
    return -1;
  }
  return int32_t(found - RecorderTable.begin());
}

// Nothing is delivered here, so samples captured since the last Audio_DeliverRecordings are
// dropped with the device.
int32_t Audio_StopRecording(int32_t index) {
  AudioRecorder* r = index >= 0 && size_t(index) < RecorderTable.size() ? RecorderTable[size_t(index)] : nullptr;
  if (!r || !r->recording) {
    DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", index);
    return -1;
  }
  alcCaptureStop(r->device);
  alcCaptureCloseDevice(r->device);
  delete r;
  RecorderTable[size_t(index)] = nullptr;
  return 0;
}

void Audio_DeliverRecordings() {
  for (size_t i = 0; i < RecorderTable.size(); ++i) {
    AudioRecorder* r = RecorderTable[i];
    if (!r || !r->recording) continue;
    // If the query leaves this untouched, -1 fails the threshold test and the recorder is skipped.
    int32_t waiting = -1;
    alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    // Waits for more than a tenth of a second: at 16000 Hz, 1600 samples are not enough and 1601
    // are. This limits the number of events.
    if (!(double(waiting) / double(r->rate) > 0.1)) continue;
    // Every waiting sample goes to the scripts, in a fast buffer the device captures into.
    const int32_t bytes = 2 * waiting;
    const int32_t buffer = Buffer_Create(bytes, 3, 0);
    IBuffer* b = Buffer_Get(buffer);
    // The capture call writes as many samples as it is told to, with no knowledge of the buffer's
    // size, so the room is checked first. The samples stay in the device for a later try.
    if (!b || b->Size() < bytes) {
      if (b) Buffer_Free(buffer);
      continue;
    }
    alcCaptureSamples(r->device, reinterpret_cast<int16_t*>(b->Data()), waiting);
    // The channel_index is the recorder's slot, the same number that Audio_StartRecording
    // returned, so scripts can tell several recorders apart.
    const DSMapPair pairs[] = {{"buffer_id", double(buffer), nullptr},
                               {"channel_index", double(i), nullptr},
                               {"data_len", double(bytes), nullptr}};
    // The event's buffer is the script's to read while the event runs, and is freed after it.
    CreateAsyncEventWithDSMapAndBuffer(DsMap_CreateFromPairs(3, pairs), buffer, ev_async_audio_recording);
  }
}
