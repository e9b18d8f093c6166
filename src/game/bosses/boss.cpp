/*
 * Runs the life that bosses share, from entry to death. on_ready() hooks the death signal and
 * starts an entry coroutine, which keeps the behaviour tree off until the appearance has played;
 * from then on the tree's leaves steer the boss through the movement, aim and impact helpers. Each
 * frame feeds the HUD bar and the locked aim, and each hit may trip the one-time hit-point lock.
 * Death stops the tree, takes the summons along and, for a final boss, ends the stage last.
 */
#include "game/bosses/boss.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/ui/control.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/behaviors/moving_logic.h"

namespace kel {

eng::Node* add_to_effect_layer(std::unique_ptr<eng::Node> node, bool deferred) {
  eng::Node2D* layer = combat::effect_layer();
  if (!layer || !node) return nullptr;
  eng::Node* raw = node.get();
  if (!deferred) {
    layer->add_child(std::move(node));
    return raw;
  }
  // A lambda that captured the unique_ptr itself could not be copied; the shared holder keeps it
  // copyable and owns the node until the deferred call hands it to the layer.
  auto shared = std::make_shared<std::unique_ptr<eng::Node>>(std::move(node));
  layer->call_deferred([layer, shared] { layer->add_child(std::move(*shared)); });
  return raw;
}

double view_width() {
  Gd* g = gd_if_any();
  return g ? g->viewport.x : Gd::kDesignWidth;
}

// The bounds are cut to whole numbers before the draw: 10.7 to 20.9 gives 10 to 20. Without a
// challenge service both bounds are zero, and so is the point.
eng::Vec2 random_play_point() {
  ChallengeService* c = combat::challenge();
  const eng::Vec2 lo = c ? c->min_pos() : eng::Vec2{};
  const eng::Vec2 hi = c ? c->max_pos() : eng::Vec2{};
  eng::Rng& r = eng::global_rng();
  return {static_cast<double>(r.randi_range(static_cast<int64_t>(lo.x), static_cast<int64_t>(hi.x))),
          static_cast<double>(r.randi_range(static_cast<int64_t>(lo.y), static_cast<int64_t>(hi.y)))};
}

const eng::BlackboardKey Boss::kOriginSpeed{"origin_const_speed"};
const eng::BlackboardKey Boss::kConstSpeed{"const_speed"};
const eng::BlackboardKey Boss::kRage{"rage"};

Boss::Boss(std::string name, Tier tier) : EnemyBase(std::move(name)), tier_(tier) {
  // A boss walks where its tasks send it, on its own tick; it is not slowed near its target.
  tree_ = make_child<eng::BehaviorTree>("BehaviorTree");
  // Off until the entry has ended, or the leaves would start attacks while the boss is still
  // appearing.
  tree_->set_enabled(false);
  lock_hurtbox = tier == Tier::final;
}

Boss::~Boss() = default;

eng::Blackboard& Boss::blackboard() const { return tree_->blackboard(); }

double Boss::hp() const {
  const C_RoleAttr* a = c_role_attr();
  return a ? a->hp() : 0.0;
}

double Boss::max_hp() const {
  const C_RoleAttr* a = c_role_attr();
  return a ? a->attr.get(Attr::max_hp) : 0.0;
}

double Boss::hp_ratio() const {
  const double m = max_hp();
  return m > 0 ? hp() / m : 0.0;
}

eng::ProgressBar* Boss::boss_hp_bar() const { return boss_bar_.get(); }

double Boss::now_ms() { return static_cast<double>(eng::clock().ticks_msec()); }

int64_t Boss::after_ms(double ms, std::function<void()> fn) {
  Gd* g = gd_if_any();
  return g ? g->timer.set_timeout(ms, this, std::move(fn)) : 0;
}

// Zero means that no timer is pending. The id is cleared through the reference, so cancelling
// twice does nothing the second time.
void Boss::cancel(int64_t& id) {
  if (id == 0) return;
  if (Gd* g = gd_if_any()) g->timer.clear_timeout(id);
  id = 0;
}

// --- ready and entry

void Boss::on_ready() {
  ready_base();
  // The death hook is on from the start: a boss killed during its entry ends its stage.
  died.connect(this, [this](eng::Node* n) { on_death(n); });
  set_process(true);
  start(entry());
}

void Boss::write_entry_speeds() {
  blackboard().set(kOriginSpeed, const_speed);
  blackboard().set(kConstSpeed, const_speed);
}

eng::Task<> Boss::entry() {
  set_active(false);
  entering_ = true;
  write_entry_speeds();
  co_await appear_then_run();
  // The flags change before the boss is set active and after_entry() runs, so a hook that asks
  // entered() already gets true.
  entering_ = false;
  entered_ = true;
  set_active(true);
  after_entry();
}

void Boss::open_boss_bar() {
  Services* s = services_if_any();
  if (!s) return;
  if (std::optional<EffectService::BossHp> r = s->effect().show_boss_hp(_args.name, max_hp())) {
    boss_info_ = eng::NodeRef<eng::CanvasItem>(r->info_node);
    boss_bar_ = eng::NodeRef<eng::ProgressBar>(r->progress_bar);
  }
}

void Boss::show_boss_bar() {
  if (eng::CanvasItem* i = boss_info_.get()) i->show();
}

eng::Task<> Boss::final_entry(eng::Vec2 place, int focus, double zoom_at) {
  set_visible(false);
  set_physics_process(false);
  open_boss_bar();
  stand();
  set_position(place);
  set_focus_priority(focus);
  write_entry_speeds();
  if (body_shape()) body_shape()->set_disabled(true);
  entering_ = true;
  before_appear();
  co_await wait_seconds(1.0);
  set_visible(true);
  const double appear = animation_length("appear");
  set_animation("appear", false, 0);
  // A negative `zoom_at` means half of the animation: an "appear" of 2 s zooms after 1 s. A larger
  // value is capped at the length, so the remaining wait below never turns negative.
  const double zoom = zoom_at >= 0 ? std::min(zoom_at, appear) : appear / 2.0;
  co_await wait_seconds(zoom);
  set_focus_priority(0);
  set_zoom_priority(focus);
  if (Services* s = services_if_any()) s->effect().show_boss_entry(_args.name, true);
  co_await wait_seconds(appear - zoom);
  set_zoom_priority(0);
  // stand() locked the movement at zero for the entry; without this the lock would still be on
  // when the tree takes over.
  _move_locked = false;
  if (body_shape()) body_shape()->set_disabled(false);
  set_animation("run", true, 0);
  entering_ = false;
  entered_ = true;
  set_tree_enabled(true);
  set_physics_process(true);
  if (Services* s = services_if_any()) s->effect().show_boss_entry(_args.name, false);
  after_entry();
  show_boss_bar();
}

// --- per frame

void Boss::_process(double) {
  if (is_destroyed) return;
  if (eng::ProgressBar* bar = boss_bar_.get()) {
    const double v = max_hp() > 0 ? 100.0 * hp() / max_hp() : 0.0;
    // With 1233 of 8000 points left, v is 15.4125: the bar shows 15.41, or 15 when floored.
    bar->value = bar_floored ? std::floor(v) : std::round(v * 100.0) / 100.0;
  }
  // The aim follows the player only while the lock is on. Once it is off, `lock_target_dir` keeps
  // its last value, so an attack can still use the direction it had.
  if (can_lock_target) {
    lock_target_dir = global_position().direction_to(player_aim_point());
    if (eng::Node2D* i = boss_parts_.indicator) i->set_rotation(lock_target_dir.angle());
  }
}

// --- damage and rage

void Boss::take_damage(const DamageEvent& damage, bool hurt_reset) {
  // The base applies the hit first; the checks below read the hit points and the destroyed flag as
  // the hit left them.
  Enemy::take_damage(damage, hurt_reset);
  if (tier_ == Tier::mid && !is_destroyed) {
    if (eng::Node* bar = get_node("%HpProgressBar")) {
      if (auto* ci = dynamic_cast<eng::CanvasItem*>(bar)) ci->show();
      // Each hit restarts the wait: hits at 0 s and 1 s hide the bar at 2.5 s.
      cancel(hide_hpbar_timer_ref);
      hide_hpbar_timer_ref = after_ms(kHeadBarMs, [this] {
        // The timer has fired, so its id is forgotten; a later cancel() then has nothing to clear.
        hide_hpbar_timer_ref = 0;
        if (auto* ci = dynamic_cast<eng::CanvasItem*>(get_node("%HpProgressBar"))) ci->hide();
      });
    }
  }
  // The lock comes after the death handling: a hit that kills is not undone.
  if (!has_lock || is_destroyed || hp() <= 0) return;
  if (hp_ratio() <= rage_threshold) enter_rage_mode();
}

void Boss::enter_rage_mode() {
  if (raged) return;
  if (lock_hurtbox && hurtbox()) hurtbox()->set_disabled(true);
  // Damage beyond the threshold is given back: with a maximum of 1001 and a threshold of 0.5, a
  // hit that leaves 300 points is set to 500, the floor of 500.5.
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::hp, std::floor(max_hp() * rage_threshold));
  // Set before the hook, which therefore sees the boss as raged. It also makes later hits below
  // the threshold return at the top.
  raged = true;
  on_rage_lock();
}

void Boss::add_damage(double value) {
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::damage_rate, a->attr.get(Attr::damage_rate) + value);
}

// --- movement and aim

void Boss::move_now(eng::Vec2 dir) {
  _move_locked = true;
  _current_movement = dir;
  const C_RoleAttr* a = c_role_attr();
  // The speed attribute is a bonus in percent: 20 gives a rate of 1.2, so a `const_speed` of 200
  // moves at 240. Without an attribute record the rate is 1.
  const double rate = ((a ? a->get_attr(Attr::speed) : 0.0) + 100.0) / 100.0;
  set_velocity(dir * const_speed * rate);
}

void Boss::stand() {
  _move_locked = true;
  _current_movement = {};
  set_velocity({});
}

void Boss::lock_target(bool state) {
  can_lock_target = state;
  if (eng::Node2D* i = boss_parts_.indicator) i->set_visible(state);
  if (state) {
    look_target();
    // Aimed at once, since a leaf may read the direction before the next frame refreshes it.
    lock_target_dir = global_position().direction_to(player_aim_point());
    if (eng::AnimationPlayer* a = boss_parts_.indicator_animation) a->play("warning");
  }
}

void Boss::arm_impact_hitbox() {
  if (!boss_parts_.impact_hitbox) return;
  boss_parts_.impact_hitbox->setup({.fighter_entity_id = entity_id,
                                    .damage_type = "melee_damage",
                                    .damage_event_type = DamageEventType::ENEMY_SKILL_DAMAGE,
                                    .damage_const_rate = impact_damage_ratio,
                                    .damage_value = damage_value});
}

// The ordinary hitbox goes off while the impact one is on, so that one contact does not count
// through both. Pair it with stop_impact(), which swaps them back.
void Boss::start_impact() {
  if (hitbox()) hitbox()->set_disabled(true);
  if (boss_parts_.impact_hitbox) boss_parts_.impact_hitbox->set_disabled(false);
}

void Boss::stop_impact() {
  if (boss_parts_.impact_hitbox) boss_parts_.impact_hitbox->set_disabled(true);
  if (hitbox()) hitbox()->set_disabled(false);
}

void Boss::set_tree_enabled(bool on) { tree_->set_enabled(on); }

void Boss::set_focus_priority(int p) {
  if (boss_parts_.focus_camera) boss_parts_.focus_camera->set_priority(p);
}

void Boss::set_zoom_priority(int p) {
  if (boss_parts_.zoom_camera) boss_parts_.zoom_camera->set_priority(p);
}

eng::Vec2 Boss::room_center() const {
  ChallengeService* c = combat::challenge();
  return c && c->current_room.get() ? c->get_center() : global_position();
}

eng::Vec2 Boss::player_aim_point() const {
  std::optional<eng::Vec2> p = player_aim();
  return p ? *p : global_position();
}

eng::Vec2 Boss::player_point() const {
  FighterBase* p = player.get();
  return p ? p->global_position() : global_position();
}

// --- difficulty overrides

double Boss::get_override_value(std::string_view field, double fallback) {
  if (!override_cached_) {
    // Marked before the lookup, so that a missing row is remembered too: later calls go straight
    // to the fallback and the log line appears once.
    override_cached_ = true;
    Services* s = services_if_any();
    int diff = 1;
    if (s) {
      const nlohmann::ordered_json& st = s->challenge().initial_status();
      if (auto it = st.find("diff"); it != st.end() && it->is_number()) diff = it->get<int>();
    }
    // Monster 3007 at difficulty 2 looks for the row "3007-2". A run status without a numeric
    // "diff" counts as difficulty 1.
    const std::string key = std::to_string(_args.id) + "-" + std::to_string(diff);
    const BossDiffCfg* row = s ? s->setting().boss_diffs.find(RowKey(key)) : nullptr;
    if (row) {
      override_fields_ = row->fields;
    } else {
      eng::log_info(eng::cat("boss ", _args.id, ": no boss_diff row ", key, "; its own settings hold"));
    }
  }
  for (const auto& [name, value] : override_fields_) {
    if (name == field) return value;
  }
  return fallback;
}

// --- summons and death

void Boss::own_summon(eng::Node* summon) {
  // Held by reference only: a summon that is gone before the boss dies is passed over in
  // on_death().
  if (summon) summons_.emplace_back(summon);
}

void Boss::_destroy() {
  if (is_destroyed) return;
  // Stopped ahead of the base teardown, so that no leaf acts on a boss that is being taken apart.
  set_tree_enabled(false);
  EnemyBase::_destroy();
}

void Boss::on_death(eng::Node*) {
  set_tree_enabled(false);
  // A bar hide still pending from the last hit is dropped with the boss.
  cancel(hide_hpbar_timer_ref);
  lock_target(false);
  if (boss_parts_.affix_bg) boss_parts_.affix_bg->set_visible(false);
  // What the boss summoned goes with it (machines left fighting would hold the room).
  for (eng::NodeRef<eng::Node>& r : summons_) {
    if (auto* d = dynamic_cast<Destroyable*>(r.get())) d->_destroy();
  }
  summons_.clear();
  on_died();
  // Comes last: the summons are gone and on_died() has run before listeners hear that the stage is
  // over. A mid boss emits nothing here.
  if (tier_ == Tier::final) {
    if (EventBus* bus = combat::bus()) bus->final_boss_game_over.emit();
  }
}

}  // namespace kel
