// The identity of this build: git commit, a digest of every source file, compiler and
// build type (cmake/BuildIdentity.cmake generates the definition). Match records carry
// it; a record replays only on the build that made it.
#pragma once

namespace game {

const char* BuildIdentity();

}  // namespace game
