/*
 * Keeps two boxes of one shape around their carrier for a limited time, one dealing damage and one
 * handing out buffs. `setup` stores the settings and builds the record, `_ready` copies both into
 * the boxes, and each physics step then ages the node and re-arms the damage box. The buff box is
 * never re-armed here.
 */
#include "game/projectiles/poison_jacket.h"

#include <cmath>

#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

namespace {

// An eight-sided outline around the hero's body, wider than tall.
std::vector<eng::Vec2> jacket_outline() {
  std::vector<eng::Vec2> pts;
  for (int i = 0; i < 8; ++i) {
    // The extra eighth of pi turns the outline so that flat sides, not corners, face the axes. The
    // first point is at 22.5 degrees, about (175.5, 117.4), and y runs from about -79 to 199.
    const double a = eng::kTau * i / 8 + eng::kPi / 8;
    pts.push_back({std::cos(a) * 190.0, std::sin(a) * 150.0 + 60.0});
  }
  return pts;
}

}  // namespace

PoisonJacket::PoisonJacket() : StrikeNode(combat::spawn_name("PoisonJacket")) {
  const std::vector<eng::Vec2> outline = jacket_outline();
  auto* look = make_child<SkillLook>(SkillLookKind::poison_jacket, 0.0);
  look->outline = outline;
  add_hitbox(eng::ConvexPolygonShape2D{outline});
  buff_box_ = add_second_box("HitboxBuff", eng::ConvexPolygonShape2D{outline});
}

void PoisonJacket::setup(double seconds, eng::EntityId attacker, const std::string& damage_type, double cd,
                         double damage_rate, std::vector<std::string> buff_ids, double prob_fraction) {
  alive_time = seconds;
  effect_cd = cd;
  damage_const_rate = damage_rate;
  buffs = std::move(buff_ids);
  const_prob_rate = prob_fraction;
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
  // This is a position relative to the parent, so the jacket follows the node it is attached to.
  set_position(kRide);
}

void PoisonJacket::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->set_disabled(false);
  hitbox_->desc.damage_const_rate = damage_const_rate;
  // The jacket's strikes never push.
  hitbox_->desc.knockback_rate = 0.0;
  setup_box_from_record(buff_box_, DamageEventType::BUFF_HOST);
  buff_box_->desc.buffs = buffs;
  // The box takes whole percent. Rounding matters, as 0.29 * 100 comes out just under 29 in a
  // double and a plain cast would give 28.
  buff_box_->desc.const_prob_rate = static_cast<int>(std::lround(const_prob_rate * 100.0));
}

void PoisonJacket::hit_target(const DamageEvent& event) {
  C_Bullet* b = bullet();
  show_hit_effect(event, b ? b->damage_type : event.damage_type, 0.0);
}

void PoisonJacket::_physics_process(double delta) {
  if (destroyed) return;
  const eng::Nanos step = eng::to_nanos(delta);
  age_ns += step;
  // A step that lands exactly on the alive time still counts as alive. The return below keeps an
  // ended jacket from re-arming its box.
  if (age_ns > eng::to_nanos(alive_time)) {
    buff_box_->set_disabled(true);
    _destroy();
    return;
  }
  rearm_every(step, effect_cd);
}

std::unique_ptr<PoisonJacket> build_poison_jacket() { return std::make_unique<PoisonJacket>(); }

}  // namespace kel
