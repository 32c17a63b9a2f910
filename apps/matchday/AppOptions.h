// The command line of the windowed game. Parsing never exits: it returns what is wrong
// so main can print it with the usage and exit 2.
#pragma once
#include <string>
#include <vector>

namespace matchday {

struct Screenshot {
  double at = 0.0;  // seconds of play: frame times summed, each capped as the scene caps it
  std::string file;
  bool done = false;
};

struct AppOptions {
  bool autoplay = false;
  bool autoplayTournament = false;   // --autoplay-tournament: the tournament through its menus
  double quitAfter = -1.0;  // seconds of play, as Screenshot::at; < 0: run until the window closes
  std::vector<Screenshot> screenshots;
  int width = 1280, height = 720;
  bool seedGiven = false;
  unsigned seed = 0;
  bool stats = false;
  bool fullscreen = false;
  bool help = false;
  int homeTeam = -1, awayTeam = -1;  // --teams H,A: team ids; -1 keeps the game's choice
  bool verbose = false;              // --verbose: diagnostic lines on the terminal too
  bool trace = false;                // --trace: interface and match changes on stdout
  int halfSeconds = 0;               // --half-seconds N: halves of N match seconds; 0: full
  bool shootOut = false;             // --shoot-out: level at full time, then penalties
  bool virtualPad = false;           // --virtual-pad: autoplay drives a virtual game controller
  std::string recordFile;            // --record FILE: the session's record (default: last-session.record)
  std::string replayFile;            // --replay FILE: a recorded session played back
  bool monkey = false;               // --monkey: random key presses in play, with --autoplay
};

// Empty string when the arguments are fine, else a one-line message naming the flag.
std::string ParseOptions(int argc, const char* const* argv, AppOptions& out);
const char* Usage();

}  // namespace matchday
