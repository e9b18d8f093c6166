/*
 * Keeps one child pool for its whole life and switches it between slowing and burning. The event
 * bus announces a fire, `_oil_fire` checks the distance and `fire` changes the pool's mode;
 * `_process` counts the burn and `fire_end` puts the slowing buff back.
 */
#include "game/enemies/hazards/oil_fire_pool.h"

#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/projectiles/buff_area.h"

namespace kel {

namespace {
const eng::Color kFlame(1.0f, 0.45f, 0.1f, 0.7f);
const eng::Color kFlameCore(1.0f, 0.85f, 0.2f, 0.8f);
}  // namespace

OilFirePool::OilFirePool() : MapHazard("OilFirePool", Attr::fire_damage) {}

OilFirePool::~OilFirePool() = default;

void OilFirePool::_ready() {
  // Entering the tree again must not add a second pool or a second connection to the bus.
  if (pool_ || is_destroyed) return;
  auto p = build_pool();
  p->set_name("OilPool");
  p->setup(global_position(), entity_id, 0.0, {kSlowBuff}, Pool::PoolType::KEEP);
  p->set_side(HitSide::enemy);
  pool_ = add_child(std::move(p));
  pool_->set_position({});
  if (EventBus* bus = combat::bus()) bus->oil_fire.connect(this, [this](eng::Vec2 at) { _oil_fire(at); });
}

void OilFirePool::_oil_fire(eng::Vec2 pos) {
  // The connection can outlive `_destroy`, since the node is freed later.
  if (is_destroyed) return;
  // Strictly closer: 299 px lights it, 300 px does not.
  if ((global_position() - pos).length() < kFireDistance) fire();
}

void OilFirePool::fire() {
  on_fire_ = true;
  // A new fire 4 s into a burn makes it last until about 9 s after the first.
  counter_ = 0;
  if (!pool_) return;
  pool_->buffs.clear();
  pool_->set_hitbox(DamageEventType::ENEMY_BODY_DAMAGE);
}

void OilFirePool::fire_end() {
  on_fire_ = false;
  if (!pool_) return;
  pool_->buffs = {kSlowBuff};
  pool_->set_hitbox(DamageEventType::BUFF_HOST);
}

void OilFirePool::_process(double delta) {
  if (is_destroyed || !on_fire_) return;
  counter_ += eng::to_nanos(delta);
  if (counter_ > eng::to_nanos(fire_time)) {
    fire_end();
    counter_ = 0;
  }
}

void OilFirePool::end_parts() {
  if (pool_) pool_->queue_free();
  // `fire` and `fire_end` test this pointer, so it must not outlive the pool.
  pool_ = nullptr;
}

void OilFirePool::_draw(eng::Canvas& c) {
  if (!on_fire_) return;
  // The flames over the pool's own ring.
  c.draw_circle({}, Pool::kRadius * 0.9, kFlame);
  c.draw_circle({}, Pool::kRadius * 0.45, kFlameCore);
}

}  // namespace kel
