/*
 * Turns a table's JSON schema document into a Schema and answers questions about its columns.
 * parse_schema walks the document, turns type names into ColType through col_type_from_name, and
 * appends a message to the caller's problem list for each fault it meets, so one run can show many
 * faults together. A Schema comes back only if that run added no message. The column lookups scan
 * the column list in order, and parse_schema itself uses one of them to notice repeated names.
 */
#include "game/tables/schema.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/tables/validate.h"

namespace kel {

using Json = nlohmann::ordered_json;

std::string_view col_type_name(ColType t) {
  switch (t) {
    case ColType::text:
      return "text";
    case ColType::integer:
      return "int";
    case ColType::real:
      return "real";
    case ColType::boolean:
      return "bool";
    case ColType::map:
      return "map";
    case ColType::list:
      return "list";
    case ColType::any:
      return "any";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "any";
}

// Tries each type against col_type_name, so the spellings live in one place. A new ColType must
// join this list too, or its name would come back as nullopt.
std::optional<ColType> col_type_from_name(std::string_view name) {
  for (ColType t :
       {ColType::text, ColType::integer, ColType::real, ColType::boolean, ColType::map, ColType::list, ColType::any}) {
    if (col_type_name(t) == name) return t;
  }
  return std::nullopt;
}

// The pointer leads into the columns vector, so adding a column can leave it dangling. Names must
// match exactly; nullptr means no such column.
const ColumnDesc* Schema::column(std::string_view name) const {
  for (const ColumnDesc& c : columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::optional<std::size_t> Schema::column_index(std::string_view name) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return i;
  }
  return std::nullopt;
}

namespace {

// Leaves out untouched on failure, and does not tell an absent entry from one that is not a
// string; callers report both as missing.
bool text_field(const Json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<Schema> parse_schema(const Json& doc, std::string_view file, std::vector<std::string>& problems) {
  // The caller's list may already hold problems of other files, so success is judged by growth
  // from this count, not by emptiness.
  const std::size_t before = problems.size();
  auto fail = [&](const std::string& what) {
    problems.push_back(eng::cat(file, ": ", tables_detail::clip_text(what, tables_detail::kMaxWhat)));
  };
  if (!doc.is_object()) {
    fail("a schema must be a JSON object");
    return std::nullopt;
  }
  Schema schema;
  if (!text_field(doc, "table", schema.table)) fail("missing text \"table\"");
  std::string key;
  if (!text_field(doc, "key", key)) {
    fail("missing text \"key\"");
  } else if (key == "text") {
    schema.key_kind = KeyKind::text;
  } else if (key == "int") {
    schema.key_kind = KeyKind::integer;
  } else {
    fail(eng::cat("key must be \"text\" or \"int\", not \"", key, "\""));
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "table" && it.key() != "key" && it.key() != "columns")
      fail(eng::cat("unknown entry \"", it.key(), "\""));
  }
  auto cols = doc.find("columns");
  // Without columns the loop below has nothing to walk, so parsing stops here instead of gathering
  // more messages.
  if (cols == doc.end() || !cols->is_array() || cols->empty()) {
    fail("missing list \"columns\"");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < cols->size(); ++i) {
    const Json& c = (*cols)[i];
    std::string where = eng::cat("column ", i);
    if (!c.is_object()) {
      fail(eng::cat(where, ": must be an object"));
      continue;
    }
    ColumnDesc col;
    if (!text_field(c, "name", col.name) || col.name.empty()) {
      fail(eng::cat(where, ": missing \"name\""));
      continue;
    }
    where = eng::cat("column ", col.name);
    if (schema.column(col.name)) fail(eng::cat(where, ": given twice"));
    std::string type;
    if (!text_field(c, "type", type)) {
      fail(eng::cat(where, ": missing \"type\""));
    } else if (auto t = col_type_from_name(type)) {
      col.type = *t;
    } else {
      fail(eng::cat(where, ": unknown type \"", type, "\""));
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      if (k == "name" || k == "type") continue;
      if (k == "of" || k == "values") {
        // Stays empty for a non-string as well as for an unknown name, so both get the same
        // message.
        std::optional<ColType> t;
        if (it->is_string()) t = col_type_from_name(it->get<std::string>());
        if (!t) {
          fail(eng::cat(where, ": unknown \"", k, "\" type ", tables_detail::brief(*it)));
        } else if (k == "of") {
          col.of = t;
        } else {
          col.values = t;
        }
      } else if (k == "ref" || k == "keys") {
        // An empty string is refused because an empty ref or keys means no restriction.
        if (!it->is_string() || it->get<std::string>().empty()) {
          fail(eng::cat(where, ": \"", k, "\" must be a table name or a vocabulary"));
        } else {
          (k == "ref" ? col.ref : col.keys) = it->get<std::string>();
        }
      } else if (k == "min" || k == "max") {
        if (!it->is_number()) {
          fail(eng::cat(where, ": \"", k, "\" must be a number"));
        } else {
          (k == "min" ? col.min : col.max) = it->get<double>();
        }
      } else if (k == "optional") {
        if (!it->is_boolean()) {
          fail(eng::cat(where, ": \"optional\" must be true or false"));
        } else {
          col.optional = it->get<bool>();
        }
      } else {
        fail(eng::cat(where, ": unknown entry \"", k, "\""));
      }
    }
    if (col.of && col.type != ColType::list) fail(eng::cat(where, ": \"of\" is only for lists"));
    if (col.values && col.type != ColType::map) fail(eng::cat(where, ": \"values\" is only for maps"));
    if (!col.keys.empty() && col.type != ColType::map) fail(eng::cat(where, ": \"keys\" is only for maps"));
    // Looks at the document, since min and max in col always hold a value, given or default.
    if ((c.contains("min") || c.contains("max")) && (col.type == ColType::text || col.type == ColType::boolean))
      fail(eng::cat(where, ": \"min\" and \"max\" are for columns that hold numbers"));
    // The defaults count here too: a "min" of 2e9 with no "max" meets the default 1e9 and is
    // reported.
    if (col.min > col.max) fail(eng::cat(where, ": \"min\" is above \"max\""));
    schema.columns.push_back(std::move(col));
  }
  if (problems.size() != before) return std::nullopt;
  return schema;
}

Json empty_value(const ColumnDesc& column) {
  switch (column.type) {
    case ColType::text:
      return "";
    case ColType::integer:
      return 0;
    case ColType::real:
      // 0.0 keeps the JSON value a float, where 0 would make it an integer.
      return 0.0;
    case ColType::boolean:
      return false;
    case ColType::map:
      return Json::object();
    case ColType::list:
      return Json::array();
    case ColType::any:
      // No type is known to pick from, so the value is JSON null.
      return Json();
  }
  return Json();
}

}  // namespace kel
