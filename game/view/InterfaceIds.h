// The interface ids the code names: indices into GUIManager's panel, label, image, button,
// slider and object arrays, as assets/ui/*.json assigns them. This header is their one
// place in the code; a layout change that moves an id changes it here and nowhere else.
// Game code sees the names unqualified; apps, tests and benchmarks use game::ids.
#pragma once

namespace game::ids {

// --- panels -------------------------------------------------------------------------
inline constexpr int kPanelCurtain = 0;               // Curtain
inline constexpr int kPanelMenuBackdrop = 1;          // MenuBackdrop
inline constexpr int kPanelMainMenu = 2;              // MainMenu
inline constexpr int kPanelTournamentLoading = 4;     // TournamentLoading
inline constexpr int kPanelQuickMatchMenu = 6;        // QuickMatchMenu
inline constexpr int kPanelTeamChoice = 7;            // TournamentTeamChoice
inline constexpr int kPanelReplaceTournament = 8;     // ReplaceTournamentPopUp
inline constexpr int kPanelTournamentEntry = 9;       // TournamentEntryMenu
inline constexpr int kPanelHomePicker = 10;           // HomeTeamPicker
inline constexpr int kPanelAwayPicker = 11;           // AwayTeamPicker
inline constexpr int kPanelIntro = 12;                // MatchIntro
inline constexpr int kPanelScoreboard = 13;           // Scoreboard
inline constexpr int kPanelResult = 14;               // ResultPanel
inline constexpr int kPanelCupTournament = 15;        // TournamentScreenCup
inline constexpr int kPanelTournamentEnd = 16;        // TournamentEnd
inline constexpr int kPanelMatchControls = 17;        // MatchControls
inline constexpr int kPanelGoalBanner = 18;           // KickOffHint
inline constexpr int kPanelGroupsPage = 20;           // GroupsPage
inline constexpr int kPanelStatsPage = 21;            // StatsPage
inline constexpr int kPanelMatchesPage = 22;          // MatchesPage
inline constexpr int kPanelBracketPage = 23;          // BracketPage
inline constexpr int kPanelTournamentFrame = 24;      // TournamentFrame
inline constexpr int kPanelNotQualified = 25;         // NotQualifiedNotice
inline constexpr int kPanelPreMatch = 26;             // PreMatch
inline constexpr int kPanelPenaltyAim = 27;           // PenaltyAim
inline constexpr int kPanelShootOut = 28;             // PenaltyDisplay
inline constexpr int kPanelPause = 29;                // PausePanel
inline constexpr int kPanelLeagueTournament = 30;     // TournamentScreenLeague
inline constexpr int kPanelLeagueTable = 31;          // LeagueTablePage
inline constexpr int kPanelSettings = 40;             // SettingsMenu

// --- labels -------------------------------------------------------------------------
inline constexpr int kLabelTournamentTeamName = 0;    // TournamentTeamName
inline constexpr int kLabelQuickHomeName = 1;         // QuickMatchHomeName
inline constexpr int kLabelQuickAwayName = 2;         // QuickMatchAwayName
inline constexpr int kLabelMatchType = 6;             // MatchTitle
inline constexpr int kLabelIntroHome = 7;             // IntroHomeName
inline constexpr int kLabelIntroAway = 8;             // IntroAwayName
inline constexpr int kLabelHalf = 9;                  // MatchHalf
inline constexpr int kLabelClock = 10;                // MatchClock
inline constexpr int kLabelResultHome = 11;           // ResultHome (goals)
inline constexpr int kLabelResultAway = 12;           // ResultAway
inline constexpr int kLabelBoardHome = 13;            // ScoreHome (goals on the scoreboard)
inline constexpr int kLabelBoardAway = 14;            // ScoreAway
inline constexpr int kLabelResultCaption = 15;        // ResultCaption
inline constexpr int kLabelBoardHomeName = 16;        // ScoreHomeName
inline constexpr int kLabelBoardAwayName = 17;        // ScoreAwayName
inline constexpr int kLabelCupTeamName = 18;          // CupTeamName
inline constexpr int kLabelHomeSquad = 19;            // HomeSquadList
inline constexpr int kLabelAwaySquad = 20;            // AwaySquadList
inline constexpr int kLabelHomeSquadKit = 21;         // TournamentSquadList
inline constexpr int kLabelPreMatchHome = 22;         // PreMatchHomeName
inline constexpr int kLabelPreMatchHomeSquad = 23;    // PreMatchHomeSquad
inline constexpr int kLabelPreMatchAway = 24;         // PreMatchAwayName
inline constexpr int kLabelPreMatchAwaySquad = 25;    // PreMatchAwaySquad
inline constexpr int kLabelPenaltyHome = 26;          // PenaltyHome
inline constexpr int kLabelPenaltyAway = 27;          // PenaltyAway
inline constexpr int kLabelShootTackle = 28;          // ShootCaption
inline constexpr int kLabelRunPress = 29;             // SpeedCaption
inline constexpr int kLabelPassChange = 30;           // PassCaption
inline constexpr int kLabelTitleFirst = 31;           // MenuTitle .. CurtainTitle: the
inline constexpr int kLabelTitleLast = 37;            //   game's title on every menu
inline constexpr int kLabelLeagueTeamName = 38;       // LeagueTeamName
// The result panel's figures: StatsHome0, StatsAway0, ... StatsAway4 (150..159).
inline constexpr int kLabelStatisticsFirst = 150;

// --- images -------------------------------------------------------------------------
inline constexpr int kImageTournamentTeamLogo = 0;    // TournamentTeamLogo
inline constexpr int kImageQuickHomeLogo = 1;         // QuickMatchHomeLogo
inline constexpr int kImageQuickAwayLogo = 2;         // QuickMatchAwayLogo
inline constexpr int kImageChampionLogo = 11;         // ChampionLogo
inline constexpr int kImageCupTeamLogo = 12;          // TeamLogoTournament
inline constexpr int kImagePreMatchHome = 15;         // PreMatchHomeLogo
inline constexpr int kImagePreMatchAway = 16;         // PreMatchAwayLogo
inline constexpr int kImagePenaltyMarkerFirst = 19;   // PenaltyMarker0 .. PenaltyMarker9
inline constexpr int kImagePenaltyMarkers = 10;
inline constexpr int kImageLeagueTeamLogo = 29;       // LeagueTeamLogo
// Each side's logo on the intro, the scoreboard, the result panel and the shoot-out.
inline constexpr int kImagesHomeLogo[] = {5, 7, 9, 17};
inline constexpr int kImagesAwayLogo[] = {6, 8, 10, 18};

// --- buttons ------------------------------------------------------------------------
inline constexpr int kButtonContinueTournament = 0;   // ContinueTournamentButton

// --- interface objects --------------------------------------------------------------
inline constexpr int kObjectMirrored = 1;             // MiniField: mirrored for the away side
inline constexpr int kObjectPenaltyRow = 3;           // PenaltyRow
inline constexpr int kObjectSecondHalf = 4;           // SecondHalfButton
inline constexpr int kObjectStatistics = 30;          // MatchStats

// --- reserved ranges ----------------------------------------------------------------
// New ids go into the block of the work they belong to, from that block's range, so
// that work done side by side never takes the same id twice.

// Difficulty and computer opponent: panels 50-54, labels 160-179, images 120-129,
// buttons 20-29, objects 31-34.

// Reliability, replays and install: panels 55-59, labels 180-189, buttons 30-34.

// Camera and match readability: panels 60-64, labels 190-209, images 130-139,
// buttons 35-39, objects 35-39.

// Screens (team shape, shoot-out prompts, banners, statistics, exit confirm): panels
// 65-74, labels 210-249, images 140-159, buttons 45-59, objects 45-54, sliders 3-9.

// Browser build: panels 75-79, labels 250-259, buttons 60-64.

}  // namespace game::ids

namespace game {
using namespace ids;
}  // namespace game
