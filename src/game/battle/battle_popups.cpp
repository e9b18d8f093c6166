/*
 * Shows simple panels for the pause and the run's end and lets the other popup kinds open and
 * close by themselves after a frame. Requests enter through shown(); the pause and pass-over paths
 * emit pop_state_changed on opening and closing and popup_closed last, while the settlement emits
 * neither and stays up. All paths share showing_, but paused_ marks only the pause panel, the one
 * state in which input is read.
 */
#include "game/battle/battle_popups.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/control.h"
#include "game/core/gd.h"
#include "game/view/attr_display.h"

namespace kel {

namespace {

eng::Label* add_label(eng::Node* parent, const char* name, eng::Rect2 rect, int size, eng::Color colour) {
  auto* l = parent->make_child<eng::Label>(name, "");
  l->font_size = size;
  l->font_color = colour;
  l->halign = eng::HAlign::center;
  l->set_rect(rect);
  return l;
}

const char* kind_name(ModalShownType t) {
  switch (t) {
    case ModalShownType::Upgrade:
      return "level-up choice";
    case ModalShownType::Equip:
      return "equipment";
    case ModalShownType::Shop:
      return "shop";
    case ModalShownType::Settlement:
      return "settlement";
    case ModalShownType::Pause:
      return "pause";
  }
  return "popup";
}

}  // namespace

// An action event is matched by name and its repeats are refused; a device event goes through the
// interface's input map, so it follows the keys bound there.
bool pause_pressed(const eng::InputEvent& event) {
  if (event.is_action()) return event.action == "pause" && event.pressed && !event.echo;
  return eng::default_ui_input_map().event_is_action_pressed(event, "pause");
}

StandInPopupHost::StandInPopupHost(std::string name) : eng::UiLayer(std::move(name)) {
  set_layer(kLayer);
  // The pause panel answers while the tree stands still.
  set_process_mode(eng::ProcessMode::Always);

  pause_panel_ = make_child<eng::Panel>("PausePanel");
  pause_panel_->bg_color = eng::Color{0.05f, 0.05f, 0.08f, 0.8f};
  pause_panel_->set_rect({{140, 700}, {800, 360}});
  add_label(pause_panel_, "Title", {{0, 70}, {800, 100}}, 84, eng::colors::white)->set_text("暂停");
  add_label(pause_panel_, "Hint", {{0, 220}, {800, 60}}, 36, eng::Color{1, 1, 1, 0.7f})->set_text("Esc / P 继续");
  pause_panel_->hide();

  end_panel_ = make_child<eng::Panel>("SettlementPanel");
  end_panel_->bg_color = eng::Color{0.08f, 0.06f, 0.1f, 0.92f};
  end_panel_->set_rect({{90, 520}, {900, 820}});
  end_title_ = add_label(end_panel_, "Title", {{0, 60}, {900, 120}}, 96, eng::colors::white);
  end_lines_ = add_label(end_panel_, "Lines", {{0, 260}, {900, 500}}, 48, eng::Color::hex(0xf2c94c));
  end_panel_->hide();
}

// Negative input counts as zero. 3723 seconds give h 1, m 62 % 60 = 2 and s 3, hence 1:02:03; the
// hour is left out while it is 0.
std::string StandInPopupHost::run_time_text(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long h = seconds / 3600;
  const long long m = (seconds / 60) % 60;
  const long long s = seconds % 60;
  char buf[32];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, s);
  }
  return buf;
}

void StandInPopupHost::shown(ModalShownType type) {
  switch (type) {
    case ModalShownType::Pause:
      // A refused pause emits nothing, so a caller must not count on popup_closed after asking.
      if (interactive && !showing_) open_pause();
      return;
    case ModalShownType::Settlement:
      show_end();
      return;
    default:
      start(pass_over(type));
  }
}

eng::Task<> StandInPopupHost::pass_over(ModalShownType type) {
  eng::log_info(eng::cat("the ", kind_name(type), " popup is not there yet; passed over"));
  showing_ = true;
  pop_state_changed.emit(true, 0);
  // The frame's wait matters: a caller that asks first and awaits popup_closed afterwards would
  // miss a signal emitted inside shown().
  co_await eng::tree_next_frame(*tree());
  showing_ = false;
  pop_state_changed.emit(false, 0);
  popup_closed.emit(type);
}

void StandInPopupHost::open_pause() {
  showing_ = true;
  paused_ = true;
  pause_panel_->show();
  if (Gd* g = gd_if_any()) g->pause_game();
  pop_state_changed.emit(true, 0);
}

void StandInPopupHost::close_pause() {
  // Both flags drop before the signals go out, so a listener that asks showing() already sees the
  // popup gone.
  paused_ = false;
  showing_ = false;
  pause_panel_->hide();
  if (Gd* g = gd_if_any()) g->resume_game();
  pop_state_changed.emit(false, 0);
  popup_closed.emit(ModalShownType::Pause);
}

void StandInPopupHost::show_end() {
  showing_ = true;
  end_shown_ = true;
  end_title_->set_text(end_view.won ? "胜利" : "阵亡");
  end_title_->font_color = end_view.won ? eng::Color::hex(0xffe066) : eng::Color::hex(0xff6b6b);
  end_lines_->set_text(eng::cat("通过关卡  ", end_view.stages, "\n用时  ", run_time_text(end_view.seconds), "\n击杀  ",
                                end_view.kills, "\n金币  ", number_text(end_view.gold)));
  end_panel_->show();
}

void StandInPopupHost::_unhandled_input(const eng::InputEvent& event) {
  if (!paused_) return;
  if (pause_pressed(event)) {
    close_pause();
    // Marks the press as used, so that it does not reach another handler that would open the pause
    // again.
    if (eng::SceneTree* t = tree()) t->set_input_as_handled();
  }
}

}  // namespace kel
