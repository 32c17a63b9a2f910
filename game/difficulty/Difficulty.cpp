/*
 * Holds the three rule sets and the current level that picks one of them. Reload takes the level
 * from the settings store and Set writes it there; Rules looks the level up at each call, so a
 * change applies from the next call on. Name and Parse translate between a level and its text.
 */
#include "game/difficulty/Difficulty.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace game {

namespace {

DifficultyRules MakeNormal() {
  DifficultyRules r;
  r.fairShootOut = true;
  r.teamRatings = true;
  r.smartComputer = true;
  r.variedKickOffs = true;
  r.computerSprint = 0.f;
  r.shotRange = 50.f;
  r.passPressure = 3.5f;
  r.clearToTouch = 1.f;
  r.clearRange = 52.f;
  r.clearPressure = 8.f;
  r.tipsWide = true;
  r.blockChance = 0.8f;
  r.interceptChance = 0.8f;
  r.crossRange = 34.f;
  r.longBallChance = 0.3f;
  r.throughBallChance = 0.2f;
  r.attackWidth = 1.f;
  r.pokedLoose = 0.9f;
  r.pokeRange = 45.f;
  r.deflectsBehind = true;
  r.finalThirdSprint = 0.15f;
  r.clockPace = 1.5f;
  return r;
}

// Starts from Normal, so a value changed there also reaches Hard unless it is set again here:
// shotRange stays 50, while passPressure goes from 3.5 to 4.5.
DifficultyRules MakeHard() {
  DifficultyRules r = MakeNormal();
  r.readsHabits = true;
  r.computerSprint = 0.05f;
  r.passPressure = 4.5f;
  r.clearPressure = 10.f;
  r.pokeRange = 52.f;
  r.throughBallChance = 0.6f;
  r.longBallChance = 0.5f;
  r.attackWidth = 1.2f;
  r.habitWeight = 0.4f;
  r.ratingStretch = 1.6f;
  return r;
}

const DifficultyRules kClassic{};
const DifficultyRules kNormal = MakeNormal();
const DifficultyRules kHard = MakeHard();

// The bounds are the enum's first and last values; a new level also needs a case in RulesFor and
// Name and a place in Parse's list.
bool InRange(int32_t v) { return v >= 0 && v <= 2; }

}  // namespace

const DifficultyRules& Difficulty::RulesFor(DifficultyLevel level) {
  switch (level) {
    case DifficultyLevel::Classic: return kClassic;
    case DifficultyLevel::Normal: return kNormal;
    case DifficultyLevel::Hard: return kHard;
  }
  return kClassic;
}

DifficultyLevel Difficulty::Reload() {
  const int32_t stored = engine::SettingsStore::Instance().GetInt(kSettingsKey);
  if (!InRange(stored)) {
    engine::Log::Write("difficulty: stored level " + std::to_string(stored) + " is not 0, 1 or 2; playing Classic");
    // Only the level in memory falls back: a stored 5 is not rewritten here.
    current_ = DifficultyLevel::Classic;
  } else {
    current_ = static_cast<DifficultyLevel>(stored);
  }
  return current_;
}

bool Difficulty::Set(int32_t level) {
  if (!InRange(level)) {
    engine::Log::Write("difficulty: level " + std::to_string(level) + " is not 0, 1 or 2; unchanged");
    return false;
  }
  engine::SettingsStore::Instance().SetInt(kSettingsKey, level);
  current_ = static_cast<DifficultyLevel>(level);
  return true;
}

std::string_view Difficulty::Name(DifficultyLevel level) {
  switch (level) {
    case DifficultyLevel::Classic: return "classic";
    case DifficultyLevel::Normal: return "normal";
    case DifficultyLevel::Hard: return "hard";
  }
  return "classic";
}

// Matches whole names exactly, so "Hard" with a capital is refused; out is written only on
// success.
bool Difficulty::Parse(std::string_view text, DifficultyLevel& out) {
  for (DifficultyLevel l : {DifficultyLevel::Classic, DifficultyLevel::Normal, DifficultyLevel::Hard})
    if (text == Name(l)) {
      out = l;
      return true;
    }
  return false;
}

}  // namespace game
