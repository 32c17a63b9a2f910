/*
 * Keeps the interface's elements in arrays indexed by id, shows and hides panels through them, and
 * builds them from the layout files. BuildInterface loads the layout below a canvas, records what
 * is missing, moves the arrays into a GUIManager and then wires menu services, links and panel
 * bindings. The showing and hiding methods share activePanels, which decides whether a panel
 * counts as shown. Hiding takes the id off that list and starts a delayed sequence, which consults
 * the list again before switching the object off. A slot can be null, so code here checks the
 * pointer as well as the id.
 */
#include "game/flow/GUIManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/MenuServices.h"
#include "game/lang/ads_game.h"
#include "game/settings/SettingsMenu.h"
#include "game/view/InterfaceIds.h"
#include "game/view/LayoutComponents.h"
#include "game/view/LinkTable.h"
#include "game/view/MoreGame.h"

namespace game {

namespace {
// Room for every panel id, so showing panels never grows the list during play.
constexpr size_t kPanelCapacity = 64;
// Below the range of valid ids, so as `keep` it matches no panel that EnablePanel has accepted.
constexpr int kNoPanel = -1;

// Every descendant called `name`, in layout order.
void FindAllNamed(engine::GameObject& o, std::string_view name, std::vector<engine::GameObject*>& out) {
  // Depth first, each child before its own descendants. The starting object itself is not tested,
  // and matches are appended to whatever `out` already holds.
  for (engine::Transform* ch : o.transform.children()) {
    if (ch->gameObject->name == name) out.push_back(ch->gameObject);
    FindAllNamed(*ch->gameObject, name, out);
  }
}
constexpr int kUiLayer = 5;
constexpr std::string_view kDeactivateSequence = "DeactivatePanel";

template <class T>
bool InRange(const std::vector<T>& v, int id) {
  return id >= 0 && static_cast<size_t>(id) < v.size();
}
template <class T>
bool Present(const std::vector<T*>& v, int id) {
  // An id can be in range and still have an empty slot; both cases count as absent.
  return InRange(v, id) && v[static_cast<size_t>(id)] != nullptr;
}

void OutOfRange(std::string_view op, std::string_view what, int id, size_t count) {
  engine::Log::Write("GUIManager: " + std::string(op) + ": " + std::string(what) + " id " + std::to_string(id) +
                     " is not in the interface (it has " + std::to_string(count) + " " + std::string(what) + "s)");
}
}  // namespace

GUIManager::GUIManager() { activePanels.reserve(kPanelCapacity); }

// Copies the arrays and the shown list but leaves listenerId_ at 0, so destroying the copy does
// not remove the original's listener.
GUIManager::GUIManager(const GUIManager& o)
    : engine::ComponentOf<GUIManager>(o),
      panelAnimators(o.panelAnimators),
      labelTexts(o.labelTexts),
      buttons(o.buttons),
      sliders(o.sliders),
      images(o.images),
      objects(o.objects),
      activePanels(o.activePanels) {
  // Copying a vector need not carry over its spare capacity, so the room is reserved again.
  activePanels.reserve(kPanelCapacity);
}

void GUIManager::Awake() {
  instance = this;
  // A destroyed panel leaves a null slot, which every operation skips.
  listenerId_ = scene()->System<engine::UIEvents>().AddListener([this](const engine::UIEvent& e) {
    // The listener hears other interface events too; only a destroyed panel concerns the arrays.
    if (e.kind != engine::UIEventKind::PanelDestroy) return;
    for (auto& pa : panelAnimators)
      if (pa == e.source) pa = nullptr;
  });
}

void GUIManager::OnDestroy() {
  // The listener captures `this`, so it has to be removed before this object goes away.
  if (listenerId_ && scene()) scene()->System<engine::UIEvents>().RemoveListener(listenerId_);
  listenerId_ = 0;
  // If another GUIManager has taken over as the instance since, it must stay in place.
  if (instance == this) instance = nullptr;
}

bool GUIManager::IsPanelActive(int panelID) const {
  return std::find(activePanels.begin(), activePanels.end(), panelID) != activePanels.end();
}

// The quiet lookup behind the six accessors below: an id out of range and an empty slot both give
// null, with no log line.
template <class T>
T* Slot(const std::vector<T*>& v, int id) {
  return InRange(v, id) ? v[static_cast<size_t>(id)] : nullptr;
}

engine::PanelAnimator* GUIManager::PanelAt(int panelID) const { return Slot(panelAnimators, panelID); }
engine::Text* GUIManager::LabelAt(int labelID) const { return Slot(labelTexts, labelID); }
engine::Button* GUIManager::ButtonAt(int buttonID) const { return Slot(buttons, buttonID); }
engine::Slider* GUIManager::SliderAt(int sliderID) const { return Slot(sliders, sliderID); }
engine::Image* GUIManager::ImageAt(int imageID) const { return Slot(images, imageID); }
engine::GameObject* GUIManager::ObjectAt(int objectID) const { return Slot(objects, objectID); }

// Checks the range only and logs a failure. A valid id may still have a null slot, so callers must
// test the pointer before using it.
bool GUIManager::ValidPanel(int panelID, std::string_view op) const {
  if (InRange(panelAnimators, panelID)) return true;
  OutOfRange(op, "panel", panelID, panelAnimators.size());
  return false;
}

void GUIManager::EnablePanel(int panelID) {
  // An id already on the list returns early, which keeps the list free of duplicates and avoids a
  // second "show".
  if (!ValidPanel(panelID, "EnablePanel") || IsPanelActive(panelID)) return;
  // Recorded before the pointer is tested, so a panel without an object still counts as shown
  // until it is disabled.
  activePanels.push_back(panelID);
  engine::PanelAnimator* pa = panelAnimators[static_cast<size_t>(panelID)];
  if (!pa) {
    engine::Log::Write("GUIManager: EnablePanel: panel id " + std::to_string(panelID) + " has no panel object");
    return;
  }
  // An earlier hide may have switched the object off, so it is switched on before the trigger is
  // set.
  pa->gameObject->SetActive(true);
  pa->SetTrigger("show");
}

void GUIManager::DisablePanel(int panelID) {
  if (!ValidPanel(panelID, "DisablePanel")) return;
  auto it = std::find(activePanels.begin(), activePanels.end(), panelID);
  if (it == activePanels.end()) return;
  // The id must be off the list before the delay ends, because the sequence leaves a listed panel
  // switched on.
  activePanels.erase(it);
  if (engine::PanelAnimator* pa = panelAnimators[static_cast<size_t>(panelID)]) {
    pa->SetTrigger("hide");
    StartDeferredDeactivation(panelID);
  }
}

void GUIManager::DisablePanelAtOnce(int panelID) {
  // Whether the panel is shown has to be asked first: DisablePanel takes the id off the list, and
  // a panel that was not shown must not be snapped.
  if (!ValidPanel(panelID, "DisablePanelAtOnce") || !IsPanelActive(panelID)) return;
  DisablePanel(panelID);
  if (engine::PanelAnimator* pa = panelAnimators[static_cast<size_t>(panelID)]) pa->SnapTo(false);
}

void GUIManager::DisableActivePanels(int keep) {
  // Read before the list is cleared, since afterwards the answer would be lost.
  bool kept = IsPanelActive(keep);
  // A copy of the list: hiding runs listeners that may show or hide other panels.
  std::array<int, kPanelCapacity> ids{};
  size_t n = std::min(activePanels.size(), ids.size());
  std::copy_n(activePanels.begin(), n, ids.begin());
  // The list is settled before the first "hide" is sent, so listeners see the final state. With
  // {3, 7, 9} shown and 7 kept, it is already {7} when 3 and 9 are hidden.
  activePanels.clear();
  if (kept) activePanels.push_back(keep);
  for (size_t i = 0; i < n; ++i) {
    int id = ids[i];
    // Neither the kept panel nor an id outside the array gets a trigger or a delayed switch-off.
    if (id == keep || !InRange(panelAnimators, id)) continue;
    if (engine::PanelAnimator* pa = panelAnimators[static_cast<size_t>(id)]) {
      pa->SetTrigger("hide");
      StartDeferredDeactivation(id);
    }
  }
}

void GUIManager::DisableActivePanels() { DisableActivePanels(kNoPanel); }

void GUIManager::StartDeferredDeactivation(int panelID) {
  StartSequence(DeactivatePanelSequence(panelID), kDeactivateSequence);
}

// Switches a hidden panel's object off after the delay, unless the panel is on the shown list by
// then. Hidden at 0 seconds and shown again at 1, it is found on the list at 2 and left alone.
engine::Sequence GUIManager::DeactivatePanelSequence(int panelID) {
  co_await engine::Wait{kPanelDeactivateDelay};
  // Shown again meanwhile: its newer "show" stands.
  if (IsPanelActive(panelID) || !InRange(panelAnimators, panelID)) co_return;
  // The slot is read after the wait, not before, because the panel may have been destroyed
  // meanwhile and its slot set to null.
  if (engine::PanelAnimator* pa = panelAnimators[static_cast<size_t>(panelID)]) {
    pa->gameObject->SetActive(false);
    // Sent once the object is already inactive, so listeners find the panel switched off.
    engine::UIEvents::Emit(*pa, engine::UIEventKind::PanelDeactivate);
  }
}

void GUIManager::UpdateLabelText(int labelID, std::string_view text) {
  // An id outside the array is logged, whereas an empty slot is passed over silently;
  // BuildInterface has already reported the missing match labels.
  if (!InRange(labelTexts, labelID)) return OutOfRange("UpdateLabelText", "label", labelID, labelTexts.size());
  if (engine::Text* t = labelTexts[static_cast<size_t>(labelID)]) t->text.assign(text);
}

void GUIManager::SetButtonInteractable(int buttonID, bool interactable) {
  if (!InRange(buttons, buttonID)) return OutOfRange("SetButtonInteractable", "button", buttonID, buttons.size());
  if (engine::Button* b = buttons[static_cast<size_t>(buttonID)]) b->SetInteractable(interactable);
}

// The steps depend on each other: the canvas and its bindings exist before the layout is loaded
// under the canvas, the checks read the layout's arrays before these are moved into the
// GUIManager, and the panel bindings come last because they capture that GUIManager.
InterfaceBuild BuildInterface(engine::Scene& scene, const InterfaceOptions& options) {
  InterfaceBuild out;
  engine::GameObject* root = scene.CreateObject("Canvas");
  root->layer = kUiLayer;
  out.canvas = root->AddComponent<engine::Canvas>();
  out.canvas->SetScreenSize(options.screenWidth, options.screenHeight);
  out.bindings = root->AddComponent<engine::UiBindings>();

  engine::UiLayout layout;
  std::string dir = options.uiDir.empty() ? engine::UiAssetDir() : options.uiDir;
  engine::UiLoadResult loaded = engine::LoadUiLayoutFolder(scene, *root, dir, layout);
  // Reflects the loader's result alone. A missing panel is reported through `unplayable` and does
  // not change it.
  out.ok = loaded.ok;
  out.errors = std::move(loaded.errors);
  {
    // A match is played through these panels; without one of them it can never end.
    struct Needed {
      int id;
      const char* what;
      const char* file;  // the shipped layout that has it: a file that loaded without it is named too
    };
    static constexpr Needed kNeeded[] = {
        {kPanelMainMenu, "main menu", "10_menu.json"},
        {kPanelQuickMatchMenu, "quick-match menu", "10_menu.json"},
        {kPanelScoreboard, "scoreboard", "30_match.json"},
        {kPanelResult, "result panel", "30_match.json"},
        {kPanelMatchControls, "match controls", "30_match.json"},
        {kPanelPenaltyAim, "shoot-out aim", "40_penalty.json"},
        {kPanelPause, "pause panel", "30_match.json"}};
    // Nor without the button that starts the second half (the half-time prompt waits on it).
    static constexpr Needed kNeededObjects[] = {{kObjectSecondHalf, "second-half button", "30_match.json"}};
    std::string failed;
    for (const std::string& f : loaded.failedFiles) failed += (failed.empty() ? "" : ", ") + f;
    // One reason serves all the messages below. If files failed to load they are listed, as in
    // "not loaded from a, b"; if none failed, the folder's files evidently lack the element.
    const std::string why = failed.empty() ? "no layout file in " + dir + " defines it" : "not loaded from " + failed;
    // Names the element, its kind and id, the reason, and the file that should hold it, so the
    // line can be acted on without looking up the id.
    auto missing = [&why](const Needed& n, const char* kind) {
      return std::string("no ") + n.what + " (" + kind + " " + std::to_string(n.id) + "): " + why +
             " (it belongs in " + n.file + ")";
    };
    // Collects each missing panel instead of stopping at the first, so one start shows the whole
    // list.
    for (const Needed& n : kNeeded)
      if (!Present(layout.panels, n.id)) out.unplayable.push_back(missing(n, "panel"));
    for (const Needed& n : kNeededObjects)
      if (!Present(layout.objects, n.id)) out.unplayable.push_back(missing(n, "object"));
    // The labels the match writes its score, clock and scorers into: without them it is
    // played, but the player cannot read it. Said once here rather than on every update.
    static constexpr Needed kShownLabels[] = {
        {kLabelHalf, "half", "30_match.json"},
        {kLabelClock, "clock", "30_match.json"},
        {kLabelBoardHome, "scoreboard's home goals", "30_match.json"},
        {kLabelBoardAway, "scoreboard's away goals", "30_match.json"},
        {kLabelBoardHomeName, "scoreboard's home team", "30_match.json"},
        {kLabelBoardAwayName, "scoreboard's away team", "30_match.json"},
        {kLabelResultHome, "result's home goals", "30_match.json"},
        {kLabelResultAway, "result's away goals", "30_match.json"},
        {kLabelResultCaption, "result caption", "30_match.json"},
        {kLabelScorersHome, "home scorers", "30_match.json"},
        {kLabelScorersAway, "away scorers", "30_match.json"},
        {kLabelPenaltyHome, "home penalties", "30_match.json"},
        {kLabelPenaltyAway, "away penalties", "30_match.json"}};
    for (const Needed& n : kShownLabels)
      if (!Present(layout.labels, n.id)) {
        // Goes to `errors` and not to `unplayable`, because a missing label does not stop a match
        // from being played.
        out.errors.push_back(std::string("no ") + n.what + " label (label " + std::to_string(n.id) + "): " + why +
                             " (it belongs in " + n.file + "); the match is played without it");
        engine::Log::Write("interface: " + out.errors.back());  // as the loader's own lines are
      }
  }

  // A host given by the caller receives the component; otherwise a new object is created for it.
  engine::GameObject* host = options.guiManagerHost ? options.guiManagerHost : scene.CreateObject("GUIManager");
  GUIManager* gm = host->AddComponent<GUIManager>();
  // From here on the layout's arrays have been moved from, so later steps find elements through
  // `gm` or by searching below `root`.
  gm->panelAnimators = std::move(layout.panels);
  gm->labelTexts = std::move(layout.labels);
  gm->buttons = std::move(layout.buttons);
  gm->sliders = std::move(layout.sliders);
  gm->images = std::move(layout.images);
  gm->objects = std::move(layout.objects);
  out.guiManager = gm;

  // Picker slots are named Team00..Team31 with a "Logo" image inside.
  out.teamPickerLogos.assign(3 * kTeamPickerSlots, nullptr);
  // The order fixes the blocks of teamPickerLogos: home first, then away, then tournament.
  const char* pickers[] = {"HomeTeamPickerGrid", "AwayTeamPickerGrid", "TournamentTeamPicker"};
  for (int p = 0; p < 3; ++p) {
    engine::GameObject* grid = root->FindDeep(pickers[p]);
    if (!grid) {
      // Reported only when the layout loaded well; after a failed load the loader's own errors
      // already stand. Either way this picker's 32 entries stay null.
      if (out.ok) out.errors.push_back(std::string("interface: no team picker \"") + pickers[p] + "\"");
      continue;
    }
    for (int t = 0; t < kTeamPickerSlots; ++t) {
      char slot[8];
      // Two digits with a leading zero, so team 7 is "Team07": six characters and the terminator,
      // which fit the eight bytes.
      std::snprintf(slot, sizeof slot, "Team%02d", t);
      engine::GameObject* logo = grid->Find(std::string(slot) + "/Logo");
      // Slot 5 of the tournament picker lands at 2 * 32 + 5 = 69. A slot without a logo, or a logo
      // without an image component, stores null and keeps its place, so later ids do not shift.
      out.teamPickerLogos[static_cast<size_t>(p * kTeamPickerSlots + t)] =
          logo ? logo->GetComponent<engine::Image>() : nullptr;
    }
  }

  // The sound switch and the page links of the main menu, on the elements of the layout
  // that carry them.
  {
    engine::GameObject* host = scene.CreateObject("MenuServices");
    MenuServices* services = host->AddComponent<MenuServices>();
    // The main menu's pair comes first in the layout; later pairs follow it.
    std::vector<engine::GameObject*> on, off;
    // Both lists come back in layout order, which is what makes the front entries the main menu's
    // pair.
    FindAllNamed(*root, "mute_on", on);
    FindAllNamed(*root, "mute_off", off);
    services->mute_on = on.empty() ? nullptr : on.front();
    services->mute_off = off.empty() ? nullptr : off.front();
    // The size test keeps `begin() + 1` from being formed on an empty list.
    if (on.size() > 1) services->otherMuteOn.assign(on.begin() + 1, on.end());
    if (off.size() > 1) services->otherMuteOff.assign(off.begin() + 1, off.end());
    services->VS = root->FindDeep("VS");
    services->VS3 = root->FindDeep("VS3");
    services->TeamLogoTournament = root->FindDeep("TeamLogoTournament");
    out.menuServices = services;
    // The start-up step after it: the stored sound setting, then the language.
    ads_game* language = scene.CreateObject("ads_game")->AddComponent<ads_game>();
    // Language handling needs both the canvas root and the menu services, so it is set up after
    // them.
    language->interfaceRoot = root;
    language->menuServices = services;
  }

  // Links and the layout's panel buttons: addresses from links.json, components from the
  // elements that ask for them.
  {
    const LinkTable links = LinkTable::Load(LinkTable::Path());
    MoreGame* more = scene.CreateObject("MoreGame")->AddComponent<MoreGame>();
    more->MoreAddress = links.Address("more");
    more->PrivacyAddress = links.Address("privacy");
    more->RateAddress = links.Address("rate");
    FindAllNamed(*root, "MoreGamesButton", more->moreButtons);
    // FindAllNamed appends, so the two calls gather the buttons of both names in one list; the
    // rate buttons below work the same way.
    FindAllNamed(*root, "PrivacyButton", more->privacyButtons);
    FindAllNamed(*root, "SettingsPrivacyButton", more->privacyButtons);
    FindAllNamed(*root, "RateButton", more->rateButtons);
    FindAllNamed(*root, "SettingsRateButton", more->rateButtons);
    AttachLayoutComponents(*root, links);
    SettingsMenu* settings = scene.CreateObject("SettingsMenu")->AddComponent<SettingsMenu>();
    // The search starts at the canvas, so it looks for the layout's own "SettingsMenu" and not the
    // object just created under the same name.
    settings->menuRoot = root->FindDeep("SettingsMenu");
  }

  // Generic panel switching for back, close and tab buttons of the layout.
  out.bindings->Register("EnablePanel", [gm](int id) { gm->EnablePanel(id); });
  // These bindings hold a plain pointer to the GUIManager, so it has to outlive their use.
  out.bindings->Register("DisablePanel", [gm](int id) { gm->DisablePanel(id); });
  out.bindings->Register("DisablePanelAtOnce", [gm](int id) { gm->DisablePanelAtOnce(id); });
  // The binding receives a number that is ignored here. Hiding all but one panel needs a binding
  // name of its own, as a name cannot select between the two overloads.
  out.bindings->Register("DisableActivePanels", [gm](int) { gm->DisableActivePanels(); });
  out.bindings->Register("DisableActivePanelsExcept", [gm](int keep) { gm->DisableActivePanels(keep); });
  return out;
}

}  // namespace game
