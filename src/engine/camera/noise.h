// Smooth, seedable 2D gradient noise for camera shakes and anything else that wants a
// wobble that does not jitter. The same seed gives the same field on every machine.
#pragma once

#include <array>
#include <cstdint>

namespace eng {

class Noise2D {
 public:
  explicit Noise2D(uint32_t seed = 0);

  // Reseeding rebuilds the field: the same seed always gives the same values.
  void set_seed(uint32_t seed);
  uint32_t seed() const { return seed_; }

  // Lattice cells per unit of input: 0.01 makes the field change over about 100 units.
  void set_frequency(double f) { frequency_ = f; }
  double frequency() const { return frequency_; }
  // Fractal layers: each adds detail at `lacunarity` times the frequency and `gain`
  // times the weight of the one before. One octave is plain gradient noise.
  void set_octaves(int n) { octaves_ = n < 1 ? 1 : (n > 8 ? 8 : n); }
  int octaves() const { return octaves_; }
  void set_lacunarity(double l) { lacunarity_ = l; }
  void set_gain(double g) { gain_ = g; }

  // In [-1, 1]; continuous, zero on average.
  double get(double x, double y) const;

 private:
  double single(double x, double y) const;

  std::array<uint8_t, 512> perm_{};
  uint32_t seed_ = 0;
  double frequency_ = 1.0;
  int octaves_ = 1;
  double lacunarity_ = 2.0;
  double gain_ = 0.5;
};

}  // namespace eng
