// How hard the computer plays. Classic is the game's original rules, untouched; Normal and
// Hard make the computer a real opponent (a fair shoot-out, sprinting, shooting through a
// lane, passing to the freest team-mate, team ratings, varied kick-offs, challenges and
// blocks that send the ball out of play as in a real match, and halves with more live play
// in them). The level is the
// integer setting "Difficulty" (0 Classic, the default; 1 Normal; 2 Hard), read at every
// kick-off; the settings menu changes it through SetDifficulty. Owned by the match code.
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

enum class DifficultyLevel : int32_t { Classic = 0, Normal = 1, Hard = 2 };

// What a level changes. Classic has every switch off and every factor neutral.
struct DifficultyRules {
  bool fairShootOut = false;     // the computer picks its aim and dive without the user's choice
  bool readsHabits = false;      // ...and leans on what the user chose before
  bool teamRatings = false;      // speed, control, finishing and goalkeeping change play
  bool smartComputer = false;    // lanes for shots, the freest team-mate for passes
  bool variedKickOffs = false;   // kick-off places and receivers vary
  float computerSprint = 0.f;    // added to the computer's run factor when chasing or carrying
  float shotRange = 0.f;         // the computer shoots through an open lane from this near
  float passPressure = 0.f;      // an opponent this near makes the computer pass
  float habitWeight = 0.f;       // chance of acting on the user's habit in the shoot-out
  float clearToTouch = 0.f;      // chance that a pressed computer defender kicks it into touch
  float clearRange = 0.f;        // ...when he is this near his own goal
  float clearPressure = 0.f;     // ...and an opponent this near him
  bool tipsWide = false;         // a goalkeeper's parry goes wide of the goal, not back into play
  float blockChance = 0.f;       // a fast ball meeting an opponent's body is deflected (times his marking)
  float interceptChance = 0.f;   // ...or, slower than a shot, read and taken (times his marking)
  float crossRange = 0.f;        // wide in attack, the computer crosses into the box from this near
  float longBallChance = 0.f;    // an unpressed computer defender plays it long to a wing
  float attackWidth = 1.f;       // the computer's attacking places are spread this much wider
  float throughBallChance = 0.f; // chance that he plays it into the space before a forward
  float pokedLoose = 0.f;        // chance that a challenge at close range pokes the ball away towards touch
  float pokeRange = 0.f;         // ...when the challenger is this near his own goal
  bool deflectsBehind = false;   // a block near a defender's own goal line goes behind, wide of the goal
  float finalThirdSprint = 0.f;  // added to the computer's run factor with the ball near the goal he attacks
  float ratingStretch = 1.f;     // how far the team ratings pull a side's factors from the middle
  float clockPace = 1.f;         // the match clock's tick lasts this many times as long: a half
                                 // still shows 45 minutes, with more live play in them
};

class Difficulty {
 public:
  static constexpr std::string_view kSettingsKey = "Difficulty";

  static DifficultyLevel Current() { return current_; }
  static const DifficultyRules& Rules() { return RulesFor(current_); }
  static const DifficultyRules& RulesFor(DifficultyLevel level);
  // Reads the stored level; a value outside 0..2 is Classic, with a log line.
  static DifficultyLevel Reload();
  // Stores a level chosen in the settings menu (an id outside 0..2 is refused with a
  // log line and changes nothing) and makes it current. False when refused.
  static bool Set(int32_t level);

  // "classic", "normal", "hard".
  static std::string_view Name(DifficultyLevel level);
  static bool Parse(std::string_view text, DifficultyLevel& out);

 private:
  static inline DifficultyLevel current_ = DifficultyLevel::Classic;
};

}  // namespace game
