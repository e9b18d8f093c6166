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
  if (target_.valid()) place(plain_layer(layer_));
}

bool FollowEffect::plain_layer(const eng::Node2D* layer) {
  return layer && layer->position() == eng::Vec2{} && layer->rotation() == 0 && layer->scale() == eng::Vec2{1, 1};
}

void FollowEffect::place(bool plain_parent) {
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
  if (plain_parent) {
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

void FollowEffect::_process(double delta) { advance(delta_nanos(delta), plain_layer(layer_)); }

void FollowEffect::advance(eng::Nanos dt, bool plain_parent) {
  left_ -= dt;
  if (left_ <= 0 || !target_.valid()) {
    expire();
    return;
  }
  place(plain_parent);
}

// The spawned sparkles of one effect layer, run by one node of that layer in the order they
// were spawned (their order on the layer, since each joins at its end), and the spent ones
// waiting to be shown again. A fight keeps hundreds of sparkles on screen: walking to each
// and calling it every frame cost more than following the target. The flock runs where the
// walk reaches it, after the frame's timers, as the sparkles did; they touch nothing but
// themselves, so running them together leaves every other node's frame as it was. With no
// sparkle left on screen it leaves the layer at the end of the frame, as the last one does,
// and waits aside with its pool for the next spawn.
class SparkleFlock : public eng::Node {
 public:
  // A burst keeps kKept spent sparkles, and a crowd a quarter of those on screen more: the
  // number on screen wanders by more than kKept in a big fight, and every sparkle dropped
  // at its top would be made anew at its bottom.
  static constexpr size_t kKept = 64;

  SparkleFlock() : eng::Node(combat::spawn_name("SparkleFlock")) {}

  void show(std::unique_ptr<HealEffect> fx, eng::Node& layer) {
    shown_.emplace_back(fx.get());
    layer.add_child(std::move(fx));
  }
  std::unique_ptr<HealEffect> take_spent() {
    if (spent_.empty()) return nullptr;
    std::unique_ptr<HealEffect> fx = std::move(spent_.back());
    spent_.pop_back();
    return fx;
  }
  // False when the pool is full: the caller lets the sparkle go.
  bool keep_spent(std::unique_ptr<HealEffect>& fx) {
    if (spent_.size() >= kKept + shown_.size() / 4) return false;
    spent_.push_back(std::move(fx));
    return true;
  }
  bool idle() const { return shown_.empty(); }

  void _process(double delta) override;
  void _exit_tree() override;

 private:
  static void release(HealEffect& fx) {
    fx.pooled_ = false;
    fx.set_process(true);
  }

  std::vector<eng::NodeRef<HealEffect>> shown_;
  std::vector<std::unique_ptr<HealEffect>> spent_;
  bool leaving_ = false;
};

namespace {

// The flock of the effect layer that the last spawn used, on the layer or waiting aside (a
// new layer, a new world, gets a new one).
struct FlockOf {
  eng::NodeRef<eng::Node> layer;
  eng::NodeRef<SparkleFlock> flock;
  std::unique_ptr<SparkleFlock> aside;
};
FlockOf& current_flock() {
  static FlockOf f;
  return f;
}

SparkleFlock* flock_on(eng::Node* layer) {
  FlockOf& f = current_flock();
  if (f.layer.get() != layer) f = {eng::NodeRef<eng::Node>(layer), {}, nullptr};
  if (SparkleFlock* flock = f.flock.get(); flock && flock->parent() == layer && !flock->is_queued_for_deletion()) {
    return flock;
  }
  std::unique_ptr<SparkleFlock> made = f.aside ? std::move(f.aside) : std::make_unique<SparkleFlock>();
  SparkleFlock* flock = layer->add_child(std::move(made));
  f.flock = eng::NodeRef<SparkleFlock>(flock);
  return flock;
}

}  // namespace

void SparkleFlock::_process(double delta) {
  const eng::Nanos dt = delta_nanos(delta);
  const bool plain = FollowEffect::plain_layer(combat::node2d_of(parent()));
  // Those that expired or were freed drop out as the list is walked.
  size_t kept = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    HealEffect* fx = shown_[i].get();
    if (!fx || fx->retiring_) continue;
    if (fx->parent() != parent()) {
      release(*fx);  // moved elsewhere: it runs itself from now on
      continue;
    }
    fx->advance(dt, plain);
    if (!fx->retiring_) shown_[kept++] = shown_[i];
  }
  shown_.resize(kept);
  if (!shown_.empty() || leaving_) return;
  leaving_ = true;
  eng::message_queue().post([ref = eng::NodeRef<SparkleFlock>(this)] {
    SparkleFlock* flock = ref.get();
    if (!flock) return;
    flock->leaving_ = false;
    eng::Node* layer = flock->parent();
    // A spawn came after it emptied, or it is being freed: it stays.
    if (!flock->idle() || !layer || flock->is_queued_for_deletion()) return;
    std::unique_ptr<eng::Node> node = layer->remove_child(flock);
    FlockOf& f = current_flock();
    if (node && f.flock.get() == flock && f.layer.get() == layer) {
      f.aside.reset(static_cast<SparkleFlock*>(node.release()));
    }
  });
}

// Left without their flock (freed, or taken away with sparkles still shown), the sparkles on
// screen run themselves and are freed when they expire, as unpooled ones are.
void SparkleFlock::_exit_tree() {
  for (const eng::NodeRef<HealEffect>& ref : shown_) {
    if (HealEffect* fx = ref.get(); fx && !fx->retiring_) release(*fx);
  }
  shown_.clear();
}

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
    if (!node) return;
    const FlockOf& f = current_flock();
    SparkleFlock* flock = f.flock.get();
    if (!flock || f.layer.get() != layer || flock->is_queued_for_deletion()) return;
    std::unique_ptr<HealEffect> spent(static_cast<HealEffect*>(node.release()));
    flock->keep_spent(spent);
  });
}

void spawn_heal_effect(eng::Node* target, double seconds) {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer || !target) return;
  SparkleFlock* flock = flock_on(layer);
  std::unique_ptr<HealEffect> fx = flock->take_spent();
  if (fx) {
    fx->retiring_ = false;
    fx->set_position({});  // where a new one starts
  } else {
    fx = std::make_unique<HealEffect>();
    fx->pooled_ = true;
    fx->set_process(false);  // the flock runs it
  }
  fx->setup(target, seconds);
  flock->show(std::move(fx), *layer);
}

}  // namespace kel
