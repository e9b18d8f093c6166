/*
 * Gives popups their common opening, closing, music and button row. Opening raises the shared
 * `index`, starts the fade, listens for cancel and reports `popup_opened` at once. Closing lowers
 * `index` at once too, but hiding, the end of listening, the music and `popup_closed` wait for the
 * fade's end.
 */
#include "game/ui/popups/modal.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/core/music_res.h"
#include "game/core/services.h"

namespace kel {

// Opening starts from alpha 0 and the small scale; closing starts from the present values, so a
// popup closed halfway through its opening does not jump. The closing fade does not hide the
// popup: the caller does that when the tween finishes.
std::shared_ptr<eng::Tween> fade_popup(eng::Control* popup, bool in) {
  // Scaling works around the pivot, so it is set to the middle from the current size each time.
  popup->set_pivot_offset(popup->size() / 2);
  eng::Color c = popup->modulate();
  if (in) {
    c.a = 0;
    popup->set_modulate(c);
    popup->set_scale({kPopupFadeScale, kPopupFadeScale});
    popup->show();
  }
  const eng::Ease ease = in ? eng::Ease::In : eng::Ease::Out;
  const eng::Vec2 to_scale = in ? eng::Vec2{1, 1} : eng::Vec2{kPopupFadeScale, kPopupFadeScale};
  std::shared_ptr<eng::Tween> t = popup->create_tween();
  t->set_parallel(true).set_trans(eng::Trans::Quart).set_ease(ease);
  t->tween_property<eng::Vec2>(
      popup, [popup] { return popup->scale(); }, [popup](eng::Vec2 s) { popup->set_scale(s); }, to_scale,
      kPopupFadeSeconds);
  t->tween_modulate_alpha(popup, in ? 1.0 : 0.0, kPopupFadeSeconds);
  return t;
}

void popup_music(bool open) {
  Services* s = services_if_any();
  if (!s || !s->gd_if_any()) return;
  if (open) {
    s->music_res().music_lower();
  } else {
    s->music_res().music_upper();
  }
}

// The buttons come back in the order they were listed, and callers such as `DeadTips` pick them by
// position.
std::vector<eng::Button*> add_popup_buttons(eng::Control* parent, bool vertical, const eng::Rect2& rect,
                                            double separation, eng::Vec2 min_size,
                                            std::initializer_list<std::pair<const char*, const char*>> buttons) {
  auto* box = parent->add_child(std::make_unique<eng::BoxContainer>(vertical ? "VBoxContainer" : "Buttons", vertical));
  box->set_rect(rect);
  box->separation = separation;
  box->alignment = eng::BoxContainer::Align::center;
  std::vector<eng::Button*> out;
  for (const auto& [name, text] : buttons) {
    auto* b = box->make_child<eng::Button>(name, text);
    b->set_custom_minimum_size(min_size);
    b->font_size = 44;
    b->set_focus_mode(eng::FocusMode::all);
    out.push_back(b);
  }
  return out;
}

// A flag shared by all popups, not a count: opening sets it to 1 instead of adding.
int Modal::index = 0;

Modal::Modal(std::string name) : eng::Control(std::move(name)) {
  set_size({1080, 1920});
  set_mouse_filter(eng::MouseFilter::stop);
  close_button_ = make_child<eng::Button>("CloseButton", "关闭");
  close_button_->set_rect({{880, 60}, {160, 90}});
  close_button_->set_focus_mode(eng::FocusMode::all);
  close_button_->pressed.connect(this, [this] { _on_close_button_pressed(); });
  hide();
}

Modal::~Modal() {
  // A popup freed while it was open would leave the flag up for good, and with it the pause
  // key dead.
  if (raised_index_ && index > 0) index = 0;
}

void Modal::set_closeable(bool closeable) {
  closeable_ = closeable;
  close_button_->set_visible(closeable);
}

void Modal::listen_for_cancel(bool on) {
  // Dropping the old connection first keeps repeated calls from leaving two listeners, and also
  // serves as the way to switch off.
  cancel_conn_.disconnect();
  eng::UiLayer* layer = on ? ui_layer() : nullptr;
  // Only while it shows: a layer uses a cancel press up whenever someone listens, and a
  // hidden popup must not swallow the pause key.
  if (layer) cancel_conn_ = layer->cancel_pressed.connect(this, [this] { on_cancel(); });
}

void Modal::_exit_tree() { listen_for_cancel(false); }

void Modal::fade_in() {
  index = 1;
  raised_index_ = true;
  // A closing fade still under way is killed because its end would hide the popup being opened.
  if (fade_) fade_->kill();
  closing_ = false;
  fade_ = fade_popup(this, true);
  listen_for_cancel(true);
  popup_music(true);
  popup_opened.emit();
}

void Modal::fade_out() {
  // A hidden or already closing popup is left alone, so a second call does not restart the fade or
  // repeat its closing steps.
  if (!visible() || closing_) return;
  index = 0;
  raised_index_ = false;
  closing_ = true;
  if (fade_) fade_->kill();
  fade_ = fade_popup(this, false);
  fade_->finished.connect(this, [this] {
    closing_ = false;
    hide();
    listen_for_cancel(false);
    popup_music(false);
    popup_closed.emit();
  });
}

void Modal::_on_close_button_pressed() {
  if (Services* s = services_if_any(); s && s->gd_if_any()) s->music_res().ui_sound_play("click");
  close();
}

// A popup that is not closeable still listens, so the press is used up without closing it.
void Modal::on_cancel() {
  if (closeable_) close();
}

}  // namespace kel
