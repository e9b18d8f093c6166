/*
 * Hosts one popup module for each shown type and shows one at a time. Opening goes from shown
 * through the module's own shown and display to fade_in, which makes the layer modal and announces
 * the popup. Closing goes from close through fade_out to finish_close, which hides the host and
 * announces the end when the tween has finished. A type without a module sends the same pair of
 * signals through open_stand_in but shows nothing. Item picks, a lost focus and routed input
 * events lead into the same two paths.
 */
#include "game/ui/popups/upgrade_modal.h"

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/services/data_service.h"
#include "game/ui/popups/modal.h"
#include "game/ui/popups/picked_item_module.h"
#include "game/ui/popups/popup_modules.h"
#include "game/view/game_theme.h"

namespace kel {

namespace {

constexpr eng::Vec2 kScreen{1080, 1920};

// A ShownType can hold any cast integer, so the value is checked before it indexes modules_.
bool in_range(ShownType t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) < kShownTypeCount; }

}  // namespace

const char* shown_type_name(ShownType type) {
  // The names stand in the order of the enum's values. Too few would still compile and leave null
  // pointers at the end.
  static const char* const kNames[kShownTypeCount] = {"Upgrade",     "Equip",        "Shop",   "Settlement", "Pause",
                                                      "RewardBoard", "RewardPayout", "Begger", "Demon",      "Wheel"};
  const int i = static_cast<int>(type);
  return i >= 0 && i < kShownTypeCount ? kNames[i] : "?";
}

UpgradeModal::UpgradeModal() : eng::Control("UpgradeModal") {
  ensure_game_theme();
  set_size(kScreen);
  set_mouse_filter(eng::MouseFilter::stop);
  for (int i = 0; i < kShownTypeCount; ++i) {
    std::unique_ptr<PopupModule> m = make_popup_module(static_cast<ShownType>(i));
    // A type may have no module, which is why the loops over modules_ and the callers of module()
    // check for null.
    if (!m) continue;
    m->hide();
    modules_[i] = add_child(std::move(m));
  }
  shop_brand_ = make_child<KindLabel>("ShopBrand", "PopupTitle", "商店");
  shop_brand_->set_position({80, 70});
  shop_brand_->hide();
  gold_container_ = make_child<eng::HBoxContainer>("GoldContainer");
  gold_container_->set_rect({{80, 1780}, {400, 80}});
  gold_container_->make_child<KindLabel>("GoldTitle", "GoldLabel", "金币");
  gold_label_ = gold_container_->make_child<KindLabel>("GoldLabel", "GoldLabel", "0");
  close_button_ = make_child<eng::Button>("CloseButton", "关闭");
  close_button_->set_rect({{880, 60}, {160, 90}});
  close_button_->set_focus_mode(eng::FocusMode::all);
  close_button_->pressed.connect(this, [this] { _on_close_button_pressed(); });
  hide();
}

// Needed when the host is destroyed without leaving the tree first. _exit_tree clears the pointer,
// so the router isn't removed twice.
UpgradeModal::~UpgradeModal() {
  if (registered_) registered_->remove_input_router(this);
}

PopupModule* UpgradeModal::module(ShownType type) const {
  return in_range(type) ? modules_[static_cast<int>(type)] : nullptr;
}

void UpgradeModal::set_closeable(bool closeable) {
  closeable_ = closeable;
  close_button_->set_visible(closeable);
}

void UpgradeModal::_enter_tree() {
  registered_ = tree();
  registered_->add_input_router(this);
}

void UpgradeModal::_exit_tree() {
  if (registered_) registered_->remove_input_router(this);
  registered_ = nullptr;
}

void UpgradeModal::_ready() {
  for (PopupModule* m : modules_) {
    if (m) m->close_modal.connect(this, [this] { close(); });
  }
  Services* s = services_if_any();
  if (!s) return;
  EventBus& bus = s->event_bus();
  // A hidden host ignores gold changes; shown refreshes the label at each opening to make up for
  // it.
  bus.gold_changed.connect(this, [this] {
    if (visible()) refresh_gold();
  });
  bus.equip_picked.connect(this, [this](const std::string& id, eng::Node* node) { on_item_picked(id, node); });
  if (InputService* in = s->input_service_if_any()) in->game_lost_focus.connect(this, [this] { on_focus_lost(); });
}

void UpgradeModal::on_item_picked(const std::string& item_id, eng::Node* node) {
  // A pick refused (another item shows, or no such item) leaves the item in the world.
  auto* m = static_cast<PickItemWrapper*>(module(ShownType::Equip));
  if (m && m->set_item(item_id, node)) shown(ShownType::Equip);
}

void UpgradeModal::on_focus_lost() {
  // A game left alone pauses itself; one that waits already (a popup open, the revive offer's
  // pause) stays as it is.
  if (visible() || Modal::index > 0 || (tree() && tree()->is_paused())) return;
  shown(ShownType::Pause);
}

void UpgradeModal::setup(eng::Node*) {
  for (PopupModule* m : modules_) {
    if (m) m->setup();
  }
}

// Fractions of gold are cut off, so 12.9 shows as "12"; without run data the label shows 0.
void UpgradeModal::refresh_gold() {
  DataService* d = services_if_any() ? services_if_any()->data_service_if_any() : nullptr;
  gold_label_->set_text(std::to_string(static_cast<long long>(d ? d->gold() : 0.0)));
}

// Hides every module first, so that a switch from one popup to another leaves just the new one
// visible.
void UpgradeModal::show_module(ShownType type) {
  for (PopupModule* m : modules_) {
    if (m) m->hide();
  }
  if (PopupModule* m = module(type)) m->shown();
}

void UpgradeModal::shown(ShownType type) {
  // current_type_ keeps its value after a close, so the type alone doesn't tell that a popup is
  // open. Asking for a different type while one shows switches modules without sending any closing
  // signal for the old one.
  if (visible() && current_type_ == type) return;
  PopupModule* m = module(type);
  if (!m) {
    open_stand_in(type);
    return;
  }
  // Reset at each opening; otherwise a type that forbids closing would pass this on to the next.
  // The cases below take it back where needed.
  set_closeable(true);
  current_type_ = type;
  show_module(type);
  shop_brand_->set_visible(type == ShownType::Shop);
  // Runs after the module's own shown. Types not listed with display, such as Shop, get no display
  // call here.
  switch (type) {
    case ShownType::Upgrade:
      set_closeable(false);
      m->display();
      break;
    case ShownType::Equip: m->display(); break;
    case ShownType::Settlement:
      set_closeable(false);
      // None of the methods here lowers this again, so the gold stays hidden in popups opened
      // after the settlement.
      gold_hidden_ = true;
      m->display();
      break;
    // The payout closes only on its OK button: a cancel press does nothing there.
    case ShownType::RewardPayout: set_closeable(false); break;
    default: break;
  }
  // The bounty popups show the gold themselves, or none.
  const bool bounty = type == ShownType::RewardBoard || type == ShownType::RewardPayout;
  gold_container_->set_visible(!gold_hidden_ && !bounty);
  fade_in();
  refresh_gold();
}

void UpgradeModal::open_stand_in(ShownType type) {
  const int i = static_cast<int>(type);
  // Logs each missing type once. The range test comes first, as the type may lie outside the
  // array.
  if (i >= 0 && i < kShownTypeCount && !said_missing_[i]) {
    said_missing_[i] = true;
    eng::log_info(eng::cat("popup host: the ", shown_type_name(type), " popup is not there yet; it closes at once"));
  }
  // Whatever showed goes without its closing effects, as on a switch of modules.
  if (fade_tween_) fade_tween_->kill();
  closing_ = false;
  hide();
  if (eng::UiLayer* l = ui_layer()) l->set_modal(false);
  current_type_ = type;
  // Numbers this opening. If a second missing popup is asked for before the deferred call runs,
  // the first finds 1 against 2 and sends nothing, so only the newest sends its closing signals.
  // fade_in raises the number too, which calls off a waiting close when a real popup opens.
  const int seq = ++stand_in_seq_;
  pop_state_changed.emit(true, type);
  popup_opened.emit();
  // Deferred, so that the caller is waiting on popup_closed by then.
  call_deferred([this, seq, type] {
    if (seq != stand_in_seq_ || current_type_ != type || visible()) return;
    pop_state_changed.emit(false, type);
    popup_closed.emit();
  });
}

void UpgradeModal::fade_in() {
  // A fade-out under way is called off: the host stays open and closes later as usual.
  if (fade_tween_) fade_tween_->kill();
  closing_ = false;
  ++stand_in_seq_;
  if (eng::UiLayer* l = ui_layer()) l->set_modal(true);
  fade_tween_ = fade_popup(this, true);
  pop_state_changed.emit(true, current_type_);
  popup_opened.emit();
  popup_music(true);
}

void UpgradeModal::fade_out() {
  // The host stays visible during the fade, so closing_ is what tells a closing popup from an open
  // one.
  if (!visible() || closing_) return;
  closing_ = true;
  if (fade_tween_) fade_tween_->kill();
  fade_tween_ = fade_popup(this, false);
  fade_tween_->finished.connect(this, [this] { finish_close(); });
}

// Runs at the end of the fade. The host is hidden and the layer no longer modal before the signals
// go out, so listeners find the popup already gone.
void UpgradeModal::finish_close() {
  hide();
  // Closed without a wear or a sale: the item stays where it lies and may be picked again.
  if (current_type_ == ShownType::Equip) {
    if (auto* m = static_cast<PickItemWrapper*>(module(ShownType::Equip))) m->release();
  }
  if (eng::UiLayer* l = ui_layer()) l->set_modal(false);
  pop_state_changed.emit(false, current_type_);
  popup_closed.emit();
  closing_ = false;
  popup_music(false);
}

void UpgradeModal::close() {
  // A close while the fade-out runs starts nothing and repeats none of the closing steps.
  if (!visible() || closing_) return;
  // Only starts the fade; the steps below follow at once. The game therefore resumes, and the shop
  // or award signal goes out, before popup_closed does. Without services or a Gd the popup still
  // closes but these steps are left out.
  fade_out();
  Services* s = services_if_any();
  if (!s || !s->gd_if_any()) return;
  if (current_type_ == ShownType::Pause) s->gd().resume_game();
  if (current_type_ == ShownType::Shop) s->event_bus().refresh_shop.emit();
  if (current_type_ == ShownType::Equip) s->event_bus().demon_award.emit();
  s->music_res().ui_sound_play("click");
}

// Opens the pause popup when nothing shows, but closes whichever closeable popup is open, not only
// the pause. With Upgrade, Settlement or RewardPayout showing it does nothing.
void UpgradeModal::toggle_pause() {
  if (!visible()) {
    shown(ShownType::Pause);
  } else if (closeable_) {
    close();
  }
}

int UpgradeModal::input_priority() const {
  // Just above its own layer: the press is read before the focused button sees it.
  eng::UiLayer* l = ui_layer();
  return (l ? l->layer() : 0) + 1;
}

bool UpgradeModal::route_input(const eng::InputEvent& event) {
  // While another modal is open the press is left to that one.
  if (!interactive || Modal::index > 0) return false;
  if (event.is_mouse() || event.is_touch()) return false;
  eng::UiLayer* l = ui_layer();
  const eng::InputMap& map = l ? l->input_map() : eng::default_ui_input_map();
  const InputService* in = input_service();
  const bool pad = in && in->using_gamepad;
  const bool cancel = map.event_is_action_pressed(event, "ui_cancel");
  if (pad) {
    // With a gamepad, start both opens and closes, while cancel only closes; otherwise a cancel
    // press during play would pause the game. On the keyboard cancel does both.
    if (map.event_is_action_pressed(event, "ui_joypad_start") || (cancel && visible())) {
      toggle_pause();
      return true;
    }
    return false;
  }
  if (!cancel) return false;
  // True is returned even when the open popup may not be closed, so the press counts as handled
  // all the same.
  toggle_pause();
  return true;
}

UpgradeModal* add_popup_host(eng::Node* parent, int layer) {
  auto* ui = parent->make_child<eng::UiLayer>("PopupLayer");
  ui->set_layer(layer);
  // Keeps the layer running while the tree is paused, without which an open pause popup couldn't
  // fade or take its buttons' presses.
  ui->set_process_mode(eng::ProcessMode::Always);
  ui->focus_on_navigate = true;
  // The tree owns the host; the caller gets a plain pointer that is good only as long as the layer
  // lives.
  return ui->make_child<UpgradeModal>();
}

}  // namespace kel
