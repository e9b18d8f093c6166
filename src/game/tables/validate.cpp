/*
 * Words JSON values for problem messages and judges them against a column's type, bounds and
 * references. check_range makes a first walk that builds no text, and walks again with place names
 * only when a number is out of bounds. RefContext::check passes texts on to check_text and handles
 * other values itself; both return an empty string for a good value, and both find tables through
 * a lookup that remembers the last table asked for. The wording helpers clip by bytes, so a huge
 * cell still gives a short message.
 */
#include "game/tables/validate.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/tables/attr_names.h"

namespace kel::tables_detail {

namespace {

constexpr std::size_t kMaxValue = 40;  // of a value quoted in a message

// Single-line JSON. Invalid UTF-8 is replaced, because the library's default error handler would
// throw here.
std::string dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Appends to a shared buffer and looks at its size only between pieces, so the text can end
// somewhat over kMaxValue; brief() makes the final cut.
void brief_into(std::string& out, const Json& v, int depth) {
  constexpr int kMaxDepth = 3;
  if (out.size() > kMaxValue) return;  // clipped by the caller
  if (!v.is_array() && !v.is_object()) {
    out += v.is_string() ? clip_text(dump(v), kMaxValue) : dump(v);
    return;
  }
  const bool list = v.is_array();
  // The outermost container has depth 0, so the fourth level is the first to be folded: [1, [2,
  // [3, [4]]]] becomes [1, [2, [3, [...]]]].
  if (depth >= kMaxDepth) {
    out += list ? "[...]" : "{...}";
    return;
  }
  out += list ? '[' : '{';
  bool first = true;
  for (auto it = v.begin(); it != v.end() && out.size() <= kMaxValue; ++it) {
    if (!first) out += ", ";
    first = false;
    if (!list) out += clip_text(dump(Json(it.key())), kMaxValue) + ": ";
    brief_into(out, *it, depth + 1);
  }
  out += list ? ']' : '}';
}

std::string format_bound(double b) {
  // Whole bounds print without a fraction, 100.0 as "100". The 1e15 limit keeps the cast within
  // long long and sends infinite bounds to the general form below.
  if (b == std::trunc(b) && std::abs(b) < 1e15) return std::to_string(static_cast<long long>(b));
  return eng::cat(b);
}

// The quick look that nearly every cell passes; places are only spelled out for a problem.
bool within(const Json& v, double lo, double hi) {
  switch (v.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      // Integers are compared as doubles, so beyond 2^53 the comparison is only as fine as a
      // double.
      const double d = v.get<double>();
      return d >= lo && d <= hi;
    }
    case Json::value_t::array:
    case Json::value_t::object:
      for (const Json& e : v) {
        if (!within(e, lo, hi)) return false;
      }
      return true;
    // Texts, booleans and null have no range and pass; a wrong type is has_type's concern.
    default:
      return true;
  }
}

// Each level wraps its parent's `where` in a new closure, so a path is put together only when a
// number fails. With a maximum of 100, the value [1, [5, 900]] in column cost is reported at
// cost[1][1]. The closures capture locals by reference, so `where` must not be kept after the
// call.
void range_walk(const ColumnDesc& col, const Json& v, const std::string& key, Reporter& report,
                const std::function<std::string()>& where) {
  if (v.is_number()) {
    const double d = v.get<double>();
    if (d < col.min || d > col.max) {
      report.cell(key, where(),
                  eng::cat("out of range: ", describe(v), " (allowed ", format_bound(col.min), " to ",
                           format_bound(col.max), ")"));
    }
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      range_walk(col, v[i], key, report, [&] { return where() + "[" + std::to_string(i) + "]"; });
    }
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      range_walk(col, *it, key, report, [&] { return where() + "." + it.key(); });
    }
  }
}

}  // namespace

std::string clip_text(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  // The dots count towards the limit: with max 40, a 50-byte text keeps at most 37 bytes before
  // "...".
  std::size_t cut = max >= 3 ? max - 3 : 0;
  // Back off continuation bytes so that a character is never split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string brief(const Json& v) {
  std::string out;
  brief_into(out, v, 0);
  // The 10 extra bytes leave room for the piece that crossed kMaxValue and for closing brackets.
  return clip_text(out, kMaxValue + 10);
}

// Clipping comes before escaping, so escaped control characters can make the result longer than
// kMaxValue.
std::string in_quotes(std::string_view text) { return "'" + eng::printable(clip_text(text, kMaxValue)) + "'"; }

void check_range(const ColumnDesc& col, const Json& v, const std::string& key, Reporter& report) {
  if (within(v, col.min, col.max)) return;
  range_walk(col, v, key, report, [&] { return col.name; });
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      return "text " + clip_text(dump(v), kMaxValue);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "int " + dump(v);
    case Json::value_t::number_float:
      return "real " + dump(v);
    case Json::value_t::boolean:
      return "bool " + dump(v);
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
      // 5 passes but 5.0 does not, since the parser stores it as a float.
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

// The result points into `tables`, and so does the remembered one; changing that map between
// checks could leave it stale. The cache is written from const methods, so one context must not be
// used by several threads at once.
const TableSource* RefContext::table(std::string_view ref) const {
  // Checks come column by column, so the last table asked for is nearly always the next.
  if (ref != last_ref_) {
    last_ref_.assign(ref);
    last_table_ = tables ? tables->find(last_ref_) : nullptr;
  }
  return last_table_;
}

// `optional` excuses only an empty text; a null or a number is judged like a required value.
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
  // A number can only name a row of a table with integer keys. The built-in vocabularies hold
  // texts, so for them `t` is null and a number is reported as unknown.
  bool found = t && t->schema.key_kind == KeyKind::integer && v.is_number_integer() &&
               t->rows.contains(RowKey(v.get<std::int64_t>()));
  if (found) return "";
  if (ref == kRefItem) return "unknown item id " + brief(v);
  if (ref == kRefDrop) return "unknown drop id " + brief(v);
  if (ref == kRefAttr) return "unknown attribute " + brief(v);
  if (ref == kRefWeaponAttr) return "unknown weapon attribute " + brief(v);
  return eng::cat("unknown ", ref, " id ", brief(v));
}

// An empty text gets no special treatment here; only check() knows about optional cells.
std::string RefContext::check_text(std::string_view ref, const std::string& text) const {
  if (!broken.empty() && broken.count(std::string(ref))) return "";
  if (ref == kRefItem) return items.count(text) ? "" : "unknown item id " + in_quotes(text);
  if (ref == kRefDrop) return drops.count(text) ? "" : "unknown drop id " + in_quotes(text);
  if (ref == kRefAttr) return is_attr_name(text) ? "" : "unknown attribute " + in_quotes(text);
  if (ref == kRefWeaponAttr) return is_weapon_attr_name(text) ? "" : "unknown weapon attribute " + in_quotes(text);
  const TableSource* t = table(ref);
  if (!t) return "";  // reported once against the schema
  // The kind of key must match as well: the text "7" does not find row 7 of a table with integer
  // keys.
  bool found = t->schema.key_kind != KeyKind::integer && t->rows.contains(RowKey(text));
  return found ? "" : eng::cat("unknown ", ref, " id ", in_quotes(text));
}

}  // namespace kel::tables_detail
