// A text label of the interface. Headless state: the renderer draws it when attached,
// tests read it. Texts are UTF-8.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// "center", "top-left", ... to an alignment; false (and `out` untouched) on an unknown name.
bool ParseTextAlign(std::string_view name, TextAlign& out);

class Text : public ComponentOf<Text> {
 public:
  static constexpr float kDefaultFontSize = 28.f;

  std::string text;
  bool bold = false;
  float fontSize = kDefaultFontSize;  // canvas units (cap height is about 0.7 of it)
  Vec4 color{1.f};
  // A text wider or taller than its rectangle is drawn shrunk to fit, never clipped.
  TextAlign alignment = TextAlign::Center;

  void SetText(std::string_view t) { text.assign(t); }
};

}  // namespace engine
