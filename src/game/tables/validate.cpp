#include "game/tables/validate.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/tables/attr_names.h"

namespace kel::tables_detail {

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: {
      std::string s = v.dump();
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      return "text " + s;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "int " + v.dump();
    case Json::value_t::number_float:
      return "real " + v.dump();
    case Json::value_t::boolean:
      return "bool " + v.dump();
    case Json::value_t::object:
      return "map";
    case Json::value_t::array:
      return "list";
    default:
      return "null";
  }
}

bool has_type(const Json& v, ColType t) {
  switch (t) {
    case ColType::text:
      return v.is_string();
    case ColType::integer:
      return v.is_number_integer();
    case ColType::real:
      return v.is_number();  // a whole number is a real too
    case ColType::boolean:
      return v.is_boolean();
    case ColType::map:
      return v.is_object();
    case ColType::list:
      return v.is_array();
    case ColType::any:
      return true;
  }
  return false;
}

bool RefContext::known_vocabulary(std::string_view ref) const {
  if (ref == kRefItem || ref == kRefAttr || ref == kRefWeaponAttr || ref == kRefDrop) return true;
  return tables && tables->contains(std::string(ref));
}

std::string RefContext::check(std::string_view ref, const Json& v, bool optional) const {
  if (optional && v.is_string() && v.get_ref<const std::string&>().empty()) return "";
  if (broken.count(std::string(ref))) return "";
  auto quoted = [&v] { return v.is_string() ? "'" + v.get<std::string>() + "'" : v.dump(); };
  auto text_in = [&v](const auto& set) { return v.is_string() && set.count(v.get<std::string>()) != 0; };
  if (ref == kRefItem) return text_in(items) ? "" : "unknown item id " + quoted();
  if (ref == kRefDrop) return text_in(drops) ? "" : "unknown drop id " + quoted();
  if (ref == kRefAttr)
    return v.is_string() && is_attr_name(v.get<std::string>()) ? "" : "unknown attribute " + quoted();
  if (ref == kRefWeaponAttr) {
    return v.is_string() && is_weapon_attr_name(v.get<std::string>()) ? "" : "unknown weapon attribute " + quoted();
  }
  const TableSource* t = tables ? tables->find(std::string(ref)) : nullptr;
  if (!t) return "";  // reported once against the schema
  bool found = false;
  if (t->schema.key_kind == KeyKind::integer) {
    found = v.is_number_integer() && t->rows.contains(RowKey(v.get<std::int64_t>()));
  } else {
    found = v.is_string() && t->rows.contains(RowKey(v.get<std::string>()));
  }
  return found ? "" : eng::cat("unknown ", ref, " id ", quoted());
}

}  // namespace kel::tables_detail
