/*
 * Reads the windowed game's command line into AppOptions and holds its help text. ParseOptions
 * walks the arguments once, left to right, storing each option as it is recognised, and returns an
 * empty string or a message for the first problem. Rules about combinations come after the loop,
 * so they hold in whatever order the options were typed. Both number helpers accept a text only
 * when all of it is the number, and write their result only on success.
 */
#include "apps/matchday/AppOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

namespace matchday {
namespace {

bool ParseSeconds(std::string_view s, double& out) {
  if (s.empty()) return false;
  // strtod needs a terminated string, which a view such as the part before the colon in
  // SECONDS:FILE is not, so the text is copied.
  std::string str(s);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would look like a failure.
  errno = 0;
  double v = std::strtod(str.c_str(), &end);
  if (errno != 0 || end != str.c_str() + str.size() || !std::isfinite(v) || v < 0.0) return false;
  out = v;
  return true;
}

// long long: a long has 32 bits on some targets (WebAssembly, 32-bit ARM), too few for a seed.
bool ParseInt(std::string_view s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  std::string str(s);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(str.c_str(), &end, 10);
  // The bounds are inclusive. On overflow strtoll returns the nearest limit and sets errno, so
  // errno has to be checked as well as the range. The end pointer refuses trailing text such as
  // "12x".
  if (errno != 0 || end != str.c_str() + str.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Written by hand, separately from the parser: a new option needs its text here and a branch in
// ParseOptions. The ranges and defaults quoted here must be kept in step as well.
const char* Usage() {
  return "usage: matchday [--autoplay | --autoplay-tournament] [--quit-after SECONDS]\n"
         "                [--screenshot-at SECONDS:FILE]...\n"
         "                [--window WxH] [--fullscreen] [--seed N] [--stats] [--teams H,A]\n"
         "                [--trace] [--half-seconds N] [--shoot-out] [--virtual-pad]\n"
         "                [--record FILE | --replay FILE] [--monkey] [--verbose]\n"
         "  --autoplay             play a quick match through the menus by synthetic input\n"
         "  --autoplay-tournament  the same through the tournament menus: CONTINUE a saved\n"
         "                         tournament up to its next line-up, or start one with the\n"
         "                         home team of --teams and play its next match\n"
         "  --quit-after SECONDS   close the game after this many seconds of play\n"
         "  --screenshot-at S:FILE save the frame shown at S seconds of play as a PNG (repeatable)\n"
         "                         (seconds of play follow the clock; a stalled frame counts 0.1 s)\n"
         "  --window WxH           window size in pixels (default 1280x720)\n"
         "  --fullscreen           start fullscreen (F11 or Alt+Enter toggles)\n"
         "  --seed N               seed of the game's random draws\n"
         "  --stats                print frame rate, frame times and start-up time at exit\n"
         "  --teams H,A            team ids (0-31) of the home and away side for --autoplay\n"
         "                         (--autoplay-tournament: H is the tournament team)\n"
         "  --trace                print interface events and match state changes (for tests)\n"
         "  --half-seconds N       every half lasts N match seconds (1-2700; for tests)\n"
         "  --shoot-out            every match is level when its second half runs out and goes\n"
         "                         to the penalty shoot-out (for tests)\n"
         "  --virtual-pad          with --autoplay: plug in a virtual game controller and drive\n"
         "                         a menu step and play with it, then unplug it\n"
         "  --record FILE          record the session (seed, build, every input event and each\n"
         "                         frame's state hash) to FILE; without it the last session is\n"
         "                         kept as last-session.record in the data folder\n"
         "  --replay FILE          play a recorded session back in the window, checking every\n"
         "                         frame's state hash (exit 1 at a difference)\n"
         "  --monkey               with --autoplay: random key presses during play (for tests)\n"
         "  --verbose              diagnostic lines on the terminal too; they always go to\n"
         "                         matchday.log in the data folder (warnings and errors\n"
         "                         reach the terminal either way)\n";
}

std::string ParseOptions(int argc, const char* const* argv, AppOptions& o) {
  std::set<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument whatever it looks like and advances the loop's own i, so that the
    // argument is not read again as an option. In --quit-after --stats the value is "--stats",
    // which then fails as a number.
    auto value = [&](std::string_view& v) -> bool {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string flag(a);
    // insert reports false in second when the flag is already in the set. --screenshot-at is
    // exempt because each use adds another entry to the list.
    if (flag != "--screenshot-at" && !seen.insert(flag).second) return flag + " given twice";
    std::string_view v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-tournament") {
      o.autoplayTournament = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--quit-after") {
      if (!value(v)) return "--quit-after needs a number of seconds";
      if (!ParseSeconds(v, o.quitAfter)) return "--quit-after: \"" + std::string(v) + "\" is not a number of seconds >= 0";
    } else if (a == "--screenshot-at") {
      if (!value(v)) return "--screenshot-at needs SECONDS:FILE";
      auto colon = v.find(':');
      Screenshot s;
      // Splits at the first colon, so the file name may hold more: 2.5:C:/a.png is C:/a.png at 2.5
      // seconds. The npos test has to come first, since the later tests use the position. A
      // missing file name is refused.
      if (colon == std::string_view::npos || !ParseSeconds(v.substr(0, colon), s.at) || colon + 1 >= v.size())
        return "--screenshot-at: \"" + std::string(v) + "\" is not SECONDS:FILE";
      s.file = std::string(v.substr(colon + 1));
      o.screenshots.push_back(s);
    } else if (a == "--window") {
      if (!value(v)) return "--window needs WxH";
      auto x = v.find('x');
      long long w = 0, h = 0;
      // Both sides must parse before either is stored, so a bad height does not leave a new width
      // behind. "1280x" fails because ParseInt refuses an empty text.
      if (x == std::string_view::npos || !ParseInt(v.substr(0, x), 160, 16384, w) || !ParseInt(v.substr(x + 1), 120, 16384, h))
        return "--window: \"" + std::string(v) + "\" is not WxH (160x120 to 16384x16384)";
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--seed") {
      if (!value(v)) return "--seed needs a number";
      // The upper bound does not fit a signed 32-bit integer, so the value is parsed as long long
      // and narrowed after the range check.
      long long s = 0;
      if (!ParseInt(v, 0, 4294967295L, s)) return "--seed: \"" + std::string(v) + "\" is not a whole number from 0 to 4294967295";
      o.seed = static_cast<unsigned>(s);
      o.seedGiven = true;
    } else if (a == "--teams") {
      if (!value(v)) return "--teams needs H,A";
      auto comma = v.find(',');
      long long h = 0, w = 0;
      // Here w is the away team's id. Equal ids are refused, so --teams 3,3 is an error.
      if (comma == std::string_view::npos || !ParseInt(v.substr(0, comma), 0, 31, h) || !ParseInt(v.substr(comma + 1), 0, 31, w) || h == w)
        return "--teams: \"" + std::string(v) + "\" is not two different team ids from 0 to 31";
      o.homeTeam = static_cast<int>(h);
      o.awayTeam = static_cast<int>(w);
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--shoot-out") {
      o.shootOut = true;
    } else if (a == "--virtual-pad") {
      o.virtualPad = true;
    } else if (a == "--record" || a == "--replay") {
      // The call to value comes first because it fills v; the second test refuses an empty
      // argument, since an empty file name means below that the option was not given.
      if (!value(v) || v.empty()) return flag + " needs a file";
      (a == "--record" ? o.recordFile : o.replayFile) = std::string(v);
    } else if (a == "--monkey") {
      o.monkey = true;
    } else if (a == "--half-seconds") {
      if (!value(v)) return "--half-seconds needs a number of match seconds";
      long long n = 0;
      // The minimum of 1 lets the replay check below read halfSeconds > 0 as given.
      if (!ParseInt(v, 1, 2700, n)) return "--half-seconds: \"" + std::string(v) + "\" is not a whole number from 1 to 2700";
      o.halfSeconds = static_cast<int>(n);
    } else {
      return "unknown option " + flag;
    }
  }
  if (o.autoplay && o.autoplayTournament) return "--autoplay and --autoplay-tournament: choose one";
  if (o.virtualPad && !o.autoplay) return "--virtual-pad needs --autoplay (the autoplay drives the pad)";
  if (o.monkey && !o.autoplay) return "--monkey needs --autoplay (the autoplay walks the menus)";
  if (!o.replayFile.empty() && !o.recordFile.empty()) return "--record and --replay: a replay is not recorded again";
  // A home team of 0 or more and a positive half length count as given, so their defaults must lie
  // outside those ranges. --virtual-pad and --monkey need no mention: without --autoplay they were
  // refused above, and with it they are refused here.
  if (!o.replayFile.empty() &&
      (o.autoplay || o.seedGiven || o.homeTeam >= 0 || o.halfSeconds > 0 || o.shootOut))
    return "--replay plays the record as it was made; it takes no --autoplay, --seed, --teams, --half-seconds "
           "or --shoot-out";
  return {};
}

}  // namespace matchday
