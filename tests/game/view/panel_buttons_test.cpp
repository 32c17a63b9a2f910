// The layout's panel buttons and links on the shipped interface: a component asked for in
// the layout is attached and bound to its button's click, hiding always comes before
// showing, the conditional hide acts only while its panel is open, and link addresses
// come from the link file with anything but http and https refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponentSpec.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GUIManager.h"
#include "game/view/ButtonPanelController.h"
#include "game/view/ButtonPanelDisableCondition.h"
#include "game/view/LayoutComponents.h"
#include "game/view/LinkTable.h"
#include "game/view/OpenLink.h"

namespace game {
namespace {

class PanelButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    scene_.Build();
    ui_ = BuildInterface(scene_);
    ASSERT_TRUE(ui_.ok);
  }
  GUIManager& gm() { return *ui_.guiManager; }
  std::vector<int> Open() const { return ui_.guiManager->activePanels; }
  engine::Scene scene_;
  InterfaceBuild ui_;
};

TEST_F(PanelButtons, HideThenShowWithListsHideAllAndSharedIds) {
  ButtonPanelController c;
  struct Case {
    const char* what;
    std::vector<int> open, disable, enable;
    bool all;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"hide all, show nothing", {2, 6, 9}, {}, {}, true, {}},
      {"hide all, then show one that was open", {2, 6}, {}, {6}, true, {6}},
      {"an id in both lists ends open", {2}, {2, 6}, {2}, false, {2}},
      {"empty lists do nothing", {2, 9}, {}, {}, false, {2, 9}},
      {"lists in order", {2}, {2}, {40, 6}, false, {40, 6}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gm().DisableActivePanels();
    for (int id : k.open) gm().EnablePanel(id);
    c.DisablePanels = k.disable;
    c.EnablePanels = k.enable;
    c.DisabelAllPanels = k.all;
    c.ButtonClick();
    EXPECT_EQ(Open(), k.after);
  }
}

TEST_F(PanelButtons, TheConditionalHideActsOnlyWhileItsPanelIsOpen) {
  ButtonPanelDisableCondition c;
  c.DisablePanels = {6, 2};
  c.ActivePanelCondition = 10;
  gm().EnablePanel(2);
  gm().EnablePanel(6);
  c.ButtonClick();
  EXPECT_EQ(Open(), (std::vector<int>{2, 6})) << "condition panel closed: nothing changes";
  gm().EnablePanel(10);
  c.ButtonClick();
  EXPECT_EQ(Open(), (std::vector<int>{10})) << "nothing is shown either";
}

TEST_F(PanelButtons, TheLayoutsButtonsCarryTheirComponentsBoundToTheirClicks) {
  // The settings button of the main menu and the settings menu's back button.
  engine::GameObject* open = scene_.FindIncludingInactive("Canvas")->FindDeep("SettingsButton");
  engine::GameObject* back = scene_.FindIncludingInactive("Canvas")->FindDeep("SettingsBackButton");
  ASSERT_TRUE(open && back);
  ASSERT_NE(open->GetComponent<ButtonPanelController>(), nullptr);
  gm().EnablePanel(1);
  gm().EnablePanel(2);
  open->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Open(), (std::vector<int>{1, 40}));
  back->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Open(), (std::vector<int>{1, 2}));
}

// The settings menu is walked with keys or a pad like the other menus, and keeps the
// focus to itself over the main menu below it.
TEST_F(PanelButtons, TheSettingsMenuKeepsTheFocusAndIsWalkedByKeys) {
  gm().EnablePanel(1);
  gm().EnablePanel(2);
  gm().EnablePanel(40);
  engine::GameObject* menu = scene_.FindIncludingInactive("Canvas")->FindDeep("SettingsMenu");
  for (int i = 0; i < 40; ++i) {
    engine::Button* b = ui_.canvas->FocusNext();
    ASSERT_NE(b, nullptr);
    bool inside = false;
    for (const engine::Transform* t = b->transform; t; t = t->parent()) inside |= t->gameObject == menu;
    EXPECT_TRUE(inside) << b->gameObject->name << " lies under the settings menu";
  }
  engine::Button* first = ui_.canvas->MoveFocus(engine::Vec2(0.f, -1.f));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(ui_.canvas->MoveFocus(engine::Vec2(1.f, 0.f)), nullptr);
}

TEST_F(PanelButtons, AnOpenLinkButtonOpensItsNamedAddressAndAnUnknownComponentIsReported) {
  engine::GameObject* root = scene_.FindIncludingInactive("Canvas");
  engine::GameObject* b = scene_.CreateObject("LinkButton", root);
  b->AddComponent<engine::Button>();
  auto* spec = b->AddComponent<engine::UiComponentSpec>();
  spec->type = "OpenLink";
  spec->strings["link"] = "privacy";
  engine::GameObject* odd = scene_.CreateObject("OddButton", root);
  odd->AddComponent<engine::Button>();
  odd->AddComponent<engine::UiComponentSpec>()->type = "Teleporter";
  LinkTable links = LinkTable::Parse(
      R"j({"links": {"privacy": "https://www.example.com/p", "shell": "file:///bin/sh", "js": "javascript:alert(1)"}})j",
      "test");
  EXPECT_EQ(links.errors.size(), 2u) << "only web pages are links";
  EXPECT_EQ(links.Address("shell"), "");
  std::vector<std::string> opened;
  engine::Device::SetUrlHandlerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  engine::Log::Capture log;
  // Only the two new buttons: the shipped ones already carry theirs.
  int attached = 0;
  attached += AttachLayoutComponents(*b, links);
  attached += AttachLayoutComponents(*odd, links);
  EXPECT_EQ(attached, 1);
  EXPECT_TRUE(log.Contains("unknown component \"Teleporter\""));
  b->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.com/p"}));
  engine::Device::SetUrlHandlerForTesting(nullptr);
}

}  // namespace
}  // namespace game
