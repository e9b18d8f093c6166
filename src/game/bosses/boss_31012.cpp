/*
 * Turns the base boss into its variant by adding to it: its own action in the Rage sequence, a
 * talk bubble, flames without hitboxes and a bomb clock that runs beside the tree. The clock
 * starts in on_ready and books itself again after each call, whatever the tree is doing. A volley
 * picks random points, marks them, then launches one bomb per mark, and the bomb's end callback
 * removes its mark. The stun flag and the rage flag, both set by the base class's tasks, decide
 * whether a volley falls and how large it is.
 */
#include "game/bosses/boss_31012.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/bosses/spray_flame.h"
#include "game/bosses/warning_mark.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/pipe_cover.h"
#include "engine/core/log.h"

namespace kel {

namespace {

// The rage of 3101 with the talk bubble and the pipe covers removed before the hurtbox
// comes back.
class RageAction31012 : public RageAction3101 {
 protected:
  void on_angry(Boss3101& b) override {
    // The hooks receive the base type, so the bubble is reached by a checked cast, and a boss of
    // another class is left alone.
    if (auto* s = dynamic_cast<Boss31012*>(&b); s && s->talk_node) s->talk_node->set_visible(true);
  }
  void before_hurtbox(Boss3101& b) override {
    eng::SceneTree* t = b.tree();
    if (!t) return;
    // Every pipe opens again (its cover goes with it), and the covers lying or carried go
    // too, letting go of the hero that carries one.
    for (eng::Node* n : t->get_nodes_in_group(NuclearPipe::kGroup)) {
      // Pipes come before loose covers, so the covers that sit on pipes are dealt with through
      // their pipe first.
      if (auto* pipe = dynamic_cast<NuclearPipe*>(n)) pipe->break_cover();
    }
    for (eng::Node* n : t->get_nodes_in_group(PipeCover::kGroup)) {
      if (auto* cover = dynamic_cast<PipeCover*>(n)) {
        cover->destroy_cover();
      } else {
        // A group member of another type has no destroy_cover to call and is simply freed.
        n->queue_free();
      }
    }
  }
  void at_end(Boss3101& b) override {
    if (auto* s = dynamic_cast<Boss31012*>(&b); s && s->talk_node) s->talk_node->set_visible(false);
  }
};

}  // namespace

Boss31012::Boss31012() : Boss3101("Boss31012") {
  // The named base constructor builds no tree, so this is the one call. Passing true selects the
  // second summon and leaves the Rage sequence without an action, which is filled in below.
  build_tree(true);
  // Its own rage action goes where 3101's stands.
  if (auto* rage = dynamic_cast<eng::Node*>(behavior_tree_node()->root()->get_node("Rage"))) {
    rage->make_child<RageAction31012>();
  }
  talk_node = make_child<eng::Node2D>("TalkNode");
  talk_node->set_position({0, -220});
  talk_node->set_visible(false);
}

std::unique_ptr<Enemy> Boss31012::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0x3c6e47), .outline = eng::Color::hex(0x00fcf1),
                               .outline_shape = EnemyStyle::Outline::square, .radius = 74},
                     .body = {.body_radius = 54, .hurt_radius = 70},
                     .warning_seconds = 1.2,
                     .impact_radius = 76};
  fill_def_anims(def);
  return build_boss<Boss31012>(def);
}

void Boss31012::on_ready() {
  Boss3101::on_ready();
  // The volley clock starts now: the first volley can fall during a long entry.
  schedule_volley();
  // Read after the clock has started, which is in time, because the first volley comes a full
  // bomb_interval later.
  bomb_count = static_cast<int>(get_override_value("bomb_count", bomb_count));
  rage_bomb_count = static_cast<int>(get_override_value("rage_bomb_count", rage_bomb_count));
  for (SprayFlame* f : flames) f->disable_hitbox();
}

void Boss31012::after_entry() {
  Boss3101::after_entry();
  // Repeated after the base call, which sets the jets up and lights them, so the hitboxes end up
  // off whatever that setup did.
  for (SprayFlame* f : flames) f->disable_hitbox();
}

void Boss31012::schedule_volley() {
  after_ms(bomb_interval * 1000.0, [this] {
    volley();
    // Booked even when volley returned early, so a stun skips a volley without stopping the clock:
    // with volleys due at 6, 12 and 18 s, a stun at 12 s loses that one and the next still comes
    // at 18 s.
    schedule_volley();
  });
}

void Boss31012::volley() {
  // A skipped volley is not counted in volleys_.
  if (_stun_state || is_destroyed) return;
  ++volleys_;
  const int count = blackboard().get<bool>(kRage, false) ? rage_bomb_count : bomb_count;
  warning_points.clear();
  for (int i = 0; i < count; ++i) {
    const eng::Vec2 p = random_play_point();
    warning_points.push_back(p);
    auto m = std::make_unique<WarningMark>();
    m->set_position(p);
    warning_effects[i] = eng::NodeRef<WarningMark>(add_effect(std::move(m), true));
  }
  // Read once, so all bombs of a volley leave from the same point.
  const eng::Vec2 start = aim_position;
  for (int i = 0; i < count; ++i) {
    const eng::Vec2 p = warning_points[i];
    // The callback holds its own copy of the reference. The map slot is overwritten by the next
    // volley, and a bomb still in flight must remove its own mark and not the new one.
    eng::NodeRef<WarningMark> mark = warning_effects[i];
    // The range is exactly the distance to the mark, so the bomb ends there: a mark 300 across and
    // 400 down gets a range of 500.
    launch_shot({.scene = shot_scene::sewage_bomb,
                 .actor = this,
                 .direction = start.direction_to(p),
                 .position = start,
                 .range = start.distance_to(p),
                 .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
                 .speed = bullet_speed,
                 .damage_const_rate = bomb_damage_const_rate,
                 .on_end = [mark](eng::Vec2) {
                   if (WarningMark* w = mark.get()) w->queue_free();
                 }});
  }
}

}  // namespace kel
