// Shows the screen of the handheld named by HALCYON_DEVICE in a window, twice
// its size, redrawn whenever a window of the handheld changes (between
// changes it sleeps); the mouse's left button is the stylus and the keyboard
// gives the handheld's keys.
//   hdk-display [--scale N] [--title TEXT]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KeyMap.h"
#include "ScreenWatch.h"
#include "hdk/Compositor.h"
#include "hdk/HandheldScreen.h"
#include "hdk/Input.h"

namespace {

// Changes on the screen are shown at most once a frame.
constexpr Uint32 kFrameMs = 30;

// The screen of the environment shown (a handheld's, or a desktop's).
int kWidth = hdk::Compositor::kWidth;
int kHeight = hdk::Compositor::kHeight;

POINT penAt(int x, int y) {
  return POINT{std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)};
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 2;
  const char* title = "Handheld";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0) scale = std::clamp(std::atoi(argv[++i]), 1, 4);
    else if (std::strcmp(argv[i], "--title") == 0) title = argv[++i];
  }
  kWidth = hdk::Compositor::width();
  kHeight = hdk::Compositor::height();
  // A desktop's screen is large already.
  if (kWidth > hdk::Compositor::kWidth) scale = 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "hdk-display: no display (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth * scale,
                                        kHeight * scale, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                      kWidth, kHeight)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "hdk-display: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // Mouse positions arrive in the handheld's pixels.
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);

  // Shows the screen when it changed since it was last shown; `again` shows
  // the last picture anew (the desktop uncovered the window).
  uint64_t shown = 0;
  bool first = true;
  auto show = [&](bool again) {
    const uint64_t stamp = hdk::HandheldScreen::changeStamp();
    if (first || stamp != shown) {
      std::vector<uint32_t> screen = hdk::HandheldScreen::compose();
      SDL_UpdateTexture(texture, nullptr, screen.data(), kWidth * 4);
    } else if (!again) {
      return;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    shown = stamp;
    first = false;
  };
  show(false);

  // The window sleeps until a person acts or the screen changes: the watch
  // wakes it with an event of its own.
  const Uint32 screenChanged = SDL_RegisterEvents(1);
  hdk::display::ScreenWatch watch(
      [screenChanged] {
        SDL_Event event{};
        event.type = screenChanged;
        SDL_PushEvent(&event);
      },
      std::chrono::milliseconds(kFrameMs));

  bool penDown = false;
  for (bool running = true; running;) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    bool changed = false;
    bool uncovered = false;
    do {
      if (event.type == screenChanged) {
        changed = true;
        continue;
      }
      switch (event.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          uncovered = uncovered || event.window.event == SDL_WINDOWEVENT_EXPOSED;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) {
            penDown = true;
            hdk::input::pen(hdk::input::Pen::Down, penAt(event.button.x, event.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          if (penDown) hdk::input::pen(hdk::input::Pen::Move, penAt(event.motion.x, event.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT && penDown) {
            penDown = false;
            hdk::input::pen(hdk::input::Pen::Up, penAt(event.button.x, event.button.y));
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (auto key = hdk::display::virtualKeyOf(event.key.keysym.sym)) {
            hdk::input::key(*key, event.type == SDL_KEYDOWN);
          }
          break;
        default:
          break;
      }
    } while (SDL_PollEvent(&event));
    if (changed || uncovered) show(uncovered);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
