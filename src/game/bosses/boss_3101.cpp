/*
 * Builds the boss's nodes, animation list and behaviour tree, and holds the throw and rage tasks
 * that the tree ticks. Both tasks work alike: the first tick starts timers, an event handler or a
 * coroutine, and later ticks return RUNNING until `finished` is set. The rage task puts its flag
 * on the blackboard, and the throw task reads it there at the moment of a throw. The defence,
 * flame and stun operations change state on the boss that outlasts a tick, so whoever switches one
 * on must also switch it off.
 */
#include "game/bosses/boss_3101.h"

#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/scene_tree.h"
#include "game/bosses/boss_3101_charge.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/bosses/spray_flame.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/enemies/behaviors/common/leaves.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
// The cast is unchecked: these tasks belong in the tree of a Boss3101 or of a class derived from
// it.
Boss3101* boss_of(eng::Node* actor) { return static_cast<Boss3101*>(actor); }

}  // namespace

// The tree is built here and not in the named constructor, so a derived class can call build_tree
// with its own argument and still build it once.
Boss3101::Boss3101() : Boss3101("Boss3101") { build_tree(false); }

Boss3101::Boss3101(std::string name) : Boss(std::move(name), Tier::final) {
  flame_bone = make_child<eng::Node2D>("FlameRotateBone");
  flame_bone->set_position({0, -50});
  // Both jets hang on one bone, 60 to either side, the second turned by pi to face the other way.
  // Rotating the bone therefore sweeps both.
  flames[0] = flame_bone->make_child<SprayFlame>("SprayFlame1");
  flames[0]->set_position({60, 0});
  flames[1] = flame_bone->make_child<SprayFlame>("SprayFlame2");
  flames[1]->set_position({-60, 0});
  flames[1]->set_rotation(eng::kPi);
  left_hand = make_child<eng::Node2D>("LeftHand");
  left_hand->set_position({-70, -80});
  right_hand = make_child<eng::Node2D>("RightHand");
  right_hand->set_position({70, -80});
}

void Boss3101::build_tree(bool second) {
  // A selector tries its children in order, so rage goes before the charge mode and the charge
  // mode before a throw.
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  // With `second` set, the Rage sequence is left with its check alone, and the derived class has
  // to add its own action after it.
  if (!second) rage->make_child<RageAction3101>();
  add_charge_mode(*root, second);
  auto* throws = root->make_child<eng::SequenceComposite>("Throw");
  throws->make_child<ThrowAttack3101>();
  throws->make_child<Cooldown>(1);
}

void Boss3101::fill_def_anims(BossSceneDef& def) {
  def.anims = base_boss_anims();
  def.anims.push_back({"appear", 1.6, {}, "grow"});
  def.anims.push_back({"angry", 0.5, {}, "pulse"});
  def.anims.push_back({"xuanyun", 0.8, {}, "none"});
  // ThrowAttack3101 compares these event names: "right_fire" throws from the right hand, any other
  // name from the left. Renaming one changes the hand.
  def.anims.push_back({"left_attack1", 0.5, {{"fire", 0.25}}});
  def.anims.push_back({"right_attack1", 0.5, {{"right_fire", 0.25}}});
  def.anims.push_back({"zhaohuan", 1.2});
  def.anims.push_back({"xuli", 0.6});
  def.anims.push_back({"chongci", 0.4, {}, "bob"});
  def.anims.push_back({"zhuangqiang", 0.6});
  def.anims.push_back({"routou", 1.0, {}, "none"});
}

std::unique_ptr<Enemy> Boss3101::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0x8b4513), .outline = eng::Color::hex(0xffb347),
                               .outline_shape = EnemyStyle::Outline::square, .radius = 74},
                     .body = {.body_radius = 54, .hurt_radius = 70},
                     .warning_seconds = 1.2,
                     .impact_radius = 76};
  fill_def_anims(def);
  return build_boss<Boss3101>(def);
}

// --- entry

eng::Task<> Boss3101::entry() {
  if (Services* s = services_if_any()) s->music_res().music_play("bgm_boss");
  co_await final_entry(room_center(), Constant::CAMERA::FOCUS);
}

void Boss3101::before_appear() {
  arm_impact_hitbox();
  // The callback runs a second later and looks the boss up again through the reference, so it does
  // nothing if the boss has gone by then.
  eng::NodeRef<Boss> self(this);
  after_ms(1000.0, [self] {
    if (Boss* b = self.get()) {
      if (Services* s = services_if_any()) s->music_res().battle_sound_play("sound_boss_1_show", b->global_position());
    }
  });
}

void Boss3101::after_entry() {
  for (SprayFlame* f : flames) {
    f->setup(this, fire_damage_const_rate);
    f->set_emitting(true);
  }
}

void Boss3101::on_rage_lock() {
  if (eng::AnimationPlayer* a = effect_animation()) a->play("rage_warning");
  if (Services* s = services_if_any()) s->music_res().battle_sound_play("sound_boss_1_angry", global_position());
}

// --- per frame

void Boss3101::_process(double delta) {
  Boss::_process(delta);
  // Scaled by the frame time, the spin is rotat_speed radians a second: at 2.0 a full turn takes
  // about 3.14 s.
  if (flame_rotated && flame_bone) flame_bone->set_rotation(flame_bone->rotation() + rotat_speed * delta);
}

// --- operations

void Boss3101::add_reduce(double value) {
  // One value is remembered, so each call needs its clear_reduce before the next; otherwise the
  // earlier amount would stay on the defence.
  _reduce_val = value;
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) + value);
}

void Boss3101::clear_reduce() {
  // Takes off what add_reduce put on, leaving other changes to the defence intact. Zeroing the
  // memory afterwards makes a second call harmless.
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) - _reduce_val);
  _reduce_val = 0.0;
}

void Boss3101::start_flame_rotate() {
  for (SprayFlame* f : flames) f->disable_particles_collision();
  flame_rotated = true;
}

void Boss3101::stop_flame_rotate() {
  flame_rotated = false;
  // Back to the rest angle, so the next spin starts with the jets level. Bump::end calls this
  // after calm dashes too, where it changes nothing.
  if (flame_bone) flame_bone->set_rotation(0.0);
}

void Boss3101::toggle_stun(bool state) {
  // Boss31012 reads this flag before a bomb volley and skips the volley while it is set.
  _stun_state = state;
  if (state) {
    attack_label = "stun";
    set_animation("xuanyun", false, TRACK::HEAD);
  } else {
    if (skeleton()) skeleton()->set_empty_animation(TRACK::HEAD, 0.0);
  }
}

void Boss3101::take_fixed_damage(double ratio) {
  C_RoleAttr* a = c_role_attr();
  if (!a) return;
  // Rounded down to whole points: 1234 maximum hit points at a ratio of 0.1 lose 123, not 123.4.
  // The attribute stops at zero, but the event below carries the full loss even when fewer points
  // were left.
  const double loss = std::floor(max_hp() * ratio);
  a->attr.set(Attr::hp, std::max(0.0, a->hp() - loss));
  DamageEvent ev;
  ev.is_hit = true;
  ev.set_damage_value(loss);
  ev.damage_type = "pure_damage";
  take_damage(ev);
}

void Boss3101::active_zoom_camera(bool state) { set_zoom_priority(state ? Constant::CAMERA::FOCUS : 0); }

void Boss3101::set_full_zoom() {
  Gd* g = gd_if_any();
  ChallengeService* c = combat::challenge();
  // The ratio of viewport height to room height, used on both axes: a viewport 1536 high over a
  // room of 3072 gives 0.5. Without a challenge service the room counts as 3072 high.
  const double h = (g ? g->viewport.y : Gd::kDesignHeight) / (c ? c->MAP_SIZE.y : 3072.0);
  if (eng::VirtualCamera2D* z = boss_parts().zoom_camera) z->set_zoom({h, h});
}

// --- throw attack

void ThrowAttack3101::throw_from(Boss3101& b, bool right, eng::Blackboard& bb) {
  eng::Node2D* hand = right ? b.right_hand : b.left_hand;
  // A missing hand falls back to the boss's own position. The direction is taken from this point,
  // so the shot heads for the aim point from whichever hand throws.
  const eng::Vec2 from = hand ? hand->global_position() : b.global_position();
  const bool rage = bb.get<bool>(Boss::kRage, false);
  launch_shot({.scene = rage ? shot_scene::cocktail : shot_scene::brick,
               .actor = &b,
               .direction = from.direction_to(b.player_aim_point()),
               .position = from,
               .range = 2.0 * view_width(),
               .kind = DamageEventType::ENEMY_BULLET_DAMAGE,
               .damage_const_rate = rage ? cocktail_damage_const_rate : brick_damage_const_rate});
  b.telegraph = {.shape = Telegraph::Shape::fan, .points = {b.player_aim_point()}};
  Boss3101* raw = &b;
  // A throw books the swing of the other hand, whose animation event leads to the next throw, and
  // so the chain keeps itself going. The interval runs from the throw, not from the end of the
  // swing. The handle is kept so that tick can cancel the pending swing.
  next_throw_ = after_ms(fire_interval * 1000.0, [raw, right] {
    if (right) {
      raw->set_animation("left_attack1", false, TRACK::ATTACK1);
    } else {
      raw->set_animation("right_attack1", false, TRACK::ATTACK2);
    }
  });
}

eng::BtStatus ThrowAttack3101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  if (!started) {
    started = true;
    // The current value is passed as the fallback, so a missing override leaves the setting as it
    // is.
    fire_interval = b->get_override_value("fire_interval", fire_interval);
    attack_duration = b->get_override_value("attack_duration", attack_duration);
    b->attack_label = "throw_attack";
    b->set_animation("left_attack1", false, TRACK::ATTACK1);
    eng::Blackboard* board = &bb;
    if (eng::SkeletonSprite* s = b->skeleton()) {
      events_ = s->animation_event.connect(this, [this, b, board](eng::TrackEntryRef, std::string name) {
        throw_from(*b, name == "right_fire", *board);
      });
    }
    after_ms(attack_duration * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  // Clears the flags so the task can run again. The pending swing and the event connection must go
  // as well, or a throw could still follow after the attack has ended.
  reset_flags();
  b->set_empty_animation(TRACK::ATTACK1);
  b->set_empty_animation(TRACK::ATTACK2);
  cancel(next_throw_);
  events_.disconnect();
  b->telegraph.shape = Telegraph::Shape::none;
  return S::SUCCESS;
}

// --- rage

eng::BtStatus RageAction3101::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3101* b = boss_of(actor);
  // The flags are not reset here, so once the rage has played a further tick succeeds at once and
  // adds no damage or speed again.
  if (finished) return S::SUCCESS;
  if (!started) {
    started = true;
    b->stand();
    b->add_damage(rage_damage_add);
    b->attack_label = "rage";
    eng::Blackboard* board = &bb;
    after_ms(10.0, [this, b, board] { start(play(b, board)); });
  }
  return S::RUNNING;
}

eng::Task<> RageAction3101::play(Boss3101* b, eng::Blackboard* bb) {
  eng::TrackEntryRef e = b->set_animation("angry", true, TRACK::BASE);
  on_angry(*b);
  const double len = e ? e->animation_end() : 0.5;
  // "angry" loops for three lengths: 1.5 s for an animation of 0.5 s, which is also the length
  // assumed when no track entry comes back.
  co_await eng::tree_sleep(*tree(), 3.0 * len, false);
  // The hook runs while the hurtbox is still off, so a derived class can change the room before
  // the boss can be hit again.
  before_hurtbox(*b);
  if (b->hurtbox()) b->hurtbox()->set_disabled(false);
  b->set_empty_animation(TRACK::BASE);
  b->_move_locked = false;
  // Worked out from the stored entry speed and not from the current one, so a temporary speed
  // change is not multiplied in: 300 becomes 360 at a ratio of 1.2.
  const double speed = bb->get<double>(Boss::kOriginSpeed, b->const_speed) * rage_speed_ratio;
  // The speed is kept in several places, two fields, the maximum and the board, and they have to
  // be written together to agree.
  b->_const_speed = speed;
  b->const_speed = speed;
  b->update_max_speed(speed);
  bb->set(Boss::kConstSpeed, speed);
  bb->set(Boss::kRage, true);
  if (eng::AnimationPlayer* a = b->effect_animation()) a->play("rage");
  at_end(*b);
  b->attack_label.clear();
  // Set last, because the next tick reports success on it and the tree may then move on.
  finished = true;
}

}  // namespace kel
