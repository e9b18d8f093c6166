/*
 * Gives the trader and the gambler their common form: one focus box on the node itself, a drawn
 * figure, and two hooks. A showing enables the box, places the character and then calls
 * on_shown(); a focus press calls on_focus(). The trader uses the first hook to pass the hero's
 * shop upgrades on to the data service.
 */
#include "game/battle/npc/trader_gambler.h"

#include "engine/render/canvas.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/services.h"
#include "game/services/data_service.h"
#include "game/view/interaction_prompt.h"

namespace kel {

RestScreenNpc::RestScreenNpc(std::string name, NpcKind kind, std::string prompt, std::string label)
    : RestCharacter(std::move(name), kind), label_(std::move(label)) {
  // add_focus_box() also lists the box with the base class, so set_disabled() covers it without
  // further code here.
  focus_ = add_focus_box(*this, prompt);
}

void RestScreenNpc::_ready() {
  focus_->action_pressed.connect(this, [this](ControlTipsItem* ctrl) { _handle_action_pressed(ctrl); });
  set_disabled(true);
}

void RestScreenNpc::shown() {
  set_disabled(false);
  place();
  // Comes last, so the hook finds the character already enabled and in place.
  on_shown();
}

void RestScreenNpc::_handle_action_pressed(ControlTipsItem* ctrl) {
  if (disabled() || !ctrl || ctrl->action != Constant::Actions::FOCUS) return;
  on_focus();
}

void RestScreenNpc::_draw(eng::Canvas& c) {
  // A placeholder figure: a body with the character's name.
  c.draw_circle({0, -70}, 70, eng::Color{0.25f, 0.2f, 0.3f, 1});
  // The body spans y -10 to 100 and overlaps the head, which ends at 0; the name at 140 sits clear
  // below.
  c.draw_rect({{-60, -10}, {120, 110}}, eng::Color{0.35f, 0.28f, 0.4f, 1});
  c.draw_text({0, 140}, label_, 34, eng::colors::white, eng::HAlign::center, eng::VAlign::center);
}

ArmoryTrader::ArmoryTrader() : RestScreenNpc("ArmoryTrader", NpcKind::trader, "商店", "军火商") {}

void ArmoryTrader::on_shown() {
  Services* s = services_if_any();
  const eng::EntityId hero = combat::player_id();
  C_Buff* store = combat::find<C_Buff>(hero);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
  if (!s || !store || !attr) return;
  // Both are needed: a shop_up buff in the store and an attribute above 0. Otherwise the stored
  // count is left as it was.
  if (find_type_buff(store->buff_data_list(), "shop_up", "").empty()) return;
  const double per_visit = attr->get_attr(Attr::shop_item_up_count);
  // The cast cuts the fraction off, so 2.7 gives 2.
  if (per_visit > 0) s->data_service().set_round_shop_up_count(static_cast<int>(per_visit));
}

Gambler::Gambler() : RestScreenNpc("Gambler", NpcKind::gambler, "赏金", "赌徒") {}

}  // namespace kel
