// Runs the game's frame function until it returns false. On the desktop a plain loop; in
// a web page the browser's animation frame calls it (the page must never block), and the
// call does not return. Owned by the app's main.
#pragma once
#include <functional>

namespace engine {

// `frame` returns whether to go on. On the web the caller's locals stay alive (the page
// never unwinds main), and what follows the call in main never runs.
void RunFrames(std::function<bool()> frame);

// Performance-counter tick at which the host's current frame began (web pages; 0 on the
// desktop, whose frames start where the pacer's wait ends).
unsigned long long HostFrameStartedAt();

// True where the page's animation frame already paces the frames (no pacer wait).
constexpr bool kFramesPacedByHost =
#if defined(__EMSCRIPTEN__)
    true;
#else
    false;
#endif

}  // namespace engine
