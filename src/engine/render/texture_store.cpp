/*
 * Decodes each path once into a surface the store owns, and hands out small handles that index its
 * entry list. sdl_texture() turns a handle into a texture for the given renderer and keeps it
 * until another renderer asks or drop_sdl_textures() runs. Surfaces outlive the textures, so an
 * image can be uploaded again without reading the file.
 */
#include "engine/render/texture_store.h"

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/log.h"

namespace eng {

TextureStore::TextureStore(std::string asset_root) : _root(std::move(asset_root)) {}

TextureStore::~TextureStore() {
  drop_sdl_textures();
  for (Entry& e : _entries) SDL_FreeSurface(e.surface);
}

Texture TextureStore::load(const std::string& path) {
  auto it = _by_path.find(path);
  if (it != _by_path.end()) return it->second;

  std::filesystem::path full(path);
  if (full.is_relative() && !_root.empty()) full = std::filesystem::path(_root) / full;
  Texture tex;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) {
    log_warning(cat("texture not found: ", full.string()));
  } else if (SDL_Surface* s = IMG_Load(full.string().c_str())) {
    _entries.push_back(Entry{path, s, nullptr, nullptr});
    // Ids are the index plus one: the first image gets id 1 and sits in _entries[0]. Entries are
    // never removed, so ids stay good.
    tex = Texture{static_cast<uint32_t>(_entries.size()), s->w, s->h};
  } else {
    log_warning(cat("texture cannot be read: ", full.string(), " (", IMG_GetError(), ")"));
  }
  // Failures are stored too, which keeps later calls from touching the disk or warning again.
  _by_path.emplace(path, tex);
  return tex;
}

SDL_Texture* TextureStore::sdl_texture(Texture tex, SDL_Renderer* renderer) {
  if (!tex.valid() || tex.id > _entries.size() || !renderer) return nullptr;
  Entry& e = _entries[tex.id - 1];
  // A failed upload returns null here without a retry until the renderer changes or the textures
  // are dropped.
  if (e.renderer == renderer && (e.texture || e.upload_failed)) return e.texture;
  if (e.texture) SDL_DestroyTexture(e.texture);
  e.texture = SDL_CreateTextureFromSurface(renderer, e.surface);
  e.renderer = renderer;
  e.upload_failed = e.texture == nullptr;
  if (!e.texture) {
    log_warning(cat("texture ", e.path, " cannot be uploaded: ", SDL_GetError()));
    return nullptr;
  }
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  return e.texture;
}

void TextureStore::drop_sdl_textures() {
  for (Entry& e : _entries) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.renderer = nullptr;
    e.upload_failed = false;
  }
}

}  // namespace eng
