#include "engine/camera/noise.h"

#include <cmath>
#include <numeric>

#include "engine/core/rng.h"

namespace eng {
namespace {

constexpr double kDiag = 0.70710678118654752440;

// Eight unit gradients: the axes and the diagonals.
double grad(int hash, double x, double y) {
  switch (hash & 7) {
    case 0: return x;
    case 1: return -x;
    case 2: return y;
    case 3: return -y;
    case 4: return (x + y) * kDiag;
    case 5: return (-x + y) * kDiag;
    case 6: return (x - y) * kDiag;
    default: return (-x - y) * kDiag;
  }
}

// Quintic fade: the field and its slope are continuous across cell borders.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

Noise2D::Noise2D(uint32_t seed) { set_seed(seed); }

void Noise2D::set_seed(uint32_t seed) {
  seed_ = seed;
  std::array<uint8_t, 256> p{};
  std::iota(p.begin(), p.end(), 0);
  Rng rng(seed);
  for (int i = 255; i > 0; --i) {
    int j = static_cast<int>(rng.randi_range(0, i));
    std::swap(p[i], p[j]);
  }
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double Noise2D::single(double x, double y) const {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const double xf = x - fx;
  const double yf = y - fy;
  const double u = fade(xf);
  const double v = fade(yf);
  const int a = perm_[xi] + yi;
  const int b = perm_[xi + 1] + yi;
  const double n00 = grad(perm_[a], xf, yf);
  const double n10 = grad(perm_[b], xf - 1.0, yf);
  const double n01 = grad(perm_[a + 1], xf, yf - 1.0);
  const double n11 = grad(perm_[b + 1], xf - 1.0, yf - 1.0);
  const double nx0 = n00 + (n10 - n00) * u;
  const double nx1 = n01 + (n11 - n01) * u;
  // Unit gradients reach at most sqrt(2)/2 in 2D: scale that up to the full [-1, 1].
  return (nx0 + (nx1 - nx0) * v) * 1.41421356237309504880;
}

double Noise2D::get(double x, double y) const {
  double sum = 0.0;
  double weight = 1.0;
  double total = 0.0;
  double f = frequency_;
  for (int o = 0; o < octaves_; ++o) {
    // Each octave reads its own stretch of the field, so the layers do not line up.
    sum += single(x * f + o * 31.7, y * f + o * 17.3) * weight;
    total += weight;
    weight *= gain_;
    f *= lacunarity_;
  }
  double v = total > 0.0 ? sum / total : 0.0;
  return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
}

}  // namespace eng
