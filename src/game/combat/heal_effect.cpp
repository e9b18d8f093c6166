#include "game/combat/heal_effect.h"

#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"

namespace kel {

FollowEffect::FollowEffect(std::string name) : eng::Node2D(std::move(name)) {}

void FollowEffect::setup(eng::Node* target, double seconds) {
  target_ = eng::NodeRef<eng::Node>(target);
  left_ = eng::to_nanos(seconds);
  follow();
}

void FollowEffect::follow() {
  eng::Node* t = target_.get();
  if (!t) return;
  // A fighter's aim point is kept up to date every physics frame; reading it spares a walk
  // up the target's ancestors each frame for every sparkle on screen.
  eng::Vec2 at;
  if (VictimNode* v = combat::victim_of(t)) {
    at = v->victim_aim_position();
  } else if (eng::Node2D* n = combat::node2d_of(t)) {
    at = n->global_position();
  } else {
    return;
  }
  // The shared layers sit at the world origin untransformed.
  if (eng::Node2D* layer = combat::node2d_of(parent());
      layer && layer->position() == eng::Vec2{} && layer->rotation() == 0 && layer->scale() == eng::Vec2{1, 1}) {
    set_position(at);
  } else {
    set_global_position(at);
  }
}

void FollowEffect::_process(double delta) {
  left_ -= eng::to_nanos(delta);
  if (left_ <= 0 || !target_.valid()) {
    queue_free();
    return;
  }
  follow();
}

HealEffect::HealEffect() : FollowEffect(combat::spawn_name("HealEffect")) {}

void spawn_heal_effect(eng::Node* target, double seconds) {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer || !target) return;
  auto fx = std::make_unique<HealEffect>();
  fx->setup(target, seconds);
  layer->add_child(std::move(fx));
}

}  // namespace kel
