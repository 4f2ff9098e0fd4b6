// The plainest program that keeps a window up the way the game does: SDL2 with an OpenGL 2.1
// context of the same attributes, a window (the second and third arguments, 1280 x 720 when they
// are missing) cleared and swapped at a fixed rate (the first argument, frames per second),
// sleeping until each frame's time. The idle benchmark
// measures the game against it.
#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>

#include <cstdlib>

#include "Shell_GLAttributes.h"

int main(int argc, char** argv) {
  const long rate = argc > 1 ? std::atol(argv[1]) : 60;
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280, height = argc > 3 ? std::atoi(argv[3]) : 720;
  if (rate <= 0 || width <= 0 || height <= 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  Shell_GL_SetContextAttributes();
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  SDL_GL_SetSwapInterval(0);
  const long period = 1000000000L / rate;
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    glClearColor(28 / 255.0f, 1 / 255.0f, 53 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    next.tv_nsec += period;
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    // A frame time already past (the program was held up) starts the count again from now rather
    // than racing to catch up, as the game's frame timer does.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > next.tv_sec || (now.tv_sec == next.tv_sec && now.tv_nsec > next.tv_nsec)) next = now;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
