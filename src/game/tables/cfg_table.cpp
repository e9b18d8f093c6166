#include "game/tables/cfg_table.h"

#include <functional>

namespace kel {

const std::string& RowKey::as_text() const {
  static const std::string empty;
  return is_int() ? empty : std::get<std::string>(v_);
}

std::string RowKey::str() const {
  return is_int() ? std::to_string(std::get<std::int64_t>(v_)) : std::get<std::string>(v_);
}

std::size_t RowKey::Hash::operator()(const RowKey& k) const {
  // Integer and text keys never meet in one table, so mixing their hashes is harmless.
  return k.is_int() ? std::hash<std::int64_t>()(k.as_int()) : std::hash<std::string>()(k.as_text());
}

}  // namespace kel
