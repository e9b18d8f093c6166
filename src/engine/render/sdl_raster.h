// Turns canvases into SDL renderer calls; shared by the window backend (hardware or
// software renderer) and the headless one (software renderer on a surface). Shapes are
// triangles (SDL_RenderGeometry), batched until a texture, a text or a clip change
// needs its own call.
#pragma once

#include <SDL_render.h>

#include <vector>

#include "engine/core/view.h"
#include "engine/render/canvas.h"
#include "engine/render/text_cache.h"

namespace eng {

class Fonts;
class TextureStore;

class SdlRaster {
 public:
  SdlRaster(SDL_Renderer* renderer, TextureStore& textures, Fonts& fonts);

  // Clears the target: the bars black, the design area in the clear colour; what is
  // drawn afterwards is clipped to the design area.
  void begin(const Letterbox& view, Color clear);
  void draw(const Canvas& canvas);
  // Ages the text cache.
  void end_frame() { _text.end_frame(); }

  TextCache& text_cache() { return _text; }
  SDL_Renderer* renderer() const { return _renderer; }

 private:
  void flush();
  void set_clip(const SDL_Rect& r);
  void add_quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, SDL_Color col);
  void add_fan(Vec2 center, const std::vector<Vec2>& ring, SDL_Color col);
  void add_strip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color col);
  void add_thick_polyline(std::vector<Vec2>& pts, double half_width, bool closed, SDL_Color col);
  void draw_textured(SDL_Texture* tex, int tex_w, int tex_h, const Rect2& src, const Rect2& dest, const Transform2D& m,
                     Color modulate, bool pixel_snap);
  void draw_text(const Canvas& canvas, const DrawCommand& cmd, const Transform2D& m);

  SDL_Renderer* _renderer;
  TextureStore& _textures;
  Fonts& _fonts;
  TextCache _text;
  Transform2D _view;
  SDL_Rect _base_clip{0, 0, 0, 0};
  std::vector<SDL_Rect> _clips;
  bool _clip_empty = false;
  std::vector<SDL_Vertex> _verts;
  std::vector<int> _indices;
  std::vector<Vec2> _ring_a;
  std::vector<Vec2> _ring_b;
  std::vector<Vec2> _pts;
};

}  // namespace eng
