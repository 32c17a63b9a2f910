// Layout data to interface objects: ids land in their tables, button events call the
// operations registered by name, and bad data creates nothing but says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

// Two tests read this document, and their numbers are counted from it. It holds eight elements:
// the panel, its six direct children and the caption nested in the button. Ids belong to a kind,
// not to the document, so label 3 (ShootCaption) and group 3 (Row) do not clash. A new element or
// id here shifts the expected counts and table sizes below.
constexpr const char* kGoodLayout = R"({
  "panels": [
    { "name": "Controls", "id": 2, "color": "#0b1e3aee", "unscaledTime": true,
      "children": [
        { "type": "button", "name": "Shoot", "id": 0,
          "rect": { "anchor": [1, 0], "pivot": [1, 0], "pos": [-40, 40], "size": [130, 130] },
          "onClick": [ { "call": "Shoot" }, { "call": "Aim", "arg": 2 } ],
          "onPress": [ { "call": "Sprint", "arg": true } ],
          "children": [ { "type": "label", "name": "ShootCaption", "id": 3, "text": "SHOOT",
                          "bold": true, "fontSize": 26, "align": "top-left" } ] },
        { "type": "slider", "name": "Power", "id": 1, "min": 0, "max": 10, "value": 12 },
        { "type": "image", "name": "Logo", "id": 4, "sprite": "flag", "color": [1, 0, 0] },
        { "type": "group", "name": "Row", "id": 3, "active": false },
        { "type": "label", "name": "Hint", "objectId": 0, "text": "hi" },
        { "type": "joystick", "name": "Stick", "deadZone": 0.3,
          "rect": { "anchor": [0, 0], "pivot": [0, 0], "pos": [40, 40], "size": [260, 260] } }
      ] }
  ]
})";

// The least scene a layout can be loaded into, made anew for each load context so that ids and
// objects of one case cannot meet those of another. The raw pointers refer to objects made through
// the scene, so they must not be used after the LayoutScene is gone.
struct LayoutScene {
  Scene scene;
  GameObject* root;
  UiBindings* bindings;
  UiLayout layout;
  // The canvas size is part of the expectations: the button rectangle checked below is worked out
  // from 1280x720. The bindings sit on the same object as the canvas, which is also the root
  // handed to the loader.
  LayoutScene() {
    Time::Reset();
    scene.Build();
    root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>()->SetScreenSize(1280, 720);
    bindings = root->AddComponent<UiBindings>();
  }
};

}  // namespace

TEST(UiLayoutLoading, ElementsLandAtTheirIdsWithTheirState) {
  LayoutScene s;
  UiLoadResult r = LoadUiLayoutText(s.scene, *s.root, kGoodLayout, "good", s.layout);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // Nested elements count too: one panel, six children and the caption inside the button make 8.
  EXPECT_EQ(r.elements, 8);

  // A table is indexed by id, so the single panel with id 2 gives three slots, and a slot whose id
  // nobody gave holds null. Code that walks a table has to expect such gaps.
  ASSERT_EQ(s.layout.panels.size(), 3u);
  EXPECT_EQ(s.layout.panels[0], nullptr);
  PanelAnimator* panel = s.layout.panels[2];
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject->name, "Controls");
  EXPECT_FALSE(panel->gameObject->activeSelf()) << "panels start hidden";
  EXPECT_TRUE(panel->useUnscaledTime);
  EXPECT_FLOAT_EQ(panel->alpha(), 0.f);
  auto* bg = panel->gameObject->GetComponent<Image>();
  ASSERT_NE(bg, nullptr);
  // An eight-digit colour carries its alpha in the last two digits: ee is 238, and 238 / 255 is
  // about 0.933.
  EXPECT_NEAR(bg->color.w, 0xee / 255.f, 1e-6f);

  ASSERT_EQ(s.layout.buttons.size(), 1u);
  Button* shoot = s.layout.buttons[0];
  // The anchor [1, 0] is the canvas point (1280, 0). Moved by pos (-40, 40) it puts the pivot at
  // (1240, 40), and the pivot [1, 0] is the corner with the greatest x and the least y. A size of
  // 130 then spans x from 1110 to 1240 and y from 40 to 170.
  EXPECT_EQ(shoot->gameObject->GetComponent<RectTransform>()->rect(), (Rect{{1110.f, 40.f}, {1240.f, 170.f}}));
  Text* caption = s.layout.labels.at(3);
  EXPECT_EQ(caption->text, "SHOOT");
  EXPECT_TRUE(caption->bold);
  EXPECT_EQ(caption->alignment, TextAlign::TopLeft);
  EXPECT_EQ(caption->gameObject->GetComponent<RectTransform>()->rect(), shoot->gameObject->GetComponent<RectTransform>()->rect())
      << "an element without a rect fills its parent";

  EXPECT_FLOAT_EQ(s.layout.sliders.at(1)->value, 10.f) << "authored value clamps to the range";
  EXPECT_EQ(s.layout.images.at(4)->sprite, "flag");
  // The document gives three components; the missing fourth, alpha, becomes 1.
  EXPECT_EQ(s.layout.images.at(4)->color, Vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(s.layout.objects.at(3)->name, "Row");
  EXPECT_FALSE(s.layout.objects.at(3)->activeSelf());
  // Hint is a label without a label id. Its objectId enters it in the objects table, the same
  // table that holds groups by their plain id.
  EXPECT_EQ(s.layout.objects.at(0)->name, "Hint");
  // The document names only the object ("Stick"), so "General" has to be the name a joystick
  // answers to when the layout sets none.
  Joystick* stick = Joystick::Find(s.scene, "General");
  ASSERT_NE(stick, nullptr);
  EXPECT_FLOAT_EQ(stick->deadZone, 0.3f);
}

TEST(UiLayoutLoading, ButtonEventsCallOperationsByNameWithTheirArguments) {
  LayoutScene s;
  ASSERT_TRUE(LoadUiLayoutText(s.scene, *s.root, kGoodLayout, "good", s.layout).ok);
  // Registered after loading, as game components do in Awake.
  std::vector<std::string> calls;
  // The handlers only append to the list, so its content shows both which operations ran and in
  // what order.
  s.bindings->Register("Shoot", [&] { calls.push_back("Shoot"); });
  s.bindings->Register("Aim", [&](int a) { calls.push_back("Aim " + std::to_string(a)); });
  // The document uses three operation names; with Shoot and Aim registered, Sprint is the one left
  // over.
  EXPECT_EQ(s.bindings->Unbound(), (std::vector<std::string>{"Sprint"}));
  // The panel starts hidden, so it is switched on before its button is driven.
  s.layout.panels[2]->gameObject->SetActive(true);
  // Recording has to begin before the clicks, for the count at the end of the test is taken from
  // it.
  s.scene.System<UIEvents>().StartRecording();

  // The capture opens after loading, so the warnings counted below can come only from the clicks.
  Log::Capture cap;
  // One click runs the onClick list in document order, Shoot and then Aim with its argument 2. It
  // also goes through onPress, which is why Sprint is reported although Press has not been called
  // yet.
  s.layout.buttons[0]->Click();
  s.layout.buttons[0]->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"Shoot", "Aim 2", "Shoot", "Aim 2"}));
  // The unbound press names its operation once, not at every press.
  int warnings = 0;
  // Each comparison adds 1 for a line that holds the quoted name and 0 otherwise, so the sum is
  // the number of such lines.
  for (const auto& l : cap.Lines()) warnings += l.find("\"Sprint\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  // Registering after the failed presses still takes effect, so a name is looked up when the event
  // fires, not fixed at load time. The authored true reaches the int handler as 1.
  s.bindings->Register("Sprint", [&](int on) { calls.push_back("Sprint " + std::to_string(on)); });
  s.layout.buttons[0]->Press();
  EXPECT_EQ(calls.back(), "Sprint 1");
  // "Shoot" here is the button's object name. The separate Press adds no click, so the count stays
  // at 2.
  EXPECT_EQ(s.scene.System<UIEvents>().Count(UIEventKind::ButtonClick, "Shoot"), 2);
}

TEST(UiLayoutLoading, BadDocumentsCreateNothingAndSayWhy) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // part of the logged reason
  };
  // The cases go from broken syntax through unknown keys and bad ids to documents that are well
  // formed but break a rule of the layout. The duplicate id matters most for the promise of
  // creating nothing: its first label is valid by itself, so the clash must be found before
  // anything is built.
  const Case cases[] = {
      {"broken json", R"({"panels": [ {"name": "A", )", "not valid JSON"},
      {"no panels", R"({"panel": []})", "unknown key \"panel\""},
      {"typo in a key", R"({"panels": [{"name": "A", "colour": "#fff"}]})", "unknown key \"colour\""},
      {"negative id", R"({"panels": [{"name": "A", "id": -1}]})", "\"id\" must be an integer"},
      {"duplicate label id", R"({"panels": [{"name": "A", "children": [
          {"type": "label", "id": 1}, {"type": "label", "id": 1}]}]})", "label 1 is given twice"},
      {"widget at top level", R"({"panels": [{"type": "button", "name": "B"}]})", "must be panels"},
      {"event without call", R"({"panels": [{"name": "A", "children": [
          {"type": "button", "onClick": [{"arg": 1}]}]}]})", "needs a \"call\" name"},
      {"event on a label", R"({"panels": [{"name": "A", "children": [
          {"type": "label", "onClick": [{"call": "X"}]}]}]})", "only buttons"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutScene s;
    // The scene already holds the canvas object, so the count is compared with this figure and not
    // with zero.
    size_t before = s.scene.objects().size();
    Log::Capture cap;
    // The text comes from memory; "case.json" is only the name that the log lines must carry.
    UiLoadResult r = LoadUiLayoutText(s.scene, *s.root, c.text, "case.json", s.layout);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.elements, 0);
    EXPECT_EQ(s.scene.objects().size(), before) << "a bad file adds no objects";
    EXPECT_TRUE(s.layout.panels.empty() && s.layout.labels.empty() && s.layout.buttons.empty());
    EXPECT_TRUE(cap.Contains(c.message)) << (cap.Lines().empty() ? "(no log line)" : cap.Lines()[0]);
    EXPECT_TRUE(cap.Contains("case.json"));
  }
}

// A wrong value is no reason to lose a whole screen: the element is built with the
// value's default, and the line names the file and the key's path.
TEST(UiLayoutLoading, WrongValuesAreReportedAtTheirPathAndReplacedByDefaults) {
  struct Case {
    const char* what;
    const char* element;  // the one child of panel "A"
    const char* message;
    // Gets the child element after loading and checks that the default took the place of the wrong
    // value.
    std::function<void(GameObject&)> check;
  };
  // Some checks capture this helper by reference, so it has to stay in the same scope as the table
  // that holds them.
  auto rect = [](GameObject& o) { return o.GetComponent<RectTransform>(); };
  const Case cases[] = {
      {"bad colour", R"({"type": "image", "name": "I", "color": "#12345"})", "children[0] (I).color: must be",
       [](GameObject& o) { EXPECT_EQ(o.GetComponent<Image>()->color, Vec4(1.f)); }},
      {"short rect", R"({"name": "G", "rect": {"anchor": [0, 0], "size": [10]}})", "(G).rect.size: must be 2 numbers",
       [&](GameObject& o) { EXPECT_EQ(rect(o)->sizeDelta, Vec2(100.f)); }},
      {"rect no object", R"({"name": "G", "rect": 7})", "(G).rect: must be an object",
       [&](GameObject& o) { EXPECT_EQ(rect(o)->anchorMax, Vec2(1.f)); }},
      {"text a number", R"({"type": "label", "name": "L", "text": 7, "fontSize": "big"})", "(L).text: is an integer",
       [](GameObject& o) {
         EXPECT_EQ(o.GetComponent<Text>()->text, "");
         // The same element has a second wrong value, the text "big" as a font size; it falls back
         // separately from the first.
         EXPECT_FLOAT_EQ(o.GetComponent<Text>()->fontSize, Text::kDefaultFontSize);
       }},
      {"huge font", R"({"type": "label", "name": "L", "fontSize": 1e9})", "(L).fontSize: out of range",
       [](GameObject& o) { EXPECT_FLOAT_EQ(o.GetComponent<Text>()->fontSize, Text::kDefaultFontSize); }},
      {"switch a text", R"({"type": "button", "name": "B", "interactable": "yes", "onClick": [{"call": "X", "arg": "2"}]})",
       "(B).interactable: is a text", [](GameObject& o) { EXPECT_TRUE(o.GetComponent<Button>()->interactable); }},
      {"slider upside down", R"({"type": "slider", "name": "S", "min": 5, "max": 1})", "(S).max: is below",
       [](GameObject& o) { EXPECT_FLOAT_EQ(o.GetComponent<Slider>()->maxValue, 1.f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutScene s;
    Log::Capture cap;
    // The tail closes, in order, the children array, the panel, the panels array and the document.
    // The panel's id 0 is what lets the check reach it as panels[0].
    const std::string text = std::string(R"({"panels": [{"name": "A", "id": 0, "children": [)") + c.element + "]}]}";
    UiLoadResult r = LoadUiLayoutText(s.scene, *s.root, text, "case.json", s.layout);
    EXPECT_TRUE(r.ok);
    // The panel and its child both count, so a wrong value has not cost the element. This is an
    // ASSERT because the check below dereferences that child.
    ASSERT_EQ(r.elements, 2);
    ASSERT_FALSE(r.warnings.empty());
    // This is the front part of the line and the case's message continues it, as in "panels[0]
    // (A).children[0] (I).color: must be".
    EXPECT_NE(r.warnings[0].find("ui: case.json: panels[0] (A)."), std::string::npos) << r.warnings[0];
    EXPECT_TRUE(cap.Contains(c.message)) << r.warnings[0];
    c.check(*s.layout.panels[0]->gameObject->transform.GetChild(0)->gameObject);
  }
}

// Two layout files giving one id: the later file is refused and the line names both, for
// the earlier one may be the file to mend.
TEST(UiLayoutLoading, AnIdGivenByTwoFilesNamesBoth) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("ui_layout_clash_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the semicolon, so the file is flushed and closed before the
  // folder is read.
  std::ofstream(dir / "10_menu.json") << R"({"panels": [{"name": "Menu", "id": 2}, {"name": "Stray", "id": 17}]})";
  std::ofstream(dir / "30_match.json") << R"({"panels": [{"name": "Controls", "id": 17}]})";
  LayoutScene s;
  Log::Capture cap;
  UiLoadResult r = LoadUiLayoutFolder(s.scene, *s.root, dir.string(), s.layout);
  // Removed before the first assertion, since a failing ASSERT leaves the function at once and
  // would leave the folder behind.
  fs::remove_all(dir);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.failedFiles.size(), 1u);
  EXPECT_EQ(fs::path(r.failedFiles[0]).filename(), "30_match.json");
  // The slot keeps the panel of the earlier file; the refused file does not overwrite it.
  EXPECT_EQ(s.layout.panels.at(17)->gameObject->name, "Stray");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("30_match.json: panels[0] (Controls): panel 17 is given twice: "), std::string::npos)
      << r.errors[0];
  EXPECT_NE(r.errors[0].find((dir / "10_menu.json").string() + " gave it first"), std::string::npos) << r.errors[0];
}

TEST(UiLayoutLoading, MissingFileOrFolderGivesALogLineAndAnEmptyLayout) {
  LayoutScene s;
  Log::Capture cap;
  UiLoadResult f = LoadUiLayoutFile(s.scene, *s.root, "/nonexistent/menu.json", s.layout);
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(cap.Contains("/nonexistent/menu.json: cannot be read"));
  // The missing folder is tried on the same layout after the missing file, so the empty table at
  // the end speaks for both.
  UiLoadResult d = LoadUiLayoutFolder(s.scene, *s.root, "/nonexistent/ui", s.layout);
  EXPECT_FALSE(d.ok);
  EXPECT_TRUE(cap.Contains("/nonexistent/ui"));
  EXPECT_TRUE(s.layout.panels.empty());
}

TEST(UiLayoutLoading, AFolderLoadsInNameOrderAndKeepsTheGoodFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ui_layout_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Written out of order on purpose: b before a shows that the names decide the load order, not
  // the order of creation.
  std::ofstream(dir / "b.json") << R"({"panels": [{"name": "Second", "id": 1}]})";
  std::ofstream(dir / "a.json") << R"({"panels": [{"name": "First", "id": 0}]})";
  std::ofstream(dir / "c.json") << R"({"panels": [{"name": "Broken", "id": 2)";
  std::ofstream(dir / "notes.txt") << "not a layout";
  LayoutScene s;
  Log::Capture cap;
  UiLoadResult r = LoadUiLayoutFolder(s.scene, *s.root, dir.string(), s.layout);
  fs::remove_all(dir);
  // One failed file makes the whole result not ok, even though two others were loaded and kept. A
  // caller that wants to know what is usable has to look at filesLoaded too.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.filesLoaded, 2);
  // The broken file would have used id 2; a table of two slots shows that nothing of it was
  // entered.
  ASSERT_EQ(s.layout.panels.size(), 2u);
  EXPECT_EQ(s.layout.panels[0]->gameObject->name, "First");
  EXPECT_EQ(s.layout.panels[1]->gameObject->name, "Second");
  // Load order is also child order under the root, so First stands before Second.
  ASSERT_EQ(s.root->transform.childCount(), 2);
  EXPECT_EQ(s.root->transform.GetChild(0)->gameObject->name, "First");
  EXPECT_TRUE(cap.Contains("c.json"));
}

// A layout file is parsed once per process while it keeps its size and modification time;
// every load still builds its own objects, and any change to the file is read again.
TEST(UiLayoutLoading, ARepeatedFileLoadBuildsAfreshAndSeesChanges) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("ui_layout_cache_" + std::to_string(::getpid()) + ".json");
  auto write = [&](const char* text) {
    const bool existed = fs::exists(file);
    // Read before the file is rewritten, because writing replaces the time. The four writes of
    // this test thus get strictly rising times: T, T+2, T+4 and T+6 seconds.
    const auto before = existed ? fs::last_write_time(file) : fs::file_time_type{};
    std::ofstream(file, std::ios::trunc) << text;
    // A same-second rewrite must still count as a change.
    if (existed) fs::last_write_time(file, before + std::chrono::seconds(2));
  };
  auto firstPanel = [&](LayoutScene& s, UiLoadResult& r) {
    r = LoadUiLayoutFile(s.scene, *s.root, file.string(), s.layout);
    // An empty table and an empty slot 0 both give an empty name, so a failed load can be compared
    // without touching a null panel.
    return s.layout.panels.empty() || !s.layout.panels[0] ? std::string() : s.layout.panels[0]->gameObject->name;
  };

  write(R"({"panels": [{"name": "Alpha", "id": 0}]})");
  UiLoadResult r;
  {
    // Both scenes live at once, which gives the pointer comparison its meaning: had the first been
    // destroyed, the second panel could have landed at the same address.
    LayoutScene a, b;
    EXPECT_EQ(firstPanel(a, r), "Alpha");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(firstPanel(b, r), "Alpha");
    EXPECT_TRUE(r.ok);
    EXPECT_NE(a.layout.panels[0], b.layout.panels[0]);
  }
  write(R"({"panels": [{"name": "Beta", "id": 0}]})");  // same size, new time
  {
    LayoutScene s;
    EXPECT_EQ(firstPanel(s, r), "Beta");
  }
  write(R"({"panels": [{"name": "Broken", "id": 0)");
  // Loaded twice because a failure must be reported at every load, not only when the file is first
  // read.
  for (int load = 0; load < 2; ++load) {
    LayoutScene s;
    Log::Capture cap;
    EXPECT_EQ(firstPanel(s, r), "") << "load " << load;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(cap.Contains("not valid JSON")) << "load " << load;
  }
  // Checked against each load's own tables: an id taken earlier in the same layout is refused
  // even when the document itself came from the parsed cache.
  write(R"({"panels": [{"name": "Gamma", "id": 0}]})");
  {
    LayoutScene s;
    EXPECT_EQ(firstPanel(s, r), "Gamma");
    Log::Capture cap;
    UiLoadResult again = LoadUiLayoutFile(s.scene, *s.root, file.string(), s.layout);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(cap.Contains("panel 0 is given twice"));
  }
  fs::remove(file);
}
