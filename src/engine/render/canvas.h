// Render module: Canvas (this file) records what nodes draw; a RenderBackend
// (render_backend.h) turns canvases into pixels, either in a window
// (sdl_window_backend.h) or, only when a screenshot is asked for, onto a surface
// (headless_backend.h). Fonts (fonts.h) and the text texture cache (text_cache.h) make
// text; textures are loaded by path and cached by the backend.
//
// A Canvas is plain data: each draw call appends one command holding the current
// transform and modulate colour. Coordinates are design-space pixels (1080 x 1920),
// widths and font sizes too; the backend scales everything to the window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Fonts;

enum class HAlign : uint8_t { left, center, right };
enum class VAlign : uint8_t { top, center, bottom };

// A texture known to a backend by id; 0 is "none" (a missing file gives that).
struct Texture {
  uint32_t id = 0;
  int width = 0;
  int height = 0;

  bool valid() const { return id != 0; }
  Vec2 size() const { return {double(width), double(height)}; }
  bool operator==(const Texture&) const = default;
};

enum class DrawOp : uint8_t {
  rect,
  rect_outline,
  circle,
  circle_outline,
  arc,
  line,
  polyline,
  polygon,
  texture,
  text,
  clip_push,
  clip_pop,
};

struct DrawCommand {
  DrawOp op = DrawOp::rect;
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  bool closed = false;  // polyline
  int font_size = 0;    // text
  int segments = 0;     // arc, circles: 0 = as many as the size on screen needs
  Transform2D xform;
  Color color;  // already multiplied by the modulate, except for text
  Color tint;   // text: the modulate, applied apart so tweens do not re-render text
  Rect2 rect;   // rect, texture destination, clip (in xform's space)
  Rect2 src;    // texture source in texels; zero size = whole texture
  Vec2 a, b;    // line ends; circle and arc centre in a; text anchor in a
  double radius = 0.0;
  double width = 1.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
  uint32_t first = 0;  // polyline/polygon points, or text bytes
  uint32_t count = 0;
  Texture texture;
};

class Canvas {
 public:
  Canvas();

  // Drops the commands (keeps the memory), resets transform and modulate.
  void clear();

  void set_transform(const Transform2D& t) { _xform = t; }
  const Transform2D& transform() const { return _xform; }
  void set_modulate(Color c) { _modulate = c; }
  Color modulate() const { return _modulate; }

  void draw_rect(const Rect2& r, Color c);
  // Lines centred on the rectangle's edges.
  void draw_rect_outline(const Rect2& r, Color c, double width = 1.0);
  void draw_circle(Vec2 center, double radius, Color c, int segments = 0);
  // A ring centred on the radius.
  void draw_circle_outline(Vec2 center, double radius, Color c, double width = 1.0, int segments = 0);
  // Angles in radians, y down (so growing angles turn clockwise on screen).
  void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, Color c, double width = 1.0,
                int segments = 0);
  // Lines are at least one window pixel wide, whatever the scale.
  void draw_line(Vec2 a, Vec2 b, Color c, double width = 1.0);
  void draw_polyline(std::span<const Vec2> points, Color c, double width = 1.0, bool closed = false);
  // Convex polygons only (drawn as a fan).
  void draw_polygon(std::span<const Vec2> points, Color c);
  void draw_texture(Texture tex, const Rect2& dest, Color modulate = colors::white);
  void draw_texture_region(Texture tex, const Rect2& dest, const Rect2& src, Color modulate = colors::white);
  // pos is the anchor: its x is the left edge, the middle or the right edge of each line
  // (halign), its y the top, the middle or the bottom of the block (valign). Lines break
  // at '\n'.
  void draw_text(Vec2 pos, std::string_view utf8, int font_size, Color c, HAlign halign = HAlign::left,
                 VAlign valign = VAlign::top);
  // Size of the text block in design pixels at that font size.
  Vec2 measure_text(std::string_view utf8, int font_size) const;

  // Clips what follows to the rectangle (in the current transform's space, taken as its
  // bounding box on screen) until the matching pop. Nested clips intersect.
  void push_clip(const Rect2& r);
  void pop_clip();

  // The fonts used for measuring; by default the process-wide ones.
  void set_fonts(Fonts* fonts) { _fonts = fonts; }

  const std::vector<DrawCommand>& commands() const { return _commands; }
  std::span<const Vec2> points(const DrawCommand& c) const { return {_points.data() + c.first, c.count}; }
  std::string_view text(const DrawCommand& c) const { return {_text.data() + c.first, c.count}; }
  size_t size() const { return _commands.size(); }
  bool empty() const { return _commands.empty(); }

 private:
  DrawCommand& push(DrawOp op, Color c);

  std::vector<DrawCommand> _commands;
  std::vector<Vec2> _points;
  std::string _text;
  Transform2D _xform;
  Color _modulate = colors::white;
  Fonts* _fonts = nullptr;
};

}  // namespace eng
