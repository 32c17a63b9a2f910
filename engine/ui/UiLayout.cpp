/*
 * Turns layout JSON into a tree of scene objects in two passes over the same parsed document.
 * LoadParsed first runs Checker, which only reads the layout and gathers structural errors; if
 * there are none, Builder walks the document again, creates the objects and fills the id tables of
 * the caller's UiLayout. Builder therefore reads ids, kinds and events without testing them and
 * must not run on an unchecked document. Both passes use the same UiLayout, so files loaded into
 * one layout must not repeat each other's ids. Documents read from files are kept parsed in a
 * process-wide cache guarded by a mutex.
 */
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
#include "engine/data/DataLog.h"
#include "engine/data/DataReader.h"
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
// Names match exactly, case included. A new kind needs a row here and a case in TableSize,
// TableTaken, TableName and Builder::Element.
constexpr std::array<KindName, 8> kKinds{{{"panel", Kind::Panel},
                                          {"group", Kind::Group},
                                          {"object", Kind::Object},
                                          {"label", Kind::Label},
                                          {"image", Kind::Image},
                                          {"button", Kind::Button},
                                          {"slider", Kind::Slider},
                                          {"joystick", Kind::Joystick}}};

// A key missing here makes Checker refuse the whole file, so any key Builder learns to read must
// be added too. Keys are not tied to a kind: "fontSize" on a slider passes the check and is simply
// not read. The stated size must match the list, since spare slots would be empty names and let an
// empty key through.
constexpr std::array<std::string_view, 27> kElementKeys{
    "type",     "name",        "id",       "objectId",  "active",       "rect",     "text",
    "fontSize", "bold",        "align",    "color",     "sprite",       "interactable", "value",
    "min",      "max",         "deadZone", "unscaledTime", "blocksInput", "joystickName",
    "onClick",  "onPress",     "onRelease", "children", "preserveAspect", "component", "default"};
constexpr std::array<std::string_view, 8> kRectKeys{"anchor", "anchorMin", "anchorMax", "pivot",
                                                    "pos",    "size",      "scale",     "safeArea"};

// Leaves `out` alone when the name is unknown. Builder relies on this: it presets the default kind
// and ignores the result.
bool FindKind(std::string_view name, Kind& out) {
  for (const auto& k : kKinds)
    if (k.name == name) {
      out = k.kind;
      return true;
    }
  return false;
}

using Reader = DataReader;

// Farther than any screen reaches; a larger rectangle number is a typing error.
constexpr float kMaxRectValue = 100000.f;

// Gives -1 for anything that is not a hex digit, which ParseColor tests before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// [r,g,b(,a)] from 0 to 1 or "#rrggbb(aa)".
bool ParseColor(const Reader& j, Vec4& out) {
  if (j.IsArray() && j.Size() >= 3 && j.Size() <= 4) {
    // Starting from ones leaves alpha at 1 when only three channels are given. `out` is written
    // only after every channel has passed, so a failure keeps the caller's colour.
    Vec4 c(1.f);
    for (size_t i = 0; i < j.Size(); ++i) {
      const Reader v = j.At(i);
      if (!v.IsFinite() || v.Number() < 0.0 || v.Number() > 1.0) return false;
      c[static_cast<int>(i)] = static_cast<float>(v.Number());
    }
    out = c;
    return true;
  }
  if (!j.IsString()) return false;
  const std::string& s = j.Text();
  // Seven or nine characters are the '#' plus three or four digit pairs. The odd length also
  // guarantees that s[i + 1] exists in the loop below.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  Vec4 c(1.f);
  // i steps over digit pairs while k counts channels: "#ff8000" gives 255/255 = 1, 128/255 = about
  // 0.5 and 0, with alpha left at 1.
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = c;
  return true;
}

// minLen..maxLen numbers within the rectangle's range into `out` (the rest of it kept);
// anything else is reported and leaves `out` as it was.
template <class V>
bool ReadNumbers(const Reader& j, size_t minLen, size_t maxLen, V& out) {
  // All numbers are tested before any is written, so a bad second number cannot leave a
  // half-changed vector. maxLen must not exceed the number of components in V.
  bool ok = j.IsArray() && j.Size() >= minLen && j.Size() <= maxLen;
  for (size_t i = 0; ok && i < j.Size(); ++i)
    ok = j.At(i).IsFinite() && std::fabs(j.At(i).Number()) <= kMaxRectValue;
  if (!ok) {
    j.Note(minLen == maxLen ? "must be " + std::to_string(minLen) + " numbers; default used"
                            : "must be " + std::to_string(minLen) + " or " + std::to_string(maxLen) +
                                  " numbers; default used");
    return false;
  }
  for (size_t i = 0; i < j.Size(); ++i) out[static_cast<int>(i)] = static_cast<float>(j.At(i).Number());
  return true;
}

// The length of the table, gaps included, not the number of elements in it. Groups and objects
// share one table; joysticks have none, so their size is 0.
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

// An id at or past the end of its table is free, and that test must come before the indexing. The
// id must not be negative; Checker::Id has ensured this before calling.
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

// Used both for the tags that detect repeated ids and for the default name of an unnamed element.
// A group answers "object" because it shares that table, so a group and an object that both have
// id 4 clash as "object 4".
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

// Grows the table just enough to hold the id: id 5 in an empty table makes six slots, with 0 to 4
// null. An occupied slot would be overwritten without notice, so uniqueness rests on Checker. The
// table holds plain pointers and does not own the items.
template <class T>
void Put(std::vector<T*>& table, int id, T* item) {
  auto i = static_cast<size_t>(id);
  if (table.size() <= i) table.resize(i + 1, nullptr);
  table[i] = item;
}

// An element's path with its name, when it has one: "panels[3] (PauseMenu).children[0]".
std::string Where(const Reader& e) {
  const Reader name = e.Child("name");
  return name.IsString() ? e.path() + " (" + name.Text() + ")" : e.path();
}

// Checks the structure of a whole document before anything is created, so a file whose
// elements, ids or events cannot be trusted adds nothing. Values (texts, sizes, colours,
// rectangles, switches) are the builder's: a wrong one is reported and its default used.
class Checker {
 public:
  Checker(const UiLayout& layout, std::vector<std::string>& errors) : layout_(layout), errors_(errors) {}

  // Errors are collected rather than stopping at the first, so one load can report several
  // mistakes. A check returns early only where the value has the wrong shape to look into any
  // further.
  void Document(const Reader& doc) {
    if (!doc.IsObject()) return Fail("document", "must be an object with \"panels\"");
    doc.ForEachMember([&](std::string_view key, const Reader&) {
      if (key != "panels") Fail("document", "unknown key \"" + std::string(key) + "\"");
    });
    const Reader panels = doc.Child("panels");
    if (!panels.IsArray()) return Fail("document", "\"panels\" must be an array");
    for (size_t i = 0; i < panels.Size(); ++i) Element(panels.At(i), true, 0);
  }

 private:
  void Fail(const std::string& where, const std::string& what) { errors_.push_back(where + ": " + what); }

  // Checks one id under `key` against `table`; "id" and "objectId" both come through here. A
  // missing key is fine, since ids are optional.
  void Id(const Reader& e, const char* key, Kind table, const std::string& where) {
    if (!e.Has(key)) return;
    const Reader v = e.Child(key);
    if (!v.IsWhole(0, kMaxId))
      return Fail(where, std::string("\"") + key + "\" must be an integer 0.." + std::to_string(kMaxId));
    const int id = v.Whole();
    std::string tag = std::string(TableName(table)) + " " + std::to_string(id);
    // Nothing is put into the tables while checking, so repeats inside this document show only in
    // seen_, and the table test below finds ids from earlier loads. An id 17 on two panels of one
    // file meets the tag "panel 17" here.
    if (std::find(seen_.begin(), seen_.end(), tag) != seen_.end())
      return Fail(where, tag + " is given twice in this file");
    if (TableTaken(layout_, table, id)) {
      // The file to mend may well be the earlier one: both are named.
      auto first = layout_.idSources.find(tag);
      // A slot can be filled without a recorded source, because the tables are public; the message
      // then falls back to general words.
      return Fail(where, tag + " is given twice: " +
                             (first != layout_.idSources.end() ? first->second : std::string("an earlier file")) +
                             " gave it first");
    }
    // Reached only by accepted ids. LoadParsed later copies these tags into idSources.
    seen_.push_back(tag);
  }

 public:
  // The ids this document gives, once it checked out.
  const std::vector<std::string>& given() const { return seen_; }

 private:

  // Checks the shape of one event list. The type of "arg" is not tested here; Builder::Bind turns
  // it into an integer.
  void Events(const Reader& e, const char* key, const std::string& where) {
    if (!e.Has(key)) return;
    const Reader list = e.Child(key);
    if (!list.IsArray()) return Fail(where, std::string("\"") + key + "\" must be an array");
    for (size_t i = 0; i < list.Size(); ++i) {
      const Reader c = list.At(i);
      if (!c.IsObject()) return Fail(where, std::string("\"") + key + "\" entries must be objects");
      c.ForEachMember([&](std::string_view k, const Reader&) {
        if (k != "call" && k != "arg") Fail(where, "unknown event key \"" + std::string(k) + "\"");
      });
      if (c.Child("call").Text().empty()) Fail(where, std::string("\"") + key + "\" entry needs a \"call\" name");
    }
  }

  // Admits just the value types Builder can sort into the integers, integer lists and strings of a
  // UiComponentSpec. Builder's last branch takes whatever is left as a string, which holds only
  // because other types are refused here. Field names are not checked.
  void ComponentSpec(const Reader& c, const std::string& where) {
    if (!c.IsObject()) return Fail(where, "\"component\" must be an object");
    if (c.Child("type").Text().empty()) Fail(where, "\"component\" needs a \"type\" name");
    c.ForEachMember([&](std::string_view key, const Reader& v) {
      bool intList = v.IsArray();
      // An empty array passes as an integer list, while a single entry that is not a whole number
      // disqualifies it.
      for (size_t i = 0; intList && i < v.Size(); ++i) intList = v.At(i).IsWhole();
      if (!v.IsWhole() && !v.IsBool() && !v.IsString() && !intList)
        Fail(where, "component field \"" + std::string(key) + "\" must be an integer, a boolean, a string or integers");
    });
  }

  // Looks at key names and their combination only; the numbers are left to ReadNumbers during
  // building.
  void Rect(const Reader& r, const std::string& where) {
    r.ForEachMember([&](std::string_view k, const Reader&) {
      if (std::find(kRectKeys.begin(), kRectKeys.end(), k) == kRectKeys.end())
        Fail(where, "unknown rect key \"" + std::string(k) + "\"");
    });
    // "anchor" sets both corners at once, so together with either of the others the outcome would
    // hang on the order in which they are applied.
    if (r.Has("anchor") && (r.Has("anchorMin") || r.Has("anchorMax")))
      Fail(where, "rect has both \"anchor\" and \"anchorMin\"/\"anchorMax\"");
  }

  // Checks an element and then everything below it. `top` is true only for the entries of
  // "panels", which start at depth 0, so a child at depth 32 is still accepted and one at depth 33
  // is refused.
  void Element(const Reader& e, bool top, int depth) {
    if (!e.IsObject()) return Fail(e.path(), "element must be an object");
    if (depth > kMaxDepth) return Fail(e.path(), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::string where = Where(e);
    e.ForEachMember([&](std::string_view key, const Reader&) {
      if (std::find(kElementKeys.begin(), kElementKeys.end(), key) == kElementKeys.end())
        Fail(where, "unknown key \"" + std::string(key) + "\"");
    });
    // The kind assumed when "type" is absent; Builder::Element must make the same choice, or an id
    // would be checked against one table and stored in another.
    Kind kind = top ? Kind::Panel : Kind::Group;
    // Stops here on an unknown type, because the id table and the event rules below depend on the
    // kind.
    if (e.Has("type") && !FindKind(e.Child("type").Text(), kind)) return Fail(where, "unknown \"type\"");
    // Works in both directions: a top-level element must be a panel and a nested one must not be.
    if (top != (kind == Kind::Panel)) Fail(where, top ? "top-level elements must be panels" : "a panel inside a panel");
    if (kind != Kind::Joystick) Id(e, "id", kind, where);
    else if (e.Has("id")) Fail(where, "a joystick is found by \"joystickName\", not by id");
    // Ids of different tables do not clash: a label with "id" 3 and "objectId" 3 gives the tags
    // "label 3" and "object 3".
    Id(e, "objectId", Kind::Object, where);
    // For these two kinds both keys lead to the object table, so one object would take two slots
    // there.
    if ((kind == Kind::Object || kind == Kind::Group) && e.Has("id") && e.Has("objectId"))
      Fail(where, "\"id\" and \"objectId\" both name the object");
    if (e.Child("rect").IsObject()) Rect(e.Child("rect"), where);
    if (e.Has("component")) ComponentSpec(e.Child("component"), where);
    Events(e, "onClick", where);
    Events(e, "onPress", where);
    Events(e, "onRelease", where);
    if ((e.Has("onClick") || e.Has("onPress") || e.Has("onRelease")) && kind != Kind::Button)
      Fail(where, "only buttons have click, press and release events");
    if (e.Has("children")) {
      // The child reader is taken from the named path, so messages about nested elements show the
      // names of their ancestors.
      const Reader children = e.Named(where).Child("children");
      if (!children.IsArray()) return Fail(where, "\"children\" must be an array");
      for (size_t i = 0; i < children.Size(); ++i) Element(children.At(i), false, depth + 1);
    }
  }

  const UiLayout& layout_;
  std::vector<std::string>& errors_;
  // Tags such as "panel 17", in the order they were accepted, for this document only.
  std::vector<std::string> seen_;
};

// Creates the objects of one checked document, each parent before its children and siblings in
// document order. Wrong values are noted through the reader and replaced, so building does not
// stop halfway.
class Builder {
 public:
  Builder(Scene& scene, UiLayout& layout, UiBindings& bindings)
      : scene_(scene), layout_(layout), bindings_(bindings) {}

  // Counts nested elements too; it becomes UiLoadResult::elements.
  int created = 0;

  // `at` has been checked: an object of a known kind with sound ids and events.
  void Element(const Reader& at, GameObject& parent, bool top) {
    const Reader e = at.Named(Where(at));
    Kind kind = top ? Kind::Panel : Kind::Group;
    FindKind(e.Child("type").Text(), kind);
    std::string name = e.String("name", std::string(TableName(kind)));
    GameObject* obj = scene_.CreateObject(name, &parent);
    ++created;
    obj->layer = kUiLayer;
    auto* rt = obj->AddComponent<RectTransform>();
    Layout(e, *rt);

    Vec4 color(1.f);
    bool hasColor = false;
    if (e.Has("color")) {
      // A colour that does not parse leaves hasColor false, so a panel with a broken colour and no
      // sprite gets no image at all. Kinds that always have an image, and labels, use white.
      hasColor = ParseColor(e.Child("color"), color);
      if (!hasColor) e.Note("color", "must be [r,g,b(,a)] from 0 to 1 or \"#rrggbb(aa)\"; white used");
    }
    // Panels and groups get an image only when they have a valid colour or a sprite, so plain
    // containers carry none. "blocksInput" and "preserveAspect" are read only when the image is
    // made and do nothing on an element without one.
    auto addImage = [&](bool always) -> Image* {
      if (!always && !hasColor && !e.Has("sprite")) return nullptr;
      auto* img = obj->AddComponent<Image>();
      img->color = color;
      img->sprite = e.String("sprite", std::string());
      img->preserveAspect = e.Bool("preserveAspect", false);
      img->raycastTarget = e.Bool("blocksInput", false);
      return img;
    };
    // -1 stands for no id. Checker has confirmed the range, so the value can index a table
    // directly.
    const int id = e.Has("id") ? e.Child("id").Whole() : -1;
    switch (kind) {
      case Kind::Panel: {
        addImage(false);
        auto* pa = obj->AddComponent<PanelAnimator>();
        pa->useUnscaledTime = e.Bool("unscaledTime", false);
        // Panels are hidden unless the file says otherwise. The animator and the object are given
        // the same state so that they start in agreement.
        bool active = e.Bool("active", false);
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
        t->text = e.String("text", std::string());
        t->bold = e.Bool("bold", false);
        t->fontSize = e.Float("fontSize", Text::kDefaultFontSize, 1.f, static_cast<float>(kMaxFontSize));
        t->color = color;
        // The key is tested first so that a label without "align" keeps the component's own
        // default and causes no warning.
        if (e.Has("align") && !ParseTextAlign(e.Child("align").Text(), t->alignment))
          e.Note("align", "must be an alignment such as \"center\" or \"top-left\"; centred");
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
        b->interactable = e.Bool("interactable", true);
        b->isDefault = e.Bool("default", false);
        Bind(e.Child("onClick"), b->onClick);
        Bind(e.Child("onPress"), b->onPress);
        Bind(e.Child("onRelease"), b->onRelease);
        if (id >= 0) Put(layout_.buttons, id, b);
        break;
      }
      case Kind::Slider: {
        addImage(true);
        auto* s = obj->AddComponent<Slider>();
        s->minValue = e.Float("min", 0.f, -kMaxRectValue, kMaxRectValue);
        s->maxValue = e.Float("max", 1.f, -kMaxRectValue, kMaxRectValue);
        // The range is replaced as a pair. "min": 5 with no "max" gives 5 and the default 1, so
        // both are reset to 0 and 1. Equal limits are accepted.
        if (s->maxValue < s->minValue) {
          e.Note("max", "is below \"min\"; the range 0..1 used");
          s->minValue = 0.f;
          s->maxValue = 1.f;
        }
        s->interactable = e.Bool("interactable", true);
        s->value = s->minValue;
        // Read after the range has been settled, so a missing "value" falls back to the corrected
        // minimum rather than the one in the file.
        s->SetValue(e.Float("value", s->minValue, -kMaxRectValue, kMaxRectValue));
        if (id >= 0) Put(layout_.sliders, id, s);
        break;
      }
      case Kind::Joystick: {
        addImage(true);
        auto* j = obj->AddComponent<Joystick>();
        j->joystickName = e.String("joystickName", std::string(Joystick::kGeneral));
        j->deadZone = e.Float("deadZone", Joystick::kDefaultDeadZone, 0.f, 0.99f);
        break;
      }
    }
    if (e.Has("component")) {
      auto* spec = obj->AddComponent<UiComponentSpec>();
      // Sorts the fields by value type. "type" is reserved for the component's name and cannot
      // serve as a field.
      e.Child("component").ForEachMember([&](std::string_view key, const Reader& v) {
        const std::string k(key);
        if (k == "type") {
          spec->type = v.Text();
        } else if (v.IsArray()) {
          // The entry is created before the loop, so an empty array still leaves an empty list
          // under its key.
          std::vector<int>& list = spec->intLists[k];
          for (size_t i = 0; i < v.Size(); ++i) list.push_back(v.At(i).Whole());
        } else if (v.IsBool()) {
          // Booleans share the integer map, so true and 1 arrive as the same value.
          spec->ints[k] = v.AsBool(false) ? 1 : 0;
        } else if (v.IsWhole()) {
          spec->ints[k] = v.Whole();
        } else {
          spec->strings[k] = v.Text();
        }
      });
    }
    // Panels dealt with "active" above, where the default is false. Other elements are touched
    // only when the key is present, and a wrong value leaves them active.
    if (kind != Kind::Panel && e.Has("active")) obj->SetActive(e.Bool("active", true));
    // Works for every kind, so a button can be found as a Button by "id" and as an object by
    // "objectId".
    if (e.Has("objectId")) Put(layout_.objects, e.Child("objectId").Whole(), obj);
    const Reader children = e.Child("children");
    for (size_t i = 0; i < children.Size(); ++i) Element(children.At(i), *obj, false);
  }

 private:
  static constexpr int kUiLayer = 5;

  // Anchors must be settled first, because the default size depends on them. ReadNumbers leaves
  // its target alone on failure, so a bad anchor or pivot keeps the RectTransform's own default.
  static void Layout(const Reader& e, RectTransform& rt) {
    const Reader r = e.Child("rect");
    if (!r.IsObject()) {  // fill the parent
      if (e.Has("rect")) r.Note("must be an object; the element fills its parent");
      rt.anchorMin = Vec2(0.f);
      rt.anchorMax = Vec2(1.f);
      rt.sizeDelta = Vec2(0.f);
      return;
    }
    Vec2 v(0.f);
    if (r.Has("anchor") && ReadNumbers(r.Child("anchor"), 2, 2, v)) rt.anchorMin = rt.anchorMax = v;
    if (r.Has("anchorMin")) ReadNumbers(r.Child("anchorMin"), 2, 2, rt.anchorMin);
    if (r.Has("anchorMax")) ReadNumbers(r.Child("anchorMax"), 2, 2, rt.anchorMax);
    if (r.Has("pivot")) ReadNumbers(r.Child("pivot"), 2, 2, rt.pivot);
    // Anchors that differ on either axis count as stretched and default to a size delta of 0 on
    // both axes; anchors at a single point default to 100 by 100. "anchorMin" [0,0] with
    // "anchorMax" [1,0] is therefore stretched, although its vertical anchors coincide.
    bool stretched = rt.anchorMin != rt.anchorMax;
    rt.sizeDelta = stretched ? Vec2(0.f) : Vec2(100.f);
    if (r.Has("size")) ReadNumbers(r.Child("size"), 2, 2, rt.sizeDelta);
    // Two numbers are enough for position and scale; the third keeps its starting value, 0 for
    // position and 1 for scale.
    Vec3 p(0.f);
    if (r.Has("pos") && ReadNumbers(r.Child("pos"), 2, 3, p)) rt.SetLocalPosition(p);
    Vec3 scale(1.f);
    if (r.Has("scale") && ReadNumbers(r.Child("scale"), 2, 3, scale)) rt.transform->SetLocalScale(scale);
    rt.fitSafeArea = r.Bool("safeArea", false);
  }

  // Adds one listener for each entry, in file order. The name is passed on when the event fires,
  // so an operation is not resolved while loading.
  void Bind(const Reader& list, std::vector<Button::Listener>& out) {
    for (size_t i = 0; i < list.Size(); ++i) {
      const Reader c = list.At(i);
      std::string call = c.Child("call").Text();
      // A missing "arg" sends 0, and true or false send 1 or 0.
      int arg = 0;
      if (c.Has("arg")) {
        const Reader a = c.Child("arg");
        if (a.IsBool()) arg = a.AsBool(false) ? 1 : 0;
        else arg = a.AsInt(0);
      }
      bindings_.NoteUse(call);
      // The lambda captures the bindings pointer and copies of the name and argument, not `this`:
      // the Builder is a local of LoadParsed and is gone by the time a button is pressed. The
      // UiBindings must outlive the listeners.
      UiBindings* b = &bindings_;
      out.push_back([b, call, arg] { b->Invoke(call, arg); });
    }
  }

  Scene& scene_;
  UiLayout& layout_;
  UiBindings& bindings_;
};

// Builds the result of a source that loaded nothing. Each error becomes one line with the source
// in front, and the same line goes to the log and into the result.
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
  DataLog log("ui: " + std::string(source));
  const Reader top(doc, log);
  std::vector<std::string> errors;
  Checker checker(into, errors);
  checker.Document(top);
  // Leaves before the first change to the scene or the layout, which is what makes a refused file
  // add nothing.
  if (!errors.empty()) return Failed(source, std::move(errors));
  // Recorded only for accepted documents, so a later file that repeats an id can be told which
  // source holds it.
  for (const std::string& tag : checker.given()) into.idSources[tag] = std::string(source);

  // Files loaded under the same root share one UiBindings, so all their buttons call into the same
  // set of operations.
  UiBindings* bindings = root.GetComponent<UiBindings>();
  if (!bindings) bindings = root.AddComponent<UiBindings>();
  Builder b(scene, into, *bindings);
  const Reader panels = top.Child("panels");
  for (size_t i = 0; i < panels.Size(); ++i) b.Element(panels.At(i), root, true);
  // The file loaded; each value that was replaced by its default is a warning.
  log.WriteToLog();
  UiLoadResult r;
  r.filesLoaded = 1;
  r.elements = b.created;
  r.warnings = log.lines();
  return r;
}

// Layout files parsed in this process, by path. An entry stands while the file keeps its
// size and modification time; any change reads it again. A file that does not parse is
// never kept, so its message is given on every load.
struct CachedLayout {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  // Shared and const: a load still building from this document keeps it alive even if another
  // thread replaces the cache entry meanwhile.
  std::shared_ptr<const json> doc;
};

std::mutex& LayoutCacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers must hold LayoutCacheMutex for as long as they use the returned reference.
std::map<std::string, CachedLayout>& LayoutCache() {
  static std::map<std::string, CachedLayout> cache;
  return cache;
}

// Returns null when the path is not cached, has changed on disk or cannot be examined. A stale
// entry is left in place, and KeepDocument overwrites it after the next successful parse.
std::shared_ptr<const json> CachedDocument(const std::string& path) {
  std::error_code e1, e2;
  const std::uintmax_t size = std::filesystem::file_size(path, e1);
  const auto modified = std::filesystem::last_write_time(path, e2);
  // A file whose size or time cannot be read is not served from the cache, so a deleted file goes
  // on to the real read and fails there with a message.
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

// Text given directly bypasses the cache and is parsed on each call.
UiLoadResult LoadUiLayoutText(Scene& scene, GameObject& root, std::string_view text, std::string_view source,
                              UiLayout& into) {
  json doc;
  std::string why;
  if (!ParseDataJson(text, doc, why)) return Failed(source, {why});
  return LoadParsed(scene, root, doc, source, into);
}

// The path serves as cache key and as source name in messages. The key is the string as given, so
// two spellings of one file are cached separately.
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

// Loads the files one by one into the same layout. A failing file turns `ok` false but does not
// undo or stop the others, so filesLoaded can be above zero in a failed result.
UiLoadResult LoadUiLayoutFolder(Scene& scene, GameObject& root, const std::string& dir, UiLayout& into) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  // Looks at this folder only, not at subfolders, and the extension must be exactly ".json".
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path().string());
  // An empty folder counts as a failure. An error partway through the listing also loads nothing,
  // even if some names were already collected.
  if (ec || files.empty()) return Failed(dir, {ec ? "folder cannot be read: " + ec.message() : "holds no layout files"});
  // Directory iteration has no guaranteed order. Sorting fixes the stacking and decides which of
  // two files keeps a contested id. The order is by character, so "10.json" comes before "2.json".
  std::sort(files.begin(), files.end());
  UiLoadResult total;
  for (const auto& f : files) {
    UiLoadResult r = LoadUiLayoutFile(scene, root, f, into);
    total.ok = total.ok && r.ok;
    total.filesLoaded += r.filesLoaded;
    total.elements += r.elements;
    total.errors.insert(total.errors.end(), r.errors.begin(), r.errors.end());
    total.warnings.insert(total.warnings.end(), r.warnings.begin(), r.warnings.end());
    total.failedFiles.insert(total.failedFiles.end(), r.failedFiles.begin(), r.failedFiles.end());
  }
  return total;
}

}  // namespace engine
