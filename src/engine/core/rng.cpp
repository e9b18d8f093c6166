/*
 * Advances a 64-bit state by one multiply-and-add per draw and scrambles the old state into 32
 * bits. Ranges and reals are built from those draws, so they move the same state. The global and
 * cosmetic generators are separate function-local statics, and uuid4 touches neither.
 */
#include "engine/core/rng.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace eng {
namespace {
constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;
}  // namespace

void Rng::set_seed(uint64_t seed) {
  seed_ = seed;
  // From state 0 the first draw leaves just kInc in state_; the seed is added to that, and the
  // second draw mixes it in before a caller sees a number.
  state_ = 0;
  randi();
  state_ += seed;
  randi();
}

void Rng::randomize() {
  auto t = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  uint64_t addr = reinterpret_cast<uintptr_t>(this);
  set_seed(t ^ (addr << 17) ^ 0x9E3779B97F4A7C15ULL);
}

uint32_t Rng::randi() {
  uint64_t old = state_;
  state_ = old * kMul + kInc;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by the old state's top five bits. The mask turns a rotation of 0 into a left
  // shift by 0, as shifting by 32 is undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int64_t Rng::randi_range(int64_t from, int64_t to) {
  if (from > to) std::swap(from, to);
  uint64_t span = static_cast<uint64_t>(to - from) + 1;
  if (span == 0) {  // the whole 64-bit range
    return static_cast<int64_t>((static_cast<uint64_t>(randi()) << 32) | randi());
  }
  if (span <= 0xFFFFFFFFull) {
    // Rejection sampling keeps the draw unbiased.
    auto s = static_cast<uint32_t>(span);
    // This is 2^32 mod s through unsigned wrap-around: for s = 6 it is 4, so draws 0 to 3 are
    // retried and the other 4294967292 split evenly. A call may therefore use more than one draw.
    uint32_t threshold = static_cast<uint32_t>(-s) % s;
    for (;;) {
      uint32_t r = randi();
      if (r >= threshold) return from + static_cast<int64_t>(r % s);
    }
  }
  uint64_t r = (static_cast<uint64_t>(randi()) << 32) | randi();
  return from + static_cast<int64_t>(r % span);
}

double Rng::randf() { return randi() * (1.0 / 4294967296.0); }

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

Rng& global_rng() {
  static Rng r;
  return r;
}

Rng& cosmetic_rng() {
  static Rng r;
  return r;
}

uint32_t hash32(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string uuid4() {
  static std::mt19937_64 gen{std::random_device{}()};
  uint64_t a = gen(), b = gen();
  // Puts the version digit 4 into a and, below, the variant bits 10 at the top of b.
  a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return buf;
}

}  // namespace eng
