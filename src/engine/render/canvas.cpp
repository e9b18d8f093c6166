/*
 * Records draw calls as a flat list of commands for later playback, without drawing anything
 * itself. Each command captures the transform and modulate in force at the call, so later changes
 * to them do not affect it. Points and text bytes go into two shared buffers that commands refer
 * to by offset and count, which stays correct when a buffer grows and moves.
 */
#include "engine/render/canvas.h"

#include "engine/render/fonts.h"

namespace eng {

Canvas::Canvas() {
  _commands.reserve(512);
  _points.reserve(1024);
  _text.reserve(1024);
}

void Canvas::clear() {
  // Commands and both buffers must be emptied together, since the offsets in a command mean
  // nothing once the buffers restart from zero. The chosen fonts are kept.
  _commands.clear();
  _points.clear();
  _text.clear();
  _xform = Transform2D{};
  _modulate = colors::white;
}

// The returned reference points into _commands, so it must be filled in before another command is
// appended, which may move the storage.
DrawCommand& Canvas::push(DrawOp op, Color c) {
  DrawCommand& cmd = _commands.emplace_back();
  cmd.op = op;
  cmd.xform = _xform;
  cmd.color = c * _modulate;
  return cmd;
}

void Canvas::draw_rect(const Rect2& r, Color c) { push(DrawOp::rect, c).rect = r; }

void Canvas::draw_rect_outline(const Rect2& r, Color c, double width) {
  DrawCommand& cmd = push(DrawOp::rect_outline, c);
  cmd.rect = r;
  cmd.width = width;
}

void Canvas::draw_circle(Vec2 center, double radius, Color c, int segments) {
  DrawCommand& cmd = push(DrawOp::circle, c);
  cmd.a = center;
  cmd.radius = radius;
  cmd.segments = segments;
}

void Canvas::draw_circle_outline(Vec2 center, double radius, Color c, double width, int segments) {
  DrawCommand& cmd = push(DrawOp::circle_outline, c);
  cmd.a = center;
  cmd.radius = radius;
  cmd.width = width;
  cmd.segments = segments;
}

void Canvas::draw_arc(Vec2 center, double radius, double start_angle, double end_angle, Color c, double width,
                      int segments) {
  DrawCommand& cmd = push(DrawOp::arc, c);
  cmd.a = center;
  cmd.radius = radius;
  cmd.start_angle = start_angle;
  cmd.end_angle = end_angle;
  cmd.width = width;
  cmd.segments = segments;
}

void Canvas::draw_line(Vec2 a, Vec2 b, Color c, double width) {
  DrawCommand& cmd = push(DrawOp::line, c);
  cmd.a = a;
  cmd.b = b;
  cmd.width = width;
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color c, double width, bool closed) {
  // Returning before push() means a path too short to draw leaves no command behind.
  if (points.size() < 2) return;
  DrawCommand& cmd = push(DrawOp::polyline, c);
  // The offset is taken before the insert: with 10 points already stored, 4 new ones get first 10
  // and count 4, and so fill slots 10 to 13.
  cmd.first = static_cast<uint32_t>(_points.size());
  cmd.count = static_cast<uint32_t>(points.size());
  cmd.width = width;
  cmd.closed = closed;
  _points.insert(_points.end(), points.begin(), points.end());
}

void Canvas::draw_polygon(std::span<const Vec2> points, Color c) {
  if (points.size() < 3) return;
  DrawCommand& cmd = push(DrawOp::polygon, c);
  cmd.first = static_cast<uint32_t>(_points.size());
  cmd.count = static_cast<uint32_t>(points.size());
  _points.insert(_points.end(), points.begin(), points.end());
}

void Canvas::draw_texture(Texture tex, const Rect2& dest, Color modulate) {
  draw_texture_region(tex, dest, Rect2{}, modulate);
}

void Canvas::draw_texture_region(Texture tex, const Rect2& dest, const Rect2& src, Color modulate) {
  if (!tex.valid()) return;
  DrawCommand& cmd = push(DrawOp::texture, modulate);
  cmd.texture = tex;
  cmd.rect = dest;
  cmd.src = src;
}

void Canvas::draw_text(Vec2 pos, std::string_view utf8, int font_size, Color c, HAlign halign, VAlign valign) {
  if (utf8.empty() || font_size <= 0) return;
  // Bypasses push(), which would multiply the modulate into the colour; here the two are stored
  // separately.
  DrawCommand& cmd = _commands.emplace_back();
  cmd.op = DrawOp::text;
  cmd.xform = _xform;
  cmd.color = c;
  cmd.tint = _modulate;
  cmd.a = pos;
  cmd.font_size = font_size;
  cmd.halign = halign;
  cmd.valign = valign;
  cmd.first = static_cast<uint32_t>(_text.size());
  // Counts bytes, not characters: a Chinese character of three UTF-8 bytes adds 3.
  cmd.count = static_cast<uint32_t>(utf8.size());
  _text.append(utf8);
}

Vec2 Canvas::measure_text(std::string_view utf8, int font_size) const {
  Fonts& f = _fonts ? *_fonts : Fonts::shared();
  return f.measure(utf8, font_size);
}

void Canvas::push_clip(const Rect2& r) {
  // A clip paints nothing, so white only fills the colour argument that push() needs. The
  // transform it captures does matter, as the rectangle is given in that space.
  DrawCommand& cmd = push(DrawOp::clip_push, colors::white);
  cmd.rect = r;
}

// No depth is tracked here, so callers must pair each pop with an earlier push.
void Canvas::pop_clip() { push(DrawOp::clip_pop, colors::white); }

}  // namespace eng
