// SDL2 audio behind the device layer's platform table: the output device asks for 32-bit float
// frames at the device's rate and pulls them from the mixer on SDL's audio thread; the capture
// device delivers 16-bit mono samples at the device's rate.
#include "Shell_Audio.h"

#include <SDL.h>

#include "platform/Platform_Console.h"
#include "sound/Sound_AL.h"

namespace {

SDL_AudioDeviceID g_output = 0;
SDL_AudioDeviceID g_capture = 0;
kxal::RenderFn g_render = nullptr;
void* g_renderUser = nullptr;
kxal::DeliverFn g_deliver = nullptr;
void* g_deliverUser = nullptr;
bool g_subsystem = false;

bool StartSubsystem() {
  if (g_subsystem) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugConsole->Output("Error: audio start-up failed: %s\n", SDL_GetError());
    return false;
  }
  g_subsystem = true;
  return true;
}

// SDL hands over an uninitialised block: silence first, so that a block the mixer leaves alone
// (no context yet) plays nothing.
void OutputCallback(void*, Uint8* stream, int length) {
  SDL_memset(stream, 0, size_t(length));
  const int frames = length / int(sizeof(float) * 2);
  if (g_render && frames > 0) g_render(g_renderUser, reinterpret_cast<float*>(stream), frames);
}

void CaptureCallback(void*, Uint8* stream, int length) {
  if (g_deliver) g_deliver(g_deliverUser, reinterpret_cast<const int16_t*>(stream), length / 2);
}

// The output always runs as interleaved float stereo: SDL converts to whatever the hardware has,
// so the mixer never meets a layout it has no functions for.
bool OpenOutput(kxal::RenderFn render, void* user, int32_t, int32_t* rate, int32_t* channels) {
  if (g_output || !StartSubsystem()) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = OutputCallback;
  g_render = render;
  g_renderUser = user;
  g_output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!g_output) {
    DebugConsole->Output("Error: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
    g_render = nullptr;
    return false;
  }
  *rate = have.freq;
  *channels = have.channels;
  return true;
}

void CloseOutput() {
  if (g_output) SDL_CloseAudioDevice(g_output);  // waits for a callback that is running
  g_output = 0;
  g_render = nullptr;
}

void StartOutput() {
  if (g_output) SDL_PauseAudioDevice(g_output, 0);
}
void StopOutput() {
  if (g_output) SDL_PauseAudioDevice(g_output, 1);
}

bool OpenCapture(kxal::DeliverFn deliver, void* user, int32_t* rate) {
  if (g_capture || !StartSubsystem()) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = CaptureCallback;
  g_deliver = deliver;
  g_deliverUser = user;
  g_capture = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!g_capture) {
    g_deliver = nullptr;
    return false;
  }
  *rate = have.freq;
  return true;
}

void CloseCapture() {
  if (g_capture) SDL_CloseAudioDevice(g_capture);
  g_capture = 0;
  g_deliver = nullptr;
}

void StartCapture() {
  if (g_capture) SDL_PauseAudioDevice(g_capture, 0);
}
void StopCapture() {
  if (g_capture) SDL_PauseAudioDevice(g_capture, 1);
}

const kxal::AudioBackend kBackend = {OpenOutput,  CloseOutput,  StartOutput,  StopOutput,
                                     OpenCapture, CloseCapture, StartCapture, StopCapture};

}  // namespace

void Shell_Audio_Install() { kxal::SetBackend(&kBackend); }

void Shell_Audio_Shutdown() {
  CloseOutput();
  CloseCapture();
  kxal::SetBackend(nullptr);
  if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_subsystem = false;
}
