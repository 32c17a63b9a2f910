// The stadium layout: every value read, checked and defaulted.
#include "fuzz/FuzzInput.h"
#include "game/scene/StadiumData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog quiet;
  (void)game::ParseStadium(fuzz::Text(data, size), "stadium.json");
  return 0;
}
