/*
 * Runs the shield phase: the boss summons machines that guard it, throws grenades until they are
 * gone, then is stunned or, after a timeout, goes straight on. The leaves talk through two
 * blackboard keys, one that ends the barrage and one that skips the stun. What one leaf switches
 * on is often switched off by a later one, such as the damage reduction, so the order of the
 * sequence matters. The machines are worn down by hits from their own boss.
 */
#include "game/bosses/boss_3201_shield.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/bosses/boss_3201.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/hurtbox.h"
#include "game/core/gd.h"

namespace kel {

namespace {

using S = eng::BtStatus;
Boss3201* boss_of(eng::Node* actor) { return static_cast<Boss3201*>(actor); }
// Set by the last machine's end or by the timeout; the barrage ends on it and erases it, or the
// next barrage would end at once.
const eng::BlackboardKey kBroken{"shield_broken"};
// Tells the stun that time ran out. It has to last until the closing leaf erases it, after the
// stun has read it.
const eng::BlackboardKey kTimeoutBroken{"shield_timeout_broken"};
// The cooldown check and the closing leaf must use the same key, or the phase would not see its
// own stamp.
constexpr const char* kStamp = "Mode3Cooldown";
// A grenade drops onto where the hero stands this long after its launch.
constexpr double kFallAfter = 1.5;

// Closes the phase in a single tick: it gives back the movement that the summon took away and
// stamps the cooldown.
class Nothing : public BossTask {
 public:
  Nothing() : BossTask("nothing") {}
  S tick(eng::Node* actor, eng::Blackboard& bb) override {
    Boss* b = static_cast<Boss*>(actor);
    b->resume_movement();
    b->acceleration = {};
    b->can_not_move = false;
    b->auto_navigation = true;
    b->do_not_modify_velocity = false;
    b->attack_label.clear();
    bb.erase(kTimeoutBroken);
    // Stamped here and not at the start, so the cooldown counts from the end of the phase.
    bb.set(kStamp, Boss::now_ms());
    return S::SUCCESS;
  }
};

}  // namespace

eng::SequenceComposite* add_shield_phase(eng::Node& parent) {
  auto* phase = parent.make_child<eng::SequenceComposite>("Shield");
  phase->make_child<RandomCooldown>(kStamp);
  // The machines are placed around the boss's own position, so this walk decides where they stand
  // in the room.
  phase->make_child<MoveToPoint>("move2center", MoveToPoint::Target::room_center, 3.0, false);
  phase->make_child<SummonShield>();
  phase->make_child<FireBoneGrenade>();
  phase->make_child<StunAction3201>();
  phase->make_child<Nothing>();
  return phase;
}

// --- the machine

ShieldMachine::ShieldMachine() : eng::StaticBody2D("ShieldMachine") {
  // CheckShield looks for machines through this group.
  add_to_group("ShieldMachine");
  set_collision_layer(CollisionLayer::WALL);
  set_collision_mask(0);
  make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{40});
  // The boss's own shots are enemy boxes: the machine's box sits on the hero's side.
  auto hurt = std::make_unique<Hurtbox>("Hurtbox", true);
  // The hurt circle reaches 10 px beyond the solid one, so a shot can touch it before the wall.
  hurt->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{50});
  hurtbox_ = add_child(std::move(hurt));
}

ShieldMachine::~ShieldMachine() = default;

C_RoleAttr* ShieldMachine::c_role_attr() const { return combat::find<C_RoleAttr>(entity_id); }

eng::Vec2 ShieldMachine::victim_aim_position() const { return global_position(); }

void ShieldMachine::_ready() {
  // The full value for the bar is taken here, so hp has to be set before the machine enters the
  // tree.
  max_hp_ = hp;
  set_process(false);
  if (eng::EntityRegistry* r = combat::registry()) {
    PlayerAttr attr;
    // These attributes get the starting value; take_damage counts down the member hp instead.
    attr.set(Attr::max_hp, hp);
    attr.set(Attr::hp, hp);
    auto role = std::make_unique<C_RoleAttr>(attr);
    role->role_type = "normal";
    std::vector<std::unique_ptr<eng::Component>> parts;
    parts.push_back(std::move(role));
    parts.push_back(std::make_unique<C_Buff>());
    entity_id = r->create(std::move(parts));
    r->bind_node(entity_id, this);
  }
  // The boss's death takes the machine along from the start, also during its "appear".
  if (FighterBase* a = actor.get()) a->died.connect(this, [this](eng::Node*) { _destroy(); });
  if (Gd* g = gd_if_any()) {
    g->timer.set_timeout(kAppear * 1000.0, this, [this] {
      // The machine may have been destroyed while appearing, and must not start charging then.
      if (is_destroyed) return;
      charging_ = true;
      set_process(true);
      start_charge.emit();
    });
  }
}

void ShieldMachine::take_damage(const DamageEvent& event, bool) {
  if (is_destroyed || event.fighter == eng::kNoEntity) return;
  FighterBase* a = actor.get();
  // Hits count only if they come from the boss this machine guards; the hero has to lure its shots
  // here.
  if (!a || event.fighter != a->entity_id) return;
  // The event's own damage is ignored, each hit costing damage_value. With 3 points and a cost of
  // 1, the first hit leaves 2 and a bar of 66.67.
  hp -= damage_value;
  if (hp <= 0) hp = 0;
  bar_ = std::round(hp / max_hp_ * 100.0 * 100.0) / 100.0;
  if (hp <= 0) _destroy();
}

void ShieldMachine::_destroy() {
  set_process(false);
  // The last hit, the boss's death and the timeout all lead here, so the guard lets just the first
  // one through.
  if (is_destroyed) return;
  is_destroyed = true;
  eng::EntityRegistry* r = combat::registry();
  if (r && r->find(entity_id)) {
    // With a live entity the machine goes by way of the registry; destroy() is called directly
    // only when there is none.
    r->remove(entity_id);
  } else {
    destroy();
  }
}

void ShieldMachine::destroy() {
  if (dying_) return;
  dying_ = true;
  // The node stays for kDie seconds to fade, but leaves the group and stops taking hits at once.
  remove_from_group("ShieldMachine");
  if (hurtbox_) hurtbox_->set_disabled(true);
  destroyed.emit(this);
  if (Gd* g = gd_if_any()) {
    g->timer.set_timeout(kDie * 1000.0, this, [this] { queue_free(); });
  } else {
    queue_free();
  }
}

void ShieldMachine::_process(double delta) { age_ += delta; }

void ShieldMachine::_draw(eng::Canvas& c) {
  const float fade = dying_ ? 0.4f : 1.0f;
  c.draw_rect({{-40, -50}, {80, 70}}, eng::Color{0.35f, 0.55f, 0.85f, fade});
  c.draw_rect_outline({{-40, -50}, {80, 70}}, eng::Color{0.05f, 0.1f, 0.3f, fade}, 4);
  c.draw_rect({{-40, -70}, {80, 10}}, eng::Color{0.2f, 0.2f, 0.2f, fade});
  c.draw_rect({{-40, -70}, {80 * bar_ / 100.0, 10}}, eng::Color{0.3f, 0.9f, 1.0f, fade});
  FighterBase* a = actor.get();
  if (charging_ && a && !dying_) {
    // Drawing is in local coordinates, hence the subtraction; the beam ends 60 px above the boss's
    // origin.
    const eng::Vec2 to = a->global_position() + eng::Vec2{0, -60} - global_position();
    const float pulse = static_cast<float>(0.5 + 0.5 * std::sin(age_ * 12.0));
    c.draw_line({0, -20}, to, eng::Color{0.4f, 0.9f, 1.0f, 0.4f + 0.4f * pulse}, 6);
  }
}

// --- summon

eng::BtStatus SummonShield::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3201* b = boss_of(actor);
  if (!started) {
    started = true;
    // A timeout in the last round leaves this true, and machine_end would then ignore the new
    // machines.
    cleaning_ = false;
    b->attack_label = "summon_shield";
    start(summon(b, &bb));
    eng::Blackboard* board = &bb;
    // The clock starts with the summon animation, not with the barrage. The id is kept so that the
    // end of the last machine can cancel it.
    timeout_id_ = after_ms(timeout * 1000.0, [this, board] { timeout_end(*board); });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->set_physics_process(true);
  return S::SUCCESS;
}

eng::Task<> SummonShield::summon(Boss3201* b, eng::Blackboard* bb) {
  b->can_not_move = true;
  b->add_damage_reduce(damage_reduce);
  b->set_physics_process(false);
  eng::TrackEntryRef e = b->set_animation("zhaohuan", false, 0);
  // The 1.0 s of "zhaohuan" put the machines down at 0.5 s and raise the shield at 1.0 s.
  const double half = (e ? e->animation_end() : 1.0) / 2.0;
  co_await eng::tree_sleep(*tree(), half, false);
  const bool rage = bb->get<bool>(Boss::kRage, false);
  std::vector<eng::Vec2> offsets;
  const eng::Vec2 right{machine_distance, 0};
  if (rage) {
    // Each angle gives a point and its opposite, so rage gets four machines on the diagonals. At a
    // distance of 100 they stand about 71 px away along both axes.
    for (double deg : {45.0, -45.0}) {
      offsets.push_back(right.rotated(eng::deg_to_rad(deg)));
      offsets.push_back((-right).rotated(eng::deg_to_rad(deg)));
    }
  } else {
    offsets = {right, -right};
  }
  ChallengeService* c = combat::challenge();
  eng::Node* objects = c && c->current_room.get() ? c->current_room.get()->objects() : nullptr;
  machines_.clear();
  for (const eng::Vec2& off : offsets) {
    auto m = std::make_unique<ShieldMachine>();
    // Set before the machine is added, since its _ready connects to the death of this actor.
    m->actor = eng::NodeRef<FighterBase>(b);
    m->set_position(b->global_position() + off);
    m->destroyed.connect(this, [this, bb](ShieldMachine* gone) { machine_end(gone, *bb); });
    ShieldMachine* raw = objects ? objects->add_child(std::move(m)) : add_effect(std::move(m), false);
    if (raw) machines_.emplace_back(raw);
  }
  // Counts the machines really added. With none, nothing but the timeout can end the barrage.
  unbroken_ = static_cast<int>(machines_.size());
  co_await eng::tree_sleep(*tree(), half, false);
  b->toggle_shield(true);
  finished = true;
  b->state_change();
}

void SummonShield::machine_end(ShieldMachine* m, eng::Blackboard& bb) {
  // The timeout has already set both keys and destroys the rest itself, so these ends are not
  // counted.
  if (cleaning_) return;
  machines_.erase(std::remove_if(machines_.begin(), machines_.end(),
                                 [m](const eng::NodeRef<ShieldMachine>& r) { return r.get() == m || !r.get(); }),
                  machines_.end());
  if (--unbroken_ <= 0) {
    // Without this, a late timeout would mark a phase that was already won as timed out, and could
    // skip the stun.
    cancel(timeout_id_);
    bb.set(kBroken, true);
  }
}

void SummonShield::timeout_end(eng::Blackboard& bb) {
  timeout_id_ = 0;
  // Must come before the loop, because destroying a machine can call machine_end while it runs.
  cleaning_ = true;
  bb.set(kTimeoutBroken, true);
  bb.set(kBroken, true);
  // The loop walks a copy, so changes to machines_ cannot disturb it.
  const std::vector<eng::NodeRef<ShieldMachine>> left = machines_;
  for (const eng::NodeRef<ShieldMachine>& r : left) {
    if (ShieldMachine* m = r.get()) m->_destroy();
  }
  machines_.clear();
}

// --- grenade barrage

void FireBoneGrenade::launch(Boss3201& b, int arm) {
  eng::Node2D* m = b.muzzles[arm];
  ++launches_;
  launch_shot({.scene = shot_scene::bone_grenade,
               .actor = &b,
               .direction = {0, -1},
               .position = m ? m->global_position() : b.global_position(),
               .range = 2.0 * view_width(),
               .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
               .damage_const_rate = damage_const_rate,
               .fall_after = kFallAfter});
  Boss3201* raw = &b;
  // 630 ms matches the 0.63 s arm animation, one grenade per swing. Ids pile up in pending_ until
  // stop_all clears them.
  pending_.push_back(after_ms(630.0, [this, raw, arm] { launch(*raw, arm); }));
}

void FireBoneGrenade::ring(Boss3201& b) {
  // Once the boss is no longer held, the ring neither fires nor arms itself again.
  if (!b._move_locked) return;
  const eng::Vec2 from = b.fire_position ? b.fire_position->global_position() : b.global_position();
  for (int k = 1; k <= ring_fire_count; ++k) {
    // With a count of 8 the bones go out 45 degrees apart, the last one straight up.
    b.fire_with_dir(eng::Vec2{0, -1}.rotated(eng::deg_to_rad(k * 360.0 / ring_fire_count)), from);
  }
  Boss3201* raw = &b;
  pending_.push_back(after_ms(ring_fire_interval * 1000.0, [this, raw] { ring(*raw); }));
}

void FireBoneGrenade::stop_all() {
  for (int64_t& id : pending_) cancel(id);
  pending_.clear();
}

eng::BtStatus FireBoneGrenade::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3201* b = boss_of(actor);
  // Checked before the start, so machines broken early end the barrage without a throw. This is
  // the leaf's one way to SUCCESS, and it undoes the shield and the reduction from the summon.
  if (bb.get<bool>(kBroken, false)) {
    b->toggle_shield(false);
    b->clear_damage_reduce();
    bb.erase(kBroken);
    b->set_empty_animation(1);
    b->set_empty_animation(2);
    stop_all();
    reset_flags();
    return S::SUCCESS;
  }
  if (!started) {
    started = true;
    b->attack_label = "fire_bone_grenade";
    b->set_animation("left_attack2", true, 1);
    pending_.push_back(after_ms(250.0, [this, b] { launch(*b, 0); }));
    // The right arm starts 250 ms behind: the left throws at 250, 880 and 1510 ms, the right at
    // 500 and 1130 ms.
    pending_.push_back(after_ms(250.0, [this, b] {
      b->set_animation("right_attack2", true, 2);
      pending_.push_back(after_ms(250.0, [this, b] { launch(*b, 1); }));
    }));
    if (bb.get<bool>(Boss::kRage, false)) ring(*b);
  }
  return S::RUNNING;
}

// --- stun

eng::BtStatus StunAction3201::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3201* b = boss_of(actor);
  if (!started) {
    // After a timeout the leaf succeeds without starting, so the sequence moves on to the closing
    // leaf with no stun and no loss of defence.
    if (bb.get<bool>(kTimeoutBroken, false)) return S::SUCCESS;
    started = true;
    b->reduce_def(reduce_def);
    b->set_physics_process(false);
    b->stand();
    b->toggle_stun(true);
    after_ms(stun_time * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->clear_reduce_def();
  b->toggle_stun(false);
  // A boss that died during the stun must not have its physics switched on again.
  b->set_physics_process(!b->is_destroyed);
  return S::SUCCESS;
}

eng::BtStatus CheckShield::tick(eng::Node* actor, eng::Blackboard&) {
  eng::SceneTree* t = actor ? actor->tree() : nullptr;
  // Without an actor or a tree the answer is FAILURE, the same as while machines stand. Fading
  // machines have left the group and do not count.
  return t && t->get_nodes_in_group("ShieldMachine").empty() ? S::SUCCESS : S::FAILURE;
}

}  // namespace kel
