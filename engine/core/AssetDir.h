// Where the game's data folder (assets: teams, stadium, layouts, animation, texts) is, the
// one lookup every loader and binary shares. Platform-neutral: a platform that knows its
// folder (the browser build's preloaded files) sets it once with SetAssetDir; otherwise
// $MATCHDAY_ASSETS when set, else the folder found from the running binary's own place.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The data folder, without a trailing slash. In order: the folder given to SetAssetDir;
// $MATCHDAY_ASSETS; the first of AssetDirCandidates(folder of the running binary) that
// holds the game's data; "assets" (relative to the working folder) when none does.
std::string AssetDir();
// A file inside it: AssetDir() + "/" + relative.
std::string AssetFile(std::string_view relative);

// Fixes the folder for this process (empty: back to the lookup above).
void SetAssetDir(std::string dir);

// Where the data is looked for beside a binary in `binaryDir`, in order: an installed
// tree's <binaryDir>/../share/games/matchday and ../share/matchday (a Debian layout with
// the binaries in games/ or bin/), then an "assets" folder in <binaryDir> or any folder
// above it (a build tree links the source's assets/ into its top).
std::vector<std::string> AssetDirCandidates(const std::string& binaryDir);
// True when `dir` holds the game's data (its team table).
bool IsAssetDir(const std::string& dir);

}  // namespace engine
