/*
 * Drives a dash that flies straight at a random nearby enemy, picks again after each counted
 * contact, and leaves fading copies of itself behind. Contacts arrive through the hitbox signal
 * and are queued as waits; the physics step runs those waits down, counts them and chooses the
 * next target. The same step ends the dash when nobody is left to chase or the count passes its
 * limit, and otherwise moves it and spawns ghosts.
 */
#include "game/projectiles/omnislash.h"

#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/view/skill_looks.h"

namespace kel {

// --- GhostFrame

GhostFrame::GhostFrame() : eng::Node2D(combat::spawn_name("GhostFrame")) {
  look_ = make_child<SkillLook>(SkillLookKind::afterimage, Omnislash::kRadius);
}

void GhostFrame::_physics_process(double delta) {
  if (is_queued_for_deletion()) return;
  age_ns += eng::to_nanos(delta);
  // Opacity falls linearly with age: halfway through kLifetime the ghost is at 0.5, and at the
  // full lifetime it is freed.
  const double t = eng::to_seconds(age_ns) / kLifetime;
  set_modulate(eng::colors::white.with_alpha(static_cast<float>(std::max(0.0, 1.0 - t))));
  if (t >= 1.0) queue_free();
}

// --- Omnislash

Omnislash::Omnislash() : StrikeNode(combat::spawn_name("Omnislash")) {
  look_ = make_child<SkillLook>(SkillLookKind::omnislash, kRadius);
  // Tested where it stands, not along its path: at 67 px a frame it still spends frames
  // inside any enemy it crosses, and by the time a contact is counted (200 px on) it has
  // left it, so that turning back makes a new contact.
  add_hitbox(eng::CircleShape2D{kHitRadius});
}

void Omnislash::setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate,
                      int slashes) {
  set_position(position);
  const_damage_rate = damage_rate;
  slash_count = slashes;
  make_entity(std::make_unique<C_Bullet>(kSpeed, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, damage_type));
}

void Omnislash::_ready() {
  setup_hitbox_from_record(DamageEventType::EXTEND_DAMAGE);
  hitbox_->desc.damage_const_rate = const_damage_rate;
  hitbox_->hit_target.connect(this, [this](const DamageEvent& e) { _on_hit_target(e); });
}

// Both the node and its entity must still exist; a node whose entity is gone no longer counts as a
// target.
bool Omnislash::target_alive() const {
  eng::Node* t = target.get();
  if (!t) return false;
  VictimNode* v = combat::victim_of(t);
  return v && combat::find_entity(v->victim_entity_id());
}

void Omnislash::find_target() {
  eng::SceneTree* t = tree();
  if (!t) return;
  const eng::Vec2 here = global_position();
  std::vector<eng::Node*>& near = near_;
  near.clear();
  for (eng::Node* n : t->get_nodes_in_group("ENEMY")) {
    VictimNode* v = combat::victim_of(n);
    if (v && !v->victim_destroyed() && v->victim_aim_position().distance_to(here) < kReach) near.push_back(n);
  }
  // Leaves the old target and direction untouched. It also protects the shuffle below, where
  // size() - 1 on an empty list would wrap round to a huge index.
  if (near.empty()) return;
  eng::Rng& rng = eng::global_rng();
  // A Fisher-Yates shuffle whose front element becomes the target, so the choice is random rather
  // than nearest. With three enemies it draws from 0 to 2, then from 0 to 1.
  for (size_t i = near.size() - 1; i > 0; --i) {
    std::swap(near[i], near[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i)))]);
  }
  VictimNode* first = combat::victim_of(near.front());
  if (first->victim_entity_id() == eng::kNoEntity) return;
  dir = here.direction_to(first->victim_aim_position());
  set_rotation(dir.angle());
  target = eng::NodeRef<eng::Node>(near.front());
}

void Omnislash::_on_hit_target(const DamageEvent&) {
  if (!destroyed) pending_.push_back(eng::to_nanos(kCountDelay));
}

void Omnislash::_on_ghost_spawn_timer_timeout() {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer) return;
  std::unique_ptr<GhostFrame> ghost = build_ghost_frame();
  ghost->set_global_position(global_position());
  ghost->set_rotation(rotation());
  ghost->set_scale(scale());
  // The unique_ptr sits inside a shared_ptr because capturing it directly would make the lambda
  // impossible to copy.
  layer->call_deferred([layer, g = std::make_shared<std::unique_ptr<GhostFrame>>(std::move(ghost))] {
    layer->add_child(std::move(*g));
  });
}

void Omnislash::_physics_process(double delta) {
  if (destroyed) return;
  const eng::Nanos step = eng::to_nanos(delta);
  // The waits after contacts, each adding its count when it ends.
  for (size_t i = 0; i < pending_.size();) {
    pending_[i] -= step;
    if (pending_[i] > 0) {
      ++i;
      continue;
    }
    // The index stays put after an erase, since the next wait has moved into this slot. Several
    // waits may end in one step, and each adds its own count.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    hit_count += 1;
    find_target();
  }
  if (!target_alive()) find_target();
  // The comparison is strict, so a slash_count of 5 ends the dash on the sixth counted contact.
  if (!target_alive() || hit_count > slash_count) {
    _destroy();
    return;
  }
  // The direction was fixed when the target was chosen; the dash does not curve after an enemy
  // that moves.
  translate(dir * (delta * speed));
  ghost_ns_ += step;
  constexpr eng::Nanos kGhost = static_cast<eng::Nanos>(kGhostEvery * eng::kNanosPerSecond);
  if (ghost_ns_ >= kGhost) {
    ghost_ns_ -= kGhost;
    _on_ghost_spawn_timer_timeout();
  }
}

std::unique_ptr<Omnislash> build_omnislash() { return std::make_unique<Omnislash>(); }
std::unique_ptr<GhostFrame> build_ghost_frame() { return std::make_unique<GhostFrame>(); }

}  // namespace kel
