/*
 * Builds the boss with its behaviour tree, fires its bones and runs its rage, spray and heavy bone
 * leaves. A leaf starts its timers on the first tick and answers RUNNING; a timer sets finished,
 * and a later tick passes SUCCESS on to the sequence. Rage leaves a flag on the blackboard, which
 * the splinter burst reads when a heavy bone ends. Defence and damage reduction change through
 * running sums, which the leaves of the shield phase add to and later clear.
 */
#include "game/bosses/boss_3201.h"

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/scene_tree.h"
#include "game/bosses/boss_3201_shield.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
// The cast is unchecked, so these leaves must sit in the tree of a Boss3201.
Boss3201* boss_of(eng::Node* actor) { return static_cast<Boss3201*>(actor); }
// Track 6 keeps the headless pose apart from tracks 1 and 2, which the attacks empty when they
// end.
constexpr int kNoHeadTrack = 6;

}  // namespace

Boss3201::Boss3201() : Boss("Boss3201", Tier::final) {
  bar_floored = true;
  muzzles[0] = make_child<eng::Node2D>("MuzzleL");
  muzzles[0]->set_position({-75, -70});
  muzzles[1] = make_child<eng::Node2D>("MuzzleR");
  muzzles[1]->set_position({75, -70});
  fire_position = make_child<eng::Node2D>("FirePosition");
  fire_position->set_position({0, -60});
  // The order of the branches is their priority: the selector tries rage before the shield phase,
  // and the shield phase before the attacks.
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  rage->make_child<RageAction3201>();
  add_shield_phase(*root);
  auto* attack = root->make_child<eng::SequenceComposite>("Attack");
  attack->make_child<SprayAttack3201>();
  attack->make_child<Cooldown>(2);
  attack->make_child<FireBoneBullet3201>();
  attack->make_child<Cooldown>(2);
}

std::unique_ptr<Enemy> Boss3201::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0xd8d0f0), .outline = eng::Color::hex(0x3a2a6a),
                               .outline_shape = EnemyStyle::Outline::spikes, .radius = 76},
                     .body = {.body_radius = 56, .hurt_radius = 72}};
  def.anims = base_boss_anims();
  def.anims.push_back({"appear", 1.6, {}, "grow"});
  def.anims.push_back({"left_attack1", 0.3, {}, "pulse"});
  def.anims.push_back({"right_attack1", 0.3, {}, "pulse"});
  def.anims.push_back({"attack_03", 2.4});
  def.anims.push_back({"killhead", 1.0, {}, "flash"});
  def.anims.push_back({"nohead", 0.1, {}, "none"});
  def.anims.push_back({"zhaohuan", 1.0});
  def.anims.push_back({"left_attack2", 0.63, {}, "pulse"});
  def.anims.push_back({"right_attack2", 0.63, {}, "pulse"});
  return build_boss<Boss3201>(def);
}

eng::Task<> Boss3201::entry() { co_await final_entry(room_center() - eng::Vec2{0, 500}, 25, 1.0); }

// --- shots

void Boss3201::fire(int index, std::optional<eng::Vec2> pos, std::optional<eng::Vec2> dir, double rate) {
  // An index other than 0 or 1 falls back to the left muzzle, so -1 or 2 fires from there.
  eng::Node2D* m = muzzles[index < 0 || index > 1 ? 0 : index];
  // A given pos wins over the muzzle, and the default direction is measured from the point chosen
  // here, not from the boss.
  const eng::Vec2 from = pos.value_or(m ? m->global_position() : global_position());
  launch_shot({.scene = shot_scene::bone,
               .actor = this,
               .direction = dir.value_or(from.direction_to(player_point())),
               .position = from,
               .range = view_width(),
               .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
               .damage_const_rate = rate});
}

// Splinters start from a bone's end callback through here; deferred puts their launch at the end
// of the frame instead of inside that callback. Without a challenge the range falls back to 3072.
void Boss3201::fire_with_dir(eng::Vec2 dir, eng::Vec2 pos, double rate) {
  ChallengeService* c = combat::challenge();
  launch_shot({.scene = shot_scene::bone,
               .actor = this,
               .direction = dir,
               .position = pos,
               .range = c ? c->MAP_SIZE.x : 3072.0,
               .damage_const_rate = rate,
               .deferred = true});
}

// --- operations

void Boss3201::reduce_def(double value) {
  // The value is added with its sign, so lowering the defence takes a negative one. After
  // reduce_def(-25) the sum is -25, and clearing subtracts -25, which gives the 25 points back.
  def_change_ += value;
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) + value);
}

void Boss3201::clear_reduce_def() {
  // Subtracting the sum, rather than restoring a saved value, leaves changes made to the attribute
  // by others in place. The sum is then zero, so a second call changes nothing.
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) - def_change_);
  def_change_ = 0.0;
}

void Boss3201::add_damage_reduce(double value) {
  // Kept apart from def_change_, because the shield's reduction is cleared before the stun starts
  // to lower the defence.
  reduce_change_ += value;
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::damage_reduce, a->attr.get(Attr::damage_reduce) + value);
}

void Boss3201::clear_damage_reduce() {
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::damage_reduce, a->attr.get(Attr::damage_reduce) - reduce_change_);
  reduce_change_ = 0.0;
}

void Boss3201::toggle_stun(bool on) {
  _stun_state = on;
  // Switching the stun off leaves this label standing; the last leaf of the shield phase clears
  // it.
  if (on) attack_label = "stun";
}

void Boss3201::toggle_shield(bool on) { shielded = on; }

void Boss3201::no_head() {
  headless_ = true;
  set_animation("nohead", false, kNoHeadTrack);
}

// --- rage

eng::BtStatus RageAction3201::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3201* b = boss_of(actor);
  // This tick never resets its flags, so the speed and damage gains are applied once and later
  // visits succeed at once.
  if (finished) return S::SUCCESS;
  if (!started) {
    started = true;
    b->set_focus_priority(25);
    b->stand();
    b->add_damage(rage_damage_add);
    b->attack_label = "rage";
    // The head comes off at the next change of state; until it has, no hit lands.
    state_ = b->state_changed.connect(
        this,
        [this, b](Enemy::State) {
          eng::TrackEntryRef e = b->set_animation("killhead", false, TRACK::HEAD);
          // The wait follows the animation, 1.0 s as declared in build(), or 0.5 s if no track
          // entry came back. The headless pose and the hurtbox then switch in the same step.
          after_ms((e ? e->animation_end() : 0.5) * 1000.0, [b] {
            b->no_head();
            if (b->hurtbox()) b->hurtbox()->set_disabled(false);
          });
        },
        eng::CONNECT_ONE_SHOT);
    eng::Blackboard* board = &bb;
    after_ms(500.0, [this, b, board] {
      b->_move_locked = false;
      b->set_focus_priority(0);
      // The raised speed goes to both the member and the board, so that readers of either agree:
      // 100 becomes 120 at the ratio of 1.2.
      const double speed = board->get<double>(Boss::kConstSpeed, b->const_speed) * rage_speed_ratio;
      b->const_speed = speed;
      board->set(Boss::kConstSpeed, speed);
      // Set before state_change(), so whatever runs on that change already finds the boss raging.
      // Splinters, shield machines and the bone ring read this key.
      board->set(Boss::kRage, true);
      b->raged = true;
      if (eng::AnimationPlayer* a = b->effect_animation()) a->play("rage");
      b->state_change();
      b->attack_label.clear();
      finished = true;
    });
  }
  return S::RUNNING;
}

// --- spray

eng::Vec2 SprayAttack3201::aim(eng::Vec2 m, eng::Vec2 hero, double phase) const {
  const eng::Vec2 d = m.direction_to(hero);
  // With the hero level to the right, the aim point lies 100 px out and swings 50 px up and down,
  // so the shot leans up to about 26.6 degrees to either side.
  const eng::Vec2 a{m.x + d.x * 100.0, m.y + amplitude * std::sin(phase)};
  return m.direction_to(a);
}

void SprayAttack3201::shot(Boss3201& b, int muzzle, double phase) {
  eng::Node2D* m = b.muzzles[muzzle];
  const eng::Vec2 from = m ? m->global_position() : b.global_position();
  b.fire(muzzle, std::nullopt, aim(from, b.player_point(), phase), damage_const_rate);
  Boss3201* raw = &b;
  // Every shot arms the next one, 200 ms later and 0.8 rad further, so a full sweep takes about
  // 7.9 shots or 1.6 s. The newest id replaces the old one, and cancelling it breaks the arm's
  // chain.
  pending_[muzzle] = after_ms(200.0, [this, raw, muzzle, phase] { shot(*raw, muzzle, phase + frequency); });
}

eng::BtStatus SprayAttack3201::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3201* b = boss_of(actor);
  if (!started) {
    started = true;
    // At time scale 3 the 0.3 s swing repeats every 0.1 s, twice per shot.
    if (eng::TrackEntryRef e = b->set_animation("left_attack1", true, 1)) e->set_time_scale(3);
    if (eng::TrackEntryRef e = b->set_animation("right_attack1", true, 2)) e->set_time_scale(3);
    b->attack_label = "spray";
    // The hero's position is taken once here, while the shots aim anew at each firing.
    b->telegraph = {.shape = Telegraph::Shape::fan, .points = {b->player_point()}};
    shot(*b, 0, 0.0);
    shot(*b, 1, 0.0);
    after_ms(spray_time * 1000.0, [this, b] {
      b->set_empty_animation(1);
      b->set_empty_animation(2);
      // Both chains re-arm themselves without end, so they must be cancelled before the leaf
      // finishes.
      cancel(pending_[0]);
      cancel(pending_[1]);
      finished = true;
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->telegraph.shape = Telegraph::Shape::none;
  return S::SUCCESS;
}

// --- heavy bones

eng::Vec2 FireBoneBullet3201::target(eng::Vec2 m, eng::Vec2 p, bool left) {
  // u points from the hero back to the muzzle. With the muzzle at (0, 0) and the hero at (0, 300)
  // it is (0, -1), so the left bone aims at (100, 300) and the right one at (-100, 300): their
  // paths cross.
  const eng::Vec2 u = p.direction_to(m);
  return p + u.rotated(eng::deg_to_rad(left ? 90.0 : -90.0)) * 100.0;
}

void FireBoneBullet3201::burst(Boss3201& b, eng::Vec2 at, double rate) {
  const int n = b.blackboard().get<bool>(Boss::kRage, false) ? 8 : 4;
  // Four splinters take the diagonals (135, 225, 315 and 45 degrees); eight fill in the axes as
  // well.
  for (int k = 1; k <= n; ++k) b.fire_with_dir(eng::Vec2{1, 0}.rotated(eng::deg_to_rad(45.0 + k * 360.0 / n)), at, rate);
}

void FireBoneBullet3201::bone(Boss3201& b, int muzzle) {
  eng::Node2D* m = b.muzzles[muzzle];
  const eng::Vec2 from = m ? m->global_position() : b.global_position();
  const eng::Vec2 t = target(from, b.player_point(), muzzle == 0);
  // The bone may outlive the boss or this leaf, so its callback holds a checked reference and a
  // copy of the rate instead of raw pointers.
  eng::NodeRef<Boss3201> ref(&b);
  const double rate = split_damage_const_rate;
  launch_shot({.scene = shot_scene::bone_02,
               .actor = &b,
               .direction = from.direction_to(t),
               .position = from,
               .range = view_width(),
               .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
               .damage_const_rate = damage_const_rate,
               .target = t,
               .on_end = [ref, rate](eng::Vec2 at) {
                 if (Boss3201* x = ref.get()) burst(*x, at, rate);
               }});
}

eng::BtStatus FireBoneBullet3201::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3201* b = boss_of(actor);
  if (!started) {
    started = true;
    b->stand();
    b->attack_label = "fire_bone_bullet";
    eng::TrackEntryRef e = b->set_animation("attack_03", false, 1);
    after_ms((e ? e->animation_end() : 1.0) * 1000.0, [this, b] {
      b->_move_locked = false;
      b->set_empty_animation(1);
      finished = true;
    });
    // The second bone leaves at 1630 + 500 = 2130 ms, before the 2.4 s of "attack_03" are over. A
    // longer fire_interval or a shorter animation would let the leaf finish first.
    after_ms(1630.0, [this, b] {
      bone(*b, 0);
      after_ms(fire_interval * 1000.0, [this, b] { bone(*b, 1); });
    });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  return S::SUCCESS;
}

}  // namespace kel
