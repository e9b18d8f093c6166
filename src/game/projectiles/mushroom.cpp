/*
 * Waits as a touch-sensitive circle and swaps itself for a bomb when touched. Setup only stores
 * the bomb's damage, buffs and scale next to the mushroom's own record; they are handed over in
 * the hit handler, which then destroys the mushroom.
 */
#include "game/projectiles/mushroom.h"

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/bomb.h"
#include "game/view/skill_looks.h"

namespace kel {

Mushroom::Mushroom() : StrikeNode(combat::spawn_name("Mushroom")) {
  make_child<SkillLook>(SkillLookKind::mushroom, kRadius);
  add_hitbox(eng::CircleShape2D{kRadius});
}

void Mushroom::setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double rate,
                     std::vector<std::string> buffs, int prob, double scale) {
  set_position(position);
  bomb_damage_type = damage_type;
  bomb_damage_const_rate = rate;
  bomb_buffs = std::move(buffs);
  bomb_buff_const_prob_rate = prob;
  buff_scale = scale;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, ""));
}

void Mushroom::_ready() {
  setup_hitbox_from_record(DamageEventType::HIT_EVENT);
  track0 = {"appear", "idle"};
  // Multiplies the scale already set, so a node at 1.0 with a buff of 1.5 ends at 1.5. The bomb's
  // scale gets the same factor.
  set_scale(scale() * buff_scale);
}

void Mushroom::hit_target(const DamageEvent&) {
  // Several contacts can arrive together; this lets only the first one make a bomb.
  if (destroyed) return;
  C_Bullet* b = bullet();
  std::unique_ptr<BuffBomb> bomb = build_buff_bomb();
  bomb->setup(global_position(), b ? b->from_attr_entity_id : eng::kNoEntity, bomb_damage_type, bomb_damage_const_rate);
  bomb->buffs = bomb_buffs;
  bomb->buff_const_prob_rate = bomb_buff_const_prob_rate;
  bomb->set_scale(bomb->scale() * buff_scale);
  place_deferred(combat::effect_layer(), std::move(bomb));
  _destroy();
}

std::unique_ptr<Mushroom> build_mushroom() { return std::make_unique<Mushroom>(); }

}  // namespace kel
