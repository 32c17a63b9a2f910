// An interface layout file loaded under a canvas, as the game loads each of assets/ui.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog quiet;
  engine::Scene scene;
  engine::GameObject* root = scene.CreateObject("Canvas");
  root->AddComponent<engine::Canvas>()->SetScreenSize(1280, 720);
  engine::UiLayout layout;
  (void)engine::LoadUiLayoutText(scene, *root, fuzz::Text(data, size), "fuzz.json", layout);
  return 0;
}
