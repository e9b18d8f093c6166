/*
 * Builds the revive popup and brings its possible answers (the cancel button, the advert's result)
 * together in `dead_closed`. `offer_revive` is the coroutine that shows the popup, pauses the game
 * and sleeps until that signal comes. Confirming alone ends nothing: it only requests the advert,
 * and the wait goes on until a result or a refusal.
 */
#include "game/ui/popups/dead_tips.h"

#include "engine/ecs/entity_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/view/game_theme.h"

namespace kel {

DeadTips::DeadTips() : Modal("DeadTips") {
  ensure_game_theme();
  // The wait in `offer_revive` ends only through `dead_closed`, so the close button is hidden and
  // a cancel press does nothing.
  set_closeable(false);
  auto* back = make_child<eng::Panel>("Back");
  back->set_rect({{140, 640}, {800, 640}});
  back->bg_color = eng::Color{0.08f, 0.07f, 0.1f, 0.96f};
  auto* title = make_child<KindLabel>("Title", "PopupTitle", "你倒下了");
  title->set_rect({{140, 690}, {800, 110}});
  title->halign = eng::HAlign::center;
  auto* text = make_child<eng::RichTextLabel>("Text", "观看一段广告即可原地复活，每关一次。");
  text->set_rect({{200, 840}, {680, 120}});
  text->font_size = 38;
  text->halign = eng::HAlign::center;
  const std::vector<eng::Button*> b = add_popup_buttons(this, false, {{180, 1060}, {720, 130}}, 40, {320, 120},
                                                       {{"ConfirmButton", "看广告复活"}, {"CancelButton", "放弃"}});
  confirm_ = b[0];
  cancel_ = b[1];
  confirm_->pressed.connect(this, [this] { on_confirm(); });
  cancel_->pressed.connect(this, [this] { on_refuse(); });
}

void DeadTips::_ready() {
  if (Services* s = services_if_any()) {
    s->tap_ad().adResult.connect(this, [this](bool rewarded) { dead_closed.emit(rewarded); });
  }
}

// With `stage` at -1 a passed count of 0 may be offered; once granted there, `stage` is 0 and a
// second death at 0 is refused until the count changes.
bool DeadTips::can_offer(int passed_stage) const {
  Services* s = services_if_any();
  return s && s->tap_ad().tap() && stage != passed_stage;
}

void DeadTips::shown() {
  fade_in();
  confirm_->grab_focus();
}

void DeadTips::on_confirm() {
  // The glue sends the advert-offer ping before it asks for the advert.
  if (Services* s = services_if_any()) s->tap_ad().request_ad();
}

void DeadTips::on_refuse() { dead_closed.emit(false); }

bool DeadTips::revive(eng::EntityId hero) {
  Services* s = services_if_any();
  C_RoleAttr* a = s ? s->entities().get<C_RoleAttr>(hero) : nullptr;
  if (!a) return false;
  // The read maximum, not the raw field: a raised max_hp_rate must count.
  a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
  s->event_bus().hp_changed.emit();
  return true;
}

eng::Task<bool> DeadTips::offer_revive(eng::EntityId hero) {
  Services* s = services_if_any();
  if (!s || !s->gd_if_any()) co_return false;
  const int passed = s->challenge().get_passed_stage_id();
  if (!can_offer(passed)) co_return false;
  shown();
  s->gd().pause_game();
  const bool granted = co_await eng::wait_for(dead_closed);
  // The services are looked up again because they may have gone during the wait; the pointer from
  // before must not be used after it.
  s = services_if_any();
  if (!s || !s->gd_if_any()) co_return false;
  fade_out();
  s->gd().resume_game();
  if (!granted) co_return false;
  // Only a granted revive marks the stage; a refusal has already returned above.
  stage = passed;
  revive(hero);
  co_return true;
}

DeadTips* add_dead_tips(eng::Node* parent, int layer) {
  auto* ui = parent->make_child<eng::UiLayer>("DeadTipsLayer");
  ui->set_layer(layer);
  ui->set_process_mode(eng::ProcessMode::Always);
  ui->set_modal(false);
  auto* tips = ui->make_child<DeadTips>();
  // Modal only while it shows, so the battle's screens below keep their input otherwise.
  tips->popup_opened.connect(ui, [ui] { ui->set_modal(true); });
  // `popup_closed` comes when the fade has ended, so the layer still blocks input during the fade,
  // though the game has been told to resume by then.
  tips->popup_closed.connect(ui, [ui] { ui->set_modal(false); });
  return tips;
}

}  // namespace kel
