// Images loaded by path (anything SDL_image reads), once each. The pixels stay in a
// surface; the GPU or software texture is made for a renderer on first draw, so the
// headless backend pays for it only on screenshot frames.
#pragma once

#include <SDL_render.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.h"

namespace eng {

class TextureStore {
 public:
  // Relative paths are taken from asset_root when it is given.
  explicit TextureStore(std::string asset_root = "");
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // A missing or unreadable file gives an invalid handle and one warning per path.
  Texture load(const std::string& path);
  // Null for an invalid handle.
  SDL_Texture* sdl_texture(Texture tex, SDL_Renderer* renderer);
  // Before the renderer goes away.
  void drop_sdl_textures();
  size_t size() const { return _entries.size(); }

 private:
  struct Entry {
    std::string path;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool upload_failed = false;  // said once, not every frame
  };

  std::string _root;
  std::vector<Entry> _entries;                        // id - 1
  std::unordered_map<std::string, Texture> _by_path;  // invalid handle for failures
};

}  // namespace eng
