// The splash settings that the splash builtins keep (this platform shows no splash screens) and
// the drawing of the highscore table.
#pragma once
#include <cstdint>
#include <string>

struct SplashSettings {
  std::string caption;
  bool fullScreen = false, border = true, adapt = true, top = true, mainWindow = true, cursor = true;
  bool interrupt = true, stopKey = true, stopMouse = true;
  int32_t width = 640, height = 480;
  int32_t colour = 0;
  double scale = 0;
};
extern SplashSettings g_Splash;

// Shows a video with the splash settings. This platform shows none and succeeds: true.
bool Splash_ShowVideo(const char* file, bool loop);
// An image or a text splash from a file, shown for a delay. This platform shows none and succeeds:
// true.
bool Splash_ShowImage(const char* file, int32_t delay);
bool Splash_ShowText(const char* file, int32_t delay);
// splash_show_video, show_video and action_show_video: the video, the report "Video file not found
// (or name too long)." only when it fails, then the input is cleared.
void Splash_ShowVideoOrReport(const char* file, bool loop);

// draw_highscore: the ten names at x1 and their scores ending at x2, (y2 - y1) / 10 apart, in the
// current font, colour and alignment.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
