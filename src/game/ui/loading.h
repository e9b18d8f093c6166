// The loading overlay that covers scene changes: a dark screen with a turning spinner and
// "Loading... N%". Callers fade it in before a change; the new scene fades it out.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "game/core/overlays.h"

namespace kel {

class Spinner : public eng::Control {
 public:
  using Control::Control;
  void _draw(eng::Canvas& c) override;
};

class Loading : public eng::ColorRect, public LoadingOverlay {
 public:
  Loading();
  void _ready() override;
  void _process(double delta) override;

  double speed = 400.0;   // degrees per second
  double progress = 0.0;  // 0 to 1, written by the hub while a scene loads

  void fade_in() override;
  void fade_out() override;
  void set_progress(double p) override { progress = p; }
  bool shown() const override { return visible(); }
  // Awaitable end of the fade-out.
  eng::Signal<> fade_out_finished;
  bool is_fading_out() const { return fading_out_; }

  // The text the label shows for a progress value.
  static std::string progress_text(double progress);

 private:
  Spinner* spin_ = nullptr;
  eng::Label* label_ = nullptr;
  bool fading_out_ = false;
};

}  // namespace kel
