// Positional sound: emitters that voices are started on and follow, the one listener with its
// master gain, and the falloff model that selects the device's distance model.
#include <cmath>

#include "platform/Platform_Console.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "support/Support_Data_Structures_Tables.h"

using namespace kxal;

namespace {

// The record of an emitter id; null for an id out of range, an empty slot or the old system.
AudioEmitter* Emitter(int32_t e) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. Whether
  // the emitter is in use is not tested here; Audio_EmitterExists does that.
  if (!g_Audio.newAudio || e < 0 || size_t(e) >= g_Audio.EmitterTable.size()) return nullptr;
  return g_Audio.EmitterTable[size_t(e)].get();
}

bool Usable(double v) { return v >= 0.0; }  // false for negatives and NaN

}  // namespace

int32_t Audio_CreateEmitter() {
  if (!g_Audio.newAudio) return -1;
  std::vector<std::unique_ptr<AudioEmitter>>& t = g_Audio.EmitterTable;
  // The search takes the first slot that is empty or not in use, so the id of a freed emitter can
  // come back for a new one.
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i]) {
      t[i] = std::make_unique<AudioEmitter>();
      t[i]->listenerMask = g_Audio.defaultListenerMask;
    }
    if (!t[i]->inUse) {
      t[i]->inUse = true;
      return int32_t(i);
    }
  }
  const size_t index = t.size();
  // Grows by eight slots but fills only the first. With an empty table, the first call returns 0
  // and leaves slots 1 to 7 null; the next call finds slot 1 in the loop above and makes its
  // record there.
  t.resize(index + 8);
  t[index] = std::make_unique<AudioEmitter>();
  t[index]->listenerMask = g_Audio.defaultListenerMask;
  t[index]->inUse = true;
  return int32_t(index);
}

// Stops the emitter's sounds and marks the record as unused without deleting it, so the record
// stays in the table for Audio_CreateEmitter to hand out again.
void Audio_FreeEmitter(int32_t emitter) {
  AudioEmitter* e = Emitter(emitter);
  if (!e) return;
  for (AudioVoice* v : e->voices)
    if (v && v->active && v->deferredStop == 0 && v->slot >= 0) Audio_StopSound(v->id);
  e->inUse = false;
}

bool Audio_EmitterExists(int32_t emitter) {
  if (g_Audio.noAudio || emitter < 0 || size_t(emitter) >= g_Audio.EmitterTable.size()) return false;
  const AudioEmitter* e = g_Audio.EmitterTable[size_t(emitter)].get();
  // A record outlives its emitter, so a non-null pointer is not enough and inUse decides.
  return e && e->inUse;
}

void Audio_SetEmitterPosition(int32_t emitter, double x, double y, double z) {
  // Only the record changes here, and the same holds for velocity. Falloff and pitch differ: their
  // setters also write to the sources of the emitter's voices.
  if (AudioEmitter* e = Emitter(emitter)) {
    e->x = float(x);
    e->y = float(y);
    e->z = float(z);
  }
}

void Audio_SetEmitterVelocity(int32_t emitter, double x, double y, double z) {
  if (AudioEmitter* e = Emitter(emitter)) {
    e->vx = float(x);
    e->vy = float(y);
    e->vz = float(z);
  }
}

void Audio_GetEmitterPosition(int32_t emitter, float out[3]) {
  const AudioEmitter* e = Emitter(emitter);
  // A missing emitter gives zeros, so all three values are set on every path.
  out[0] = e ? e->x : 0.0f;
  out[1] = e ? e->y : 0.0f;
  out[2] = e ? e->z : 0.0f;
}

void Audio_GetEmitterVelocity(int32_t emitter, float out[3]) {
  const AudioEmitter* e = Emitter(emitter);
  out[0] = e ? e->vx : 0.0f;
  out[1] = e ? e->vy : 0.0f;
  out[2] = e ? e->vz : 0.0f;
}

// Stores the three values, then writes them to the voices already sounding on this emitter so that
// they change at once.
void Audio_SetEmitterFalloff(int32_t emitter, double reference, double maximum, double factor) {
  AudioEmitter* e = Emitter(emitter);
  if (!e) return;
  e->referenceDistance = float(reference);
  e->maxDistance = float(maximum);
  e->factor = float(factor);
  for (AudioVoice* v : e->voices) {
    if (!v || !v->active) continue;
    const int32_t state = AudioVoice_SourceState(v);
    // Streamed voices are updated in any source state; the others only while their source is
    // playing or paused.
    if (!v->streamKind && state != AL_PLAYING && state != AL_PAUSED) continue;
    const uint32_t s = AudioVoice_Source(v);
    alSourcef(s, AL_MAX_DISTANCE, e->maxDistance);
    alSourcef(s, AL_REFERENCE_DISTANCE, e->referenceDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, e->factor);
    // One check covers the three calls above, so the message doesn't tell which of them failed.
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
  }
}

void Audio_SetEmitterGain(int32_t emitter, double gain) {
  AudioEmitter* e = Emitter(emitter);
  // A negative or NaN gain is ignored and the old value stays. Audio_SetMasterGain treats the same
  // input differently and stores 0.
  if (e && Usable(gain) && !g_Audio.noAudio) e->gain = float(gain);
}

float Audio_GetEmitterGain(int32_t emitter) {
  const AudioEmitter* e = Emitter(emitter);
  return e ? e->gain : 0.0f;
}

void Audio_SetEmitterPitch(int32_t emitter, double pitch) {
  AudioEmitter* e = Emitter(emitter);
  if (!e || !Usable(pitch) || g_Audio.noAudio) return;
  e->pitch = float(pitch);
  for (AudioVoice* v : e->voices) {
    if (!v || !v->active || v->deferredStop != 0 || v->slot < 0) continue;
    // The source gets the product of the emitter's and the sound's pitch: 1.5 on the emitter and
    // 0.8 on the sound give 1.2. Writing the emitter's value alone would lose the sound's own
    // pitch.
    if (const AudioAsset* a = Audio_GetAsset(v->sound)) alSourcef(AudioVoice_Source(v), AL_PITCH, e->pitch * a->pitch);
  }
}

float Audio_GetEmitterPitch(int32_t emitter) {
  const AudioEmitter* e = Emitter(emitter);
  // The fallback is 1, the neutral pitch, whereas a missing emitter's gain reads as 0.
  return e ? e->pitch : 1.0f;
}

void Audio_SetEmitterListenerMask(int32_t emitter, uint32_t mask) {
  if (AudioEmitter* e = Emitter(emitter)) e->listenerMask = mask;
}

uint32_t Audio_GetEmitterListenerMask(int32_t emitter) {
  const AudioEmitter* e = g_Audio.noAudio ? nullptr : Emitter(emitter);
  // A missing emitter reports mask 1, the same value that Audio_GetListenerInfo gives for the
  // listener.
  return e ? e->listenerMask : 1;
}

// ---- Listener ----

void AudioListener::Apply() const {
  // Without a current context there is no listener to write to, and the stored values simply wait
  // for a later call.
  if (!alcGetCurrentContext()) return;
  alListener3f(AL_POSITION, x, y, z);
  // Reading the error also clears it, so checking after each call keeps a position error from
  // being reported as a velocity or orientation one.
  if (int32_t e = alGetError()) DebugConsole->Output("Error setting listener position %d\n", e);
  alListener3f(AL_VELOCITY, vx, vy, vz);
  if (int32_t e = alGetError()) DebugConsole->Output("Error setting listener velocity %d\n", e);
  // OpenAL expects one array of six floats, the look direction first and the up vector after it.
  const float orientation[6] = {lookX, lookY, lookZ, upX, upY, upZ};
  alListenerfv(AL_ORIENTATION, orientation);
  if (int32_t e = alGetError()) DebugConsole->Output("Error setting listener orientation %d\n", e);
}

namespace {

// Index 0 is the only listener; any other index gives null, which the setters ignore and the
// getters answer with a default.
AudioListener* Listener(int32_t listener) { return listener == 0 ? g_Audio.listener.get() : nullptr; }

}  // namespace

void Audio_SetListenerPosition(int32_t listener, double x, double y, double z) {
  // The position, velocity and orientation setters only store values; AudioListener::Apply is what
  // sends them to the device.
  if (AudioListener* l = Listener(listener)) {
    l->x = float(x);
    l->y = float(y);
    l->z = float(z);
  }
}

void Audio_SetListenerVelocity(int32_t listener, double x, double y, double z) {
  if (AudioListener* l = Listener(listener)) {
    l->vx = float(x);
    l->vy = float(y);
    l->vz = float(z);
  }
}

void Audio_SetListenerOrientation(int32_t listener, double lookX, double lookY, double lookZ, double upX, double upY,
                                  double upZ) {
  if (AudioListener* l = Listener(listener)) {
    l->lookX = float(lookX);
    l->lookY = float(lookY);
    l->lookZ = float(lookZ);
    l->upX = float(upX);
    l->upY = float(upY);
    l->upZ = float(upZ);
  }
}

void Audio_SetMasterGain(int32_t listener, double gain) {
  AudioListener* l = Listener(listener);
  if (!l || !g_Audio.newAudio || g_Audio.noAudio) return;
  // The comparison is false for NaN as well as for negatives, so both become 0: -1 gives silence.
  l->gain = gain >= 0.0 ? float(gain) : 0.0f;
  // Sent at once, because Apply does not include the gain.
  alListenerf(AL_GAIN, l->gain);
}

float Audio_GetMasterGain(int32_t listener) {
  const AudioListener* l = Listener(listener);
  return l ? l->gain : 0.0f;
}

int32_t Audio_GetListenerData(int32_t listener) {
  const AudioListener* l = Listener(listener);
  if (!l) return -1;
  const DSMapPair pairs[] = {{"x", l->x, nullptr},
                             {"y", l->y, nullptr},
                             {"z", l->z, nullptr},
                             {"vx", l->vx, nullptr},
                             {"vy", l->vy, nullptr},
                             {"vz", l->vz, nullptr},
                             {"lookat_x", l->lookX, nullptr},
                             {"lookat_y", l->lookY, nullptr},
                             {"lookat_z", l->lookZ, nullptr},
                             {"up_x", l->upX, nullptr},
                             {"up_y", l->upY, nullptr},
                             {"up_z", l->upZ, nullptr}};
  // The count must match the number of pairs above, so a new field needs both changed.
  return DsMap_CreateFromPairs(12, pairs);
}

int32_t Audio_GetListenerInfo(int32_t listener) {
  if (listener != 0) return -1;
  // These values are fixed and don't depend on the listener's state.
  const DSMapPair pairs[] = {{"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
  return DsMap_CreateFromPairs(3, pairs);
}

int32_t Audio_GetListenerCount() { return 1; }

void Audio_SetFalloffModel(int32_t model) {
  if (g_Audio.noAudio) return;
  // The model number is the index into this table, so the order is part of what callers rely on: 0
  // turns falloff off and 4 selects the clamped linear model.
  static const int32_t kModels[7] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
  // The upper bound goes with the table's seven entries and has to change with them, as the index
  // is used right after. An unknown number leaves the current model in place.
  if (model < 0 || model > 6) {
    DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
    return;
  }
  // The distance model belongs to the whole context in OpenAL, so this affects all sources and not
  // just those on emitters.
  alDistanceModel(kModels[model]);
}
