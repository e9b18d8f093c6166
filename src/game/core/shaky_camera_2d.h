// The battle camera. Its first child is the camera host that follows the hero (through the
// scene's virtual cameras); this node shakes the picture by writing the host's view offset
// from smooth noise, and zooms the whole view through the host.
//
// Two kinds of shake share one strength, 0 to 1, that falls by `shake_decay` per second:
// `shake()` raises it with the camera's own offset and decay, `single_shake()` raises it and
// lends the camera its own offset and decay while it lasts. A single shake starts at its own
// strength on its first frame and then follows the shared one down. Once the strength is
// back at 0 the offset returns to the rest offset `view_offset`, so a shake never leaves
// the picture a few pixels off.
#pragma once

#include <string>

#include "engine/camera/noise.h"
#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/core/node.h"

namespace eng {
class CameraHost;
}

namespace kel {

class ShakyCamera2D : public eng::Node {
 public:
  // A single shake that lasts: what it lent the camera and what it will give back.
  struct UniqueShake {
    double percentage = 0.0;
    double shake_decay = 0.0;       // the camera's own, given back at the end
    double max_shake_offset = 0.0;  // the shake's
    double old_max_shake_offset = 0.0;
  };

  explicit ShakyCamera2D(std::string name = "Camera");

  // --- settings a scene may change
  // The noise source; a seeded gradient noise of one octave at frequency 0.01 by default.
  eng::Noise2D shake_noise;
  double max_shake_offset = 20.0;  // pixels
  double shake_decay = 5.0;        // strength lost per second
  double frequency_multiplier = 100.0;
  bool use_exponential_decay = false;
  // Where the view rests, in world pixels.
  eng::Vec2 view_offset;
  // Written by the battle scene (whom to follow, and whether); the camera does not act on them.
  eng::NodeRef<eng::Node2D> flow_target;
  bool need_flow = true;

  // --- state
  double current_noise_value = 0.0;  // seconds of noise time, in [0, 1000)
  double current_shake_percentage = 0.0;
  const UniqueShake& unique_shake() const { return unique_; }
  bool unique_shake_started() const { return unique_started_; }
  // The offset the host adds now.
  eng::Vec2 offset() const { return offset_; }
  bool shaking() const { return unique_.percentage > 0.0 || current_shake_percentage > 0.0; }

  // A paused camera stops following (its host holds the view); shakes go on.
  bool paused() const { return paused_; }
  void set_paused(bool paused);

  // Multiplies the zoom of whichever virtual camera wins.
  void set_zoom(eng::Vec2 zoom);
  eng::Vec2 zoom() const { return zoom_; }

  // The host that follows the hero: the first child, made with the camera.
  eng::CameraHost* host() const;

  // --- shakes
  void single_shake(double offset_value, double percent, double decay = 6.0);
  void shake(double percent = 1.0);
  void set_flow_target(eng::Node2D* target);

  // One frame of shaking; _process calls it.
  void update(double delta);
  void _process(double delta) override { update(delta); }

 private:
  eng::Vec2 noise_offset(double amplitude, double strength) const;
  void apply_offset();

  UniqueShake unique_;
  bool unique_started_ = false;
  eng::Vec2 offset_;
  eng::Vec2 zoom_{1, 1};
  eng::NodeRef<eng::CameraHost> host_;
  bool paused_ = false;
};

}  // namespace kel
