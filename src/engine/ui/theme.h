// The look of the interface in one place: the font, font sizes, colours and style boxes
// of each widget kind ("Button", "Label", ...) and state ("normal", "hover", ...).
//
// A control asks its theme: the nearest one set on it, an ancestor control or its
// interface layer, and behind that the project theme, which holds the engine's
// defaults for every widget. A kind may fall back to another kind (a variation of
// "Button" to "Button"). What no theme has gives a stand-in that is easy to spot on
// screen (magenta, a middling font size) and one log line per missing entry, never a
// crash. Controls cache what they looked up; any change to a theme bumps one counter
// that tells them to look again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/canvas.h"

namespace eng {

class Fonts;

// How a widget's background is drawn: nothing, a flat fill with a border, or a
// nine-patch picture (its corners kept, edges and centre stretched).
struct StyleBox {
  enum class Kind : uint8_t { empty, flat, texture };
  Kind kind = Kind::flat;
  Color bg_color{0.2f, 0.2f, 0.24f, 1.0f};
  Color border_color = colors::transparent;
  double border_width = 0.0;
  // texture: the picture and the widths of its fixed borders (left, top, right, bottom)
  std::string texture_path;
  double patch[4] = {0, 0, 0, 0};
  Color modulate = colors::white;
  // Space between the box's edge and what a widget puts inside it (left, top, right, bottom).
  double content[4] = {12, 8, 12, 8};
  // The picture, looked up once per texture resolver.
  mutable Texture resolved;
  mutable uint64_t resolved_for = 0;

  static StyleBox none();
  static StyleBox flat(Color bg, Color border = colors::transparent, double border_width = 0.0);
  static StyleBox picture(std::string path, double patch_margin);
  StyleBox& with_content(double horizontal, double vertical);

  Vec2 content_size() const { return {content[0] + content[2], content[1] + content[3]}; }
  Rect2 content_rect(const Rect2& outer) const {
    return {outer.position + Vec2{content[0], content[1]}, outer.size - content_size()};
  }
};

class Theme {
 public:
  static constexpr int kStandInFontSize = 32;
  static constexpr Color kStandInColor{1.0f, 0.0f, 1.0f, 1.0f};

  Theme();
  // The engine's defaults for every widget kind; a game edits it to restyle everything.
  static Theme& project();
  // Bumped by every change to any theme (and to which theme a control uses).
  static uint64_t generation();
  static void bump_generation();

  void set_color(std::string_view kind, std::string_view name, Color c);
  void set_font_size(std::string_view kind, std::string_view name, int px);
  void set_stylebox(std::string_view kind, std::string_view name, StyleBox box);
  // Looks in `base` for what `kind` lacks.
  void set_fallback_kind(std::string_view kind, std::string_view base);
  // The font that text is measured with; it must be the one the backend draws with,
  // which is the process-wide one unless set.
  void set_fonts(Fonts* fonts);
  Fonts& fonts() const;
  void clear();

  // This theme alone (with its kind fallbacks); nothing when it has no such entry.
  std::optional<Color> find_color(std::string_view kind, std::string_view name) const;
  std::optional<int> find_font_size(std::string_view kind, std::string_view name) const;
  const StyleBox* find_stylebox(std::string_view kind, std::string_view name) const;

  // This theme, then the project theme, for the kind and then each kind it falls back
  // to (in either theme); what neither has gives the stand-in and one log line.
  Color color(std::string_view kind, std::string_view name) const;
  int font_size(std::string_view kind, std::string_view name) const;
  const StyleBox& stylebox(std::string_view kind, std::string_view name) const;

 private:
  template <typename T>
  const T* find(const std::unordered_map<std::string, T>& map, std::string_view kind, std::string_view name) const;
  template <typename T>
  const T* lookup(const std::unordered_map<std::string, T> Theme::*map, std::string_view kind, std::string_view name,
                  bool with_project) const;
  std::string fallback_of(std::string_view kind) const;

  std::unordered_map<std::string, Color> _colors;
  std::unordered_map<std::string, int> _font_sizes;
  std::unordered_map<std::string, StyleBox> _boxes;
  std::unordered_map<std::string, std::string> _fallback;
  Fonts* _fonts = nullptr;
};

// Fills the theme with the engine's default look.
void add_default_theme(Theme& theme);

// Draws the box over the rectangle (in the canvas's current space).
void draw_style_box(Canvas& c, const StyleBox& box, const Rect2& rect);
// A picture drawn as nine parts: corners at their size, edges and centre stretched.
// margins are left, top, right, bottom in texels (and design pixels on screen).
void draw_nine_patch(Canvas& c, Texture tex, const Rect2& rect, const double margins[4], bool draw_center = true,
                     Color modulate = colors::white);
// What shows in place of a missing picture: a dark box with a magenta frame and cross.
void draw_missing_picture(Canvas& c, const Rect2& rect);

// Problems of the interface (a missing theme entry or picture, bad text) are told once
// per key for the life of the process, however often a widget asks.
bool ui_warn_once(const std::string& key, std::string_view message);
// Text as a widget shows it: bad UTF-8 bytes become U+FFFD, with one log line per text.
std::string ui_text(std::string text);
// A picture by path, through the resolver; a stand-in is the caller's to draw. When
// no resolver is set (a tool without a backend), says once per path that it is missing.
Texture ui_picture(const std::string& path);

}  // namespace eng
