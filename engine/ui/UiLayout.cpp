#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/AssetDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/DataFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiComponentSpec.h"


namespace engine {

using nlohmann::json;

namespace {

// Ids far beyond any interface are a typing error, not a reason to grow a table.
constexpr int kMaxId = 255;
// Deeper nesting than any real layout; stops a damaged file from exhausting the stack.
constexpr int kMaxDepth = 32;
// Larger than any screen's text; beyond it a size is a typing error.
constexpr double kMaxFontSize = 512.0;

enum class Kind { Panel, Group, Object, Label, Image, Button, Slider, Joystick };

struct KindName {
  std::string_view name;
  Kind kind;
};
constexpr std::array<KindName, 8> kKinds{{{"panel", Kind::Panel},
                                          {"group", Kind::Group},
                                          {"object", Kind::Object},
                                          {"label", Kind::Label},
                                          {"image", Kind::Image},
                                          {"button", Kind::Button},
                                          {"slider", Kind::Slider},
                                          {"joystick", Kind::Joystick}}};

constexpr std::array<std::string_view, 27> kElementKeys{
    "type",     "name",        "id",       "objectId",  "active",       "rect",     "text",
    "fontSize", "bold",        "align",    "color",     "sprite",       "interactable", "value",
    "min",      "max",         "deadZone", "unscaledTime", "blocksInput", "joystickName",
    "onClick",  "onPress",     "onRelease", "children", "preserveAspect", "component", "default"};
constexpr std::array<std::string_view, 8> kRectKeys{"anchor", "anchorMin", "anchorMax", "pivot",
                                                    "pos",    "size",      "scale",     "safeArea"};

bool FindKind(std::string_view name, Kind& out) {
  for (const auto& k : kKinds)
    if (k.name == name) {
      out = k.kind;
      return true;
    }
  return false;
}

bool IsNumberArray(const json& j, size_t minLen, size_t maxLen) {
  if (!j.is_array() || j.size() < minLen || j.size() > maxLen) return false;
  return std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number() && std::isfinite(v.get<double>()); });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColor(const json& j, Vec4& out) {
  if (IsNumberArray(j, 3, 4)) {
    Vec4 c(1.f);
    for (size_t i = 0; i < j.size(); ++i) c[static_cast<int>(i)] = j[i].get<float>();
    if (glm::any(glm::lessThan(c, Vec4(0.f))) || glm::any(glm::greaterThan(c, Vec4(1.f)))) return false;
    out = c;
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  Vec4 c(1.f);
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = c;
  return true;
}

Vec2 V2(const json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

int TableSize(const UiLayout& l, Kind k) {
  switch (k) {
    case Kind::Panel: return static_cast<int>(l.panels.size());
    case Kind::Label: return static_cast<int>(l.labels.size());
    case Kind::Image: return static_cast<int>(l.images.size());
    case Kind::Button: return static_cast<int>(l.buttons.size());
    case Kind::Slider: return static_cast<int>(l.sliders.size());
    case Kind::Group:
    case Kind::Object: return static_cast<int>(l.objects.size());
    case Kind::Joystick: return 0;
  }
  return 0;
}

bool TableTaken(const UiLayout& l, Kind k, int id) {
  if (id >= TableSize(l, k)) return false;
  auto i = static_cast<size_t>(id);
  switch (k) {
    case Kind::Panel: return l.panels[i] != nullptr;
    case Kind::Label: return l.labels[i] != nullptr;
    case Kind::Image: return l.images[i] != nullptr;
    case Kind::Button: return l.buttons[i] != nullptr;
    case Kind::Slider: return l.sliders[i] != nullptr;
    case Kind::Group:
    case Kind::Object: return l.objects[i] != nullptr;
    case Kind::Joystick: return false;
  }
  return false;
}

std::string_view TableName(Kind k) {
  switch (k) {
    case Kind::Panel: return "panel";
    case Kind::Label: return "label";
    case Kind::Image: return "image";
    case Kind::Button: return "button";
    case Kind::Slider: return "slider";
    case Kind::Group:
    case Kind::Object: return "object";
    case Kind::Joystick: return "joystick";
  }
  return "?";
}

template <class T>
void Put(std::vector<T*>& table, int id, T* item) {
  auto i = static_cast<size_t>(id);
  if (table.size() <= i) table.resize(i + 1, nullptr);
  table[i] = item;
}

// Checks a whole document before anything is created, so a bad file adds nothing.
class Checker {
 public:
  Checker(const UiLayout& layout, std::vector<std::string>& errors) : layout_(layout), errors_(errors) {}

  void Document(const json& doc) {
    if (!doc.is_object()) return Fail("document", "must be an object with \"panels\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "panels") Fail("document", "unknown key \"" + it.key() + "\"");
    auto p = doc.find("panels");
    if (p == doc.end() || !p->is_array()) return Fail("document", "\"panels\" must be an array");
    for (size_t i = 0; i < p->size(); ++i) Element((*p)[i], "panels[" + std::to_string(i) + "]", true, 0);
  }

 private:
  void Fail(const std::string& where, const std::string& what) { errors_.push_back(where + ": " + what); }

  void Id(const json& e, const char* key, Kind table, const std::string& where) {
    auto it = e.find(key);
    if (it == e.end()) return;
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > kMaxId)
      return Fail(where, std::string("\"") + key + "\" must be an integer 0.." + std::to_string(kMaxId));
    int id = it->get<int>();
    std::string tag = std::string(TableName(table)) + " " + std::to_string(id);
    if (TableTaken(layout_, table, id) || std::find(seen_.begin(), seen_.end(), tag) != seen_.end())
      return Fail(where, tag + " is given twice");
    seen_.push_back(tag);
  }

  void Events(const json& e, const char* key, const std::string& where) {
    auto it = e.find(key);
    if (it == e.end()) return;
    if (!it->is_array()) return Fail(where, std::string("\"") + key + "\" must be an array");
    for (const json& c : *it) {
      if (!c.is_object()) return Fail(where, std::string("\"") + key + "\" entries must be objects");
      for (auto k = c.begin(); k != c.end(); ++k)
        if (k.key() != "call" && k.key() != "arg") Fail(where, "unknown event key \"" + k.key() + "\"");
      auto call = c.find("call");
      if (call == c.end() || !call->is_string() || call->get_ref<const std::string&>().empty())
        Fail(where, std::string("\"") + key + "\" entry needs a \"call\" name");
      auto arg = c.find("arg");
      if (arg != c.end() && !arg->is_number_integer() && !arg->is_boolean())
        Fail(where, "\"arg\" must be an integer or a boolean");
    }
  }

  void ComponentSpec(const json& c, const std::string& where) {
    if (!c.is_object()) return Fail(where, "\"component\" must be an object");
    auto t = c.find("type");
    if (t == c.end() || !t->is_string() || t->get_ref<const std::string&>().empty())
      Fail(where, "\"component\" needs a \"type\" name");
    for (auto it = c.begin(); it != c.end(); ++it) {
      const json& v = *it;
      const bool intList = v.is_array() && std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number_integer(); });
      if (!v.is_number_integer() && !v.is_boolean() && !v.is_string() && !intList)
        Fail(where, "component field \"" + it.key() + "\" must be an integer, a boolean, a string or integers");
    }
  }

  void Rect(const json& r, const std::string& where) {
    if (!r.is_object()) return Fail(where, "\"rect\" must be an object");
    for (auto it = r.begin(); it != r.end(); ++it) {
      const std::string& k = it.key();
      if (std::find(kRectKeys.begin(), kRectKeys.end(), k) == kRectKeys.end())
        Fail(where, "unknown rect key \"" + k + "\"");
      else if (k == "safeArea") {
        if (!it->is_boolean()) Fail(where, "rect \"safeArea\" must be a boolean");
      } else if (k == "pos" || k == "scale") {
        if (!IsNumberArray(*it, 2, 3)) Fail(where, "rect \"" + k + "\" must be 2 or 3 numbers");
      } else if (!IsNumberArray(*it, 2, 2)) {
        Fail(where, "rect \"" + k + "\" must be 2 numbers");
      }
    }
    if (r.contains("anchor") && (r.contains("anchorMin") || r.contains("anchorMax")))
      Fail(where, "rect has both \"anchor\" and \"anchorMin\"/\"anchorMax\"");
  }

  void Element(const json& e, const std::string& at, bool top, int depth) {
    if (!e.is_object()) return Fail(at, "element must be an object");
    if (depth > kMaxDepth) return Fail(at, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string where = at;
    if (auto n = e.find("name"); n != e.end()) {
      if (!n->is_string()) Fail(at, "\"name\" must be a string");
      else where += " (" + n->get<std::string>() + ")";
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (std::find(kElementKeys.begin(), kElementKeys.end(), it.key()) == kElementKeys.end())
        Fail(where, "unknown key \"" + it.key() + "\"");
    Kind kind = top ? Kind::Panel : Kind::Group;
    if (auto t = e.find("type"); t != e.end()) {
      if (!t->is_string() || !FindKind(t->get_ref<const std::string&>(), kind))
        return Fail(where, "unknown \"type\"");
    }
    if (top != (kind == Kind::Panel)) Fail(where, top ? "top-level elements must be panels" : "a panel inside a panel");
    if (kind != Kind::Joystick) Id(e, "id", kind, where);
    else if (e.contains("id")) Fail(where, "a joystick is found by \"joystickName\", not by id");
    Id(e, "objectId", Kind::Object, where);
    if (kind == Kind::Object || kind == Kind::Group) {
      if (e.contains("id") && e.contains("objectId")) Fail(where, "\"id\" and \"objectId\" both name the object");
    }
    auto typed = [&](const char* key, auto pred, const char* what) {
      auto it = e.find(key);
      if (it != e.end() && !pred(*it)) Fail(where, std::string("\"") + key + "\" must be " + what);
    };
    auto isBool = [](const json& j) { return j.is_boolean(); };
    auto isString = [](const json& j) { return j.is_string(); };
    auto isNumber = [](const json& j) { return j.is_number() && std::isfinite(j.get<double>()); };
    typed("active", isBool, "a boolean");
    typed("bold", isBool, "a boolean");
    typed("interactable", isBool, "a boolean");
    typed("default", isBool, "a boolean");
    typed("unscaledTime", isBool, "a boolean");
    typed("blocksInput", isBool, "a boolean");
    typed("preserveAspect", isBool, "a boolean");
    typed("text", isString, "a string");
    typed("sprite", isString, "a string");
    typed("joystickName", isString, "a string");
    typed("value", isNumber, "a number");
    typed("min", isNumber, "a number");
    typed("max", isNumber, "a number");
    typed("fontSize", [](const json& j) { return j.is_number() && j.get<double>() > 0.0 && j.get<double>() <= kMaxFontSize; },
          "a positive number up to 512");
    typed("deadZone", [](const json& j) { return j.is_number() && j.get<float>() >= 0.f && j.get<float>() < 1.f; },
          "a number from 0 to below 1");
    typed("align", [](const json& j) {
      TextAlign a;
      return j.is_string() && ParseTextAlign(j.get_ref<const std::string&>(), a);
    }, "an alignment such as \"center\" or \"top-left\"");
    typed("color", [](const json& j) {
      Vec4 c;
      return ParseColor(j, c);
    }, "[r,g,b(,a)] from 0 to 1 or \"#rrggbb(aa)\"");
    if (auto r = e.find("rect"); r != e.end()) Rect(*r, where);
    if (auto c = e.find("component"); c != e.end()) ComponentSpec(*c, where);
    Events(e, "onClick", where);
    Events(e, "onPress", where);
    Events(e, "onRelease", where);
    if ((e.contains("onClick") || e.contains("onPress") || e.contains("onRelease")) && kind != Kind::Button)
      Fail(where, "only buttons have click, press and release events");
    if (auto c = e.find("children"); c != e.end()) {
      if (!c->is_array()) return Fail(where, "\"children\" must be an array");
      for (size_t i = 0; i < c->size(); ++i)
        Element((*c)[i], where + ".children[" + std::to_string(i) + "]", false, depth + 1);
    }
  }

  const UiLayout& layout_;
  std::vector<std::string>& errors_;
  std::vector<std::string> seen_;
};

class Builder {
 public:
  Builder(Scene& scene, UiLayout& layout, UiBindings& bindings)
      : scene_(scene), layout_(layout), bindings_(bindings) {}

  int created = 0;

  void Element(const json& e, GameObject& parent, bool top) {
    Kind kind = top ? Kind::Panel : Kind::Group;
    if (auto t = e.find("type"); t != e.end()) FindKind(t->get_ref<const std::string&>(), kind);
    std::string name = e.value("name", std::string(TableName(kind)));
    GameObject* obj = scene_.CreateObject(name, &parent);
    ++created;
    obj->layer = kUiLayer;
    auto* rt = obj->AddComponent<RectTransform>();
    Layout(e, *rt);

    Vec4 color(1.f);
    bool hasColor = e.contains("color") && ParseColor(e["color"], color);
    auto addImage = [&](bool always) -> Image* {
      if (!always && !hasColor && !e.contains("sprite")) return nullptr;
      auto* img = obj->AddComponent<Image>();
      img->color = color;
      img->sprite = e.value("sprite", std::string());
      img->preserveAspect = e.value("preserveAspect", false);
      img->raycastTarget = e.value("blocksInput", false);
      return img;
    };
    int id = e.value("id", -1);
    switch (kind) {
      case Kind::Panel: {
        addImage(false);
        auto* pa = obj->AddComponent<PanelAnimator>();
        pa->useUnscaledTime = e.value("unscaledTime", false);
        bool active = e.value("active", false);
        pa->SnapTo(active);
        obj->SetActive(active);
        if (id >= 0) Put(layout_.panels, id, pa);
        break;
      }
      case Kind::Group:
      case Kind::Object:
        addImage(false);
        if (id >= 0) Put(layout_.objects, id, obj);
        break;
      case Kind::Label: {
        auto* t = obj->AddComponent<Text>();
        t->text = e.value("text", std::string());
        t->bold = e.value("bold", false);
        t->fontSize = e.value("fontSize", Text::kDefaultFontSize);
        t->color = color;
        if (auto a = e.find("align"); a != e.end()) ParseTextAlign(a->get_ref<const std::string&>(), t->alignment);
        if (id >= 0) Put(layout_.labels, id, t);
        break;
      }
      case Kind::Image: {
        Image* img = addImage(true);
        if (id >= 0) Put(layout_.images, id, img);
        break;
      }
      case Kind::Button: {
        addImage(true);
        auto* b = obj->AddComponent<Button>();
        b->interactable = e.value("interactable", true);
        b->isDefault = e.value("default", false);
        Bind(e, "onClick", b->onClick);
        Bind(e, "onPress", b->onPress);
        Bind(e, "onRelease", b->onRelease);
        if (id >= 0) Put(layout_.buttons, id, b);
        break;
      }
      case Kind::Slider: {
        addImage(true);
        auto* s = obj->AddComponent<Slider>();
        s->minValue = e.value("min", 0.f);
        s->maxValue = e.value("max", 1.f);
        s->interactable = e.value("interactable", true);
        s->value = s->minValue;
        s->SetValue(e.value("value", s->minValue));
        if (id >= 0) Put(layout_.sliders, id, s);
        break;
      }
      case Kind::Joystick: {
        addImage(true);
        auto* j = obj->AddComponent<Joystick>();
        j->joystickName = e.value("joystickName", std::string(Joystick::kGeneral));
        j->deadZone = e.value("deadZone", Joystick::kDefaultDeadZone);
        break;
      }
    }
    if (auto c = e.find("component"); c != e.end()) {
      auto* spec = obj->AddComponent<UiComponentSpec>();
      for (auto it = c->begin(); it != c->end(); ++it) {
        if (it.key() == "type") spec->type = it->get<std::string>();
        else if (it->is_array()) spec->intLists[it.key()] = it->get<std::vector<int>>();
        else if (it->is_boolean()) spec->ints[it.key()] = it->get<bool>() ? 1 : 0;
        else if (it->is_number_integer()) spec->ints[it.key()] = it->get<int>();
        else spec->strings[it.key()] = it->get<std::string>();
      }
    }
    if (kind != Kind::Panel && e.contains("active")) obj->SetActive(e["active"].get<bool>());
    if (auto oid = e.find("objectId"); oid != e.end()) Put(layout_.objects, oid->get<int>(), obj);
    if (auto c = e.find("children"); c != e.end())
      for (const json& ch : *c) Element(ch, *obj, false);
  }

 private:
  static constexpr int kUiLayer = 5;

  static void Layout(const json& e, RectTransform& rt) {
    auto r = e.find("rect");
    if (r == e.end()) {  // fill the parent
      rt.anchorMin = Vec2(0.f);
      rt.anchorMax = Vec2(1.f);
      rt.sizeDelta = Vec2(0.f);
      return;
    }
    if (auto a = r->find("anchor"); a != r->end()) rt.anchorMin = rt.anchorMax = V2(*a);
    if (auto a = r->find("anchorMin"); a != r->end()) rt.anchorMin = V2(*a);
    if (auto a = r->find("anchorMax"); a != r->end()) rt.anchorMax = V2(*a);
    if (auto a = r->find("pivot"); a != r->end()) rt.pivot = V2(*a);
    bool stretched = rt.anchorMin != rt.anchorMax;
    rt.sizeDelta = stretched ? Vec2(0.f) : Vec2(100.f);
    if (auto a = r->find("size"); a != r->end()) rt.sizeDelta = V2(*a);
    if (auto a = r->find("pos"); a != r->end()) {
      Vec3 p(0.f);
      for (size_t i = 0; i < a->size(); ++i) p[static_cast<int>(i)] = (*a)[i].get<float>();
      rt.SetLocalPosition(p);
    }
    if (auto a = r->find("scale"); a != r->end()) {
      Vec3 s(1.f);
      for (size_t i = 0; i < a->size(); ++i) s[static_cast<int>(i)] = (*a)[i].get<float>();
      rt.transform->SetLocalScale(s);
    }
    rt.fitSafeArea = r->value("safeArea", false);
  }

  void Bind(const json& e, const char* key, std::vector<Button::Listener>& list) {
    auto it = e.find(key);
    if (it == e.end()) return;
    for (const json& c : *it) {
      std::string call = c["call"].get<std::string>();
      int arg = 0;
      if (auto a = c.find("arg"); a != c.end()) arg = a->is_boolean() ? (a->get<bool>() ? 1 : 0) : a->get<int>();
      bindings_.NoteUse(call);
      UiBindings* b = &bindings_;
      list.push_back([b, call, arg] { b->Invoke(call, arg); });
    }
  }

  Scene& scene_;
  UiLayout& layout_;
  UiBindings& bindings_;
};

UiLoadResult Failed(std::string_view source, std::vector<std::string> errors) {
  UiLoadResult r;
  r.ok = false;
  r.failedFiles.emplace_back(source);
  for (auto& e : errors) {
    std::string line = "ui: " + std::string(source) + ": " + e + " (nothing loaded from this file)";
    Log::Write(line);
    r.errors.push_back(std::move(line));
  }
  return r;
}

// Every build checks a document against its own layout tables and makes its own objects;
// only the parsed text is shared.
UiLoadResult LoadParsed(Scene& scene, GameObject& root, const json& doc, std::string_view source, UiLayout& into) {
  std::vector<std::string> errors;
  Checker(into, errors).Document(doc);
  if (!errors.empty()) return Failed(source, std::move(errors));

  UiBindings* bindings = root.GetComponent<UiBindings>();
  if (!bindings) bindings = root.AddComponent<UiBindings>();
  Builder b(scene, into, *bindings);
  for (const json& p : doc.at("panels")) b.Element(p, root, true);
  UiLoadResult r;
  r.filesLoaded = 1;
  r.elements = b.created;
  return r;
}

// Layout files parsed in this process, by path. An entry stands while the file keeps its
// size and modification time; any change reads it again. A file that does not parse is
// never kept, so its message is given on every load.
struct CachedLayout {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  std::shared_ptr<const json> doc;
};

std::mutex& LayoutCacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, CachedLayout>& LayoutCache() {
  static std::map<std::string, CachedLayout> cache;
  return cache;
}

std::shared_ptr<const json> CachedDocument(const std::string& path) {
  std::error_code e1, e2;
  const std::uintmax_t size = std::filesystem::file_size(path, e1);
  const auto modified = std::filesystem::last_write_time(path, e2);
  if (e1 || e2) return nullptr;
  std::lock_guard lock(LayoutCacheMutex());
  auto& cache = LayoutCache();
  auto it = cache.find(path);
  if (it != cache.end() && it->second.size == size && it->second.modified == modified) return it->second.doc;
  return nullptr;
}

void KeepDocument(const std::string& path, std::uintmax_t size, std::filesystem::file_time_type modified,
                  std::shared_ptr<const json> doc) {
  std::lock_guard lock(LayoutCacheMutex());
  LayoutCache()[path] = CachedLayout{size, modified, std::move(doc)};
}

}  // namespace

std::string UiAssetDir() {
  return AssetFile("ui");
}

UiLoadResult LoadUiLayoutText(Scene& scene, GameObject& root, std::string_view text, std::string_view source,
                              UiLayout& into) {
  json doc;
  std::string why;
  if (!ParseDataJson(text, doc, why)) return Failed(source, {why});
  return LoadParsed(scene, root, doc, source, into);
}

UiLoadResult LoadUiLayoutFile(Scene& scene, GameObject& root, const std::string& path, UiLayout& into) {
  if (std::shared_ptr<const json> doc = CachedDocument(path)) return LoadParsed(scene, root, *doc, path, into);
  std::error_code e1, e2;
  const std::uintmax_t size = std::filesystem::file_size(path, e1);
  const auto modified = std::filesystem::last_write_time(path, e2);
  DataFileRead file = ReadDataFile(path);
  if (!file.ok()) return Failed(path, {"cannot be read (" + file.error + ")"});
  auto doc = std::make_shared<json>();
  std::string why;
  if (!ParseDataJson(file.bytes, *doc, why)) return Failed(path, {why});
  // Stamped before reading, so a file changed while it was read is read again next time.
  if (!e1 && !e2) KeepDocument(path, size, modified, doc);
  return LoadParsed(scene, root, *doc, path, into);
}

UiLoadResult LoadUiLayoutFolder(Scene& scene, GameObject& root, const std::string& dir, UiLayout& into) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path().string());
  if (ec || files.empty()) return Failed(dir, {ec ? "folder cannot be read: " + ec.message() : "holds no layout files"});
  std::sort(files.begin(), files.end());
  UiLoadResult total;
  for (const auto& f : files) {
    UiLoadResult r = LoadUiLayoutFile(scene, root, f, into);
    total.ok = total.ok && r.ok;
    total.filesLoaded += r.filesLoaded;
    total.elements += r.elements;
    total.errors.insert(total.errors.end(), r.errors.begin(), r.errors.end());
    total.failedFiles.insert(total.failedFiles.end(), r.failedFiles.begin(), r.failedFiles.end());
  }
  return total;
}

}  // namespace engine
