// A table of typed rows: every row of a configuration table parsed once into its struct
// (R::from(row)), in the table's own order, looked up by row key. The rows are shared and
// never written: a holder that must outlive a rebuild of the table (a weapon keeps the row
// it was set up from) takes `share`, and a replaced row stays alive and unchanged for it.
#pragma once

#include <cstddef>
#include <memory>

#include "game/tables/cfg_table.h"
#include "game/tables/ordered_map.h"

namespace kel {

template <typename R>
class RowTable {
 public:
  using RowRef = std::shared_ptr<const R>;
  using Map = OrderedMap<RowKey, RowRef, RowKey::Hash>;

  // Parses every row of a table object.
  static RowTable build(const CfgTable& table) {
    RowTable t;
    t.rows_.reserve(table.size());
    for (const auto& [key, row] : table.data) {
      if (row) t.rows_.assign(key, std::make_shared<const R>(R::from(*row)));
    }
    return t;
  }

  // The row under the key, or nullptr. Keys are typed as the table's are: 1101, not "1101",
  // for a table keyed by numbers.
  const R* find(const RowKey& key) const {
    const RowRef* p = rows_.find(key);
    return p ? p->get() : nullptr;
  }
  // The same row, held; null when absent.
  RowRef share(const RowKey& key) const {
    const RowRef* p = rows_.find(key);
    return p ? *p : nullptr;
  }
  // Parses one row under its key: in place when the key exists, else at the end.
  const R& put(const RowKey& key, const Row& row) {
    return *rows_.assign(key, std::make_shared<const R>(R::from(row)));
  }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Entries (key, row) in the table's order.
  typename Map::const_iterator begin() const { return rows_.begin(); }
  typename Map::const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
};

}  // namespace kel
