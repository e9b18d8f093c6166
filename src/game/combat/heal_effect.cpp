#include "game/combat/heal_effect.h"

#include <memory>
#include <vector>

#include "engine/core/message_queue.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"

namespace kel {

FollowEffect::FollowEffect(std::string name) : eng::Node2D(std::move(name)) {}

void FollowEffect::setup(eng::Node* target, double seconds) {
  target_ = eng::NodeRef<eng::Node>(target);
  target_victim_ = combat::victim_of(target);
  target_2d_ = combat::node2d_of(target);
  left_ = eng::to_nanos(seconds);
  follow();
}

void FollowEffect::parent_changed() {
  eng::Node2D::parent_changed();
  layer_ = combat::node2d_of(parent());
}

void FollowEffect::follow() {
  if (target_.valid()) place();
}

void FollowEffect::place() {
  // A fighter's aim point is kept up to date every physics frame; reading it spares a walk
  // up the target's ancestors each frame for every sparkle on screen.
  eng::Vec2 at;
  if (target_victim_) {
    at = target_victim_->victim_aim_position();
  } else if (target_2d_) {
    at = target_2d_->global_position();
  } else {
    return;
  }
  // The shared layers sit at the world origin untransformed.
  if (layer_ && layer_->position() == eng::Vec2{} && layer_->rotation() == 0 && layer_->scale() == eng::Vec2{1, 1}) {
    set_position(at);
  } else {
    set_global_position(at);
  }
}

namespace {

// Every effect on screen converts the same frame delta: done once per distinct delta.
eng::Nanos delta_nanos(double delta) {
  static double last = -1.0;
  static eng::Nanos nanos = 0;
  if (delta != last) {
    last = delta;
    nanos = eng::to_nanos(delta);
  }
  return nanos;
}

}  // namespace

void FollowEffect::_process(double delta) {
  left_ -= delta_nanos(delta);
  if (left_ <= 0 || !target_.valid()) {
    expire();
    return;
  }
  place();
}

namespace {

// Expired sparkles of one effect layer, waiting to be shown again. A new layer (a new
// world) starts with none; a burst keeps at most kKept.
struct SparklePool {
  static constexpr size_t kKept = 64;
  eng::NodeRef<eng::Node> layer;
  std::vector<std::unique_ptr<HealEffect>> free;
};
SparklePool& sparkle_pool() {
  static SparklePool p;
  return p;
}

}  // namespace

HealEffect::HealEffect() : FollowEffect(combat::spawn_name("HealEffect")) {}

void HealEffect::expire() {
  if (!pooled_) {
    FollowEffect::expire();
    return;
  }
  if (retiring_) return;
  retiring_ = true;
  // Leaves its layer when a freed one would, at the end of the frame; the call holds a
  // handle only, so posting it allocates nothing.
  eng::message_queue().post([ref = eng::NodeRef<HealEffect>(this)] {
    HealEffect* fx = ref.get();
    if (!fx || !fx->retiring_) return;  // freed with its layer in the meantime
    if (fx->is_queued_for_deletion()) return;  // also freed this frame: the deletion takes it
    eng::Node* layer = fx->parent();
    if (!layer) return;
    std::unique_ptr<eng::Node> node = layer->remove_child(fx);
    SparklePool& pool = sparkle_pool();
    if (!node || pool.layer != eng::NodeRef<eng::Node>(layer) || pool.free.size() >= SparklePool::kKept) return;
    node.release();
    pool.free.emplace_back(fx);
  });
}

void spawn_heal_effect(eng::Node* target, double seconds) {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer || !target) return;
  SparklePool& pool = sparkle_pool();
  if (pool.layer != eng::NodeRef<eng::Node>(layer)) {
    pool.free.clear();
    pool.layer = eng::NodeRef<eng::Node>(layer);
  }
  std::unique_ptr<HealEffect> fx;
  if (!pool.free.empty()) {
    fx = std::move(pool.free.back());
    pool.free.pop_back();
    fx->retiring_ = false;
    fx->set_position({});  // where a new one starts
  } else {
    fx = std::make_unique<HealEffect>();
    fx->pooled_ = true;
  }
  fx->setup(target, seconds);
  layer->add_child(std::move(fx));
}

}  // namespace kel
