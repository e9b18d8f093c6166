/*
 * Turns tagged text into coloured runs and draws them line by line. Measuring and drawing both go
 * through text_layout(), which rebuilds the layout only when an input differs from the last one
 * used; the setters just mark it dirty.
 */
#include "engine/ui/rich_text_label.h"

namespace eng {

RichTextLabel::RichTextLabel(std::string name, std::string text)
    : Control(std::move(name)), text_(ui_text(std::move(text))) {
  set_mouse_filter(MouseFilter::ignore);
}

void RichTextLabel::set_text(std::string text) {
  if (text == text_) return;
  text_ = ui_text(std::move(text));
  dirty_ = true;
}

void RichTextLabel::set_metrics(TextMetrics* metrics) {
  metrics_ = metrics;
  dirty_ = true;
}

void RichTextLabel::refresh_theme() const {
  if (!theme_refresh_due()) return;
  theme_px_ = theme_font_size("font_size");
  theme_color_ = theme_color("default_color");
}

int RichTextLabel::resolved_font_size() const {
  if (font_size && *font_size > 0) return *font_size;
  refresh_theme();
  return theme_px_;
}

const TextLayout& RichTextLabel::text_layout() const {
  refresh_theme();
  int px = resolved_font_size();
  Color base = default_color ? *default_color : theme_color_;
  // Zero means no wrapping, which also serves a label that has not been given a width yet.
  double width = autowrap && size().x > 0 ? size().x : 0.0;
  // font_size, default_color and autowrap are public fields without setters, so changes to them
  // are found by comparing here.
  if (dirty_ || px != laid_px_ || width != laid_width_ || !(base == laid_color_)) {
    FontMetrics font(effective_theme().fonts());
    layout_ = layout_text(parse_color_tags(text_, base), metrics_ ? *metrics_ : font, px, width);
    dirty_ = false;
    laid_px_ = px;
    laid_width_ = width;
    laid_color_ = base;
    ++layouts_made_;
  }
  return layout_;
}

Vec2 RichTextLabel::get_minimum_size() const {
  const TextLayout& l = text_layout();
  // The height follows the current width, so a width given during a layout pass affects the
  // parent's placement in the next pass.
  return autowrap ? Vec2{0.0, l.size.y} : l.size;
}

void RichTextLabel::_draw(Canvas& c) {
  const TextLayout& l = text_layout();
  int px = laid_px_;
  double y = 0.0;
  for (const TextLine& line : l.lines) {
    // For a line of 100 in a width of 300, x0 is 0, 100 or 200.
    double x0 = halign == HAlign::left ? 0.0
                : halign == HAlign::center ? (size().x - line.width) / 2
                                           : size().x - line.width;
    for (uint32_t i = 0; i < line.run_count; ++i) {
      const TextRun& run = l.runs[line.first_run + i];
      c.draw_text({x0 + run.x, y}, l.run_text(run), px, run.color);
    }
    y += l.line_height;
  }
}

}  // namespace eng
