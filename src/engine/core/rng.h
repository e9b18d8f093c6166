// Seedable pseudo-random generator (PCG32). Its position is the pair {seed, state}:
// restoring both continues the same sequence, which the saved gamble generators rely on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Rng {
 public:
  Rng() { set_seed(0x853c49e6748fea9bULL); }
  explicit Rng(uint64_t seed) { set_seed(seed); }

  // Seeding resets the state to the seed's start.
  void set_seed(uint64_t seed);
  uint64_t get_seed() const { return seed_; }
  // The state alone; set after the seed to resume a saved position.
  void set_state(uint64_t state) { state_ = state; }
  uint64_t get_state() const { return state_; }
  // Seeds from the wall clock and the address space; for the unseeded global generator.
  void randomize();

  uint32_t randi();
  // Uniform integer in [from, to], both ends included; the ends may come in either order.
  int64_t randi_range(int64_t from, int64_t to);
  // Uniform real in [0, 1).
  double randf();
  // Uniform real between the ends.
  double randf_range(double from, double to);

 private:
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
};

// The global generator: seeded once at start (tests seed it themselves).
Rng& global_rng();

// The generator of draws that change only how things look or sound (a pitch, a tilt, a
// spin): kept apart so that sounds and labels, whose timing a restart changes, never move
// the seeded draws of play.
Rng& cosmetic_rng();

// 32-bit hash of a text (FNV-1a), used to seed generators from words.
uint32_t hash32(std::string_view text);

// A version-4 UUID from a generator of its own, so that seeded draws do not move.
std::string uuid4();

}  // namespace eng
