#include "game/tables/attr_names.h"

#include <string>
#include <unordered_map>

namespace kel {

namespace {

template <typename E, std::size_t N>
std::unordered_map<std::string_view, E> index_of(const std::string_view (&names)[N]) {
  std::unordered_map<std::string_view, E> out;
  out.reserve(N);
  for (std::size_t i = 0; i < N; ++i) out.emplace(names[i], static_cast<E>(i));
  return out;
}

}  // namespace

std::optional<Attr> rate_companion(Attr a) {
  switch (a) {
#define KEL_NO_RATE_(n)
#define KEL_RATE_CASE_(n) \
  case Attr::n:           \
    return Attr::n##_rate;
    KEL_PLAYER_ATTRS(KEL_NO_RATE_, KEL_RATE_CASE_)
#undef KEL_NO_RATE_
#undef KEL_RATE_CASE_
    default:
      return std::nullopt;
  }
}

std::optional<Attr> attr_from_name(std::string_view name) {
  static const auto index = index_of<Attr>(kAttrNames);
  auto it = index.find(name);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

std::optional<WeaponAttr> weapon_attr_from_name(std::string_view name) {
  static const auto index = index_of<WeaponAttr>(kWeaponAttrNames);
  auto it = index.find(name);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

}  // namespace kel
