/*
 * Numbers component key texts in order of first use, through one process-wide table that maps text
 * to index and back and never drops an entry.
 */
#include "engine/ecs/component.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

struct KeyTable {
  // With the transparent equal_to<>, this lets find() take a string_view without building a
  // std::string.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ComponentKey, Hash, std::equal_to<>> index;
  std::deque<std::string> texts;  // a deque: texts handed out as views never move
};

KeyTable& keys() {
  static KeyTable t;
  return t;
}

}  // namespace

ComponentKey component_key(std::string_view text) {
  KeyTable& t = keys();
  if (auto it = t.index.find(text); it != t.index.end()) return it->second;
  // Taken before the append, so the key is the text's position: the first gets 0, the second 1.
  const auto key = static_cast<ComponentKey>(t.texts.size());
  t.texts.emplace_back(text);
  t.index.emplace(t.texts.back(), key);
  return key;
}

ComponentKey find_component_key(std::string_view text) {
  const KeyTable& t = keys();
  auto it = t.index.find(text);
  return it == t.index.end() ? kNoComponentKey : it->second;
}

std::string_view component_key_text(ComponentKey key) {
  const KeyTable& t = keys();
  // kNoComponentKey fails this range check too and yields an empty view.
  return key < t.texts.size() ? std::string_view(t.texts[key]) : std::string_view();
}

}  // namespace eng
