/*
 * Lays out the demon's offers and hands one over at the price of a buff. The offers live in the
 * data service's list, and the slots are only a view of it: a visit has the list generated, then
 * builds one item node per filled entry. A press starts a coroutine that strikes the hero, applies
 * the price, announces the item and then blanks the entry. Visits, presses and tooltips all read
 * the list through offer(), so a blanked entry counts as empty for each of them.
 */
#include "game/battle/npc/demon.h"

#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_sprite.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/ui/control.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/run/demon_util.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/ui/item_tooltip.h"
#include "game/view/box.h"
#include "game/view/interaction_prompt.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {
constexpr double kStrike = 2.0;
constexpr double kAfterPrice = 1.0;
}  // namespace

Demon::Demon() : RestNpc("Demon", NpcKind::demon, "demon", "sound_demon") {
  add_choice("ItemSlot1", {-160, 170}, "拿走");
  add_choice("ItemSlot2", {0, 170}, "拿走");
  add_choice("ItemSlot3", {160, 170}, "拿走");
  for (int i = 0; i < kSlots; ++i) price_tag(i)->set_text("免费");
  tips_ = make_child<AttrTipsPanel>();
  tips_->hide();
}

void Demon::_ready() {
  RestNpc::_ready();
  for (int k = 0; k < kSlots; ++k) {
    eng::Area2D* area = choice(k)->detect_box();
    area->body_entered.connect(this, [this, k](eng::PhysicsBody2D*) { show_tip(k); });
    area->body_exited.connect(this, [this](eng::PhysicsBody2D*) { tips_->hide(); });
  }
}

void Demon::show_tip(int slot) {
  Services* s = services_if_any();
  const std::string id = offer(slot);
  // An empty or taken slot shows no tooltip, even if the hero walks into its area.
  if (!s || id.empty()) return;
  ItemSlotData data;
  data.id = id;
  data.cfg = s->setting().item_cfg.find(id);
  if (data.cfg) data.rarity = data.cfg->rarity;
  // The tooltip and the slot holders are both children of the demon, so the holder's local
  // position can be used as it is.
  tips_->display(data, slot_node(slot)->position());
  tips_->show();
}

eng::Node2D* Demon::slot_node(int slot) const {
  FocusDetectBox* b = choice(slot);
  // The cast relies on add_choice(), which puts each box directly under a Node2D holder.
  return b ? static_cast<eng::Node2D*>(b->parent()) : nullptr;
}

std::string Demon::offer(int slot) const {
  Services* s = services_if_any();
  if (!s || slot < 0) return {};
  const Json& list = s->data_service().demon_item_list();
  if (!list.is_array() || slot >= static_cast<int>(list.size())) return {};
  const Json& v = list[static_cast<size_t>(slot)];
  // A taken entry is null, not a string, and so reads as empty: with ["a", null, "b"], offer(1) is
  // "" and offer(2) is still "b".
  return v.is_string() ? v.get<std::string>() : std::string();
}

DropedItem* Demon::item_node(int slot) const {
  return slot >= 0 && slot < kSlots ? item_nodes_[static_cast<size_t>(slot)].get() : nullptr;
}

void Demon::shown() {
  Services* s = services_if_any();
  if (!s) return;
  set_disabled(false);
  picking_ = false;
  // Has to run before the loop, which reads the offers from this list.
  s->data_service().gen_demon_list();
  place();
  for (int k = 0; k < kSlots; ++k) {
    // The old node and its reference go before the offer is looked at, so a slot that is empty
    // this time keeps nothing from the last visit.
    if (DropedItem* old = item_node(k)) old->queue_free();
    item_nodes_[static_cast<size_t>(k)] = {};
    // Hidden first and shown again only at the end of the loop body, so the continue for an empty
    // offer leaves the slot hidden.
    slot_node(k)->hide();
    choice(k)->set_disabled(false);
    const std::string id = offer(k);
    if (id.empty()) {
      choice(k)->set_disabled(true);
      continue;
    }
    auto made = std::make_unique<DropedItem>();
    const ItemCfg* cfg = s->setting().item_cfg.find(id);
    made->set_drop_value(id);
    made->set_drop_rarity(cfg ? cfg->rarity : 1);
    made->set_texture(item_icon_path(id));
    made->set_position(kItemOffset);
    DropedItem* raw = slot_node(k)->add_child(std::move(made));
    // The item on display stays disabled; pick() enables it once the price is paid.
    raw->set_disabled(true);
    raw->shine();
    item_nodes_[static_cast<size_t>(k)] = eng::NodeRef<DropedItem>(raw);
    slot_node(k)->show();
  }
}

void Demon::press(int slot, const std::string& action) {
  if (action != Constant::Actions::FOCUS || picking_ || offer(slot).empty() || !item_node(slot)) return;
  picking_ = true;
  choice(slot)->set_disabled(true);
  start(pick(slot));
}

eng::Task<> Demon::pick(int slot) {
  // Copied before the waits, so the item announced three seconds later is the one that was
  // pressed.
  const std::string id = offer(slot);
  sound("sound_demon_cast");
  sprite()->set_animation(0, "attack", false);
  co_await wait(kStrike);
  if (Player* p = hero_node()) p->show_hurt();
  DemonUtil::demon_buff(hero());
  co_await wait(kAfterPrice);
  Services* s = services_if_any();
  // Looked up after the waits, as the node may have been freed meanwhile. Then nothing is
  // announced, but the entry is still blanked below.
  DropedItem* node = item_node(slot);
  if (s && node) {
    s->event_bus().equip_picked.emit(id, node);
    node->set_disabled(false);
  }
  sprite()->set_animation(0, "idle", true);
  if (s) {
    Json& list = s->data_service().demon_item_list();
    // Blanked, not erased: the index is the slot number, so taking slot 0 must leave the offer of
    // slot 2 at index 2.
    if (list.is_array() && slot < static_cast<int>(list.size())) list[static_cast<size_t>(slot)] = nullptr;
  }
  if (C_RoundData* rd = combat::find<C_RoundData>(hero())) rd->round_type_add("demon_award_c", 1);
  picking_ = false;
}

}  // namespace kel
