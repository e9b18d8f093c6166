/*
 * Packs text, size and colour into one binary key and answers from a hash map, rendering and
 * uploading the line on a miss. Hits and new entries are stamped with the frame number that
 * end_frame() advances, and both ways of evicting judge age by that stamp. The cache owns its
 * textures, so clear() or the destructor has to run while the renderer still exists.
 */
#include "engine/render/text_cache.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/fonts.h"

namespace eng {

TextCache::TextCache(SDL_Renderer* renderer, Fonts& fonts) : _renderer(renderer), _fonts(fonts) {}

TextCache::~TextCache() { clear(); }

const TextCache::Entry* TextCache::get(std::string_view line, int px, SDL_Color rgb) {
  if (line.empty() || px <= 0 || !_renderer) return nullptr;
  _key.assign(line);
  char tail[8];
  int32_t p = px;
  std::memcpy(tail, &p, 4);
  tail[4] = static_cast<char>(rgb.r);
  tail[5] = static_cast<char>(rgb.g);
  tail[6] = static_cast<char>(rgb.b);
  tail[7] = '\0';  // texts never hold a NUL, so the key cannot be ambiguous
  _key.append(tail, sizeof tail);

  auto it = _entries.find(_key);
  if (it != _entries.end()) {
    it->second.last_used = _frame;
    ++_stats.hits;
    return &it->second;
  }
  SDL_Surface* surf = _fonts.render_line(line, px, rgb);
  // Failures are not cached, so the next call for the same line tries again.
  if (!surf) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, surf);
  Entry e{tex, surf->w, surf->h, _frame};
  SDL_FreeSurface(surf);
  if (!tex) {
    log_warning(cat("text: cannot make a texture: ", SDL_GetError()));
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++_stats.renders;
  // Evicting before the insert keeps the map within kMaxEntries and spares the new entry. The
  // returned pointer holds until its entry is erased, since a rehash does not move map nodes.
  if (_entries.size() >= kMaxEntries) evict_oldest();
  return &_entries.emplace(_key, e).first->second;
}

void TextCache::evict_oldest() {
  auto oldest = _entries.end();
  for (auto it = _entries.begin(); it != _entries.end(); ++it) {
    if (oldest == _entries.end() || it->second.last_used < oldest->second.last_used) oldest = it;
  }
  if (oldest == _entries.end()) return;
  SDL_DestroyTexture(oldest->second.texture);
  _entries.erase(oldest);
  ++_stats.evictions;
}

void TextCache::end_frame() {
  ++_frame;
  // A sweep every 30 frames is plenty for "unused for a while".
  if (_frame % 30 != 0) return;
  for (auto it = _entries.begin(); it != _entries.end();) {
    // An entry last used in frame 0 survives the sweep at 180, because 180 > 180 is false, and
    // goes at 210.
    if (_frame - it->second.last_used > kEvictAfterFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = _entries.erase(it);
      ++_stats.evictions;
    } else {
      ++it;
    }
  }
}

void TextCache::clear() {
  for (auto& [k, e] : _entries) SDL_DestroyTexture(e.texture);
  _entries.clear();
}

TextCache::Stats TextCache::stats() const {
  Stats s = _stats;
  s.entries = _entries.size();
  return s;
}

}  // namespace eng
