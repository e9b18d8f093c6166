/*
 * The Boss3301 constructor builds the behaviour tree, entry() places the boss and switches that
 * tree on, and the tasks then run the fight through the boss's methods. They share two blackboard
 * entries, the machine list and its size: SummonMachinery fills them and on_machine_died shrinks
 * them as the machines' died signals arrive. The last death raises will_stun and emits
 * machinery_destroyed, which restarts the tree so that CheckMachinery can let the stun begin. A
 * timed task starts its timers or coroutine on the first tick and answers RUNNING until finished
 * is set.
 */
#include "game/bosses/boss_3301.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_player.h"
#include "engine/bt/behavior_tree.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/bosses/boss_scene.h"
#include "game/bosses/boss_shots.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/behaviors/common/leaves.h"
#include "game/enemies/enemy_spawn_args.h"
#include "game/tables/rows.h"

namespace kel {

namespace {

using S = eng::BtStatus;
namespace TRACK = Constant::TRACK;
Boss3301* boss_of(eng::Node* actor) { return static_cast<Boss3301*>(actor); }
const eng::BlackboardKey kCount{"machines_count"};
const eng::BlackboardKey kMachines{"machines"};
using MachineList = std::vector<eng::NodeRef<Enemy>>;

// A floor plate under a machine place.
class MachineFloor : public eng::Node2D {
 public:
  MachineFloor() : eng::Node2D("MachineFloor") { set_z_index(-2); }
  void _draw(eng::Canvas& c) override {
    c.draw_rect({{-90, -60}, {180, 120}}, eng::Color{0.35f, 0.35f, 0.3f, 0.9f});
    c.draw_rect_outline({{-90, -60}, {180, 120}}, eng::Color{0.9f, 0.75f, 0.1f, 1}, 5);
  }
};

// Makes the list on first use, so a death or a summon may come first. The second lookup returns
// the list held by the blackboard, which callers edit in place, not the temporary passed to set().
MachineList& machines_on(eng::Blackboard& bb) {
  if (auto* l = bb.get_ptr<MachineList>(kMachines)) return *l;
  bb.set(kMachines, MachineList{});
  return *bb.get_ptr<MachineList>(kMachines);
}

}  // namespace

const std::array<MachineKind, 4>& Boss3301::machine_objects() {
  static const std::array<MachineKind, 4> kinds = {{
      {0, 33011, "entities/enemy/3301/machinery/crane_hook"},
      {1, 33012, "entities/enemy/3301/machinery/pile_driver"},
      {2, 33013, "entities/enemy/3301/machinery/excavator_bucket"},
      {3, 33014, "entities/enemy/3301/machinery/wrecking_ball"},
  }};
  return kinds;
}

Boss3301::Boss3301() : Boss("Boss3301", Tier::final) {
  const eng::Vec2 places[4] = {{-520, -420}, {-520, 380}, {520, 380}, {520, -420}};
  for (int i = 0; i < 4; ++i) {
    place_poss[i] = make_child<eng::Node2D>("PlacePos" + std::to_string(i + 1));
    place_poss[i]->set_position(places[i]);
  }
  weapon_mark = make_child<eng::Node2D>("WeaponMark");
  weapon_mark->set_position({0, -110});
  // Child order is priority, since a selector moves on only when a child fails. Fire is therefore
  // reached only while SummonMachinery refuses because machines are still counted.
  auto* root = behavior_tree_node()->make_root<eng::SelectorComposite>("Root");
  restart_node = root;
  auto* rage = root->make_child<eng::SequenceComposite>("Rage");
  rage->make_child<CheckRage>();
  rage->make_child<RageAction3301>();
  auto* stun = root->make_child<eng::SequenceComposite>("Stun");
  stun->make_child<CheckMachinery>();
  stun->make_child<StunAction3301>();
  root->make_child<SummonMachinery>();
  auto* fire = root->make_child<eng::SequenceComposite>("Fire");
  fire->make_child<FireBullet3301>();
  fire->make_child<Cooldown>(2);
}

std::unique_ptr<Enemy> Boss3301::build() {
  BossSceneDef def{.id = kId,
                     .style = {.fill = eng::Color::hex(0xffc300), .outline = eng::Color::hex(0x1a1a1a),
                               .outline_shape = EnemyStyle::Outline::hexagon, .radius = 80},
                     .body = {.body_radius = 60, .hurt_radius = 76}};
  def.anims = base_boss_anims();
  // base_boss_anims() already holds an "appear" of 1.2 s. boss_skeleton() takes the entries in
  // order and replaces by name, so this later 1.6 s one wins, and it has to stay behind the base
  // set.
  def.anims.push_back({"appear", 1.6, {}, "grow"});
  def.anims.push_back({"zhaohuan", 1.4});
  def.anims.push_back({"attack", 1.6});
  def.anims.push_back({"angre", 1.0});
  def.anims.push_back({"baoluzhong", 0.6, {}, "flash"});
  return build_boss<Boss3301>(def);
}

// With the mark at its built place {0, -110}, an unscaled boss fires from {0, -55} relative to
// itself. Without a mark the 55 is added to the boss's own position.
eng::Vec2 Boss3301::fire_position() const {
  return (weapon_mark ? weapon_mark->global_position() : global_position()) + eng::Vec2{0, 55};
}

// --- entry

eng::Task<> Boss3301::entry() {
  set_visible(false);
  set_physics_process(false);  // it never moves nor turns
  set_active(false);
  can_not_move = true;
  open_boss_bar();
  _current_movement = {};
  // The position must be final before create_floor(), which turns the plate places into world
  // positions once and does not follow the boss afterwards.
  set_position(room_center() + offset);
  set_focus_priority(Constant::CAMERA::FOCUS);
  create_floor();
  write_entry_speeds();
  entering_ = true;
  co_await wait_seconds(1.0);
  set_visible(true);
  // The close-up starts halfway through the animation. With the 1.6 s "appear", the boss shows at
  // 1.0 s, the zoom comes at 1.8 s and the tree is enabled at 2.6 s.
  const double appear = animation_length("appear");
  set_animation("appear", false, 0);
  co_await wait_seconds(appear / 2.0);
  zoom_in();
  co_await wait_seconds(appear / 2.0);
  set_zoom_priority(0);
  idle();
  if (Services* s = services_if_any()) s->effect().show_boss_entry(_args.name, false);
  entering_ = false;
  entered_ = true;
  set_tree_enabled(true);
  // Starting again from the root brings the machinery check round at once, instead of after the
  // current fan and its cooldown.
  machinery_destroyed.connect(this, [this] {
    if (restart_node) restart_node->restart();
  });
  show_boss_bar();
}

// Opens or closes the boss to hits. The body shape changes in a deferred call, which holds a
// NodeRef and so does nothing if the shape is gone by then; the hurtbox changes immediately.
void Boss3301::set_active(bool active) {
  if (hurtbox()) hurtbox()->set_disabled(!active);
  if (body_shape()) {
    eng::NodeRef<eng::CollisionShape2D> shape(body_shape());
    call_deferred([shape, active] {
      if (auto* sh = shape.get()) sh->set_disabled(!active);
    });
  }
}

void Boss3301::on_rage_lock() {
  if (eng::AnimationPlayer* a = effect_animation()) a->play("rage_warning");
}

void Boss3301::toggle_stun(bool on) {
  _stun_state = on;
  if (on) {
    set_animation("baoluzhong", true, TRACK::HEAD);
    attack_label = "stun";
  } else if (skeleton()) {
    skeleton()->set_empty_animation(TRACK::HEAD, 0.0);
    attack_label.clear();
  }
}

// Adds to the armour and keeps the running sum, so that clear_reduce() can take back exactly what
// was added. With armour 100, a value of -55 gives 45 and a sum of -55; clearing computes 45 -
// (-55) = 100.
void Boss3301::add_reduce(double value) {
  reduce_ += value;
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) + value);
}

void Boss3301::clear_reduce() {
  if (C_RoleAttr* a = c_role_attr()) a->attr.set(Attr::def, a->attr.get(Attr::def) - reduce_);
  reduce_ = 0.0;
}

void Boss3301::zoom_in() {
  set_focus_priority(0);
  set_zoom_priority(Constant::CAMERA::FOCUS);
  if (Services* s = services_if_any()) s->effect().show_boss_entry(_args.name, true);
}

void Boss3301::active_zoom_camera(bool on) { set_zoom_priority(on ? Constant::CAMERA::FOCUS : 0); }

// Fits the room's width into the view and uses that one ratio for both axes: a viewport 1536 wide
// over the fallback map width of 3072 gives 0.5. This overwrites the 1.4 set by assemble_boss(),
// which the entry's close-up relies on, so it must not be called before the entry is over.
void Boss3301::set_full_zoom() {
  Gd* g = gd_if_any();
  ChallengeService* c = combat::challenge();
  const double w = (g ? g->viewport.x : Gd::kDesignWidth) / (c ? c->MAP_SIZE.x : 3072.0);
  if (eng::VirtualCamera2D* z = boss_parts().zoom_camera) z->set_zoom({w, w});
}

void Boss3301::idle() { set_animation("idle", true, TRACK::BASE); }

void Boss3301::create_floor() {
  eng::Node2D* layer = combat::under_effect_layer();
  for (eng::Node2D* p : place_poss) {
    auto f = std::make_unique<MachineFloor>();
    // The same sum as in summon(), so a machine stands on its plate as long as the boss stays
    // where it was.
    f->set_position(global_position() + p->position());
    if (layer) {
      layer->add_child(std::move(f));
    } else {
      add_to_effect_layer(std::move(f), false);
    }
  }
}

// Also drops references whose machine no longer exists, so the count cannot be held up by one that
// went without a match here.
void Boss3301::on_machine_died(eng::Node* machine) {
  MachineList& list = machines_on(blackboard());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [machine](const eng::NodeRef<Enemy>& r) { return !r.get() || r.get() == machine; }),
             list.end());
  // The count and will_stun must both be up to date before the emit, because the restarted tree
  // reads them in CheckMachinery. In rage the count goes 4, 3, 2, 1, 0 and only the last step
  // emits.
  blackboard().set(kCount, static_cast<int64_t>(list.size()));
  if (list.empty()) {
    will_stun = true;
    machinery_destroyed.emit();
  }
}

// --- summon

eng::BtStatus SummonMachinery::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3301* b = boss_of(actor);
  if (!started) {
    if (bb.get<int64_t>(kCount, 0) > 0) return S::FAILURE;
    started = true;
    b->attack_label = "summon_machinery";
    start(summon(b, &bb));
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->active_zoom_camera(false);
  b->attack_label.clear();
  return S::SUCCESS;
}

eng::Task<> SummonMachinery::summon(Boss3301* b, eng::Blackboard* bb) {
  b->set_full_zoom();
  b->active_zoom_camera(true);
  eng::TrackEntryRef e = b->set_animation("zhaohuan", false, 0);
  // Half of the 1.4 s "zhaohuan" is 0.7 s: the machines are made at that point, and their marks
  // show for the other 0.7 s.
  const double half = (e ? e->animation_end() : 1.0) / 2.0;
  co_await eng::tree_sleep(*tree(), half, false);
  eng::Rng rng;
  rng.randomize();
  const bool rage = bb->get<bool>(Boss::kRage, false);
  std::vector<int> places = rage ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{1, 2};
  std::array<MachineKind, 4> kinds = Boss3301::machine_objects();
  // Shuffles a copy of the kinds; taking them from the front then gives no kind twice. If the
  // draws for i = 3, 2, 1 are 1, 0, 1, the order 0 1 2 3 becomes 0 3 2 1, then 2 3 0 1, and stays
  // so. Outside rage, kind 2 goes to place index 1 and kind 3 to index 2.
  for (int i = 3; i > 0; --i) std::swap(kinds[i], kinds[rng.randi_range(0, i)]);
  Services* s = services_if_any();
  ChallengeService* c = combat::challenge();
  eng::Node* objects = c && c->current_room.get() ? c->current_room.get()->objects() : nullptr;
  MachineList& list = machines_on(*bb);
  list.clear();
  std::vector<eng::Vec2> marks;
  for (size_t i = 0; i < places.size(); ++i) {
    const MachineKind& k = kinds[i];
    const MonsterCfg* row = s ? s->setting().monsters.find(RowKey(k.id)) : nullptr;
    std::unique_ptr<eng::Node> node = eng::scenes().has(k.scene) ? eng::scenes().instantiate(k.scene) : nullptr;
    auto* m = dynamic_cast<Boss*>(node.get());
    // The node still belongs to its unique_ptr here, so a skipped machine is freed by the
    // continue. Ownership moves to the Boss pointer only after both checks have passed.
    if (!row || !m) {
      eng::log_error(eng::cat("boss 3301: machine ", k.id, " has no row or no scene; not summoned"));
      continue;
    }
    node.release();
    std::unique_ptr<Boss> machine(m);
    EnemySpawnArgs a = EnemySpawnArgs::from_row(*row, 1, {}, 0);
    a.id = 0;
    machine->setup(a);
    machine->player = b->player;
    const eng::Vec2 at = b->global_position() + b->place_poss[places[i]]->position();
    machine->set_position(at);
    machine->home_point = at;
    machine->died.connect(b, [b](eng::Node* n) { b->on_machine_died(n); });
    Boss* raw = objects ? objects->add_child(std::move(machine)) : add_effect(std::move(machine), false);
    if (!raw) continue;
    b->own_summon(raw);
    list.emplace_back(raw);
    marks.push_back(at);
  }
  // Counts the machines really added, not the places, so a skipped one cannot keep the stun from
  // coming. The list reference is not used beyond this line, as the coroutine sleeps next and
  // deaths may change the list meanwhile.
  bb->set(kCount, static_cast<int64_t>(list.size()));
  b->telegraph = {.shape = Telegraph::Shape::marks, .points = marks};
  co_await eng::tree_sleep(*tree(), half, false);
  b->telegraph.shape = Telegraph::Shape::none;
  finished = true;
  b->machinery_created.emit();
}

// A count of 0 also holds before the first summon; will_stun tells a destroyed set from one that
// was never made.
eng::BtStatus CheckMachinery::tick(eng::Node* actor, eng::Blackboard& bb) {
  return boss_of(actor)->will_stun && bb.get<int64_t>(kCount, 0) <= 0 ? S::SUCCESS : S::FAILURE;
}

// --- stun

eng::BtStatus StunAction3301::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3301* b = boss_of(actor);
  if (!started) {
    started = true;
    b->add_reduce(reduce_def);
    b->set_active(true);
    b->toggle_stun(true);
    after_ms(stun_time * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  // Lowered only now, so the check in front of this task holds for the whole stun. With the flag
  // down and the count at 0, the tree can get past the stun to a new summon.
  b->will_stun = false;
  b->set_active(false);
  b->toggle_stun(false);
  b->clear_reduce();
  return S::SUCCESS;
}

// --- hook fan

eng::BtStatus FireBullet3301::tick(eng::Node* actor, eng::Blackboard&) {
  Boss3301* b = boss_of(actor);
  // The task has no boss until its first tick, so it connects here, and once only. The started
  // test keeps a signal that comes between fans from ending the next one early.
  if (!hooked_) {
    hooked_ = true;
    destroyed_ = b->machinery_destroyed.connect(this, [this] {
      if (started) finished = true;
    });
  }
  if (!started) {
    started = true;
    b->attack_label = "fire_bullet";
    eng::TrackEntryRef e = b->set_animation("attack", false, TRACK::ATTACK1);
    std::vector<eng::Vec2> fan;
    for (double deg : {15.0, 0.0, -15.0}) {
      fan.push_back(b->fire_position() + b->fire_position().direction_to(b->player_point()).rotated(eng::deg_to_rad(deg)) * 500.0);
    }
    b->telegraph = {.shape = Telegraph::Shape::fan, .points = fan};
    // The aim is taken again at launch, 1.2 s after the telegraph was drawn, so the hooks follow a
    // hero who has moved and may leave the drawn lines. The task ends with the 1.6 s animation,
    // 0.4 s after the launch.
    after_ms(1200.0, [b] {
      const eng::Vec2 from = b->fire_position();
      const eng::Vec2 dir = from.direction_to(b->player_point());
      for (double deg : {15.0, 0.0, -15.0}) {
        launch_shot({.scene = shot_scene::hook,
                     .actor = b,
                     .direction = dir.rotated(eng::deg_to_rad(deg)),
                     .position = from,
                     .range = 9999.0,
                     .kind = DamageEventType::ENEMY_BULLET_DAMAGE});
      }
    });
    after_ms((e ? e->animation_end() : 1.6) * 1000.0, [this] { finished = true; });
    return S::RUNNING;
  }
  if (!finished) return S::RUNNING;
  reset_flags();
  b->telegraph.shape = Telegraph::Shape::none;
  b->attack_label.clear();
  return S::SUCCESS;
}

// --- rage

eng::BtStatus RageAction3301::tick(eng::Node* actor, eng::Blackboard& bb) {
  Boss3301* b = boss_of(actor);
  // This tick does not reset the flags at the end, so a later one with finished still set succeeds
  // at once and does not add the damage again.
  if (finished) return S::SUCCESS;
  if (!started) {
    started = true;
    b->set_focus_priority(25);
    b->add_damage(rage_damage_add);
    b->attack_label = "rage";
    eng::TrackEntryRef e = b->set_animation("angre", false, 0);
    after_ms((e ? e->animation_end() : 1.0) * 1000.0, [b] {
      if (b->hitbox()) b->hitbox()->set_disabled(false);
    });
    eng::Blackboard* board = &bb;
    after_ms(500.0, [this, b, board] {
      finished = true;
      b->set_focus_priority(0);
      // SummonMachinery reads this key when it picks its places, so a summon whose machines are
      // already out keeps its size; the next one uses all four.
      board->set(Boss::kRage, true);
      if (eng::AnimationPlayer* a = b->effect_animation()) a->play("rage");
      b->attack_label.clear();
    });
  }
  return S::RUNNING;
}

}  // namespace kel
