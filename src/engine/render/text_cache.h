// Rendered lines of text kept as textures of one renderer, keyed by (text, pixel size,
// colour), so that a label costs one texture copy per frame instead of a glyph render.
// Entries unused for a while are dropped.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class Fonts;

class TextCache {
 public:
  static constexpr uint64_t kEvictAfterFrames = 180;  // 3 s at 60 frames per second
  static constexpr size_t kMaxEntries = 2048;

  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t last_used = 0;
  };
  struct Stats {
    size_t entries = 0;
    uint64_t renders = 0;  // lines rendered with the font (cache misses)
    uint64_t hits = 0;
    uint64_t evictions = 0;
  };

  TextCache(SDL_Renderer* renderer, Fonts& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of one line (no '\n'), rendered on first use; null when nothing can be
  // drawn (empty text, no font).
  const Entry* get(std::string_view line, int px, SDL_Color rgb);
  // Counts a frame and drops what was not used for kEvictAfterFrames frames.
  void end_frame();
  void clear();
  Stats stats() const;

 private:
  void evict_oldest();

  SDL_Renderer* _renderer;
  Fonts& _fonts;
  std::unordered_map<std::string, Entry> _entries;
  std::string _key;
  uint64_t _frame = 0;
  Stats _stats;
};

}  // namespace eng
