// Laying out styled text: colour tags are read into spans, and the spans broken into
// lines no wider than a width. Chinese (and other CJK) text may break between any two
// characters, Latin text only at spaces (a word wider than the whole line breaks between
// letters); a comma or closing mark stays with the character before it. '\n' always
// breaks. Widths come from a TextMetrics, so tests can lay text out with fixed advances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Fonts;

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual double text_width(std::string_view utf8, int px) = 0;
  virtual double line_height(int px) = 0;
};

// The font's own measures.
class FontMetrics : public TextMetrics {
 public:
  explicit FontMetrics(Fonts& fonts) : fonts_(fonts) {}
  double text_width(std::string_view utf8, int px) override;
  double line_height(int px) override;

 private:
  Fonts& fonts_;
};

struct TextSpan {
  std::string text;
  Color color;
};

// "[color=ff0000]red[/color] and plain": spans of one colour each, in order. Colours are
// six or eight hex digits (with alpha), with or without '#'; colour tags nest. A tag
// that is not one of these, or a closing tag with nothing open, stays in the text as
// written, so a typo shows on screen instead of vanishing.
std::vector<TextSpan> parse_color_tags(std::string_view marked, Color base);

struct TextRun {
  uint32_t begin = 0;  // bytes of TextLayout::text
  uint32_t end = 0;
  Color color;
  double x = 0.0;  // from the line's start
  double width = 0.0;
};

struct TextLine {
  uint32_t first_run = 0;
  uint32_t run_count = 0;
  double width = 0.0;
};

struct TextLayout {
  std::string text;  // every span's text, one after another
  std::vector<TextRun> runs;
  std::vector<TextLine> lines;
  double line_height = 0.0;
  Vec2 size;

  std::string_view run_text(const TextRun& r) const { return std::string_view(text).substr(r.begin, r.end - r.begin); }
  // The text of one line, without the spaces it broke at.
  std::string line_text(size_t line) const;
};

// wrap_width <= 0 breaks at '\n' only.
TextLayout layout_text(const std::vector<TextSpan>& spans, TextMetrics& metrics, int px, double wrap_width);

}  // namespace eng
