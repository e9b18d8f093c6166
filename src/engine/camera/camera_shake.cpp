/*
 * Turns started shakes into one summed view offset. start() gives each shake its own random place
 * in the noise field, update() ages them and drops those that have run out, and offset() reads the
 * field without changing anything. Seeding resets both the generator and the field, so a replay
 * needs the same starts in the same order.
 */
#include "engine/camera/camera_shake.h"

#include <algorithm>
#include <cmath>

namespace eng {

ShakePresets::ShakePresets() {
  presets_.push_back({"small", ShakePreset{8.0, 18.0, 0.2, 2.0}});
  presets_.push_back({"medium", ShakePreset{20.0, 15.0, 0.35, 2.0}});
  presets_.push_back({"big", ShakePreset{45.0, 12.0, 0.6, 1.5}});
}

void ShakePresets::set(const std::string& name, const ShakePreset& preset) {
  for (auto& [n, p] : presets_) {
    if (n == name) {
      p = preset;
      return;
    }
  }
  presets_.push_back({name, preset});
}

// The pointer goes into the vector, so a later set() that adds a name may leave it dangling.
const ShakePreset* ShakePresets::find(std::string_view name) const {
  for (auto& [n, p] : presets_) {
    if (n == name) return &p;
  }
  return nullptr;
}

std::vector<std::string> ShakePresets::names() const {
  std::vector<std::string> out;
  for (auto& [n, p] : presets_) out.push_back(n);
  return out;
}

CameraShake::CameraShake(uint64_t seed) { set_seed(seed); }

void CameraShake::set_seed(uint64_t seed) {
  seed_ = seed;
  rng_.set_seed(seed);
  noise_.set_seed(static_cast<uint32_t>(seed ^ (seed >> 32)));
  shakes_.clear();
}

void CameraShake::start(const ShakePreset& preset) {
  // The negated tests turn away NaN as well as zero and below.
  if (!(preset.duration > 0.0) || !(preset.amplitude > 0.0)) return;
  Running r;
  r.preset = preset;
  r.duration = to_nanos(preset.duration);
  // Fractional starting points: gradient noise is zero on the lattice, and a shake that
  // began there would open with a still frame.
  r.start_x = {rng_.randf_range(0.0, 200.0) + 0.5, rng_.randf_range(0.0, 200.0) + 0.5};
  r.start_y = {rng_.randf_range(0.0, 200.0) + 0.5, rng_.randf_range(0.0, 200.0) + 0.5};
  shakes_.push_back(r);
}

void CameraShake::update(double delta) {
  if (delta < 0.0) delta = 0.0;
  const Nanos step = to_nanos(delta);
  for (auto& s : shakes_) s.elapsed += step;
  std::erase_if(shakes_, [](const Running& s) { return s.elapsed >= s.duration; });
}

Vec2 CameraShake::offset() const {
  Vec2 sum;
  for (const Running& s : shakes_) {
    const ShakePreset& p = s.preset;
    double left = 1.0 - static_cast<double>(s.elapsed) / static_cast<double>(s.duration);
    if (left <= 0.0) continue;
    // Halfway through "medium", left is 0.5, so strength is 0.5 ^ 2 * 20 = 5. A negative decay
    // counts as 0, which holds full strength to the end.
    double strength = std::pow(left, std::max(p.decay, 0.0)) * p.amplitude;
    double t = to_seconds(s.elapsed) * p.frequency;
    sum.x += noise_.get(s.start_x.x + t, s.start_x.y) * strength;
    sum.y += noise_.get(s.start_y.x, s.start_y.y + t) * strength;
  }
  return sum;
}

}  // namespace eng
