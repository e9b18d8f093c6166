// Text with colour tags, wrapped to the control's width (see text_layout.h for the
// rules). The layout is kept until the text, the width, the font size or the default
// colour changes, so a label that stays the same costs only its draw calls.
#pragma once

#include <string>

#include "engine/ui/control.h"
#include "engine/ui/text_layout.h"

namespace eng {

class RichTextLabel : public Control {
 public:
  explicit RichTextLabel(std::string name = {}, std::string text = {});

  // The text with its tags.
  const std::string& text() const { return text_; }
  void set_text(std::string text);
  // The theme's "font_size" and "default_color" unless set.
  std::optional<int> font_size;
  std::optional<Color> default_color;
  // Off: only '\n' breaks lines, and the minimum size is the whole text's.
  bool autowrap = true;
  HAlign halign = HAlign::left;
  // Measures with these instead of the theme's font (tests lay out with fixed advances).
  void set_metrics(TextMetrics* metrics);

  std::string_view theme_kind() const override { return "RichTextLabel"; }
  // Wrapping: no width of its own (it takes what it is given), the height of its lines
  // at the width it has.
  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;

  const TextLayout& text_layout() const;
  int resolved_font_size() const;
  // Layouts made so far: stays put while nothing that matters changes.
  int layouts_made() const { return layouts_made_; }

 private:
  void refresh_theme() const;

  std::string text_;
  TextMetrics* metrics_ = nullptr;
  mutable TextLayout layout_;
  mutable bool dirty_ = true;
  mutable int laid_px_ = -1;
  mutable double laid_width_ = -1.0;
  mutable Color laid_color_;
  mutable int theme_px_ = Theme::kStandInFontSize;
  mutable Color theme_color_ = colors::white;
  mutable int layouts_made_ = 0;
};

}  // namespace eng
