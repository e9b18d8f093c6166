/*
 * Turns a decaying strength into a view offset and hands it to the camera host. The shake methods
 * only raise the strength and set amplitudes; update does the rest once per frame, first computing
 * the offset, then decaying the strength, then writing to the host. A single shake borrows the
 * public decay and amplitude settings, and update gives them back.
 */
#include "game/core/shaky_camera_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_host.h"
#include "engine/core/rng.h"

namespace kel {

namespace {
// Strengths are sums of frame-sized steps: what is left after the last one is rounding.
constexpr double kStrengthEpsilon = 1e-9;
// Wrapping keeps the noise time small, so adding a frame's delta does not lose precision over a
// long session.
constexpr double kNoiseWrap = 1000.0;
}  // namespace

ShakyCamera2D::ShakyCamera2D(std::string name) : eng::Node(std::move(name)) {
  shake_noise.set_seed(static_cast<uint32_t>(eng::global_rng().randi()));
  shake_noise.set_octaves(1);
  shake_noise.set_frequency(0.01);
  host_ = eng::NodeRef<eng::CameraHost>(make_child<eng::CameraHost>("CameraHost"));
}

eng::CameraHost* ShakyCamera2D::host() const { return host_.get(); }

void ShakyCamera2D::set_paused(bool paused) {
  paused_ = paused;
  // The host is held through a handle and may be gone, hence the test here and in the other
  // setters.
  if (eng::CameraHost* h = host()) h->set_follow_paused(paused);
}

void ShakyCamera2D::set_zoom(eng::Vec2 zoom) {
  zoom_ = zoom;
  if (eng::CameraHost* h = host()) h->set_zoom_scale(zoom);
}

void ShakyCamera2D::set_flow_target(eng::Node2D* target) {
  flow_target = eng::NodeRef<eng::Node2D>(target);
  need_flow = true;
}

void ShakyCamera2D::single_shake(double offset_value, double percent, double decay) {
  // The camera's own settings are remembered once: a second single shake that overlaps the
  // first must not take the first one's lent values for the camera's.
  if (!unique_started_) {
    unique_.shake_decay = shake_decay;
    unique_.old_max_shake_offset = max_shake_offset;
    unique_started_ = true;
  }
  max_shake_offset = offset_value;
  shake_decay = decay;
  current_shake_percentage = std::clamp(current_shake_percentage + percent, 0.0, 1.0);
  unique_.percentage = percent;
  unique_.max_shake_offset = offset_value;
}

void ShakyCamera2D::shake(double percent) {
  current_shake_percentage = std::clamp(current_shake_percentage + percent, 0.0, 1.0);
}

eng::Vec2 ShakyCamera2D::noise_offset(double amplitude, double strength) const {
  const double t = current_noise_value * frequency_multiplier;
  // The two components read the noise along different axes, so the view does not merely slide
  // along one diagonal.
  const eng::Vec2 n{shake_noise.get(t, 0.0), shake_noise.get(0.0, t)};
  return view_offset + n * (amplitude * strength);
}

void ShakyCamera2D::update(double delta) {
  if (delta < 0.0) delta = 0.0;
  const bool unique_running = unique_.percentage > 0.0;
  // The offset uses the strength from before this frame's decay, so a new shake shows its full
  // strength first.
  if (unique_running || current_shake_percentage > 0.0) {
    current_noise_value = std::fmod(current_noise_value + delta, kNoiseWrap);
    if (unique_running) {
      offset_ = noise_offset(unique_.max_shake_offset, unique_.percentage);
    } else {
      double strength = current_shake_percentage;
      // Squares the strength: 0.5 shakes at 0.25 of the amplitude, which softens the tail.
      if (use_exponential_decay) strength *= current_shake_percentage;
      offset_ = noise_offset(max_shake_offset, strength);
    }
  } else {
    // At rest the picture sits where it should, not where the last shaking frame left it.
    offset_ = view_offset;
  }
  // From strength 1 with a decay of 5, a 0.02 second frame leaves 0.9, and rest comes after 0.2
  // seconds.
  current_shake_percentage = std::max(current_shake_percentage - shake_decay * delta, 0.0);
  if (current_shake_percentage < kStrengthEpsilon) current_shake_percentage = 0.0;
  // The frame that brings the strength to 0 also sets the single shake's to 0. The next update
  // then takes the other branch and returns the borrowed settings, so they last through the final
  // decay step.
  if (unique_.percentage > 0.0) {
    unique_.percentage = current_shake_percentage;
  } else if (unique_started_) {
    shake_decay = unique_.shake_decay;
    max_shake_offset = unique_.old_max_shake_offset;
    unique_ = UniqueShake{};
    unique_started_ = false;
  }
  apply_offset();
}

void ShakyCamera2D::apply_offset() {
  if (eng::CameraHost* h = host()) h->set_view_offset(offset_);
}

}  // namespace kel
