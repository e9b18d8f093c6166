/*
 * Builds the pause menu and turns its three buttons into a resumed game or a way out of the run.
 * Resume hides the menu, asks the host to close and only then lets the game go on. Restart and
 * home each fill in a `RunExit` and pass it to `leave`, which starts `leave_run` as a task on this
 * node.
 */
#include "game/ui/popups/pause_wrapper.h"

#include "engine/ui/button.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/ui/popups/run_exit.h"
#include "game/view/game_theme.h"

namespace kel {

PauseWrapper::PauseWrapper() : PopupModule("PauseWrapper") {
  ensure_game_theme();
  set_size({1080, 1920});
  auto* back = make_child<eng::Panel>("Back");
  back->set_rect({{240, 560}, {600, 800}});
  back->bg_color = eng::Color{0.08f, 0.07f, 0.1f, 0.96f};
  auto* title = make_child<KindLabel>("Title", "PopupTitle", "暂停");
  title->set_rect({{240, 610}, {600, 110}});
  title->halign = eng::HAlign::center;
  // The buttons come back in the order of this list, so the indexes below must change with it.
  const std::vector<eng::Button*> b =
      add_popup_buttons(this, true, {{340, 780}, {400, 520}}, 40, {400, 120},
                        {{"ButtonResume", "继续游戏"}, {"ButtonRestart", "重新开始"}, {"ButtonHome", "返回主页"}});
  resume_ = b[0];
  restart_ = b[1];
  home_ = b[2];
  resume_->pressed.connect(this, [this] { on_resume(); });
  restart_->pressed.connect(this, [this] { on_restart(); });
  home_->pressed.connect(this, [this] { on_home(); });
}

void PauseWrapper::shown() {
  show();
  if (Gd* g = gd_if_any()) g->pause_game();
  call_deferred([this] { resume_->grab_focus(); });
}

void PauseWrapper::on_resume() {
  hide();
  close_modal.emit();
  if (Gd* g = gd_if_any()) g->resume_game();
}

void PauseWrapper::on_restart() {
  RunExit exit;
  exit.new_run = true;
  exit.same_setup = true;
  exit.scene = kBattleScene;
  leave(std::move(exit));
}

void PauseWrapper::on_home() { leave(RunExit{}); }

void PauseWrapper::leave(RunExit exit) {
  // Nothing sets the flag back: the first exit wins, and a second `leave_run` would tear the run
  // down twice.
  if (changing_) return;
  changing_ = true;
  if (Gd* g = gd_if_any()) g->resume_game();
  exit.background = true;
  start(leave_run(std::move(exit)));
}

}  // namespace kel
