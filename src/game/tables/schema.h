// The schema of a table (data/schema/<table>.json): its key kind and its columns, each with
// a type and, where ids are stored, what they must refer to. data/README.md gives the form.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/cfg_table.h"

namespace kel {

enum class ColType : std::uint8_t { text, integer, real, boolean, map, list, any };

// "text", "int", "real", "bool", "map", "list", "any"
std::string_view col_type_name(ColType t);
std::optional<ColType> col_type_from_name(std::string_view name);

// Reference vocabularies besides table names.
inline constexpr std::string_view kRefItem = "item";               // weapon, equip, treasure or enemy_weapon key
inline constexpr std::string_view kRefAttr = "attr";               // a fighter attribute name
inline constexpr std::string_view kRefWeaponAttr = "weapon_attr";  // a weapon attribute name
inline constexpr std::string_view kRefDrop = "drop";  // a drop id that some weapon, equip or treasure row joins

struct ColumnDesc {
  std::string name;
  ColType type = ColType::any;
  std::optional<ColType> of;      // element type of a list
  std::optional<ColType> values;  // value type of a map
  std::string ref;                // what a text value / list element must be; "" = anything
  std::string keys;               // what the keys of a map must be; "" = anything
  bool optional = false;          // "" stands for none where a reference is expected
  // Every number the cell holds (itself, list elements, map values, nested ones too) lies
  // within [min, max]; a schema that names no bound gets ±kNumberLimit.
  double min = -kNumberLimit;
  double max = kNumberLimit;

  // Beyond this no table number is meant, and the game's int casts stay safe below it.
  static constexpr double kNumberLimit = 1e9;
};

struct Schema {
  std::string table;
  KeyKind key_kind = KeyKind::text;
  std::vector<ColumnDesc> columns;

  const ColumnDesc* column(std::string_view name) const;
  std::optional<std::size_t> column_index(std::string_view name) const;
};

// Reads a schema document. Problems are reported prefixed with `file` and nothing is
// returned when the schema cannot be used.
std::optional<Schema> parse_schema(const nlohmann::ordered_json& doc, std::string_view file,
                                   std::vector<std::string>& problems);

// The value a column holds when a row leaves it out: "", 0, 0.0, false, {} or [].
nlohmann::ordered_json empty_value(const ColumnDesc& column);

}  // namespace kel
