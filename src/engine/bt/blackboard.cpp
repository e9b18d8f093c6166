/*
 * Interns key texts into small ids and finds a board's values by those ids. Building a key from
 * text adds an unknown text to the one process-wide table, while the static find only looks it up.
 * Board lookups, inserts and erases binary search entries_, so it must stay in ascending id order.
 * The table and its record of reported keys serve every board.
 */
#include "engine/bt/blackboard.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"

namespace eng {
namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One table for the process: ids are never given back, so a key kept in a static stays
// good for as long as the program runs.
struct KeyTable {
  std::deque<std::string> texts;  // by id; a deque so that views into it stay put
  std::unordered_map<std::string_view, uint32_t, TextHash, std::equal_to<>> ids;
  std::unordered_set<uint32_t> reported;
};

KeyTable& table() {
  static auto* t = new KeyTable();  // never destroyed: keys may live in statics
  return *t;
}

}  // namespace

BlackboardKey::BlackboardKey(std::string_view text) {
  KeyTable& t = table();
  if (auto it = t.ids.find(text); it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  // The id is the text's index in texts, so it is taken before the append: with three texts
  // stored, the new one gets 3.
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  // The map key views the string in the deque, not the caller's text, which may not outlive this
  // call.
  t.ids.emplace(t.texts.back(), id_);
}

BlackboardKey BlackboardKey::find(std::string_view text) {
  KeyTable& t = table();
  BlackboardKey k;
  if (auto it = t.ids.find(text); it != t.ids.end()) k.id_ = it->second;
  return k;
}

std::string_view BlackboardKey::text() const { return valid() ? std::string_view(table().texts[id_]) : std::string_view{}; }

const Blackboard::Value* Blackboard::find(BlackboardKey key) const {
  if (!key.valid()) return nullptr;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key.id(),
                             [](const Entry& e, uint32_t id) { return e.id < id; });
  return it != entries_.end() && it->id == key.id() ? &it->value : nullptr;
}

Blackboard::Value& Blackboard::slot(uint32_t id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint32_t x) { return e.id < x; });
  // Inserting at the lower bound keeps the order: id 4 lands between 2 and 5. An insert can move
  // other entries, so pointers and references taken earlier must not be kept across it.
  if (it == entries_.end() || it->id != id) it = entries_.insert(it, Entry{id, Value{}});
  return it->value;
}

bool Blackboard::erase(BlackboardKey key) {
  if (!key.valid()) return false;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key.id(),
                             [](const Entry& e, uint32_t id) { return e.id < id; });
  if (it == entries_.end() || it->id != key.id()) return false;
  entries_.erase(it);
  return true;
}

std::vector<std::string> Blackboard::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.emplace_back(table().texts[e.id]);
  // Entries lie in id order, which is the order of interning, so the texts need a sort of their
  // own.
  std::sort(out.begin(), out.end());
  return out;
}

void Blackboard::report_missing(BlackboardKey key) {
  if (!key.valid()) return;
  if (!table().reported.insert(key.id()).second) return;
  log_warning(cat("blackboard: nothing under the key '", printable(key.text()), "'; its reads answer the default"));
}

}  // namespace eng
