#include "game/combat/hurtbox.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/battle_util.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"

namespace kel {

Hurtbox::Hurtbox(std::string name, bool hero_side) : eng::Area2D(std::move(name)) {
  set_hero_side(hero_side);
  area_entered.connect(this, [this](eng::Area2D* a) { _on_area_entered(a); });
}

void Hurtbox::set_hero_side(bool hero_side) {
  set_collision_layer(hero_side ? CollisionLayer::PLAYER_HURTBOX : CollisionLayer::ENEMY_HURTBOX);
  set_collision_mask(hero_side ? CollisionLayer::ENEMY_HITBOX : CollisionLayer::PLAYER_HITBOX);
}

void Hurtbox::set_disabled(bool d) {
  disabled_ = d;
  call_deferred([ref = eng::NodeRef<Hurtbox>(this), d] {
    if (Hurtbox* h = ref.get()) {
      if (auto* s = h->find_child_of_type<eng::CollisionShape2D>(false)) s->set_disabled(d);
    }
  });
}

eng::Node* Hurtbox::owner_node() const {
  if (eng::Node* o = owner(); o && dynamic_cast<VictimNode*>(o)) return o;
  for (eng::Node* p = parent(); p; p = p->parent()) {
    if (dynamic_cast<VictimNode*>(p)) return p;
  }
  return nullptr;
}

void Hurtbox::_enter_tree() {
  eng::Node* o = owner_node();
  owner_ref_ = eng::NodeRef<eng::Node>(o);
  victim_ = dynamic_cast<VictimNode*>(o);
  hero_ = o && o->is_in_group("PLAYER");
}

C_Buff* Hurtbox::exposed_buffs(VictimNode& victim, eng::EntityId id) {
  if (id != buffs_of_ || !buffs_) {
    buffs_of_ = id;
    buffs_ = victim.c_buff();
  }
  return buffs_;
}

void Hurtbox::_on_area_entered(eng::Area2D* area) {
  if (!area) return;
  if (on_hurt_hit) on_hurt_hit(area);
  eng::Node* owner = owner_ref_.get();
  VictimNode* victim = owner ? victim_ : nullptr;
  const bool hero = owner && hero_;
  // Only the hero's guard reads the time.
  const int64_t now = hero ? eng::clock().ticks_msec() : 0;
  if (hero && victim && now < victim->hurt_time + kHeroRehitMs) return;

  Hitbox* box = combat::casts_of(area).hitbox;
  if (box_type == HurtboxType::BLOCK_BULLET) {
    if (!box) return;
    DamageEvent touch = DamageEvent::touch();
    touch.is_touch = false;  // it carries the box's own damage type
    touch.damage_type = box->desc.damage_type;
    box->hit(touch);
    return;
  }
  if (!box || !combat::in_group(*box, "DamageBox") || !victim) return;

  const DamageEventType type = box->desc.damage_event_type;
  const eng::EntityId victim_id = victim->victim_entity_id();
  // Returned straight into `result` (no move of the event and its text).
  std::optional<DamageEvent> result = [&]() -> std::optional<DamageEvent> {
    switch (type) {
      case DamageEventType::WEAPON_DAMAGE:
      case DamageEventType::EXTEND_DAMAGE: {
        BattleFighter record{victim_id, victim->c_role_attr(), victim, owner, exposed_buffs(*victim, victim_id)};
        const bool weapon = type == DamageEventType::WEAPON_DAMAGE;
        // Extension hits never crit and are never forced to land.
        return BattleUtil::damage(*box, record, weapon && box->desc.must_hit, !weapon || box->desc.must_not_crit);
      }
      case DamageEventType::BUFF_HOST: {
        BattleFighter record{victim_id, victim->c_role_attr(), victim, owner};
        if (!box->desc.buffs.empty()) BattleUtil::damage(*box, record);
        return std::nullopt;
      }
      case DamageEventType::ENEMY_BODY_DAMAGE:
      case DamageEventType::ENEMY_BULLET_DAMAGE:
      case DamageEventType::ENEMY_SKILL_DAMAGE:
        return BattleUtil::enemy_damage(*box, victim_id);
      case DamageEventType::HEAL_BULLET:
        // A healer's shot passes through the healer that fired it.
        if (std::find(box->desc.exclude_ids.begin(), box->desc.exclude_ids.end(), victim_id) !=
            box->desc.exclude_ids.end()) {
          return std::nullopt;
        }
        return BattleUtil::heal_target(box->desc.damage_const_rate, victim_id);
      case DamageEventType::HIT_EVENT:
        box->hit(DamageEvent::touch());
        return std::nullopt;
    }
    return std::nullopt;
  }();
  if (!result) return;
  // The hero's guard starts on a resolved hit (a miss included), never on a box that dealt
  // nothing, so an empty touch cannot swallow the real hit right behind it.
  if (hero && result->damage_value() >= 0) victim->hurt_time = now;
  result->event_type = type;
  box->hit(*result);
  // Only while the owner's entity still exists (it may have ended in the meantime).
  eng::Node* now_node = combat::node_of(victim_id);
  if (!now_node) return;
  VictimNode* v = now_node == owner_ref_.get() ? victim_ : combat::victim_of(now_node);
  if (v) v->take_damage(*result);
}

}  // namespace kel
