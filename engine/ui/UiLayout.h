// Builds interface objects from layout data (assets/ui/*.json): panels, labels, images,
// buttons, sliders, joysticks and plain objects, each at its rectangle, with its text and
// colours, and the ids by which the game addresses them. Button events name operations of
// the canvas's UiBindings. A file that cannot be read or does not check out creates
// nothing and says why in the result and a log line; other files still load.
//
// Document shape (every key optional unless noted):
//   { "panels": [ element... ] }       top-level elements are panels (PanelAnimator)
//   element: { "type": "panel"|"group"|"label"|"image"|"button"|"slider"|"joystick"|"object",
//              "name": "...", "id": n, "active": bool,
//              "rect": { "anchor": [x,y] | "anchorMin"/"anchorMax": [x,y], "pivot": [x,y],
//                        "pos": [x,y], "size": [w,h], "scale": [x,y], "safeArea": bool },
//              "text", "fontSize", "bold", "align", "color": [r,g,b,a] | "#rrggbb[aa]",
//              "sprite", "interactable", "value"/"min"/"max", "deadZone", "unscaledTime",
//              "blocksInput", "preserveAspect", "joystickName", "objectId": n,
//              "default": bool (a button Enter presses when nothing else has the focus),
//              "onClick"/"onPress"/"onRelease": [ { "call": "Name", "arg": n|bool } ],
//              "component": { "type": "Name", field: n|bool|"text"|[n...] ... },
//              "children": [ element... ] }
//   "id" places the element in the table of its kind (panel, label, image, button,
//   slider; "object" and "group" go to the object table); "objectId" also puts any
//   element's object in the object table. "component" asks for a game component with
//   those fields (kept as a UiComponentSpec for the game to attach). Panels start
//   inactive, everything else active.
//   An element without "rect" fills its parent. Unknown keys are errors (typos show up).
//   A file whose structure is wrong (not an object of panels, an element that is no
//   object, an unknown type or key, a bad or repeated id, an event without its call)
//   loads nothing. A wrong value (a text where a number belongs, a colour, a rectangle,
//   a size out of range) is a warning naming its path, and its default is used.
//   Drawing and touch order follow the hierarchy: later files, later panels and later
//   siblings lie on top, so pop-ups and the curtain come last. "blocksInput" gives an
//   element's image a backdrop that stops touches and menu focus reaching what is below.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class GameObject;
class PanelAnimator;
class Text;
class Image;
class Button;
class Slider;

// The id tables filled by loading. Slots nobody filled stay null.
struct UiLayout {
  std::vector<PanelAnimator*> panels;
  std::vector<Text*> labels;
  std::vector<Button*> buttons;
  std::vector<Slider*> sliders;
  std::vector<Image*> images;
  std::vector<GameObject*> objects;
  // Which file gave each id ("panel 17" -> its source), so a file that gives one again
  // can be told where it was given first.
  std::map<std::string, std::string, std::less<>> idSources;
};

struct [[nodiscard]] UiLoadResult {
  bool ok = true;
  int filesLoaded = 0;
  int elements = 0;                 // objects created
  std::vector<std::string> errors;  // one line each, also written to the log
  // Values of a loaded file that were wrong and replaced by their defaults (also logged).
  std::vector<std::string> warnings;
  std::vector<std::string> failedFiles;  // the sources that loaded nothing
};

// The folder of layout files: the data folder's ui/ (engine::AssetDir).
std::string UiAssetDir();

// Loads one layout text under `root` (the canvas object). `source` names it in messages.
UiLoadResult LoadUiLayoutText(Scene& scene, GameObject& root, std::string_view text,
                              std::string_view source, UiLayout& into);
UiLoadResult LoadUiLayoutFile(Scene& scene, GameObject& root, const std::string& path, UiLayout& into);
// Every *.json of the folder, in name order.
UiLoadResult LoadUiLayoutFolder(Scene& scene, GameObject& root, const std::string& dir, UiLayout& into);

}  // namespace engine
