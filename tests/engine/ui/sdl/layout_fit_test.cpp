// Every panel of the shipped interface (assets/ui/*.json, through the loader the game
// uses) laid out on the screens players have: the reference 1280x720, a small 800x480
// phone, 16:9, a 19.5:9 phone with a notch and a 4:3 tablet. On each: texts and controls
// stay on screen and inside the safe area, no two texts or controls of a panel (or of
// panels shown together) overlap unless one carries the other, every text fits its
// rectangle at its font size with the real font (SDL_ttf, DejaVu Sans; a conservative
// estimate when the font is missing), and buttons are at least 48 dp (by the canvas's
// density, the 160 dpi baseline unless the platform reports another: a pixel per dp, so
// on the 800x480 screen a button needs 77 layout units).
//
// Every text is tried in every language of the text table (assets/texts.json): the
// authored labels with each of their rows' cells, and the texts the game writes at run
// time (team names, captions, the clock at 45:00, two-digit scores, the tournament tables'
// points, goal balances, chances and bracket scores).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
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
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiLayout.h"
#include "game/lang/TextTable.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Screen {
  const char* name;
  int w, h;
  float notchPx;  // landscape cut-out: the safe area is inset this much at both sides
};
constexpr Screen kScreens[] = {
    {"1280x720", 1280, 720, 0.f},
    {"800x480", 800, 480, 0.f},
    {"16:9 1920x1080", 1920, 1080, 0.f},
    {"19.5:9 2340x1080 with a notch", 2340, 1080, 110.f},
    {"4:3 1024x768", 1024, 768, 0.f},
};
constexpr float kMinButtonDp = 48.f;
constexpr float kTolerance = 0.5f;  // canvas units

// Text as the interface renderer draws it: SDL_ttf's wrapped blended rendering, which
// breaks lines only at newlines, at the rounded pixel size.
class FontMetrics {
 public:
  FontMetrics() {
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    started_ = true;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"})
      if (fs::exists(std::string(dir) + "DejaVuSans.ttf")) {
        regular_ = std::string(dir) + "DejaVuSans.ttf";
        bold_ = std::string(dir) + "DejaVuSans-Bold.ttf";
        break;
      }
    for (const char* dir : {"/usr/share/fonts/opentype/noto/", "/usr/share/fonts/noto-cjk/", "/usr/share/fonts/google-noto-cjk/"})
      if (fs::exists(std::string(dir) + "NotoSansCJK-Regular.ttc")) {
        cjkRegular_ = std::string(dir) + "NotoSansCJK-Regular.ttc";
        cjkBold_ = std::string(dir) + "NotoSansCJK-Bold.ttc";
        break;
      }
  }
  // The renderer's rule: a text with Chinese, Japanese or Korean characters is set in
  // Noto Sans CJK, everything else in DejaVu Sans.
  static bool NeedsCjk(const std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
      auto b0 = static_cast<unsigned char>(text[i]);
      if ((b0 & 0xF0) != 0xE0) continue;
      uint32_t cp = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                    (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
          (cp >= 0xFF00 && cp <= 0xFFEF))
        return true;
      i += 2;
    }
    return false;
  }
  ~FontMetrics() {
    for (auto& [k, f] : fonts_)
      if (f) TTF_CloseFont(f);
    if (started_) TTF_Quit();
  }
  bool real() const { return started_ && !regular_.empty(); }
  bool realCjk() const { return real() && !cjkRegular_.empty(); }
  // The characters of `text` the renderer's font for it has no glyph for (drawn as boxes).
  std::string MissingGlyphs(const std::string& text, bool bold) {
    std::string missing;
    TTF_Font* f = Font(24, bold, NeedsCjk(text));
    if (!f) return missing;
    for (size_t i = 0; i < text.size();) {
      auto b = static_cast<unsigned char>(text[i]);
      int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
      uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
      for (int k = 1; k < len && i + k < text.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
      if (cp != '\n' && cp != ' ' && !TTF_GlyphIsProvided32(f, cp)) missing += text.substr(i, len);
      i += len;
    }
    return missing;
  }
  // Pixel size of the text at `px` pixels.
  Vec2 Size(const std::string& text, int px, bool bold) {
    if (TTF_Font* f = Font(px, bold, NeedsCjk(text))) {
      SDL_Color white{255, 255, 255, 255};
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0)) {
        Vec2 size(static_cast<float>(s->w), static_cast<float>(s->h));
        SDL_FreeSurface(s);
        return size;
      }
    }
    // No font: wide average glyphs (DejaVu capitals run about 0.7 em, bold wider).
    size_t longest = 0, line = 0, lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++lines;
        line = 0;
      } else if ((c & 0xC0) != 0x80) {
        longest = std::max(longest, ++line);
      }
    }
    return Vec2(static_cast<float>(longest) * px * (bold ? 0.78f : 0.72f), static_cast<float>(lines) * px * 1.2f);
  }

 private:
  TTF_Font* Font(int px, bool bold, bool cjk) {
    if (!real()) return nullptr;
    if (cjk && cjkRegular_.empty()) cjk = false;
    int key = px * 4 + (bold ? 1 : 0) + (cjk ? 2 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& path = cjk ? (bold ? cjkBold_ : cjkRegular_) : (bold ? bold_ : regular_);
    // The renderer sets CJK faces at 80 % of the size (their lines run taller).
    const int facePx = cjk ? std::max(1, static_cast<int>(std::lround(px * 0.8f))) : px;
    return fonts_[key] = TTF_OpenFont(path.c_str(), facePx);
  }
  bool started_ = false;
  std::string regular_, bold_, cjkRegular_, cjkBold_;
  std::map<int, TTF_Font*> fonts_;
};

std::string AssetsDir() {
  if (const char* env = std::getenv("MATCHDAY_ASSETS"); env && *env) return env;
  return MATCHDAY_ASSET_DIR;
}

std::vector<std::string> TeamNames() {
  std::ifstream in(AssetsDir() + "/teams.json");
  std::vector<std::string> names;
  if (!in) return names;
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("teams")) return names;
  for (const auto& t : doc["teams"])
    if (t.contains("name") && t["name"].is_string()) names.push_back(t["name"].get<std::string>());
  return names;
}

// Every cell of a keyed text or a row of the text table, English first.
std::vector<std::string> AllCells(const game::TextTable::Cells& cells) {
  std::vector<std::string> out;
  for (const std::string& c : cells)
    if (!c.empty()) out.push_back(c);
  return out;
}

// Every team's name in English and in every column of the text table.
std::vector<std::string> AllTeamNames() {
  std::vector<std::string> names = TeamNames();
  for (const auto& row : game::TextTable::Shipped()->rows)
    if (row.sets == game::TextTable::Target::TeamName)
      for (const std::string& c : AllCells(row.cells)) names.push_back(c);
  return names;
}

std::vector<std::string> KeyedInEveryLanguage(std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  const auto table = game::TextTable::Shipped();
  for (const char* k : keys)
    if (auto it = table->texts.find(k); it != table->texts.end())
      for (const std::string& c : AllCells(it->second)) out.push_back(c);
  return out;
}

// Squad lists as the game writes them ("number. name" a line, eleven lines), every team.
std::vector<std::string> SquadLists() {
  std::ifstream in(AssetsDir() + "/teams.json");
  std::vector<std::string> lists;
  if (!in) return lists;
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("teams")) return lists;
  for (const auto& t : doc["teams"]) {
    std::string text;
    int n = 0;
    for (const auto& p : t.value("players", nlohmann::json::array())) {
      if (n++ == 11) break;
      text += std::to_string(p.value("PlayerNumber", 0)) + ". " + p.value("PlayerName", std::string()) + "\n";
    }
    lists.push_back(text);
  }
  return lists;
}

// What the game writes into labels at run time, by label id: team names and captions in
// every language of the text table.
std::map<int, std::vector<std::string>> RuntimeTexts() {
  std::map<int, std::vector<std::string>> m;
  const std::vector<std::string> names = AllTeamNames();
  for (int id : {0, 1, 2, 7, 8, 16, 17, 18, 22, 24, 38}) m[id] = names;
  for (int id : {19, 20, 21, 23, 25}) m[id] = SquadLists();
  m[6] = KeyedInEveryLanguage({"TournamentMatch"});
  m[9] = {"2"};
  m[10] = {"45:00", "00:00"};
  for (int id : {11, 12, 13, 14, 26, 27}) m[id] = {"10"};
  m[15] = KeyedInEveryLanguage({"HalfTime", "FullTime"});
  m[28] = KeyedInEveryLanguage({"CommandShoot", "CommandTackle"});
  m[29] = KeyedInEveryLanguage({"CommandRun", "CommandPress"});
  m[30] = KeyedInEveryLanguage({"CommandPass", "CommandChange"});
  // The title labels show the game title row in every language.
  for (const auto& row : game::TextTable::Shipped()->rows)
    if (row.sets == game::TextTable::Target::GameTitle)
      for (int id = 31; id <= 37; ++id) {
        m[id] = {"CHAMPIONSHIP"};
        for (const std::string& c : AllCells(row.cells)) m[id].push_back(c);
      }
  return m;
}

// The tournament screen's rows and slots have no ids: the game finds them by name. What
// the tournament writes there, by label name; the rows of the tournament team are bold.
const std::map<std::string, std::vector<std::string>>& RuntimeTextsByName() {
  static const std::map<std::string, std::vector<std::string>> t = [] {
    std::map<std::string, std::vector<std::string>> m;
    m["RowName"] = AllTeamNames();
    m["RowPts"] = {"9", "57"};              // three group matches; nineteen league rounds
    m["RowGb"] = {"-15", "15"};
    m["RowWins"] = {"19"};
    const std::vector<std::string> odds = {"100%", "99.9%", "<0.1%", "-"};
    m["RowOdds"] = odds;
    for (const char* stage : {"OddsLast16", "OddsQuarterFinal", "OddsSemiFinal", "OddsFinal", "OddsChampion"})
      m[stage] = odds;
    m["Score"] = {". - .", "10 - 10"};
    return m;
  }();
  return t;
}
const std::set<std::string> kBoldAtRunTime = {"RowName", "RowPts", "RowGb", "RowWins"};

// The language step replaces authored texts by label name: every cell of every label row.
const std::map<std::string, std::vector<std::string>>& Translations() {
  static const std::map<std::string, std::vector<std::string>> t = [] {
    std::map<std::string, std::vector<std::string>> m;
    for (const auto& row : game::TextTable::Shipped()->rows)
      if (row.sets == game::TextTable::Target::Label) m[row.field] = AllCells(row.cells);
    return m;
  }();
  return t;
}

// One element of a panel that the checks look at.
struct Element {
  GameObject* object;
  std::string path;  // panel/child/... for messages
  const GameObject* panel = nullptr;
  bool text = false, control = false, button = false;
  bool touch = false;  // a button or slider: touches reach it within its enlarged target
};

bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kTolerance &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kTolerance;
}
bool Inside(const Rect& r, const Rect& area) {
  return r.min.x >= area.min.x - kTolerance && r.min.y >= area.min.y - kTolerance &&
         r.max.x <= area.max.x + kTolerance && r.max.y <= area.max.y + kTolerance;
}
std::string Describe(const Rect& r) {
  std::ostringstream s;
  s.precision(4);
  s << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
  return s.str();
}
bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

void Collect(GameObject& o, const GameObject& panel, const std::string& path, std::vector<Element>& out) {
  if (o.GetComponent<RectTransform>()) {
    Element e{&o, path, &panel};
    e.text = o.GetComponent<Text>() != nullptr;
    e.button = o.GetComponent<Button>() != nullptr;
    e.touch = e.button || o.GetComponent<Slider>();
    e.control = e.touch || o.GetComponent<Joystick>();
    if (e.text || e.control) out.push_back(e);
  }
  for (Transform* ch : o.transform.children()) Collect(*ch->gameObject, panel, path + "/" + ch->gameObject->name, out);
}

// Overlaps that are meant, keyed by the two element names in either order: controls
// shown in turn at one place (the sound switch shows on or off). Carried overlaps (a
// caption on its own button, a label on its backdrop) are allowed by the hierarchy and
// need no entry; images are not compared (a logo under its name is fine).
const std::set<std::pair<std::string, std::string>> kIntendedOverlaps = {{"mute_on", "mute_off"}};

bool Intended(const Element& a, const Element& b) {
  return kIntendedOverlaps.count({a.object->name, b.object->name}) || kIntendedOverlaps.count({b.object->name, a.object->name});
}

// Panels on screen at the same moment: their texts and controls must not collide either.
// The tournament screen is its background panel, a page and the frame with its controls.
const std::vector<std::vector<int>> kShownTogether = {{13, 17}, {27, 28}, {15, 20, 24}, {15, 23, 24}, {30, 31, 24}};

class ShippedLayout {
 public:
  ShippedLayout(const std::string& file, const Screen& screen) {
    Time::Reset();
    scene_.Build();
    root_ = scene_.CreateObject("Canvas");
    canvas_ = root_->AddComponent<Canvas>();
    root_->AddComponent<UiBindings>();
    result_ = LoadUiLayoutFile(scene_, *root_, file, layout_);
    canvas_->SetScreenSize(screen.w, screen.h);
    if (screen.notchPx > 0.f)
      canvas_->SetSafeArea(Rect{{screen.notchPx, 0.f}, {static_cast<float>(screen.w) - screen.notchPx, static_cast<float>(screen.h)}});
  }
  bool loaded() const { return result_.ok; }
  std::string errors() const {
    std::string s;
    for (const auto& e : result_.errors) s += e + "\n";
    return s;
  }
  Canvas& canvas() { return *canvas_; }
  GameObject& root() { return *root_; }
  UiLayout& layout() { return layout_; }

 private:
  Scene scene_;
  GameObject* root_ = nullptr;
  Canvas* canvas_ = nullptr;
  UiLayout layout_;
  UiLoadResult result_;
};

// Every problem of one layout file on one screen, one line each.
std::vector<std::string> Problems(const std::string& file, const Screen& screen, FontMetrics& fonts) {
  std::vector<std::string> out;
  ShippedLayout s(file, screen);
  if (!s.loaded()) return {"does not load: " + s.errors()};
  Canvas& c = s.canvas();
  const Rect safe = c.safeAreaRect();
  const Rect whole = c.rootRect();
  const auto runtime = RuntimeTexts();
  std::map<const Text*, int> labelIds;
  for (size_t i = 0; i < s.layout().labels.size(); ++i)
    if (s.layout().labels[i]) labelIds[s.layout().labels[i]] = static_cast<int>(i);
  std::map<const GameObject*, int> panelIds;
  for (size_t i = 0; i < s.layout().panels.size(); ++i)
    if (s.layout().panels[i]) panelIds[s.layout().panels[i]->gameObject] = static_cast<int>(i);

  std::map<int, std::vector<Element>> byPanelId;
  auto rectOf = [](const Element& e) { return e.object->GetComponent<RectTransform>()->CanvasRect(); };
  auto checkOverlaps = [&](const std::vector<Element>& all, const std::string& where, bool acrossPanels) {
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Element &a = all[i], &b = all[j];
        if (acrossPanels && a.panel == b.panel) continue;
        if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object) || Intended(a, b)) continue;
        Rect ra = rectOf(a), rb = rectOf(b);
        // Two controls also must not share a touch: their enlarged targets count.
        if (a.touch && b.touch) {
          ra = ra.AtLeast(Vec2(Button::kMinTouchTarget));
          rb = rb.AtLeast(Vec2(Button::kMinTouchTarget));
        }
        if (Overlap(ra, rb)) out.push_back(where + ": " + a.path + " " + Describe(ra) + " overlaps " + b.path + " " + Describe(rb));
      }
  };

  for (Transform* t : s.root().transform.children()) {
    GameObject& panel = *t->gameObject;
    if (!panel.GetComponent<PanelAnimator>()) continue;
    std::vector<Element> all;
    Collect(panel, panel, panel.name, all);
    if (auto id = panelIds.find(&panel); id != panelIds.end()) byPanelId[id->second] = all;
    checkOverlaps(all, "same panel", false);
    for (const Element& e : all) {
      Rect r = rectOf(e);
      if (!Inside(r, safe)) out.push_back(e.path + " " + Describe(r) + " leaves the safe area " + Describe(safe));
      if (e.button) {
        Vec2 px = r.size() * c.scaleFactor();
        float dp = c.PixelsToDp(std::min(px.x, px.y));
        if (dp < kMinButtonDp - 0.01f)
          out.push_back(e.path + " is " + std::to_string(static_cast<int>(dp)) + " dp at its smaller side (at least 48)");
      }
      const Text* text = e.object->GetComponent<Text>();
      if (!text) continue;
      std::vector<std::string> samples;
      if (!text->text.empty()) samples.push_back(text->text);
      if (auto id = labelIds.find(text); id != labelIds.end())
        if (auto rt = runtime.find(id->second); rt != runtime.end()) samples = rt->second;
      if (auto rn = RuntimeTextsByName().find(e.object->name); rn != RuntimeTextsByName().end()) samples = rn->second;
      if (auto tr = Translations().find(e.object->name); tr != Translations().end())
        samples.insert(samples.end(), tr->second.begin(), tr->second.end());
      const bool bold = text->bold || kBoldAtRunTime.count(e.object->name) > 0;
      Rect px = e.object->GetComponent<RectTransform>()->PixelRect();
      const float fontPx = text->fontSize * std::abs(e.object->transform.lossyScale().y) * c.scaleFactor();
      const int rounded = static_cast<int>(std::lround(std::max(fontPx, 6.f)));
      for (const std::string& sample : samples) {
        Vec2 size = fonts.Size(sample, rounded, bold);
        if (size.x > px.width() + 1.f || size.y > px.height() + 1.f)
          out.push_back(e.path + ": \"" + sample + "\" at " + std::to_string(rounded) + " px needs " +
                        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                        " px, has " + std::to_string(static_cast<int>(px.width())) + "x" +
                        std::to_string(static_cast<int>(px.height())));
      }
    }
    // Everything drawn stays on the screen, images included.
    std::vector<Image*> images;
    panel.GetComponentsInChildren(images, true);
    for (Image* img : images)
      if (const auto* rt = img->gameObject->GetComponent<RectTransform>(); rt && !Inside(rt->CanvasRect(), whole))
        out.push_back(panel.name + "/.../" + img->gameObject->name + " " + Describe(rt->CanvasRect()) + " is drawn off screen");
  }
  for (const std::vector<int>& group : kShownTogether) {
    std::vector<Element> all;
    bool complete = true;
    for (int id : group) {
      auto it = byPanelId.find(id);
      if (it == byPanelId.end()) complete = false;
      else all.insert(all.end(), it->second.begin(), it->second.end());
    }
    if (!complete || group.size() < 2) continue;
    checkOverlaps(all, "panels shown together", true);
  }
  // The interface object the game mirrors to the user's side (x scale -1 when the user
  // plays away) must stay on screen mirrored too.
  if (s.layout().objects.size() > 1 && s.layout().objects[1]) {
    GameObject* mirrored = s.layout().objects[1];
    Vec3 scale = mirrored->transform.localScale();
    scale.x = -1.f;
    mirrored->transform.SetLocalScale(scale);
    std::vector<RectTransform*> parts;
    mirrored->GetComponentsInChildren(parts, true);
    for (RectTransform* rt : parts)
      if (!Inside(rt->CanvasRect(), safe))
        out.push_back(mirrored->name + "/" + rt->gameObject->name + " mirrored for the away side " + Describe(rt->CanvasRect()) +
                      " leaves the safe area");
    scale.x = 1.f;
    mirrored->transform.SetLocalScale(scale);
  }
  return out;
}

std::vector<std::string> LayoutFiles(const std::set<std::string>& names) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(UiAssetDir()))
    if (e.path().extension() == ".json" && names.count(e.path().filename().string())) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectCleanAtEverySize(const std::set<std::string>& names) {
  FontMetrics fonts;
  if (!fonts.real()) std::printf("DejaVu Sans not found: texts are measured by a conservative estimate\n");
  const std::vector<std::string> files = LayoutFiles(names);
  ASSERT_EQ(files.size(), names.size()) << "a layout file is missing from " << UiAssetDir();
  for (const std::string& file : files)
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(fs::path(file).filename().string() + " at " + screen.name);
      for (const std::string& p : Problems(file, screen, fonts)) ADD_FAILURE() << p;
    }
}

}  // namespace

// No text of the table, in any language, falls back to a missing-glyph box.
TEST(ShippedUiLayout, EveryTextOfEveryLanguageHasItsGlyphs) {
  FontMetrics fonts;
  if (!fonts.realCjk()) GTEST_SKIP() << "DejaVu Sans and Noto Sans CJK are needed to tell";
  const auto table = game::TextTable::Shipped();
  auto check = [&](const std::string& where, const game::TextTable::Cells& cells) {
    for (int l = 0; l < game::kLanguageCount; ++l)
      for (bool bold : {false, true}) {
        const std::string missing = fonts.MissingGlyphs(cells[static_cast<size_t>(l)], bold);
        EXPECT_TRUE(missing.empty()) << where << " in " << game::LanguageOperation(static_cast<game::Language>(l))
                                     << (bold ? " (bold)" : "") << " lacks glyphs for \"" << missing << "\"";
      }
  };
  for (const auto& row : table->rows) check(row.field, row.cells);
  for (const auto& [key, cells] : table->texts) check(key, cells);
}

TEST(ShippedUiLayout, MatchPenaltyAndTournamentPanelsAreCleanAtEverySize) {
  ExpectCleanAtEverySize({"20_tournament.json", "30_match.json", "40_penalty.json"});
}

TEST(ShippedUiLayout, CurtainAndMenuPanelsAreCleanAtEverySize) {
  ExpectCleanAtEverySize({"00_curtain.json", "10_menu.json"});
}

TEST(ShippedUiLayout, SettingsAndAdvertPanelsAreCleanAtEverySize) {
  ExpectCleanAtEverySize({"50_settings.json", "60_adverts.json"});
}
