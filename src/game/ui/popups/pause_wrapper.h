// The pause menu: the popup host's Pause module. Showing it pauses the whole game; it offers
// to resume, to restart the run with the same set-up (hero, difficulty and the weapon the
// run was first started with), or to go home to the main menu, where the check point of the
// last stage end is still there to resume. A restart or a trip home, once begun, ignores
// further presses of either.
#pragma once

#include "game/ui/popups/modal.h"
#include "game/ui/popups/run_exit.h"

namespace eng {
class Button;
}

namespace kel {

class PauseWrapper : public PopupModule {
 public:
  PauseWrapper();

  void shown() override;
  void on_resume();
  void on_restart();
  void on_home();
  bool changing() const { return changing_; }

  eng::Button* resume_button() const { return resume_; }
  eng::Button* restart_button() const { return restart_; }
  eng::Button* home_button() const { return home_; }

 private:
  void leave(RunExit exit);

  eng::Button* resume_ = nullptr;
  eng::Button* restart_ = nullptr;
  eng::Button* home_ = nullptr;
  bool changing_ = false;
};

}  // namespace kel
