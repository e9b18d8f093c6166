/*
 * Runs a monster from the creation of its entity to its death animation. _ready() builds the
 * entity and wires the parts, using the arguments that setup() must have stored before. Then
 * physics_process() picks a direction and velocity, hands it to the navigation agent and drives
 * the attack logic and the tree; the agent's answer comes back through
 * _on_navigation_agent_2d_velocity_computed(), which moves the body. take_damage() branches into
 * death, stagger or a plain hit. Lock flags let attacks take over movement, facing, pose and
 * knockback.
 */
#include "game/enemies/enemy.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ecs/entity_registry.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/affix.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/view/enemy_look.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

// Buffs whose presence the overlays and icons show.
constexpr const char* kPoison = "b_poison";
constexpr const char* kMonsterDamage = "b-m-100010";
constexpr const char* kMapDamage = "b-map-100003";
constexpr const char* kFollowerSlow = "b-t-3000440";
constexpr const char* kGoldMark = "b-c-100302";

// Waits are snapped to a hundredth of a second, as the death animation's end is.
double snap_hundredth(double s) { return std::round(s * 100.0) / 100.0; }

// A whole number drawn uniformly between two ends, in either order (real ends cut).
int64_t whole_between(double a, double b) {
  auto lo = static_cast<int64_t>(std::min(a, b));
  auto hi = static_cast<int64_t>(std::max(a, b));
  return eng::global_rng().randi_range(lo, hi);
}

// Fires a buff's handler by name on an attribute set.
void fire_on(C_RoleAttr& receiver, BuffData& b, eng::EntityId attacker, eng::EntityId victim) {
  buff_handlers().call_role(b.fire_func, b.fire_handler, receiver, b.fire_func_args(), b, 4, attacker, victim);
}

// The buffs of a store of one trigger with an empty target type, copied: their handlers
// may change the store.
std::vector<BuffPtr> untargeted(const C_Buff& store, const char* buff_type) {
  // Static, so the code of the empty type is looked up on the first call only.
  static const TypeCode empty = type_code("");
  return store.bucket(type_code(buff_type), empty);
}

}  // namespace

Enemy::Enemy(std::string name) : FighterBase(std::move(name)) {
  add_to_group("ENEMY");
  set_collision_layer(CollisionLayer::ENEMY_BODY);
  // Bodies slide along the room's walls; other monsters are avoided, not collided with.
  set_collision_mask(CollisionLayer::WALL);
}

Enemy::~Enemy() = default;

void Enemy::set_parts(const Parts& p) {
  parts_ = p;
  if (parts_.behavior_tree) {
    // The logic tick drives the tree; it does not tick on its own.
    parts_.behavior_tree->set_physics_process(false);
    parts_.behavior_tree->set_process(false);
  }
}

eng::BehaviorTree* Enemy::attach_behavior_tree(std::unique_ptr<eng::BehaviorTree> tree) {
  if (!tree) return nullptr;
  // Going through set_parts() again gives the new tree the same switch-off as one supplied at the
  // start. The monster owns the tree as a child; parts_ only points to it.
  Parts p = parts_;
  p.behavior_tree = add_child(std::move(tree));
  set_parts(p);
  return p.behavior_tree;
}

C_Buff* Enemy::c_buff() const { return combat::find<C_Buff>(entity_id); }

void Enemy::set_skeleton_scale(int facing) {
  // Zero counts as 1, so the art cannot be scaled to no width. Callers pass 1 for leftward and -1
  // for rightward, so an unmirrored monster looks left.
  skeleton_scale_ = facing < 0 ? -1 : 1;
  const eng::Vec2 s{static_cast<double>(skeleton_scale_), 1.0};
  if (parts_.look) parts_.look->facing = skeleton_scale_;
  if (use_frames && parts_.action_sprite) {
    parts_.action_sprite->set_scale(s);
  } else if (parts_.skeleton) {
    parts_.skeleton->set_scale(s);
  }
}

// --- the ready sequence

void Enemy::setup(const EnemySpawnArgs& args) {
  _args = args;
  // Reads the tenacity out of _args, so it has to follow the assignment.
  recovery_tenacity();
}

void Enemy::_ready() {
  // The hitbox below carries entity_id, so the entity has to exist first.
  create_entity();
  if (parts_.hitbox) {
    parts_.hitbox->setup({.fighter_entity_id = entity_id,
                          .damage_type = "melee_damage",
                          .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE});
  }
  // Both logics copy the monster's player reference in init(), so `player` has to be set by now.
  if (move_logic) move_logic->init(this);
  if (attack_logic) attack_logic->init(this);
  if (affix) affix->init(*this);
  if (ChallengeService* c = combat::challenge()) {
    // The inset shrinks the room on every side, which keeps roaming targets away from its edges.
    _min_pos = c->room_min_pos() + eng::Vec2{kBoundsInset, kBoundsInset};
    _max_pos = c->room_max_pos() - eng::Vec2{kBoundsInset, kBoundsInset};
  }
  // Called by the world directly rather than through velocity_computed: one call a monster
  // a step, with no connection to look up.
  if (parts_.agent) parts_.agent->set_velocity_receiver(this);
  // Searches may run before the first physics frame places the aim point.
  aim_position = marker_position();
  on_ready();
  if (use_frames && parts_.skeleton) parts_.skeleton->set_update_mode(eng::SkeletonUpdate::Manual);
}

// The order matters: the attributes go into the role, the role into the registry, and the buffs
// onto the created entity. Only then are hp and damage_value derived, so that both include what
// the buffs changed. Without a registry the monster gets no entity and its speeds are not set.
void Enemy::create_entity() {
  eng::EntityRegistry* reg = combat::registry();
  if (!reg) return;
  PlayerAttr attr;
  attr.set(Attr::def, _args.def);
  attr.set(Attr::max_hp, _args.hp);
  attr.set(Attr::hit_rate, _args.hit_rate_or_default());
  attr.set(Attr::melee_damage, _args.attack);
  max_speed = _args.max_speed;
  ramp_ = _args.behavior == "increase";
  // A ramping monster starts at `speed` and climbs to max_speed. Any other draws one whole number
  // between the two and keeps it, so 80 and 120 may give 97.
  const_speed = ramp_ ? _args.speed : static_cast<double>(whole_between(_args.speed, _args.max_speed));

  auto role = std::make_unique<C_RoleAttr>(attr);
  role_type = _args.monster_type.empty() ? "normal" : _args.monster_type;
  role->role_type = role_type;
  entity_id = reg->create(std::move(role), std::make_unique<C_Buff>());
  apply_monster_buffs();
  C_RoleAttr* a = c_role_attr();
  // Raises of the maximum by the buffs above start full.
  if (a) a->attr.set(Attr::hp, a->attr.get(Attr::max_hp));
  reg->bind_node(entity_id, this);
  damage_value = a ? a->attr.get(Attr::melee_damage) : _args.attack;
  if (ramp_) schedule_ramp();
}

void Enemy::apply_monster_buffs() {
  C_Buff* own = c_buff();
  C_RoleAttr* own_attr = c_role_attr();
  if (!own || !own_attr) return;
  const eng::EntityId hero = combat::player_id();
  ChallengeService* c = combat::challenge();
  // The bounties the hero holds and the gate it came through may strengthen monsters.
  if (c && hero != eng::kNoEntity) {
    std::vector<std::string> bounty = c->bounties().get_e_buffs(hero);
    if (!bounty.empty()) own->set_by_cfg(bounty, entity_id);
  }
  if (C_RoundData* rd = combat::player_round_data()) {
    const auto gate = static_cast<int64_t>(rd->get_number("gate_id"));
    Services* s = services_if_any();
    // Gate id 0 counts as no gate. Only rows with buff_type "t" strengthen monsters, and ids that
    // are not strings are passed over.
    const Row* row = (s && gate != 0) ? s->setting().gate_info.row(RowKey(gate)) : nullptr;
    if (row && row->value("buff_type", std::string()) == "t") {
      std::vector<std::string> ids;
      for (const Json& id : row->value("buffs", Json::array())) {
        if (id.is_string()) ids.push_back(id.get<std::string>());
      }
      if (!ids.empty()) own->set_by_cfg(ids, entity_id);
    }
  }
  // The hero's own buffs that act on every new monster (not added to it).
  if (C_Buff* hb = combat::find<C_Buff>(hero)) {
    for (const BuffPtr& b : untargeted(*hb, "enemy")) fire_on(*own_attr, *b, eng::kNoEntity, eng::kNoEntity);
  }
}

void Enemy::on_ready() {
  if (parts_.skeleton) animation_names_ = parts_.skeleton->get_animation_names();
  update_max_speed();
  // The radius is drawn for each monster, so two of the same kind can keep different distances in
  // a crowd.
  if (parts_.agent) parts_.agent->set_radius(static_cast<double>(eng::global_rng().randi_range(30, 50)));
  // Only the "base" logic leans on this timer. The roaming logics set their own targets, which a
  // retarget at the player would overwrite.
  if (move_logic && move_logic->custom_name == "base" && parts_.timer) {
    parts_.timer->timeout.connect(this, [this] { update_target_position(); });
    parts_.timer->start();
  }
}

void Enemy::update_max_speed(std::optional<double> v) {
  if (parts_.agent) parts_.agent->set_max_speed(v.value_or(const_speed));
}

void Enemy::update_target_position(std::optional<eng::Vec2> pos) {
  if (!parts_.agent) return;
  // A given position wins over the player's; with neither, the agent keeps its old target.
  if (pos) {
    parts_.agent->set_target_position(*pos);
  } else if (FighterBase* p = player.get()) {
    parts_.agent->set_target_position(p->global_position());
  }
}

// --- speed ramp

void Enemy::schedule_ramp() {
  Gd* g = gd_if_any();
  if (!g) return;
  ramp_timer_ = g->timer.set_timeout(speed_increase_time * 1000.0, this, [this] {
    // Cleared before increase_speed(), which may book the next step and store its id here; the
    // other way round that id would be lost.
    ramp_timer_ = 0;
    increase_speed();
  });
}

void Enemy::increase_speed() {
  // The last step is cut to fit: 95 plus 10 with a maximum of 100 gives 100, and no further
  // timeout is booked.
  const_speed = std::min(const_speed + speed_increase_value, max_speed);
  update_max_speed();
  if (const_speed < max_speed) schedule_ramp();
}

// --- the logic tick

eng::Vec2 Enemy::get_movement() const {
  // The cases go by rank. "stand" beats even a lock, and a locked monster keeps the direction an
  // attack wrote into _current_movement, which the tick stores back unchanged. The move logic
  // comes next, and a monster without one heads straight for the player.
  if (_args.behavior == "stand") return {};
  if (_move_locked) return _current_movement;
  if (move_logic) return move_logic->get_movement().normalized();
  if (FighterBase* p = player.get()) return global_position().direction_to(p->global_position());
  return {};
}

void Enemy::physics_process(double delta) {
  if (slow_mode) {
    // Slow mode gathers frame time and runs one tick of exactly kTick when the sum passes it,
    // carrying the rest. If kTick were 50 ms, frames of 20 ms would add up to 20, 40 and 60: the
    // third runs the tick and leaves 10.
    e_delta_sum += eng::to_nanos(delta);
    if (e_delta_sum <= kTick) return;
    e_delta_sum -= kTick;
    e_delta = eng::to_seconds(kTick);
  } else {
    e_delta = delta;
  }
  _delta = e_delta;

  // Runs first because it may set a new target, which the path position below should already
  // follow.
  if (move_logic) move_logic->before_movement();
  eng::Vec2 dir;
  if (auto_navigation && !_move_locked && parts_.agent) {
    dir = global_position().direction_to(parts_.agent->get_next_path_position());
  } else {
    dir = get_movement();
  }
  // Kept so that a lock taken later starts from the last direction.
  _current_movement = dir;

  const C_RoleAttr* a = c_role_attr();
  // The speed attribute is a percentage on top of 100: 20 gives a rate of 1.2, and -30 gives 0.7.
  const double rate = ((a ? a->get_attr(Attr::speed) : 0.0) + 100.0) / 100.0;
  // The agent's limit is raised to fit a bonus but not lowered here when the bonus ends;
  // update_max_speed() sets it anew.
  if (rate > 1.0 && parts_.agent && parts_.agent->max_speed() < const_speed * rate) {
    parts_.agent->set_max_speed(const_speed * rate);
  }
  eng::Vec2 v = dir * (const_speed * rate);
  // A finished path stops a walking monster. A locked one keeps its velocity, since a dash follows
  // no path.
  if (!_move_locked && parts_.agent && parts_.agent->is_navigation_finished()) v = {};
  set_velocity(v);
  // This is only the wish; the body moves when the agent answers.
  if (parts_.agent) parts_.agent->set_velocity(v);

  set_state_for(v);
  if (!v.is_zero_approx() && !_look_locked) set_skeleton_scale(v.x < 0 ? 1 : -1);

  // The body hitbox goes off for one frame each second, so a hero who stays in contact
  // meets it again.
  if (parts_.hitbox) {
    // Switching on what is on changes nothing; asking again would queue a deferred call.
    if (parts_.hitbox->disabled()) parts_.hitbox->set_disabled(false);
    delta_sum += eng::to_nanos(_delta);
    if (delta_sum > kResetHitbox) {
      parts_.hitbox->set_disabled(true);
      // The excess is carried over, so long ticks do not stretch the interval.
      delta_sum -= kResetHitbox;
    }
  }
  check_base_buff_show();
  if (attack_logic) attack_logic->physics_process(_delta);
  if (parts_.behavior_tree) parts_.behavior_tree->tick();
  // Animations restart on a change only. During a state lock last_state stays as it was, so a
  // state that still differs when the lock ends is shown on the next tick.
  if (state_ != last_state && !_state_locked) {
    last_state = state_;
    state_change();
  }
}

void Enemy::set_state_for(eng::Vec2 velocity) { state_ = velocity.is_zero_approx() ? State::Idle : State::Walk; }

void Enemy::_on_navigation_agent_2d_velocity_computed(eng::Vec2 safe_velocity) {
  // set_active(false) turns physics processing off, and this test then keeps the agent's answer
  // from moving the monster.
  if (can_not_move || !is_physics_processing()) return;
  // A locked monster keeps the velocity its tick set, so avoidance cannot bend a dash.
  if (!_move_locked && !do_not_modify_velocity) set_velocity(safe_velocity);
  handle_move();
}

void Enemy::handle_move() {
  if (is_destroyed) return;
  // Noted before the move, because acceleration is an impulse for one step: it is added to the
  // velocity here and cleared at the end.
  const bool impulse = !acceleration.is_zero_approx();
  eng::Vec2 v = velocity() + acceleration;
  const eng::NavigationWorld* w = parts_.agent ? parts_.agent->navigation_world() : nullptr;
  // Without a navigation world a step of 1/60 s is assumed.
  const double step = w ? w->step_delta() : 1.0 / 60.0;
  if (slow_mode && !ignore_agent_target && !impulse && parts_.agent) {
    // The slow tick would overshoot the target: land on it instead.
    const eng::Vec2 to_target = parts_.agent->target_position() - global_position();
    // Dividing the remaining way by the step gives the velocity that covers just that way. With 3
    // px left and a step of 0.02 s, 400 px/s would cover 8 px, so it becomes 150 px/s.
    if ((v * step).length() > to_target.length()) v = to_target / step;
  }
  set_velocity(v);
  const bool collided = move_and_slide(step);
  if (collided) {
    if (const auto hit = get_last_slide_collision()) last_collider = eng::NodeRef<eng::Node>(hit->get_collider());
  }
  // Only a monster thrown into something fires its collision buffs; touching a wall while walking
  // does not.
  if (collided && impulse) check_fire_buff(true);  // asked only when it can fire: most moves hit nothing
  acceleration = {};
}

void Enemy::state_change() {
  // Also called directly after a charge or a stagger, to put the walking or idle pose back
  // although the state itself did not change.
  if (state_ == State::Idle) {
    look_target();
    if (use_frames && parts_.action_player) {
      parts_.action_player->play("idle");
    } else {
      set_animation("idle", true, 0);
    }
  } else if (state_ == State::Walk) {
    if (use_frames && parts_.action_player) {
      look_target();
      parts_.action_player->play("run");
    } else {
      set_animation("run", true, 0);
    }
  }
  state_changed.emit(state_);
}

void Enemy::look_target(std::optional<eng::Vec2> dir) {
  eng::Vec2 d;
  if (dir) {
    d = *dir;
  } else if (FighterBase* p = player.get()) {
    d = p->global_position() - global_position();
  } else {
    return;
  }
  set_skeleton_scale(d.x < 0 ? 1 : -1);
}

void Enemy::set_active(bool active) {
  if (parts_.hurtbox) parts_.hurtbox->set_disabled(!active);
  if (parts_.body_shape) {
    eng::NodeRef<eng::CollisionShape2D> shape(parts_.body_shape);
    // The shape is switched later, outside the current physics work, and held by reference because
    // the monster may be gone by then.
    call_deferred([shape, active] {
      if (auto* sh = shape.get()) sh->set_disabled(!active);
    });
  }
  // A late call cannot set a destroyed monster ticking again.
  if (!is_destroyed) set_physics_process(active);
}

eng::TrackEntryRef Enemy::set_animation(const std::string& animation_name, bool loop, int track_id) {
  // Null means that no such animation started, so callers test the result before they read its
  // length.
  if (!parts_.skeleton || !parts_.skeleton->has_animation(animation_name)) return nullptr;
  return parts_.skeleton->set_animation(track_id, animation_name, loop);
}

void Enemy::set_empty_animation(int track_id) {
  if (is_destroyed || !parts_.skeleton) return;
  parts_.skeleton->set_empty_animation(track_id, 0.0);
}

double Enemy::animation_length(const std::string& name) const {
  if (!parts_.skeleton || !parts_.skeleton->skeleton_data()) return 0.0;
  const eng::SkeletonAnimationData* a = parts_.skeleton->skeleton_data()->find_animation(name);
  return a ? a->duration_seconds() : 0.0;
}

eng::Task<> Enemy::appear_then_run(bool by_length) {
  if (eng::TrackEntryRef e = set_animation("appear", false, 0)) {
    // Waits either for the animation's end time or for the skeleton's completion signal. A monster
    // without "appear" runs at once.
    if (by_length) {
      co_await wait_seconds(e->animation_end());
    } else {
      co_await eng::wait_for(parts_.skeleton->animation_completed);
    }
  }
  set_animation("run", true, 0);
}

eng::SignalAwaiter<> Enemy::wait_seconds(double seconds) { return eng::tree_sleep(*tree(), seconds, false); }

std::optional<eng::Vec2> Enemy::player_aim() const {
  FighterBase* p = player.get();
  if (!p) return std::nullopt;
  return p->aim_position;
}

// --- damage, stagger, knockback, death

void Enemy::set_knockback(eng::Vec2 dir, double intensity) {
  if (_knockback_locked || !is_physics_processing()) return;
  // const_speed is part of the push, so faster monsters are thrown harder. Intensity 50 at speed
  // 100 gives 1500 along a unit direction, ten times what set_acc() gives.
  acceleration = dir.is_zero_approx() ? eng::Vec2{} : dir * ((intensity + const_speed) * 10.0);
}

void Enemy::set_acc(eng::Vec2 dir, double intensity) {
  if (_knockback_locked || !is_physics_processing()) return;
  acceleration = dir.is_zero_approx() ? eng::Vec2{} : dir * (intensity + const_speed);
}

void Enemy::take_heal_show() {
  if (parts_.animation_now) parts_.animation_now->play("heal");
}

void Enemy::take_damage(const DamageEvent& damage, bool) {
  if (!combat::battle_on()) return;
  if (EventBus* bus = combat::bus()) bus->on_enemy_took_damage.emit(static_cast<double>(damage.damage_value()));
  // Negative damage is a heal; further down it also raises tenacity_health instead of lowering it.
  if (damage.damage_value() < 0) take_heal_show();
  // The hit points are read here, not lowered: death is judged by what the attribute holds when
  // the event arrives. A monster without attributes counts as dead.
  const C_RoleAttr* a = c_role_attr();
  if (!a || a->hp() <= 0) {
    // A death is processed once: hits that find the monster at 0 (a bomber during its
    // fuse) only show their number.
    if (!death_processed_) {
      death_processed_ = true;
      // The buff checks read the monster's entity, so they come before _destroy().
      check_dead_buff();
      clear_buff_show();
      if (parts_.hurt_animation) parts_.hurt_animation->play("default");
      _destroy();
    }
    took_damage.emit(damage);
    return;
  }
  // A tenacity of 30 under hits of 12 goes to 18, 6 and -6, and the third hit staggers. It goes on
  // falling while can_stun is off, so the first hit after a charge may stagger at once.
  tenacity_health -= static_cast<double>(damage.damage_value());
  if (tenacity_health <= 0 && !stunned && can_stun) {
    // took_damage is left to stagger(), which emits it after its pause.
    start(stagger(damage));
    return;
  }
  took_damage.emit(damage);
}

eng::Task<> Enemy::stagger(DamageEvent damage) {
  // Set before the first wait, so hits during the pause cannot start a second stagger.
  stunned = true;
  if (Gd* g = gd_if_any()) {
    // The stun runs on its own timeout, apart from the hurt pose; its end refills the tenacity.
    stun_timer = g->timer.set_timeout(stun_duration * 1000.0, this, [this] { recovery_tenacity(); });
  }
  if (!use_frames) {
    set_animation("hurt", false, Constant::TRACK::HURT);
    if (parts_.hurt_animation) parts_.hurt_animation->play("default");
    co_await wait_seconds(kStaggerPause);
    set_empty_animation(Constant::TRACK::HURT);
  } else {
    // A monster drawn with frames cannot be hit again until its pose is over.
    if (parts_.hurtbox) parts_.hurtbox->set_disabled(true);
    // With a locked pose or no "hurt" animation nothing is played, so there is no end to wait for
    // and a fixed pause stands in.
    if (_state_locked || !parts_.action_player || !parts_.action_player->has_animation("hurt")) {
      co_await wait_seconds(kStaggerPause);
    } else {
      parts_.action_player->play("hurt");
      co_await eng::wait_for(parts_.action_player->animation_finished);
    }
    // The monster may have died during the wait; destroy() has then switched the hurtbox off, and
    // it has to stay off.
    if (parts_.hurtbox && !is_destroyed) parts_.hurtbox->set_disabled(false);
    // A locked pose (a strike, a hammering) was never interrupted: leave it showing.
    if (!is_destroyed && !_state_locked) state_change();
  }
  took_damage.emit(damage);
}

void Enemy::recovery_tenacity() {
  stunned = false;
  stun_timer = 0;
  tenacity_health = _args.tenacity_or_default();
}

void Enemy::check_fire_buff(bool is_collision) {
  if (!is_collision) return;
  C_Buff* own = c_buff();
  C_RoleAttr* a = c_role_attr();
  if (!own || !a) return;
  const std::vector<BuffPtr>& rows = untargeted(*own, "collision");
  if (rows.empty()) return;
  const int64_t now = eng::clock().ticks_msec();
  if (now < collision_ready_ms) return;
  double wait = 0.0;
  // Copied: a handler may change the store.
  const std::vector<BuffPtr> firing = rows;
  for (const BuffPtr& b : firing) {
    wait = std::max(wait, b->alive_time);
    fire_on(*a, *b, b->attacker, b->be_attacker);
  }
  // The longest alive_time among the fired buffs holds back all of them: 0.5 s and 2 s give a
  // shared pause of 2000 ms.
  collision_ready_ms = now + std::llround(wait * 1000.0);
}

void Enemy::check_dead_buff() {
  C_Buff* own = c_buff();
  C_RoleAttr* a = c_role_attr();
  if (!own || !a) return;
  if (own->has(kPoison)) {
    if (C_RoundData* rd = combat::player_round_data()) rd->round_type_add("poison_k_c", 1);
  }
  const eng::EntityId hero = combat::player_id();
  C_Buff* hb = combat::find<C_Buff>(hero);
  if (!hb) return;
  for (const BuffPtr& b : untargeted(*hb, "enemy_dead")) {
    const std::string check = b->row() ? b->row()->value("buff_check", std::string()) : std::string();
    // A hero's buff fires only when it names a buff that the dying monster carries; one without
    // buff_check is passed over.
    if (check.empty() || !own->has(check)) continue;
    fire_on(*a, *b, hero, entity_id);
  }
}

void Enemy::check_base_buff_show() {
  if (is_destroyed) return;
  const C_Buff* b = c_buff();
  if (!b) return;
  const bool poisoned = b->has(kPoison);
  // One overlay shows at a time, ranked poison, then damage, then slow: a monster both poisoned
  // and slowed shows "color".
  const char* overlay = nullptr;
  if (poisoned) {
    overlay = "color";
  } else if (b->has(kMonsterDamage) || b->has(kMapDamage)) {
    overlay = "buff";
  } else if (b->has(kFollowerSlow)) {
    overlay = "slow";
  }
  if (eng::AnimationPlayer* p = parts_.color_animation) {
    if (!overlay) {
      if (p->is_playing()) p->stop();
      p->set_process(false);
    } else if (p->current_animation() != overlay) {
      // Started on a change only, so a running overlay does not begin anew each tick.
      p->play(overlay);
    }
  }
  if (parts_.buff_coin) parts_.buff_coin->set_visible(b->has(kGoldMark));
  if (parts_.buff_poison) parts_.buff_poison->set_visible(poisoned);
}

void Enemy::clear_buff_show() {
  if (parts_.buff_coin) parts_.buff_coin->set_visible(false);
  if (parts_.color_animation) {
    parts_.color_animation->stop();
    parts_.color_animation->set_process(false);
  }
}

void Enemy::destroy() {
  // Switched off at once, so the corpse takes no hits while its death animation plays.
  if (parts_.hurtbox) parts_.hurtbox->set_disabled(true);
  if (parts_.body_shape) {
    eng::NodeRef<eng::CollisionShape2D> shape(parts_.body_shape);
    call_deferred([shape] {
      if (auto* sh = shape.get()) sh->set_disabled(true);
    });
  }
  // wait_seconds() needs the tree, so a monster outside it is freed without an animation.
  if (!_play_died || !tree()) {
    queue_free();
    return;
  }
  start(die_task());
}

eng::Task<> Enemy::die_task() {
  double wait = 0.0;
  if (use_frames && parts_.action_player && parts_.action_player->has_animation("die")) {
    parts_.action_player->play("die");
    // A length of 0.6667 s becomes 0.67.
    wait = snap_hundredth(parts_.action_player->current_animation_length());
  } else if (parts_.skeleton) {
    // Other tracks, such as a hurt pose, would go on playing over the death.
    parts_.skeleton->clear_tracks();
    if (eng::TrackEntryRef e = set_animation("die", false, 0)) wait = snap_hundredth(e->animation_end());
  }
  // With no "die" animation the wait is 0 and the monster is freed right away.
  if (wait > 0) co_await wait_seconds(wait);
  queue_free();
}

void Enemy::effect_hit_effect(const std::string& damage_type, eng::Vec2 pos, double rot) {
  for (eng::AnimationPlayer* p : {parts_.poison_hit_effect, parts_.range_hit_effect, parts_.melee_hit_effect}) {
    // One effect at a time: a hit that lands while any of the three plays gets neither picture nor
    // sound.
    if (p && p->is_playing()) return;
  }
  eng::AnimationPlayer* player_node = nullptr;
  const char* sound = nullptr;
  if (damage_type == "poison_damage") {
    player_node = parts_.poison_hit_effect;
    sound = "battle_hurt_poison";
  } else if (damage_type == "ranged_damage") {
    player_node = parts_.range_hit_effect;
    sound = "battle_hurt_bullet";
    if (parts_.look) parts_.look->hit_rotation = rot;
  } else if (damage_type == "melee_damage" || damage_type == "dodge" || damage_type == "max_hp") {
    player_node = parts_.melee_hit_effect;
    sound = "battle_hurt_melee";
  } else {
    // Other damage types show and sound nothing.
    return;
  }
  // A missing effect player drops only the picture; the sound still plays.
  if (player_node) player_node->play("base");
  if (Services* s = services_if_any()) s->music_res().battle_sound_play(sound, pos);
}

}  // namespace kel
