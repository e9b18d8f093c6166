#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/headless_backend.h"
#include "engine/render/utf8.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/theme.h"
#include "engine/ui/widgets.h"
#include "engine/render/render_test_util.h"
#include "engine/ui/tree_drawer.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

// A game widget with a theme kind of its own.
struct TimerLabel : Label {
  using Label::Label;
  // theme_kind returns a view into this string, so the view is good only while the widget lives
  // and kind is left unchanged. Tests that need another kind set it before the first lookup.
  std::string kind = "StageTimer";
  std::string_view theme_kind() const override { return kind; }
};

// True if some command of whatever kind has exactly this colour.
bool has_color(const Canvas& c, Color col) {
  for (const DrawCommand& cmd : c.commands()) {
    if (cmd.color == col) return true;
  }
  return false;
}

TEST(Theme, LooksInTheNearestThemeThenItsFallbackKindThenTheProjectTheme) {
  UiWorld w;
  auto danger = std::make_shared<Theme>();
  danger->set_color("Button", "font_color", colors::red);
  danger->set_font_size("Label", "font_size", 50);
  auto* panel = w.layer->make_child<Control>("Panel");
  panel->set_theme(danger);
  // Has no theme of its own, so lookups from its children pass through it to the panel.
  auto* inner = panel->make_child<Control>("Inner");
  auto* b = inner->make_child<Button>("Ok", "OK");
  auto* l = inner->make_child<Label>("Title", "标题");
  auto* outside = w.layer->make_child<Label>("Outside", "x");

  EXPECT_EQ(b->theme_color("font_color"), colors::red) << "from the panel's theme";
  // The panel's theme has a Button colour but no Button size, so the two values come from
  // different themes: each entry is looked up by itself.
  EXPECT_EQ(b->theme_font_size("font_size"), 40) << "what the panel's theme lacks comes from the project theme";
  EXPECT_EQ(l->resolved_font_size(), 50);
  EXPECT_EQ(outside->resolved_font_size(), 36);

  // A theme on the layer covers what sets none of its own.
  auto layer_theme = std::make_shared<Theme>();
  layer_theme->set_font_size("Label", "font_size", 20);
  w.layer->set_theme(layer_theme);
  EXPECT_EQ(outside->resolved_font_size(), 20);
  // The panel is nearer to l than the layer, so its 50 still hides the layer's 20.
  EXPECT_EQ(l->resolved_font_size(), 50);

  // A change to a theme reaches controls that cached the old value.
  danger->set_font_size("Label", "font_size", 60);
  EXPECT_EQ(l->resolved_font_size(), 60);
  // So does a move under another theme.
  std::unique_ptr<Node> moved = inner->remove_child(l);
  w.layer->add_child(std::move(moved));
  EXPECT_EQ(l->resolved_font_size(), 20);
  // A value set on the widget wins.
  l->font_size = 44;
  EXPECT_EQ(l->resolved_font_size(), 44);

  // A kind falls back to another, in this theme and in the project theme behind it.
  danger->set_fallback_kind("StageTimer", "Label");
  auto* timer = panel->make_child<TimerLabel>("Timer", "00:30");
  // Danger maps StageTimer to Label and has a Label size, 60. It has no Label colour, so white
  // comes from the project theme.
  EXPECT_EQ(timer->resolved_font_size(), 60);
  EXPECT_EQ(timer->resolved_font_color(), colors::white);
}

TEST(Theme, AMissingEntryShowsAStandInAndIsToldOnce) {
  log::Capture cap;
  UiWorld w;
  TimerLabel* a = w.layer->make_child<TimerLabel>("A", "00:30");
  TimerLabel* b = w.layer->make_child<TimerLabel>("B", "00:31");
  // Two widgets share a kind without entries, so the counts below show that the log line is per
  // kind and entry, not per widget.
  a->kind = b->kind = "HudTimerNoTheme";
  EXPECT_EQ(a->resolved_font_size(), Theme::kStandInFontSize);
  EXPECT_EQ(a->resolved_font_color(), Theme::kStandInColor);
  for (int frame = 0; frame < 3; ++frame) {
    Canvas c;
    a->_draw(c);
    b->_draw(c);
    EXPECT_TRUE(has_color(c, Theme::kStandInColor)) << "the text shows, in magenta";
    // Without this the cached values alone could explain the single log line; now the lookup fails
    // anew in every round and must still stay quiet.
    Theme::bump_generation();  // every cache looks again
  }
  EXPECT_EQ(cap.count("no font size \"font_size\" for HudTimerNoTheme"), 1) << cap.text;
  EXPECT_EQ(cap.count("no colour \"font_color\" for HudTimerNoTheme"), 1) << cap.text;

  // A style box nobody defined: a magenta frame.
  const StyleBox& box = Theme::project().stylebox("NoSuchWidget", "panel");
  Canvas c;
  draw_style_box(c, box, {0, 0, 100, 40});
  EXPECT_TRUE(has_color(c, Theme::kStandInColor));
  // The same failed lookup again, to show it adds no second line.
  Theme::project().stylebox("NoSuchWidget", "panel");
  EXPECT_EQ(cap.count("no style box \"panel\" for NoSuchWidget"), 1);
}

// shown is the expected text, in which each bad byte has become one U+FFFD, the bytes ef bf bd. A
// sequence cut short after two bytes thus gives two marks.
struct Utf8Case {
  const char* bytes;
  const char* shown;
};

class BadUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(BadUtf8, BadBytesBecomeReplacementMarks) {
  std::string in = GetParam().bytes;
  EXPECT_EQ(utf8_sanitize(in), GetParam().shown);
  // Text counts as valid exactly when cleaning leaves it unchanged. A replacement mark already in
  // the input is valid and stays.
  EXPECT_EQ(utf8_valid(in), in == GetParam().shown);
  EXPECT_TRUE(utf8_valid(utf8_sanitize(in)));
}

// Some literals are split, as in "a\xff" "b", because a hex escape takes in every hex digit after
// it and would swallow the b.
INSTANTIATE_TEST_SUITE_P(Ui, BadUtf8,
                         ::testing::Values(Utf8Case{"金币 x 25", "金币 x 25"}, Utf8Case{"\xef\xbf\xbd", "\xef\xbf\xbd"},
                                           Utf8Case{"a\xff" "b", "a\xef\xbf\xbd" "b"},
                                           // cut short at the end, and by an ASCII byte
                                           Utf8Case{"ab\xe9\x87", "ab\xef\xbf\xbd\xef\xbf\xbd"},
                                           Utf8Case{"\xe9" "a", "\xef\xbf\xbd" "a"},
                                           // overlong, a surrogate, beyond U+10FFFF
                                           Utf8Case{"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
                                           Utf8Case{"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
                                           Utf8Case{"\xf4\x90\x80\x80",
                                                    "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}));

TEST(Ui, WidgetsShowBadTextWithMarksAndSayItOnce) {
  log::Capture cap;
  const std::string bad = "Gold\xff\xfe 25";
  Label label("L", bad);
  label.set_text(bad);
  Button button("B", bad);
  RichTextLabel rich("R", "[color=ff0000]" + bad + "[/color]");
  for (int i = 0; i < 3; ++i) {
    // Another text in between makes each set_text(bad) a real change, so the text is cleaned again
    // every time.
    label.set_text("other");
    label.set_text(bad);
    Canvas c;
    label._draw(c);
    button._draw(c);
    rich._draw(c);
    for (const DrawCommand& cmd : c.commands()) {
      // Only text commands have a string to look up in the canvas.
      if (cmd.op == DrawOp::text) {
        EXPECT_TRUE(utf8_valid(c.text(cmd))) << "no bad byte reaches the font";
      }
    }
  }
  // The label keeps the cleaned text, so its getter returns marks, not the raw bytes.
  EXPECT_NE(label.text().find("\xef\xbf\xbd"), std::string::npos);
  // Two distinct texts: the label and the button share one, and the rich label's differs by its
  // tags.
  EXPECT_EQ(cap.count("invalid UTF-8"), 2) << "one line per text, however often it is set: " << cap.text;
}

TEST(Ui, AMissingPictureShowsTheStandInAndOneLogLine) {
  use_dummy_video();
  HeadlessBackend::Options o;
  // Rasterises each frame, so the surface has pixels to read below.
  o.raster_every_frame = true;
  HeadlessBackend backend(o);
  // The resolver holds a reference to the local backend, so it has to be cleared before the
  // backend goes out of scope.
  set_texture_resolver([&](const std::string& p) { return backend.texture(p); });
  log::Capture cap;
  {
    UiWorld w;
    auto* icon = w.layer->make_child<TextureRect>("Icon");
    icon->texture_path = "items/icons/no_such_icon.png";
    icon->set_rect({{0, 0}, {200, 200}});
    auto* pic = w.layer->make_child<TextureButton>("Pic");
    // The same path as the icon, so two widgets must together cause a single log line.
    pic->set_texture(TextureButton::Slot::normal, "items/icons/no_such_icon.png");
    pic->set_position({300, 0});
    pic->set_size(pic->get_minimum_size());
    auto* frame = w.layer->make_child<NinePatchRect>("Frame");
    frame->texture_path = "ui/no_such_frame.png";
    frame->set_rect({{0, 400}, {400, 200}});

    EXPECT_EQ(pic->get_minimum_size(), Vec2(TextureButton::kStandInSize, TextureButton::kStandInSize));
    TreeDrawer drawer;
    Canvas canvas;
    for (int i = 0; i < 3; ++i) {
      // The canvas is reused, so after the loop it holds the last frame only.
      canvas.clear();
      drawer.draw(w.tree, canvas);
      backend.begin_frame(colors::black);
      backend.draw(canvas);
      backend.end_frame();
    }
    EXPECT_TRUE(has_color(canvas, Theme::kStandInColor));
    // The frame shows on screen: magenta at the icon's edge (540 x 960 is half scale).
    SDL_Color px = pixel(backend.surface(), 1, 50);
    // At half scale pixel (1, 50) is the point (2, 100), on the left edge of the 200 x 200 icon.
    // High red and blue with low green make magenta; the bounds leave room for blending.
    EXPECT_GT(px.r, 200);
    EXPECT_LT(px.g, 60);
    EXPECT_GT(px.b, 200);
  }
  EXPECT_EQ(cap.count("no_such_icon.png"), 1) << cap.text;
  EXPECT_EQ(cap.count("no_such_frame.png"), 1) << cap.text;
  set_texture_resolver({});

  // Without a loader the interface says it itself, once.
  log::Capture cap2;
  // Drawn outside a tree with the resolver cleared, so the warning has to come from the widget's
  // side.
  TextureRect lone("Lone");
  lone.texture_path = "no_loader.png";
  lone.set_size({10, 10});
  for (int i = 0; i < 3; ++i) {
    Canvas c;
    lone._draw(c);
  }
  EXPECT_EQ(cap2.count("no_loader.png"), 1);
}

}  // namespace
}  // namespace eng::test
