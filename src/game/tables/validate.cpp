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

const TableSource* RefContext::table(std::string_view ref) const {
  // Checks come column by column, so the last table asked for is nearly always the next.
  if (ref != last_ref_) {
    last_ref_.assign(ref);
    last_table_ = tables ? tables->find(last_ref_) : nullptr;
  }
  return last_table_;
}

std::string RefContext::check(std::string_view ref, const Json& v, bool optional) const {
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    if (optional && text.empty()) return "";
    return check_text(ref, text);
  }
  if (!broken.empty() && broken.count(std::string(ref))) return "";
  const bool vocabulary = ref == kRefItem || ref == kRefDrop || ref == kRefAttr || ref == kRefWeaponAttr;
  const TableSource* t = vocabulary ? nullptr : table(ref);
  if (!vocabulary && !t) return "";  // reported once against the schema
  bool found = t && t->schema.key_kind == KeyKind::integer && v.is_number_integer() &&
               t->rows.contains(RowKey(v.get<std::int64_t>()));
  if (found) return "";
  if (ref == kRefItem) return "unknown item id " + v.dump();
  if (ref == kRefDrop) return "unknown drop id " + v.dump();
  if (ref == kRefAttr) return "unknown attribute " + v.dump();
  if (ref == kRefWeaponAttr) return "unknown weapon attribute " + v.dump();
  return eng::cat("unknown ", ref, " id ", v.dump());
}

std::string RefContext::check_text(std::string_view ref, const std::string& text) const {
  if (!broken.empty() && broken.count(std::string(ref))) return "";
  auto quoted = [&text] { return "'" + text + "'"; };
  if (ref == kRefItem) return items.count(text) ? "" : "unknown item id " + quoted();
  if (ref == kRefDrop) return drops.count(text) ? "" : "unknown drop id " + quoted();
  if (ref == kRefAttr) return is_attr_name(text) ? "" : "unknown attribute " + quoted();
  if (ref == kRefWeaponAttr) return is_weapon_attr_name(text) ? "" : "unknown weapon attribute " + quoted();
  const TableSource* t = table(ref);
  if (!t) return "";  // reported once against the schema
  bool found = t->schema.key_kind != KeyKind::integer && t->rows.contains(RowKey(text));
  return found ? "" : eng::cat("unknown ", ref, " id ", quoted());
}

}  // namespace kel::tables_detail
