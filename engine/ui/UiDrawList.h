// What the interface looks like this frame, flattened for a renderer: every visible image
// and text in drawing order, in window pixels, with panel fades and scales applied. Built
// from the headless state and changes nothing; the list keeps its storage between frames
// so building it each frame does not touch the heap.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Image;
class Text;

struct UiDrawItem {
  enum class Kind : uint8_t { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;                    // window pixels, origin top-left, y down
  Vec4 color{1.f};              // the element's colour, alpha times every fade above it
  bool mirroredX = false;       // drawn flipped left to right
  bool disabled = false;        // inside a greyed-out button
  const Image* image = nullptr; // Kind::Image
  const Text* text = nullptr;   // Kind::Text
  float fontSizePx = 0.f;       // Kind::Text: font size after every scale
};

class UiDrawList {
 public:
  static constexpr size_t kInitialCapacity = 512;
  UiDrawList() { items_.reserve(kInitialCapacity); }
  void Clear() { items_.clear(); }
  void Add(const UiDrawItem& item) { items_.push_back(item); }
  const std::vector<UiDrawItem>& items() const { return items_; }
  // For a frame-level pass over the list (fading on-screen controls); no reallocation.
  std::vector<UiDrawItem>& mutableItems() { return items_; }

 private:
  std::vector<UiDrawItem> items_;
};

// Replaces `out` with what `canvas` shows. Inactive objects, fully faded panels and
// images or texts with zero alpha are left out.
void BuildUiDrawList(const Canvas& canvas, UiDrawList& out);

}  // namespace engine
