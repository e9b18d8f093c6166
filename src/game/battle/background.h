// Small display pieces of the battle scene. `Background` is the blurred backdrop that
// covers the playfield behind the popups: `blur()` shows it and moves its three shader
// parameters ("zoom" to 1.05, "alpha_blend" to 0, "blur_amount" to 2.0) together over 0.3 s;
// `reset()` puts them back (1, 0, 0) at once and hides it. Without a blur shader it is drawn
// as a dark veil whose depth follows "blur_amount". `FpsLabel` shows "FPS " and the frames
// counted over the last whole second (its text changes once a second, not every frame).
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace kel {

class Background : public eng::Control {
 public:
  static constexpr double kBlurTime = 0.3;
  static constexpr double kZoom = 1.05;
  static constexpr double kBlurAmount = 2.0;

  explicit Background(std::string name = "Background");

  double zoom = 1.0;
  double alpha_blend = 0.0;
  double blur_amount = 0.0;

  void blur();
  void reset();
  bool blurring() const { return running_; }

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  bool running_ = false;
  double elapsed_ = 0.0;
  double from_zoom_ = 1.0;
  double from_alpha_ = 0.0;
  double from_blur_ = 0.0;
};

// The low-health overlay: a red rim round the screen that deepens as "multiplier" (hit
// points over the maximum, times 0.8, set by the battle scene) falls.
class HealthWarning : public eng::Control {
 public:
  explicit HealthWarning(std::string name = "HealthWarning");
  double multiplier = 0.8;
  void _draw(eng::Canvas& c) override;
};

class FpsLabel : public eng::Label {
 public:
  explicit FpsLabel(std::string name = "FpsLabel");
  // Frames counted over the last whole second.
  int fps() const { return fps_; }
  void _process(double delta) override;

 private:
  double window_ = 0.0;
  int frames_ = 0;
  int fps_ = 0;
};

}  // namespace kel
