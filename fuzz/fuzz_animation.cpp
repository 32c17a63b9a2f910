// Animation data: a controller (poses, clips, states, transitions) and the skeleton.
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Pose.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog quiet;
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  (void)engine::AnimatorController::Parse("fuzz", text, error);
  engine::Skeleton skeleton = engine::Skeleton::Default();
  (void)skeleton.LoadFromJson(text, error);
  return 0;
}
