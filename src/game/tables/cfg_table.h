// Configuration tables as the game holds them: `CfgTable::data` maps a row key (a text or a
// whole number, as the table's schema says) to the row, an ordered JSON object of named
// columns, in the table's own row order.
//
// Rows are held through shared pointers. A live buff keeps the argument maps of the row it
// was made from, and handlers write into them; when the buff table is created afresh at a
// run start, buffs made earlier keep the rows of the table they came from, alive and apart
// from the new ones.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "game/tables/ordered_map.h"

namespace kel {

// A row key: text for most tables, a whole number for the tables keyed by stage, level or id.
class RowKey {
 public:
  RowKey() = default;
  RowKey(std::string text) : v_(std::move(text)) {}         // NOLINT(google-explicit-constructor)
  RowKey(std::string_view text) : v_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
  RowKey(const char* text) : v_(std::string(text)) {}       // NOLINT(google-explicit-constructor)
  RowKey(std::int64_t n) : v_(n) {}                         // NOLINT(google-explicit-constructor)
  RowKey(int n) : v_(static_cast<std::int64_t>(n)) {}       // NOLINT(google-explicit-constructor)

  bool is_int() const { return std::holds_alternative<std::int64_t>(v_); }
  bool is_text() const { return !is_int(); }
  std::int64_t as_int() const { return is_int() ? std::get<std::int64_t>(v_) : 0; }
  const std::string& as_text() const;  // "" for an integer key
  // The key as it is written in messages and files: the text, or the number in decimal.
  std::string str() const;

  friend bool operator==(const RowKey& a, const RowKey& b) { return a.v_ == b.v_; }
  friend bool operator!=(const RowKey& a, const RowKey& b) { return !(a == b); }

  struct Hash {
    std::size_t operator()(const RowKey& k) const;
  };

 private:
  std::variant<std::string, std::int64_t> v_;
};

using Row = nlohmann::ordered_json;
using RowPtr = std::shared_ptr<Row>;

enum class KeyKind { text, integer };

class TableData : public OrderedMap<RowKey, RowPtr, RowKey::Hash> {
 public:
  // The row under the key, or nullptr.
  Row* row(const RowKey& key) const {
    const RowPtr* p = find(key);
    return p ? p->get() : nullptr;
  }
};

struct CfgTable {
  std::string name;  // the table's name, e.g. "equip" or "levels1i3"
  KeyKind key_kind = KeyKind::text;
  TableData data;

  Row* row(const RowKey& key) const { return data.row(key); }
  std::size_t size() const { return data.size(); }
};

}  // namespace kel
