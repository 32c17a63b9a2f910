// The one registry through which game code reaches the interface: panels, labels, buttons,
// sliders, images and plain interface objects by integer id, and the rule by which panels
// appear ("show", active) and disappear ("hide", switched off two scaled seconds later
// unless shown again meanwhile). The arrays are scene data, wired by BuildInterface.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {
class PanelAnimator;
class Text;
class Button;
class Slider;
class Image;
class GameObject;
class Canvas;
class UiBindings;
}  // namespace engine

namespace game {

class MenuServices;

class GUIManager : public engine::ComponentOf<GUIManager> {
 public:
  // Seconds of scaled game time between a panel's "hide" and switching its object off.
  static constexpr float kPanelDeactivateDelay = 2.f;

  // Set in Awake, before any other component's Start reads it.
  static inline GUIManager* instance = nullptr;

  std::vector<engine::PanelAnimator*> panelAnimators;  // panel ids
  std::vector<engine::Text*> labelTexts;               // label ids
  std::vector<engine::Button*> buttons;                // button ids
  std::vector<engine::Slider*> sliders;                // slider ids
  std::vector<engine::Image*> images;                  // image ids
  std::vector<engine::GameObject*> objects;            // interface object ids
  // Panels currently shown, in the order they were shown; never holds an id twice.
  std::vector<int> activePanels;

  GUIManager();
  GUIManager(const GUIManager& o);

  void EnablePanel(int panelID);
  void DisablePanel(int panelID);
  // DisablePanel without the fade: the panel is out of sight at once (its object still
  // switches off after the usual delay). For one full-screen menu giving way to another,
  // which would otherwise be seen through the new one while it fades.
  void DisablePanelAtOnce(int panelID);
  // Hide every shown panel except `keep` (which stays shown, untouched, if it was).
  void DisableActivePanels(int keep);
  void DisableActivePanels();
  void UpdateLabelText(int labelID, std::string_view text);
  void SetButtonInteractable(int buttonID, bool interactable);

  bool IsPanelActive(int panelID) const;

  // The element with the id, or nullptr when the id is outside the interface or its slot
  // is empty. Quiet: a caller that must have the element says so itself.
  engine::PanelAnimator* PanelAt(int panelID) const;
  engine::Text* LabelAt(int labelID) const;
  engine::Button* ButtonAt(int buttonID) const;
  engine::Slider* SliderAt(int sliderID) const;
  engine::Image* ImageAt(int imageID) const;
  engine::GameObject* ObjectAt(int objectID) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Sequence DeactivatePanelSequence(int panelID);
  void StartDeferredDeactivation(int panelID);
  bool ValidPanel(int panelID, std::string_view op) const;
  int listenerId_ = 0;
};

// Team slots in each picker of the layout.
inline constexpr int kTeamPickerSlots = 32;

struct InterfaceOptions {
  std::string uiDir;              // empty: engine::UiAssetDir()
  int screenWidth = 1280;         // window pixels
  int screenHeight = 720;
  engine::GameObject* guiManagerHost = nullptr;  // null: a root object "GUIManager"
};

struct [[nodiscard]] InterfaceBuild {
  bool ok = false;
  std::vector<std::string> errors;
  engine::Canvas* canvas = nullptr;
  engine::UiBindings* bindings = nullptr;
  GUIManager* guiManager = nullptr;
  MenuServices* menuServices = nullptr;  // sound switch and page links of the main menu
  // The logos of the three team pickers, one per team id each: entries 0..31 the
  // quick-match home picker, 32..63 the away picker, 64..95 the tournament picker. Each
  // logo's parent is its picker slot (the button that picks the team). Empty slots are
  // null when the layout lacks a picker.
  std::vector<engine::Image*> teamPickerLogos;
  // Panels without which no match can be played (menu, match controls, result, pause,
  // shoot-out aim), one line each naming what is missing and the layout files that
  // failed to load. Empty when a match can be played; the apps refuse to start otherwise.
  std::vector<std::string> unplayable;
};

// Creates the canvas and every panel of assets/ui/*.json, and the GUIManager with its
// arrays wired to them. The panel operations are registered as bindings ("EnablePanel",
// "DisablePanel", "DisableActivePanels"); the game registers its own in Awake. Call from
// the scene builder.
InterfaceBuild BuildInterface(engine::Scene& scene, const InterfaceOptions& options = {});

}  // namespace game
