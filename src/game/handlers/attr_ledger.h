// The grant ledger of a buff (`temp_name`, `temp_value`): what a buff has added to one
// attribute, kept so that it can be given back exactly. The fighters' and the weapons'
// attribute handlers share these rules; each passes its own way of changing an attribute,
// which reports what the attribute really moved by (a fighter's caps and floors may swallow
// part of an amount, and only what was applied may be taken back).
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "game/combat/buff/buff_data.h"

namespace kel::ledger {

inline bool whole(double v) { return v == std::trunc(v); }

// a ÷ b, truncated toward zero when both are whole numbers: the rows' numbers are integers
// or reals, and integer amounts divide as integers.
inline double quotient(double a, double b) { return whole(a) && whole(b) ? std::trunc(a / b) : a / b; }

// One grant of an argument map's type: "v" the value itself, "%" that percent of the
// attribute's stored field; any other type grants nothing.
inline double amount_of(std::string_view type, double value, double field) {
  if (type == "v") return value;
  if (type == "%") return quotient(field * value, 100.0);
  return 0.0;
}

// The share of `count` layers: the ledger's average per layer times count.
inline double layer_share(const BuffData& b, int count) { return quotient(b.temp_value, b.layer_count) * count; }

// Gives the whole ledger back and empties it; the layers stay. `add(name, v)` changes the
// attribute and returns what it really moved by.
template <class Add>
void take_back_all(BuffData& b, Add&& add) {
  if (b.temp_name.empty()) return;
  add(b.temp_name, -b.temp_value);
  b.temp_name.clear();
  b.temp_value = 0.0;
}

// Gives the whole ledger back and zeroes both layer counts, which ends the buff with this
// removal; nothing when nothing was granted.
template <class Add>
void clear_attr(BuffData& b, Add&& add) {
  if (b.temp_name.empty()) return;
  take_back_all(b, add);
  b.attr_reset();
}

}  // namespace kel::ledger
