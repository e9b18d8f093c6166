/*
 * Turns a generator's saved position into JSON and back, and passes seeds on to the engine
 * generator. Reading accepts numbers as well as the texts that `to_json` writes.
 */
#include "game/core/tools.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace kel {

nlohmann::ordered_json SeedData::to_json() const {
  // Kept as texts: the full 64-bit range does not survive a trip through JSON doubles.
  return {{"seed", std::to_string(seed)}, {"state", std::to_string(state)}};
}

SeedData SeedData::from_json(const nlohmann::ordered_json& j) {
  auto read = [&](const char* key) -> uint64_t {
    if (!j.is_object() || !j.contains(key)) return 0;
    const auto& v = j[key];
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    // A negative number wraps around: -1 reads as the largest 64-bit value.
    if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
    if (v.is_string()) {
      const std::string& t = v.get_ref<const std::string&>();
      uint64_t out = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
      // The whole text must be digits within range: "12" gives 12, while "12a", an empty text or
      // an overflow gives 0.
      return ec == std::errc() && p == t.data() + t.size() ? out : 0;
    }
    return 0;
  };
  return {read("seed"), read("state")};
}

void RandomGenerator::init_seed(const std::string& text) { impl_.set_seed(eng::hash32(text)); }

void RandomGenerator::set_seed(uint64_t seed, uint64_t state) {
  impl_.set_seed(seed);
  impl_.set_state(state);
}

std::string RandomGenerator::gen_seed(int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(kChars[eng::global_rng().randi() % 26]);
  return out;
}

}  // namespace kel
