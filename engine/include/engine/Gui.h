#pragma once
// Immediate-mode debug labels (the OnGUI pass). Components add labels every frame; the renderer
// draws the frame's list on top of everything and the list starts empty again next frame.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct GuiStyle {
  int fontSize = 12;
  Color textColor = Color::White();
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  void SetPadding(int all) { paddingLeft = paddingRight = paddingTop = paddingBottom = all; }
};

struct GuiLabel {
  Rect rect;  ///< pixels, origin top-left (as immediate-mode GUIs measure)
  std::string text;
  GuiStyle style;
};

class ImmediateGui {
 public:
  /// The style a label gets when none is given; copy it to make a variant.
  const GuiStyle& defaultLabelStyle() const { return default_; }
  void Label(Rect rect, std::string_view text) { Label(rect, text, default_); }
  void Label(Rect rect, std::string_view text, const GuiStyle& style) {
    labels_.push_back({rect, std::string(text), style});
  }
  const std::vector<GuiLabel>& labels() const { return labels_; }
  void Clear() { labels_.clear(); }

 private:
  GuiStyle default_;
  std::vector<GuiLabel> labels_;
};

}  // namespace engine
