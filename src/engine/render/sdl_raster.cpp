/*
 * Turns the commands of a canvas into SDL calls in window pixels. begin sets the view transform
 * and the base clip, and draw then runs the coordinates of each command through its own transform
 * and the view. Shapes collect as triangles in one shared vertex and index batch, while textures
 * and text lines are sent on their own. Since later commands must cover earlier ones, the batch is
 * flushed before a texture is drawn and before the clip changes. The ring and point buffers are
 * scratch space reused between shapes, so their contents last only until the next shape.
 */
#include "engine/render/sdl_raster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/render/texture_store.h"

namespace eng {
namespace {

SDL_Color to_sdl(Color c) { return SDL_Color{c.r8(), c.g8(), c.b8(), c.a8()}; }

double det(const Transform2D& m) { return m.x.x * m.y.y - m.y.x * m.x.y; }
// Uniform part of the transform's scale (what a line width or a font size follows).
double uniform_scale(const Transform2D& m) { return std::sqrt(std::abs(det(m))); }
// The longer of the two transformed axes: under uneven scaling a circle becomes an ellipse, and
// its long side decides how many segments it needs.
double max_scale(const Transform2D& m) { return std::max(m.x.length(), m.y.length()); }
bool axis_aligned(const Transform2D& m) { return std::abs(m.x.y) < 1e-9 && std::abs(m.y.x) < 1e-9; }

// Enough segments that the chords stay within about a third of a pixel of the circle.
int segments_for(double radius_px, double span) {
  int full = 8;
  if (radius_px > 0.5) {
    // A radius of 100 pixels gives a step of about 0.0775 radians, so 82 segments for a full
    // circle and 21 for a quarter arc.
    double step = std::acos(std::max(-1.0, 1.0 - 0.3 / radius_px));
    full = static_cast<int>(std::ceil(kTau / std::max(step, 1e-3)));
  }
  full = std::clamp(full, 8, 256);
  return std::max(2, static_cast<int>(std::ceil(full * std::min(std::abs(span), kTau) / kTau)));
}

constexpr size_t kFlushVertices = 60000;

}  // namespace

SdlRaster::SdlRaster(SDL_Renderer* renderer, TextureStore& textures, Fonts& fonts)
    : _renderer(renderer), _textures(textures), _fonts(fonts), _text(renderer, fonts) {
  _verts.reserve(4096);
  _indices.reserve(8192);
}

void SdlRaster::begin(const Letterbox& view, Color clear) {
  double s = view.scale();
  Vec2 off = view.offset();
  _view = Transform2D{{s, 0}, {0, s}, off};
  // Both edges are rounded and the size is their difference, so the area ends on the rounded right
  // edge: 10.4 to 20.6 becomes 10 to 21, 11 wide, where rounding the width of 10.2 would give 10.
  int x0 = static_cast<int>(std::lround(off.x));
  int y0 = static_cast<int>(std::lround(off.y));
  int x1 = static_cast<int>(std::lround(off.x + view.design_size.x * s));
  int y1 = static_cast<int>(std::lround(off.y + view.design_size.y * s));
  _base_clip = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};

  // The clip left from the previous frame would cut the fill below. Blending is off so that the
  // fill replaces the black, and it comes back on for the shapes.
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  SDL_Color c = to_sdl(clear);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
  SDL_RenderFillRect(_renderer, &_base_clip);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _clips.clear();
  set_clip(_base_clip);
}

void SdlRaster::set_clip(const SDL_Rect& r) {
  // Queued triangles belong to the old clip, so they must go out before the rectangle and
  // _clip_empty change.
  flush();
  _clip_empty = r.w <= 0 || r.h <= 0;
  // An empty rectangle is not passed to SDL. The flag alone stops the drawing: draw skips its
  // shapes, and flush drops whatever is queued.
  if (!_clip_empty) SDL_RenderSetClipRect(_renderer, &r);
}

void SdlRaster::flush() {
  if (_verts.empty()) return;
  if (!_clip_empty) {
    SDL_RenderGeometry(_renderer, nullptr, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
  }
  _verts.clear();
  _indices.clear();
}

void SdlRaster::add_quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color col) {
  int base = static_cast<int>(_verts.size());
  for (Vec2 p : {a, b, c, d}) _verts.push_back(SDL_Vertex{{float(p.x), float(p.y)}, col, {0, 0}});
  // Corners must come in order around the quad, because the two triangles share the diagonal from
  // a to c.
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
}

void SdlRaster::add_fan(Vec2 center, const std::vector<Vec2>& ring, SDL_Color col) {
  if (ring.size() < 2) return;
  int base = static_cast<int>(_verts.size());
  _verts.push_back(SDL_Vertex{{float(center.x), float(center.y)}, col, {0, 0}});
  for (Vec2 p : ring) _verts.push_back(SDL_Vertex{{float(p.x), float(p.y)}, col, {0, 0}});
  int n = static_cast<int>(ring.size());
  for (int i = 0; i < n; ++i) {
    // The wrap joins the last ring point to the first, so callers must not repeat it: 8 ring
    // points give 9 vertices and 8 triangles.
    int j = (i + 1) % n;
    _indices.push_back(base);
    _indices.push_back(base + 1 + i);
    _indices.push_back(base + 1 + j);
  }
}

// Does not close itself: n point pairs give n - 1 quads. For a closed outline the callers repeat
// the first point at the end, as the 5 corner points of a rectangle do.
void SdlRaster::add_strip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color col) {
  size_t n = std::min(outer.size(), inner.size());
  for (size_t i = 0; i + 1 < n; ++i) add_quad(outer[i], outer[i + 1], inner[i + 1], inner[i], col);
}

// Expects points in window pixels and half the line width. It removes repeated points from pts
// itself and overwrites both ring buffers.
void SdlRaster::add_thick_polyline(std::vector<Vec2>& pts, double hw, bool closed, SDL_Color col) {
  // Repeated points have no direction.
  pts.erase(std::unique(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.distance_squared_to(b) < 1e-12; }),
            pts.end());
  if (closed && pts.size() > 2 && pts.front().distance_squared_to(pts.back()) < 1e-12) pts.pop_back();
  size_t n = pts.size();
  if (n < 2) return;
  // Closing a two-point line would lay a second quad over the first, and a translucent colour
  // would show it twice.
  if (n == 2) closed = false;
  // Mitred joins, so thick corners have no notches; very sharp ones are capped.
  _ring_a.resize(n);
  _ring_b.resize(n);
  for (size_t i = 0; i < n; ++i) {
    bool has_in = closed || i > 0;
    bool has_out = closed || i + 1 < n;
    Vec2 d_in = has_in ? pts[i] - pts[(i + n - 1) % n] : Vec2{};
    Vec2 d_out = has_out ? pts[(i + 1) % n] - pts[i] : Vec2{};
    Vec2 n_in = d_in.normalized().orthogonal();
    Vec2 n_out = d_out.normalized().orthogonal();
    Vec2 off;
    if (!has_in) {
      off = n_out * hw;
    } else if (!has_out) {
      off = n_in * hw;
    } else {
      Vec2 m = n_in + n_out;
      if (m.length_squared() < 1e-12) {
        off = n_in * hw;  // the line turns straight back
      } else {
        // The offset grows as the corner sharpens, to keep the line's width along both segments.
        // With hw 5, a right-angle turn has a dot product of 0.707 and an offset of 7.07; the
        // floor of 0.3 limits any offset to 3.33 times hw.
        m = m.normalized();
        off = m * (hw / std::max(m.dot(n_in), 0.3));
      }
    }
    _ring_a[i] = pts[i] + off;
    _ring_b[i] = pts[i] - off;
  }
  size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    size_t j = (i + 1) % n;
    add_quad(_ring_a[i], _ring_a[j], _ring_b[j], _ring_b[i], col);
  }
}

void SdlRaster::draw_textured(SDL_Texture* tex, int tex_w, int tex_h, const Rect2& src_in, const Rect2& dest,
                              const Transform2D& m, Color modulate, bool pixel_snap) {
  if (_clip_empty || !tex || tex_w <= 0 || tex_h <= 0) return;
  // Shapes queued earlier lie underneath, so they must reach SDL before this texture.
  flush();
  // A source without a positive width and height means the whole texture; draw_text relies on this
  // by passing an empty one.
  Rect2 src = src_in.size.x > 0 && src_in.size.y > 0 ? src_in : Rect2{0, 0, double(tex_w), double(tex_h)};
  SDL_Color mod = to_sdl(modulate);
  if (axis_aligned(m)) {
    Vec2 p0 = m.xform(dest.position);
    Vec2 p1 = m.xform(dest.end());
    int flip = SDL_FLIP_NONE;
    // A mirrored transform puts the end before the start. From 100 to 60 becomes x 60 with width
    // 40, and the flip flag keeps the image mirrored.
    if (p1.x < p0.x) {
      std::swap(p0.x, p1.x);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (p1.y < p0.y) {
      std::swap(p0.y, p1.y);
      flip |= SDL_FLIP_VERTICAL;
    }
    SDL_FRect dst{float(p0.x), float(p0.y), float(p1.x - p0.x), float(p1.y - p0.y)};
    if (pixel_snap) {
      // Text keeps its rendered size and sits on whole pixels, so it stays sharp.
      dst.x = std::round(dst.x);
      dst.y = std::round(dst.y);
      dst.w = float(tex_w);
      dst.h = float(tex_h);
    }
    SDL_Rect s{int(std::lround(src.position.x)), int(std::lround(src.position.y)), int(std::lround(src.size.x)),
               int(std::lround(src.size.y))};
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    SDL_RenderCopyExF(_renderer, tex, &s, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Rotated or skewed: a textured quad.
  Vec2 corners[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(), {dest.position.x, dest.end().y}};
  Vec2 uv[4] = {src.position, {src.end().x, src.position.y}, src.end(), {src.position.x, src.end().y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = m.xform(corners[i]);
    // Texture coordinates are fractions of the texture's size: source x 32 in a texture 128 wide
    // becomes 0.25.
    v[i] = SDL_Vertex{{float(p.x), float(p.y)}, mod, {float(uv[i].x / tex_w), float(uv[i].y / tex_h)}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  // The tint travels in the vertices here, so the texture's own modulation is set back to neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(_renderer, tex, v, 4, idx, 6);
}

void SdlRaster::draw_text(const Canvas& canvas, const DrawCommand& cmd, const Transform2D& m) {
  double ts = uniform_scale(m);
  int px = static_cast<int>(std::lround(cmd.font_size * ts));
  if (px < 1) return;
  px = std::min(px, Fonts::kMaxPixelSize);
  if (!_fonts.available()) return;
  double k = px / double(cmd.font_size);  // window pixels per local unit, as rendered
  auto lines = Fonts::split_lines(canvas.text(cmd));
  double lh = _fonts.line_height(px) / k;
  double block = lh * static_cast<double>(lines.size());
  double y = cmd.a.y;
  if (cmd.valign == VAlign::center) y -= block * 0.5;
  if (cmd.valign == VAlign::bottom) y -= block;
  SDL_Color rgb = to_sdl(cmd.color);
  // The opacity of the text colour is applied here together with the tint's: 0.5 and 0.5 give
  // 0.25.
  Color mod = cmd.tint.with_alpha(cmd.tint.a * cmd.color.a);
  // Mirrored or rotated text is not snapped, as snapping replaces the transformed size with the
  // texture's own.
  bool snap = axis_aligned(m) && m.x.x > 0 && m.y.y > 0;
  for (size_t i = 0; i < lines.size(); ++i, y += lh) {
    const TextCache::Entry* e = _text.get(lines[i], px, rgb);
    // A line without an entry draws nothing, but the loop still advances y, so a blank line keeps
    // its height.
    if (!e) continue;
    double w = e->width / k;
    double x = cmd.a.x;
    if (cmd.halign == HAlign::center) x -= w * 0.5;
    if (cmd.halign == HAlign::right) x -= w;
    draw_textured(e->texture, e->width, e->height, Rect2{}, Rect2{x, y, w, e->height / k}, m, mod, snap);
  }
}

void SdlRaster::draw(const Canvas& canvas) {
  for (const DrawCommand& cmd : canvas.commands()) {
    Transform2D m = _view * cmd.xform;
    // For example, at scale 0.25 a width of 2 is raised to 4 local units, which is one window
    // pixel.
    double ts = uniform_scale(m);
    // Widths are at least one window pixel, however far the view is scaled down.
    auto local_width = [&](double w) { return ts > 0 ? std::max(w, 1.0 / ts) : w; };
    SDL_Color col = to_sdl(cmd.color);
    // Pushes and pops still run under an empty clip; otherwise the stack would lose its balance
    // and the clip could not open again.
    if (_clip_empty && cmd.op != DrawOp::clip_push && cmd.op != DrawOp::clip_pop) continue;
    switch (cmd.op) {
      case DrawOp::rect: {
        const Rect2& r = cmd.rect;
        add_quad(m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                 m.xform({r.position.x, r.end().y}), col);
        break;
      }
      case DrawOp::rect_outline: {
        double hw = local_width(cmd.width) * 0.5;
        Rect2 o = cmd.rect.grow(hw);
        Rect2 in = cmd.rect.grow(-hw);
        auto corners = [&](const Rect2& r, std::vector<Vec2>& out) {
          out = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                 m.xform({r.position.x, r.end().y}), m.xform(r.position)};
        };
        corners(o, _ring_a);
        // The outline straddles the edge, so a wide one swallows the inside: a 10 by 10 rectangle
        // with width 12 has an inner size of -2 and is filled as one quad of 22 by 22.
        if (in.size.x <= 0 || in.size.y <= 0) {
          add_quad(_ring_a[0], _ring_a[1], _ring_a[2], _ring_a[3], col);
        } else {
          corners(in, _ring_b);
          add_strip(_ring_a, _ring_b, col);
        }
        break;
      }
      case DrawOp::circle: {
        if (cmd.radius <= 0) break;
        int n = cmd.segments > 2 ? cmd.segments : segments_for(cmd.radius * max_scale(m), kTau);
        _ring_a.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          double t = kTau * i / n;
          _ring_a[i] = m.xform(cmd.a + Vec2{std::cos(t), std::sin(t)} * cmd.radius);
        }
        add_fan(m.xform(cmd.a), _ring_a, col);
        break;
      }
      case DrawOp::circle_outline:
      case DrawOp::arc: {
        if (cmd.radius <= 0) break;
        double start = 0.0, span = kTau;
        if (cmd.op == DrawOp::arc) {
          start = cmd.start_angle;
          // The sign survives, so an arc may run either way. More than a full turn would cover its
          // own start and blend twice there.
          span = std::clamp(cmd.end_angle - cmd.start_angle, -kTau, kTau);
          if (std::abs(span) < 1e-9) break;
        }
        double hw = local_width(cmd.width) * 0.5;
        double ro = cmd.radius + hw;
        // With radius 3 and width 10 the inner radius stops at 0, and the ring becomes a disc of
        // radius 8.
        double ri = std::max(0.0, cmd.radius - hw);
        int n = cmd.segments > 1 ? cmd.segments : segments_for(ro * max_scale(m), span);
        // One point more than segments, because add_strip needs both ends; on a full turn the last
        // point falls on the first.
        _ring_a.resize(static_cast<size_t>(n) + 1);
        _ring_b.resize(static_cast<size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
          double t = start + span * i / n;
          Vec2 d{std::cos(t), std::sin(t)};
          _ring_a[i] = m.xform(cmd.a + d * ro);
          _ring_b[i] = m.xform(cmd.a + d * ri);
        }
        add_strip(_ring_a, _ring_b, col);
        break;
      }
      case DrawOp::line: {
        Vec2 a = m.xform(cmd.a);
        Vec2 b = m.xform(cmd.b);
        Vec2 d = b - a;
        if (d.length_squared() < 1e-12) break;
        // The endpoints are already in window pixels, so the width is scaled here and the
        // one-pixel minimum applies directly.
        double hw = std::max(1.0, cmd.width * ts) * 0.5;
        Vec2 n = d.normalized().orthogonal() * hw;
        add_quad(a + n, b + n, b - n, a - n, col);
        break;
      }
      case DrawOp::polyline: {
        _pts.clear();
        for (Vec2 p : canvas.points(cmd)) _pts.push_back(m.xform(p));
        add_thick_polyline(_pts, std::max(1.0, cmd.width * ts) * 0.5, cmd.closed, col);
        break;
      }
      case DrawOp::polygon: {
        auto pts = canvas.points(cmd);
        _ring_a.clear();
        for (size_t i = 1; i < pts.size(); ++i) _ring_a.push_back(m.xform(pts[i]));
        // Convex, so a fan from the first point covers it.
        int base = static_cast<int>(_verts.size());
        Vec2 p0 = m.xform(pts[0]);
        _verts.push_back(SDL_Vertex{{float(p0.x), float(p0.y)}, col, {0, 0}});
        for (Vec2 p : _ring_a) _verts.push_back(SDL_Vertex{{float(p.x), float(p.y)}, col, {0, 0}});
        // The hub is itself a corner of the outline, unlike in add_fan, so there is no closing
        // triangle: 5 points make 3 triangles.
        for (int i = 0; i + 1 < static_cast<int>(_ring_a.size()); ++i) {
          _indices.push_back(base);
          _indices.push_back(base + 1 + i);
          _indices.push_back(base + 2 + i);
        }
        break;
      }
      case DrawOp::texture: {
        SDL_Texture* tex = _textures.sdl_texture(cmd.texture, _renderer);
        draw_textured(tex, cmd.texture.width, cmd.texture.height, cmd.src, cmd.rect, m, cmd.color, false);
        break;
      }
      case DrawOp::text:
        flush();
        draw_text(canvas, cmd, m);
        break;
      case DrawOp::clip_push: {
        const Rect2& r = cmd.rect;
        // SDL clips only to upright rectangles, so a rotated clip becomes the bounding box of its
        // four corners.
        Vec2 c[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                     m.xform({r.position.x, r.end().y})};
        double x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
        for (Vec2 p : c) {
          x0 = std::min(x0, p.x);
          y0 = std::min(y0, p.y);
          x1 = std::max(x1, p.x);
          y1 = std::max(y1, p.y);
        }
        // Rounding outward keeps partly covered pixels: 10.3 to 20.2 becomes 10 to 21, a width of
        // 11.
        SDL_Rect want{int(std::floor(x0)), int(std::floor(y0)), 0, 0};
        want.w = int(std::ceil(x1)) - want.x;
        want.h = int(std::ceil(y1)) - want.y;
        const SDL_Rect& cur = _clips.empty() ? _base_clip : _clips.back();
        SDL_Rect out{0, 0, 0, 0};
        if (!SDL_IntersectRect(&cur, &want, &out)) out = SDL_Rect{0, 0, 0, 0};
        // The intersection is stored, so a nested clip can only shrink the area and a pop restores
        // the outer one unchanged. An empty result is pushed too, so that its pop has something to
        // remove.
        _clips.push_back(out);
        set_clip(out);
        break;
      }
      case DrawOp::clip_pop:
        // A pop without a push is harmless and leaves the base clip in place.
        if (!_clips.empty()) _clips.pop_back();
        set_clip(_clips.empty() ? _base_clip : _clips.back());
        break;
    }
    // Tested after a whole command, so a batch may pass the limit by the vertices of one command.
    if (_verts.size() > kFlushVertices) flush();
  }
  // end_frame does not flush, so nothing may stay queued when draw returns.
  flush();
  // A canvas that forgot a pop does not clip the next one.
  if (!_clips.empty()) {
    _clips.clear();
    set_clip(_base_clip);
  }
}

}  // namespace eng
