#include "game/tables/attr_names.h"

#include <array>
#include <cstring>

namespace kel {

namespace {

// Names are read by handlers on every hit: an open-addressed table with a short hash of
// the length and a few characters costs a fraction of a general hash map's look-up.
constexpr std::size_t kSlots = 256;  // a power of two, over twice the names of either set
constexpr std::uint8_t kEmpty = 0xff;

constexpr std::size_t slot_hash(std::string_view s) {
  std::size_t h = s.size() * 0x9e37u;
  if (!s.empty()) {
    h ^= static_cast<unsigned char>(s[0]) * 31u;
    h ^= static_cast<unsigned char>(s[s.size() - 1]) * 131u;
    h ^= static_cast<unsigned char>(s[s.size() / 2]) * 1031u;
    h ^= static_cast<unsigned char>(s[s.size() / 3]) * 7919u;
  }
  return (h ^ (h >> 7)) & (kSlots - 1);
}

template <std::size_t N>
struct NameIndex {
  const std::string_view* names;
  std::array<std::uint8_t, kSlots> slot{};

  explicit NameIndex(const std::string_view (&list)[N]) : names(list) {
    static_assert(N < kEmpty && N * 2 < kSlots);
    slot.fill(kEmpty);
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t at = slot_hash(list[i]);
      while (slot[at] != kEmpty) at = (at + 1) & (kSlots - 1);
      slot[at] = static_cast<std::uint8_t>(i);
    }
  }
  int find(std::string_view name) const {
    for (std::size_t at = slot_hash(name);; at = (at + 1) & (kSlots - 1)) {
      const std::uint8_t i = slot[at];
      if (i == kEmpty) return -1;
      const std::string_view n = names[i];
      if (n.size() == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0) return i;
    }
  }
};

}  // namespace

std::optional<Attr> attr_from_name(std::string_view name) {
  static const NameIndex<kAttrCount> index(kAttrNames);
  const int i = index.find(name);
  if (i < 0) return std::nullopt;
  return static_cast<Attr>(i);
}

std::optional<WeaponAttr> weapon_attr_from_name(std::string_view name) {
  static const NameIndex<kWeaponAttrCount> index(kWeaponAttrNames);
  const int i = index.find(name);
  if (i < 0) return std::nullopt;
  return static_cast<WeaponAttr>(i);
}

}  // namespace kel
