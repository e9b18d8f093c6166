#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/fonts.h"
#include "engine/render/utf8.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text_layout.h"

namespace eng {
namespace {

// Fixed advances, so the expected breaks can be worked out by hand: a Latin letter or a
// space is half the font size wide, a CJK character the whole size.
struct FixedMetrics : TextMetrics {
  // Counts measurements, so a test can tell a cached layout from one made again.
  int calls = 0;
  double text_width(std::string_view s, int px) override {
    ++calls;
    double w = 0;
    // utf8_next moves i past the character it reads, which is why the loop has no step of its own.
    // Dividing by 2.0 keeps the half pixel of odd font sizes.
    for (size_t i = 0; i < s.size();) w += is_cjk(utf8_next(s, i)) ? px : px / 2.0;
    return w;
  }
  double line_height(int px) override { return px * 1.25; }
};

// Joins the lines with '|', so one string comparison covers both the number of lines and their
// text. An empty line shows as two bars in a row.
std::string lines_of(const TextLayout& l) {
  std::string out;
  for (size_t i = 0; i < l.lines.size(); ++i) out += (i ? "|" : "") + l.line_text(i);
  return out;
}

// A width of 0 means no limit: only '\n' breaks the text then.
struct WrapCase {
  const char* text;
  double width;
  const char* lines;
};

// GoogleTest prints the parameter of a failing case with this operator.
std::ostream& operator<<(std::ostream& os, const WrapCase& k) { return os << k.text; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

// Font size 20: Latin 10 px, CJK 20 px.
TEST_P(Wrapping, BreaksWhereTheScriptAllows) {
  FixedMetrics m;
  TextLayout l = layout_text({{GetParam().text, colors::white}}, m, 20, GetParam().width);
  EXPECT_EQ(lines_of(l), GetParam().lines) << GetParam().text << " at " << GetParam().width;
  for (const TextLine& line : l.lines) {
    // Without a limit there is nothing to compare with, and a line without runs is an empty one.
    if (GetParam().width > 0 && line.run_count > 0) {
      EXPECT_LE(line.width, GetParam().width) << GetParam().text;
    }
  }
  // A line is 20 * 1.25 = 25 px tall. Empty lines count too: "a\n\nb" is three lines, 75 px.
  EXPECT_DOUBLE_EQ(l.size.y, 25.0 * double(l.lines.size()));
}

// At 100 px, "Gold 金币" takes 40 + 10 + 40 = 90 and one more Chinese character would make 110, so
// the line ends there. "ab cd" fits 50 px exactly, but its comma would make 60; as the comma may
// not start a line, "cd," moves down whole.
INSTANTIATE_TEST_SUITE_P(
    Text, Wrapping,
    ::testing::Values(WrapCase{"hello world", 200, "hello world"}, WrapCase{"hello world", 80, "hello|world"},
                      WrapCase{"hello world again", 120, "hello world|again"},
                      // Chinese breaks between any two characters ...
                      WrapCase{"中文换行测试", 50, "中文|换行|测试"},
                      // ... Latin only at spaces, in the same line.
                      WrapCase{"Gold 金币不足 now", 100, "Gold 金币|不足 now"},
                      WrapCase{"HP值", 30, "HP|值"},
                      // A comma stays with the character before it, even past the width.
                      WrapCase{"中文，好", 40, "中|文，|好"}, WrapCase{"ab cd, ef", 50, "ab|cd,|ef"},
                      // A word longer than the line breaks between its letters.
                      WrapCase{"abcdefghij", 35, "abc|def|ghi|j"},
                      // Spaces at a break go; spaces that open a paragraph stay.
                      WrapCase{"ab   cd", 40, "ab|cd"}, WrapCase{"  ab", 100, "  ab"},
                      // '\n' always breaks, and an empty line keeps its place.
                      WrapCase{"a\n\nb", 0, "a||b"}, WrapCase{"hello world", 0, "hello world"}));

struct TagCase {
  const char* marked;
  const char* spans;  // text@rrggbbaa, joined by '|'
};

std::ostream& operator<<(std::ostream& os, const TagCase& k) { return os << k.marked; }

// Writes each span as its text, '@' and eight hex digits with alpha last. Those digits and the
// terminating zero need 9 bytes, so the buffer of 16 is enough.
std::string spans_of(const std::vector<TextSpan>& spans) {
  std::string out;
  for (size_t i = 0; i < spans.size(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", spans[i].color.r8(), spans[i].color.g8(), spans[i].color.b8(),
                  spans[i].color.a8());
    out += (i ? "|" : "") + spans[i].text + "@" + hex;
  }
  return out;
}

class ColorTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(ColorTags, SplitTheTextIntoSpans) {
  EXPECT_EQ(spans_of(parse_color_tags(GetParam().marked, colors::white)), GetParam().spans) << GetParam().marked;
}

// A closing tag returns to the enclosing colour, so "d" is green again after the blue "c". Six
// digits mean full opacity, eight give the alpha as well. A closing tag with no colour open stays
// in the text, as after "[color=red]", which opens none.
INSTANTIATE_TEST_SUITE_P(
    Text, ColorTags,
    ::testing::Values(TagCase{"[color=ff0000]red[/color] plain", "red@ff0000ff| plain@ffffffff"},
                      TagCase{"a[color=00ff00]b[color=0000ff]c[/color]d[/color]e",
                              "a@ffffffff|b@00ff00ff|c@0000ffff|d@00ff00ff|e@ffffffff"},
                      TagCase{"[color=#ff000080]half[/color]", "half@ff000080"},
                      TagCase{"[color=ff0000]to the end", "to the end@ff0000ff"},
                      // What is not a colour tag shows as written.
                      TagCase{"[color=red]x[/color]", "[color=red]x[/color]@ffffffff"},
                      TagCase{"[b]x[/b]", "[b]x[/b]@ffffffff"}, TagCase{"x[/color]", "x[/color]@ffffffff"},
                      TagCase{"[color=ff0000", "[color=ff0000@ffffffff"}));

TEST(Text, RunsKeepTheirColourAcrossBreaks) {
  FixedMetrics m;
  // At 10 px a letter, "abcd" takes 40 of the 45 px. The break falls at the space inside the red
  // span, so that one span ends up as two runs on two lines.
  TextLayout l = layout_text(parse_color_tags("ab[color=ff0000]cd ef[/color]gh", colors::white), m, 20, 45);
  ASSERT_EQ(lines_of(l), "abcd|efgh");
  ASSERT_EQ(l.lines[0].run_count, 2u);
  // first_run is an index into l.runs, and a line's runs follow one another from there.
  const TextRun& red1 = l.runs[l.lines[0].first_run + 1];
  EXPECT_EQ(l.run_text(red1), "cd");
  EXPECT_EQ(red1.color, colors::red);
  EXPECT_DOUBLE_EQ(red1.x, 20.0);
  const TextRun& red2 = l.runs[l.lines[1].first_run];
  EXPECT_EQ(l.run_text(red2), "ef");
  EXPECT_EQ(red2.color, colors::red);
  // x counts from the start of the line, so the second red run is back at 0. The space at the
  // break adds nothing to the width: "efgh" is 40.
  EXPECT_DOUBLE_EQ(red2.x, 0.0);
  const TextRun& plain = l.runs[l.lines[1].first_run + 1];
  EXPECT_EQ(plain.color, colors::white);
  EXPECT_DOUBLE_EQ(plain.x, 20.0);
  EXPECT_DOUBLE_EQ(l.lines[1].width, 40.0);
}

TEST(RichTextLabel, KeepsItsLayoutUntilTextWidthOrSizeChange) {
  // Declared before the label, which is given a pointer to it, so it outlives the label.
  FixedMetrics m;
  RichTextLabel label("Desc", "[color=ffcc00]金币[/color] x 25 gold coins");
  label.set_metrics(&m);
  label.font_size = 20;
  label.set_size({100, 0});
  Vec2 min = label.get_minimum_size();
  EXPECT_EQ(label.layouts_made(), 1);
  // Taken after the first layout; neither asking for the size nor drawing may raise it.
  int calls = m.calls;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(label.get_minimum_size(), min);
    Canvas c;
    label._draw(c);
  }
  EXPECT_EQ(label.layouts_made(), 1);
  EXPECT_EQ(m.calls, calls) << "nothing measured again";

  struct Change {
    const char* what;
    std::function<void()> apply;
    int layouts;
  };
  // The changes add up on the same label, so each count builds on the one before and the order
  // matters. A new height alone, or the same text set again, keeps the layout.
  const Change changes[] = {
      {"the same width again", [&] { label.set_size({100, 10}); }, 1},
      {"another width", [&] { label.set_size({60, 10}); }, 2},
      {"another font size", [&] { label.font_size = 24; }, 3},
      {"the same text", [&] { label.set_text(label.text()); }, 3},
      {"another text", [&] { label.set_text("x"); }, 4},
  };
  for (const Change& ch : changes) {
    ch.apply();
    // Brings the layout up to date before the count is read.
    label.get_minimum_size();
    EXPECT_EQ(label.layouts_made(), ch.layouts) << ch.what;
  }
}

TEST(RichTextLabel, DrawsEachRunInItsColourWithTheRealFont) {
  if (!Fonts::shared().available()) GTEST_SKIP() << "no font on this machine";
  RichTextLabel label("Desc", "当前金币不足，[color=ff4040]还差 25 gold[/color] to buy this item");
  label.font_size = 32;
  label.set_size({300, 0});
  const TextLayout& l = label.text_layout();
  // The checks below need breaks to look at.
  ASSERT_GE(l.lines.size(), 3u);
  Fonts& f = Fonts::shared();
  for (size_t i = 0; i < l.lines.size(); ++i) {
    std::string text = l.line_text(i);
    EXPECT_LE(f.line_width(text, 32), 300 + 2) << "line " << i << ": " << text;
  }
  // Every break falls at a space or next to a Chinese character: Latin words stay whole.
  for (size_t i = 1; i < l.lines.size(); ++i) {
    // Byte offset in l.text of the first character on this line. A space dropped at the break lies
    // just before it.
    uint32_t at = l.runs[l.lines[i].first_run].begin;
    ASSERT_GT(at, 0u);
    size_t k = at;
    // utf8_next moves the index it is given, so it gets a copy of the offset.
    char32_t after = utf8_next(l.text, k);
    size_t j = at - 1;
    while (j > 0 && (static_cast<unsigned char>(l.text[j]) & 0xC0) == 0x80) --j;
    // The loop above stepped back over continuation bytes (10xxxxxx) to the lead byte. For a
    // three-byte Chinese character that is two steps from its last byte.
    char32_t before = utf8_next(l.text, j);
    EXPECT_TRUE(before == U' ' || is_cjk(before) || is_cjk(after)) << "line " << i << ": " << l.line_text(i);
  }
  Canvas c;
  label._draw(c);
  // Starts false, so the test also fails if no drawn run contains "25".
  bool red = false;
  for (const DrawCommand& cmd : c.commands()) {
    ASSERT_EQ(cmd.op, DrawOp::text);
    if (c.text(cmd).find("25") != std::string_view::npos) red = cmd.color == Color::hex(0xff4040);
  }
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace eng
