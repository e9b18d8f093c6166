// Camera shake: named presets and the helper that turns started shakes into a view
// offset. The wobble comes from seeded gradient noise, so a shake is smooth and the
// same seed replays the same shake.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/noise.h"
#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"

namespace eng {

struct ShakePreset {
  double amplitude = 20.0;  // largest offset on each axis, world units
  double frequency = 15.0;  // noise cells per second: higher is more violent
  double duration = 0.3;    // seconds until the shake is over
  double decay = 2.0;       // strength = (1 - t / duration) ^ decay; 1 fades linearly
};

// Presets by name. "small", "medium" and "big" are always there; the game adds its own.
class ShakePresets {
 public:
  ShakePresets();
  void set(const std::string& name, const ShakePreset& preset);
  // Null for an unknown name.
  const ShakePreset* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::string, ShakePreset>> presets_;
};

class CameraShake {
 public:
  explicit CameraShake(uint64_t seed = 1);

  // Restarts the generator: shakes started after it replay for the same seed. Running
  // shakes are dropped.
  void set_seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Shakes add up while they overlap.
  void start(const ShakePreset& preset);
  void stop_all() { shakes_.clear(); }
  void update(double delta);

  // Exactly zero once every shake has run its duration.
  Vec2 offset() const;
  bool active() const { return !shakes_.empty(); }
  int active_count() const { return static_cast<int>(shakes_.size()); }

 private:
  struct Running {
    ShakePreset preset;
    Nanos elapsed = 0;  // whole nanoseconds, so a shake ends on the frame it should
    Nanos duration = 0;
    Vec2 start_x;  // where in the noise field each axis reads
    Vec2 start_y;
  };

  uint64_t seed_ = 1;
  Rng rng_;
  Noise2D noise_;
  std::vector<Running> shakes_;
};

}  // namespace eng
