// The support monsters and the hazard operators with the real hazards: the buff hosts they
// lay, the cream sprayer's splats, the walk to a hazard, the cutter caught and thrown by its
// man, the emitter turning only once its man works it, the pipe man's hammering and return
// to the fight, the drone's rider, and operators that die mid-work. In a 4000 x 4000 room
// centred on the origin (bullet bounds x in [-1900, 1900], y in [-1780, 1780]).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hitbox.h"
#include "game/core/constant.h"
#include "game/core/effect_service.h"
#include "game/enemies/enemy_11061.h"
#include "game/enemies/enemy_1202.h"
#include "game/enemies/enemy_1205.h"
#include "game/enemies/enemy_1207.h"
#include "game/enemies/enemy_1304.h"
#include "game/enemies/enemy_1306.h"
#include "game/enemies/enemy_fixture.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/pipe_cover.h"
#include "game/enemies/hazards/steam_pipe.h"
#include "game/enemies/hazards/uav.h"
#include "game/enemies/sewage.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/enemy/enemy_range_base.h"
#include "game/projectiles/enemy/map_cream_bullet.h"
#include "game/projectiles/enemy/map_laser_bullet.h"

namespace enemy_test {
namespace {

using kel::Enemy;
using kel::HazardOperator;

template <class T>
void collect(eng::Node* n, std::vector<T*>& out) {
  if (auto* x = dynamic_cast<T*>(n); x && !n->is_queued_for_deletion()) out.push_back(x);
  for (const auto& c : n->children()) collect(c.get(), out);
}

std::string track_animation(Enemy* e, int track) {
  eng::TrackEntryRef t = e->skeleton() ? e->skeleton()->get_current(track) : nullptr;
  return t ? t->animation_name() : std::string{};
}

// The cream overlay as the effect service sees it: counts its splats.
class CountingCream : public eng::Node, public kel::CreamEffect {
 public:
  CountingCream() : eng::Node("Cream") {}
  void add_cream() override { ++splats; }
  void set_cream_time(double) override {}
  int splats = 0;
};

// A hazard that only carries a rider and its damage.
class RiderHolder : public kel::MapHazard {
 public:
  RiderHolder() : kel::MapHazard("Holder", kel::Attr::melee_damage) {}
};

class OperatorTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    hero->set_position({1200, 1200});  // away from the work
    hero->aim_position = hero->global_position();
  }
  template <class T>
  T* spawn(std::int64_t id, eng::Vec2 at, double speed = 300) {
    auto* e = dynamic_cast<T*>(roster(id, args(speed, speed), at));
    EXPECT_NE(e, nullptr) << id;
    return e;
  }
  // Frames until `done` holds (at most `limit`); the frames it took, or -1.
  int until(const std::function<bool()>& done, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (done()) return i;
    }
    return -1;
  }
  void kill(Enemy* e) { hit(e, e->c_role_attr()->hp() + 1); }

 public:
  // A hazard of kind H set up from `at`; what it answers for the man it holds.
  template <class H>
  std::function<eng::Node*()> place(eng::Vec2 at) {
    auto h = H::build();
    h->setup(12, at);
    eng::NodeRef<H> ref(room->add_child(std::move(h)));
    return [ref] { return ref.valid() ? ref.get()->target() : nullptr; };
  }

 protected:
  kel::NuclearPipe* pipe() {
    auto p = kel::NuclearPipe::build();
    p->setup(20, {});
    return room->add_child(std::move(p));
  }
  // A pipe plugged by the cover the hero carried into its mouth.
  kel::NuclearPipe* plugged_pipe() {
    kel::NuclearPipe* p = pipe();
    auto c = kel::PipeCover::build();
    c->setup(0, hero->global_position());
    room->add_child(std::move(c));
    frame();
    hero->set_position(p->fire_pos() + eng::Vec2{0, kel::PipeCover::kCarryHeight});
    hero->aim_position = hero->global_position();
    until([p] { return p->state() != kel::NuclearPipe::State::leaking; }, 240);
    return p;
  }
};

TEST_F(OperatorTest, EachOperatorKindJoinsItsGroupAndAnswersForItsOwnEntity) {
  const struct {
    std::int64_t id;
    const char* group;
  } kinds[] = {{1202, "CUTTER_MAN"}, {1306, "LASER_MAN"}, {11061, "NUCLEAR_MAN"}, {1207, "CREAM_MAN"}, {1304, "UAV_MAN"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.id);
    Enemy* e = roster(k.id);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->is_in_group(k.group));
    auto* op = dynamic_cast<HazardOperator*>(e);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->has_target);
    EXPECT_EQ(op->operator_entity_id(), e->entity_id);
    EXPECT_NE(e->entity_id, eng::kNoEntity);
    kill(e);
    EXPECT_TRUE(op->operator_destroyed()) << "a dead man is no longer found";
  }
}

TEST_F(OperatorTest, WalkersGoToTheHazardsPointArriveOnceAndStandThereWithoutTicks) {
  const struct {
    std::int64_t id;
    bool parks;  // the pipe man keeps his logics for later
  } kinds[] = {{1306, false}, {1207, false}, {11061, true}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.id);
    Enemy* e = spawn<Enemy>(k.id, {-600, 0});
    ASSERT_NE(e, nullptr);
    seconds(1.0);  // entered and fighting
    auto* op = dynamic_cast<HazardOperator*>(e);
    int arrivals = 0;
    op->target_position_arrived.connect(e, [&arrivals] { ++arrivals; });
    const eng::Vec2 point{-600, -500};
    op->move_to_target(point);
    // The hero is far away: a monster still steered at him would never get there.
    const int took = until([&] { return arrivals > 0; }, 400);
    ASSERT_GT(took, 0) << "it never arrived";
    EXPECT_LT(e->global_position().distance_to(point), 12.0);
    EXPECT_FALSE(e->is_physics_processing());
    EXPECT_TRUE(e->can_not_move);
    EXPECT_EQ(e->attack_logic, nullptr) << "no attacks while at the hazard";
    if (k.parks) EXPECT_NE(static_cast<kel::Enemy11061*>(e)->parked_attack_logic(), nullptr);
    const eng::Vec2 at = e->global_position();
    seconds(2.0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(e->global_position(), at) << "it stands at the hazard";
    e->_destroy();
    frame();
  }
}

TEST_F(OperatorTest, TheCutterIsCaughtByItsManHeldThroughHisSwingAndThrownAtTheHero) {
  // From (-1790, 0) the cutter stands 2 s, flies right, turns at the bound and stands again
  // 2 s (until frame 463), then seeks its man.
  hero->set_position({600, 900});
  hero->aim_position = hero->global_position();
  auto* man = spawn<kel::Enemy1202>(1202, {1000, 0}, 0);
  ASSERT_NE(man, nullptr);
  auto c = kel::DiscCutter::build();
  c->setup(10, {-1790, 0});
  kel::DiscCutter* cutter = room->add_child(std::move(c));
  int caught = 0;
  man->catched_cutter.connect(man, [&caught] { ++caught; });

  const int held_at = until([&] { return cutter->man_state() == kel::DiscCutter::ManState::held; }, 700);
  ASSERT_GT(held_at, 463) << "it seeks its man only after the bounce pause";
  EXPECT_EQ(caught, 1);
  EXPECT_TRUE(man->catching_cutter);
  EXPECT_TRUE(man->_move_locked);
  EXPECT_EQ(track_animation(man, kel::Constant::TRACK::ATTACK1), "hold");
  // His own swing strikes nothing while he holds the blade.
  man->_on_animation_event(nullptr, "fire");
  EXPECT_TRUE(man->weapon().hitbox()->disabled());

  const eng::Vec2 held_pos = cutter->global_position();
  const int rearms = cutter->rearms();
  const int thrown_after = until([&] { return cutter->man_state() == kel::DiscCutter::ManState::free_flight; }, 200);
  // "hold" (0.5 s) then "attack2" (0.6 s): 66 frames, give or take the frame the wait ends on.
  EXPECT_NEAR(thrown_after, 66, 2);
  EXPECT_GE(cutter->rearms() - rearms, 3) << "the blade re-arms every 0.3 s while held";
  EXPECT_FALSE(man->catching_cutter);
  EXPECT_FALSE(man->_move_locked);
  const eng::Vec2 to_hero = (hero->aim_position - cutter->global_position()).normalized();
  EXPECT_NEAR(cutter->direction().dot(to_hero), 1.0, 1e-6);
  EXPECT_LT(cutter->global_position().distance_to(held_pos), kel::DiscCutter::kSpeed / 60 + 1e-6);
  frame(10);
  EXPECT_GT(cutter->global_position().distance_to(held_pos), 100.0) << "flying at the hero";
  EXPECT_EQ(caught, 1);
}

TEST_F(OperatorTest, AClaimedManServesOneHazardWhileOneCutterManServesEveryCutter) {
  // Two hazards of a kind and one man for them.
  const struct {
    std::int64_t id;
    std::function<eng::Node*()> (OperatorTest::*place)(eng::Vec2);
  } kinds[] = {{1306, &OperatorTest::place<kel::LaserEmitter>},
               {1207, &OperatorTest::place<kel::SteamPipe>},
               {1304, &OperatorTest::place<kel::Uav>}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.id);
    Enemy* man = spawn<Enemy>(k.id, {400, 0});
    ASSERT_NE(man, nullptr);
    seconds(1.0);
    const std::function<eng::Node*()> first = (this->*k.place)({0, -800});
    const std::function<eng::Node*()> second = (this->*k.place)({0, 800});
    int most = 0;
    for (int f = 0; f < 180; ++f) {
      frame();
      most = std::max(most, (first() == man) + (second() == man));
    }
    EXPECT_EQ(most, 1) << "claimed by one, and never by the second";
    man->_destroy();
    frame(2);
  }

  // Two cutters on the same path reach the one man together; his one throw sends both.
  auto* man = spawn<kel::Enemy1202>(1202, {1000, 0}, 0);
  std::vector<kel::DiscCutter*> cutters;
  for (eng::Vec2 at : {eng::Vec2{-1790, 0}, eng::Vec2{-1790, 10}}) {
    auto c = kel::DiscCutter::build();
    c->setup(10, at);
    cutters.push_back(room->add_child(std::move(c)));
  }
  using MS = kel::DiscCutter::ManState;
  ASSERT_GT(until([&] { return cutters[0]->man_state() == MS::held && cutters[1]->man_state() == MS::held; }, 700), 0);
  EXPECT_EQ(cutters[0]->man(), man);
  EXPECT_EQ(cutters[1]->man(), man);
  ASSERT_GT(until([&] { return !man->catching_cutter; }, 200), 0);
  EXPECT_EQ(cutters[0]->man_state(), MS::free_flight);
  EXPECT_EQ(cutters[1]->man_state(), MS::free_flight);
}

TEST_F(OperatorTest, TheEmitterTurnsOnlyOnceItsManHasWalkedOverAndWorksItsControls) {
  auto em = kel::LaserEmitter::build();
  em->setup(12, {0, 0});
  kel::LaserEmitter* emitter = room->add_child(std::move(em));
  auto* man = spawn<kel::Enemy1306>(1306, {400, 0});
  ASSERT_NE(man, nullptr);
  frame();
  EXPECT_TRUE(man->has_target) << "claimed at the first frame";
  double turned_while_walking = 0.0;
  const int walked = until([&] {
    if (!emitter->on()) turned_while_walking = std::max(turned_while_walking, std::abs(emitter->rotation()));
    return man->at_hazard();
  }, 400);
  ASSERT_GT(walked, 1);
  EXPECT_EQ(turned_while_walking, 0.0) << "no turn while he walks";
  frame();
  EXPECT_TRUE(emitter->on());
  EXPECT_EQ(track_animation(man, kel::Constant::TRACK::BASE), "control");
  const double r0 = emitter->rotation();
  frame(60);
  EXPECT_NEAR(emitter->rotation() - r0, 60 * kel::LaserEmitter::kRotateSpeed, 1e-9) << "0.01 rad a frame";

  // The next volley leaves along the turned muzzles.
  const int volleys = emitter->volleys();
  until([&] { return emitter->volleys() > volleys; }, 400);
  std::vector<kel::MapLaserBullet*> bolts;
  collect(tree->root(), bolts);
  ASSERT_GE(bolts.size(), 4u);
  const double r = emitter->rotation();
  const eng::Vec2 first = eng::Vec2{1, 0}.rotated(r);
  bool along = false;
  for (kel::MapLaserBullet* b : bolts) along = along || b->direction.dot(first) > 1 - 1e-3;
  EXPECT_TRUE(along) << "a bolt leaves along the first muzzle at " << r << " rad";
}

TEST_F(OperatorTest, ThePipeManHammersTwoSecondsThenFightsOnWithTheLogicsHeParked) {
  auto* man = spawn<kel::Enemy11061>(11061, {-600, 600});
  ASSERT_NE(man, nullptr);
  seconds(1.0);
  kel::AttackLogic* own_attack = man->attack_logic.get();
  kel::MovingLogic* own_moves = man->move_logic.get();
  kel::NuclearPipe* p = plugged_pipe();
  ASSERT_NE(p->state(), kel::NuclearPipe::State::leaking);
  frame();
  EXPECT_TRUE(man->has_target);
  ASSERT_GT(until([&] { return p->state() == kel::NuclearPipe::State::hammering; }, 600), 0);
  frame();
  EXPECT_TRUE(man->hammering());
  EXPECT_EQ(man->action_player()->current_animation(), "attack_02");
  // A stagger mid-swing must not put his walk back on while he still hammers.
  hit(man, 40);
  ASSERT_TRUE(man->stunned);
  std::string lost_pose;
  // 2.0 s of hammering: 120 frames counted, the two above included.
  EXPECT_NEAR(2 + until([&] {
                if (p->state() == kel::NuclearPipe::State::leaking) return true;
                const std::string& now = man->action_player()->current_animation();
                if (lost_pose.empty() && now != "attack_02") lost_pose = now;
                return false;
              }, 300),
              120, 1);
  EXPECT_EQ(lost_pose, "") << "the hammer pose held through the stagger";
  EXPECT_FALSE(man->has_target);
  EXPECT_FALSE(man->away());
  EXPECT_EQ(man->attack_logic.get(), own_attack);
  EXPECT_EQ(man->move_logic.get(), own_moves);
  EXPECT_TRUE(man->is_physics_processing());
  EXPECT_FALSE(man->can_not_move);
  const eng::Vec2 at = man->global_position();
  seconds(2.0);
  EXPECT_GT(man->global_position().distance_to(at), 50.0) << "back to the fight";
  EXPECT_NE(man->action_player()->current_animation(), "attack_02") << "and shows it";
}

TEST_F(OperatorTest, AnOperatorThatDiesMidWorkFreesItsHazardForTheNextMan) {
  const struct {
    const char* what;
    std::int64_t id;
    bool at_work;  // killed at the hazard, else on the way
  } cases[] = {{"laser, walking", 1306, false},
               {"laser, manning", 1306, true},
               {"pipe, walking", 11061, false},
               {"pipe, hammering", 11061, true},
               {"steam pipe, walking", 1207, false},
               {"steam pipe, filling", 1207, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    kel::LaserEmitter* emitter = nullptr;
    kel::NuclearPipe* p = nullptr;
    kel::SteamPipe* steam = nullptr;
    Enemy* first = spawn<Enemy>(k.id, {-900, 400});
    seconds(1.0);
    if (k.id == 1306) {
      auto em = kel::LaserEmitter::build();
      em->setup(12, {0, 0});
      emitter = room->add_child(std::move(em));
    } else if (k.id == 1207) {
      auto sp = kel::SteamPipe::build();
      sp->setup(12, {0, 0});
      steam = room->add_child(std::move(sp));
    } else {
      p = plugged_pipe();
    }
    const auto at_work = [&] {
      if (emitter) return emitter->on();
      if (steam) return steam->state() == kel::SteamPipe::State::manned;
      return p->state() == kel::NuclearPipe::State::hammering;
    };
    if (k.at_work) {
      ASSERT_GT(until(at_work, 600), 0);
    } else {
      frame(3);
      ASSERT_TRUE(dynamic_cast<HazardOperator*>(first)->has_target);
      ASSERT_FALSE(at_work());
    }
    kill(first);
    frame();
    if (emitter) {
      EXPECT_FALSE(emitter->on());
      EXPECT_EQ(emitter->target(), nullptr);
    } else if (steam) {
      EXPECT_EQ(steam->state(), kel::SteamPipe::State::no_operator);
      EXPECT_EQ(steam->target(), nullptr);
    } else {
      EXPECT_EQ(p->state(), kel::NuclearPipe::State::plugged) << "back to seeking a man";
    }
    Enemy* next = spawn<Enemy>(k.id, {900, 400});
    seconds(1.0);
    EXPECT_TRUE(dynamic_cast<HazardOperator*>(next)->has_target) << "the next man is called";
    EXPECT_GT(until(at_work, 1500), 0) << "and works it";
    next->_destroy();
    if (emitter) emitter->_destroy();
    if (steam) steam->_destroy();
    if (p) p->_destroy();
    frame(2);
  }
}

TEST_F(OperatorTest, BuffHostsStrengthenTheMonstersAroundAndTheHostStandsForItsAttack) {
  const struct {
    std::int64_t id;
    std::vector<std::string> buffs;
    int stand_frames;  // how long it stands for the host
    bool splash;       // the pipe man's strike lays a sewage splash
  } kinds[] = {{1205, {"b-m-100010", "b-m-100011"}, 36, false},
               {1306, {"b-m-100010", "b-m-100011"}, 20, false},
               {11061, {"b-map-100003", "b-map-100004"}, 36, true}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.id);
    Enemy* e = spawn<Enemy>(k.id, {-600, 0});
    seconds(1.0);
    TestFighter* friend_ = make_monster({}, "normal", e->global_position() + eng::Vec2{150, 0});
    TestFighter* boss = make_monster({}, "boss", e->global_position() + eng::Vec2{0, 150});
    TestFighter* far = make_monster({}, "normal", e->global_position() + eng::Vec2{600, 0});
    e->animate_fire();
    int stood = 0;
    for (int i = 0; i < 120; ++i) {
      frame();
      const bool standing = k.id == 11061 ? !e->is_physics_processing() : e->_move_locked;
      if (!standing) break;
      ++stood;
    }
    EXPECT_NEAR(stood, k.stand_frames, 2);
    std::vector<kel::EnemyBuffHost*> hosts;
    collect(tree->root(), hosts);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]->buff_ids, k.buffs);
    EXPECT_DOUBLE_EQ(hosts[0]->alive_time, 1.0);
    EXPECT_DOUBLE_EQ(hosts[0]->hitbox_scale, 4.0);
    frame(3);
    for (const std::string& b : k.buffs) {
      EXPECT_TRUE(buffs_of(friend_->entity_id).has(b)) << b;
      EXPECT_FALSE(buffs_of(boss->entity_id).has(b)) << "bosses take none";
      EXPECT_FALSE(buffs_of(far->entity_id).has(b)) << "600 px is out of the host";
    }
    std::vector<kel::Sewage*> splashes;
    collect(tree->root(), splashes);
    EXPECT_EQ(splashes.size(), k.splash ? 1u : 0u);
    seconds(2.0);
    hosts.clear();
    collect(tree->root(), hosts);
    EXPECT_TRUE(hosts.empty()) << "a host lasts one second";
    e->_destroy();
    for (TestFighter* m : {friend_, boss, far}) m->queue_free();
    frame(2);
  }
}

TEST_F(OperatorTest, TheCreamSprayerSplatsEveryTwentiethOfASecondOnlyWhileTheHeroIsInTheSpray) {
  auto* cream = room->add_child(std::make_unique<CountingCream>());
  services->effect().register_node("cream_effect", cream);
  hero->set_collision_layer(kel::CollisionLayer::PLAYER_BODY);
  hero->make_child<eng::CollisionShape2D>("Body", eng::CircleShape2D{20});
  auto* e = spawn<kel::Enemy1207>(1207, {-600, 0}, 0);
  ASSERT_NE(e, nullptr);
  seconds(1.0);
  kel::Hitbox* spray = e->fire_hitbox();
  ASSERT_NE(spray, nullptr);
  spray->set_disabled(false);
  const eng::Vec2 in_spray = spray->find_child_of_type<eng::CollisionShape2D>()->global_position();
  hero->set_position(in_spray);
  frame(2);
  ASSERT_TRUE(e->hero_in_spray());
  const int before = cream->splats;
  seconds(1.0);
  EXPECT_NEAR(cream->splats - before, 20, 1);
  EXPECT_EQ(e->splats(), cream->splats);
  hero->set_position({1200, 1200});
  frame(2);
  EXPECT_FALSE(e->hero_in_spray());
  const int left = cream->splats;
  seconds(1.0);
  EXPECT_EQ(cream->splats, left) << "no cream once the hero is out";
  // Without an overlay nothing is added and nothing breaks.
  cream->queue_free();
  frame();
  hero->set_position(in_spray);
  seconds(0.5);
  EXPECT_EQ(e->splats(), left);
}

TEST_F(OperatorTest, TheDronesRiderIsHealedHurtsWithTheDronesDamageAndRidesAlong) {
  kel::register_enemy_projectile_scenes(eng::scenes());
  auto* man = spawn<kel::Enemy1304>(1304, {-600, 0});
  ASSERT_NE(man, nullptr);
  seconds(1.0);
  man->c_role_attr()->attr.set(kel::Attr::hp, 5);
  auto h = std::make_unique<RiderHolder>();
  h->setup(33, {-500, -300});
  RiderHolder* holder = room->add_child(std::move(h));
  man->hold(*holder, {0, 80}, holder->damage);
  EXPECT_DOUBLE_EQ(man->c_role_attr()->hp(), man->c_role_attr()->get_attr(kel::Attr::max_hp));
  EXPECT_DOUBLE_EQ(man->c_role_attr()->get_attr(kel::Attr::melee_damage), 33);
  EXPECT_FALSE(man->hold_attack_anim);
  holder->set_position({-200, -300});
  frame(2);
  EXPECT_EQ(man->global_position(), (eng::Vec2{-200, -220}));
  EXPECT_EQ(track_animation(man, kel::Constant::TRACK::ATTACK1), "hold");
  std::vector<kel::EnemyRangeBase*> shots;
  seconds(2.5);
  collect(tree->root(), shots);
  ASSERT_GE(shots.size(), 3u) << "a volley without the attack animation";
  for (kel::EnemyRangeBase* s : shots) {
    const auto* box = s->find_child_of_type<kel::Hitbox>();
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->desc.damage_value, 33);
  }

  // A rider whose entity is gone is not taken up.
  auto* gone = spawn<kel::Enemy1304>(1304, {600, 0});
  seconds(1.0);
  kill(gone);
  const eng::Vec2 where = gone->global_position();
  gone->hold(*holder, {0, 80}, holder->damage);
  frame(2);
  EXPECT_EQ(gone->global_position(), where);
}

TEST_F(OperatorTest, TheCreamManFillsARealSteamPipeWhichFiresCreamUntilHeDiesAndThenSteamsAgain) {
  auto* man = spawn<kel::Enemy1207>(1207, {-300, 0});
  ASSERT_NE(man, nullptr);
  seconds(1.0);
  auto sp = kel::SteamPipe::build();
  sp->setup(14, {200, 300});
  kel::SteamPipe* pipe = room->add_child(std::move(sp));
  frame();
  ASSERT_TRUE(man->has_target) << "claimed at the first frame";
  EXPECT_EQ(pipe->state(), kel::SteamPipe::State::walking);
  EXPECT_EQ(pipe->target(), man);
  bool steamed = false;
  const int walked = until([&] {
    steamed = steamed || pipe->steam_shown();
    return pipe->state() == kel::SteamPipe::State::manned;
  }, 900);
  ASSERT_GT(walked, 1) << "he never got to the mouth";
  EXPECT_FALSE(steamed) << "the cycle halts while he walks";
  EXPECT_TRUE(man->at_hazard());
  EXPECT_LT(man->global_position().distance_to(pipe->fire_pos()), 12.0);
  frame();
  EXPECT_EQ(track_animation(man, kel::Constant::TRACK::BASE), "guan_naiyou");

  // Filling 1 s and firing 2.5 s: the first fan of three leaves 3.5 s after his arrival,
  // at 0 and +-45 degrees round the pipe's facing.
  const int volley_at = 1 + until([&] { return pipe->volleys() == 1; }, 400);
  EXPECT_NEAR(volley_at, 210, 2);
  std::vector<kel::MapCreamBullet*> shots;
  collect(tree->root(), shots);
  ASSERT_EQ(shots.size(), 3u);
  std::vector<double> turns;
  for (kel::MapCreamBullet* b : shots) {
    const eng::Vec2 f = pipe->facing();
    turns.push_back(eng::rad_to_deg(std::atan2(f.cross(b->direction), f.dot(b->direction))));
  }
  std::sort(turns.begin(), turns.end());
  EXPECT_NEAR(turns[0], -45, 1e-6);
  EXPECT_NEAR(turns[1], 0, 1e-6);
  EXPECT_NEAR(turns[2], 45, 1e-6);
  // Manned for longer than a whole steam cycle: cream every 3.5 s, never steam.
  steamed = false;
  for (int i = 0; i < 60 * 11; ++i) {
    frame();
    steamed = steamed || pipe->steam_shown() || pipe->steam_hurts();
  }
  EXPECT_FALSE(steamed);
  EXPECT_EQ(pipe->volleys(), 4);

  kill(man);
  frame();
  EXPECT_EQ(pipe->state(), kel::SteamPipe::State::no_operator);
  EXPECT_EQ(pipe->steam_phase(), kel::SteamPipe::Steam::idle);
  EXPECT_EQ(pipe->animation(), "attack");
  // The counter runs on from the last volley: the plume shows within 6 s, hurts 1 s later.
  const int shown = until([&] { return pipe->steam_shown(); }, 60 * 7);
  ASSERT_GT(shown, 0) << "back to the steam cycle";
  EXPECT_LE(shown, 6 * 60 + 1);
  EXPECT_NEAR(until([&] { return pipe->steam_hurts(); }, 90), 60, 1);
  EXPECT_EQ(pipe->volleys(), 4) << "no cream without its man";
}

TEST_F(OperatorTest, ARealDroneCarriesItsRiderHealedAndHurtingWithItsDamageUntilEitherEnds) {
  kel::register_enemy_projectile_scenes(eng::scenes());
  const struct {
    const char* what;
    bool rider_dies;  // else the drone ends under him (the stage's end)
  } cases[] = {{"the rider dies", true}, {"the drone ends", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto* man = spawn<kel::Enemy1304>(1304, {-100, -600});
    ASSERT_NE(man, nullptr);
    seconds(1.0);
    man->c_role_attr()->attr.set(kel::Attr::hp, 5);
    auto d = kel::Uav::build();
    d->setup(33, {-400, -600});
    kel::Uav* drone = room->add_child(std::move(d));
    eng::NodeRef<kel::Uav> drone_ref(drone);
    ASSERT_GT(until([&] { return drone->state() == kel::Uav::State::carrying; }, 240), 0);
    EXPECT_TRUE(man->has_target);
    EXPECT_TRUE(man->held());
    EXPECT_DOUBLE_EQ(man->c_role_attr()->hp(), man->c_role_attr()->get_attr(kel::Attr::max_hp)) << "healed";
    EXPECT_DOUBLE_EQ(man->c_role_attr()->get_attr(kel::Attr::melee_damage), 33);
    EXPECT_FALSE(man->hold_attack_anim);
    frame();
    EXPECT_EQ(track_animation(man, kel::Constant::TRACK::ATTACK1), "hold");

    // The chase: the rider hangs 160 px under the drone as it closes on the hero.
    const double far = drone->global_position().distance_to(hero->aim_position);
    double worst = 0.0;
    for (int i = 0; i < 150; ++i) {
      frame();
      const eng::Vec2 under = drone->global_position() + kel::Uav::kHoldOffset;
      worst = std::max(worst, man->global_position().distance_to(under));
    }
    EXPECT_LT(worst, kel::Uav::kMaxCombineSpeed / 60 + 1e-6) << "at most one frame's chase behind";
    EXPECT_LT(drone->global_position().distance_to(hero->aim_position), far - 300.0);
    EXPECT_DOUBLE_EQ(drone->combine_speed(), 400 + 0.5 * 151);
    std::vector<kel::EnemyRangeBase*> shots;
    collect(tree->root(), shots);
    ASSERT_FALSE(shots.empty()) << "he throws from under it";
    for (kel::EnemyRangeBase* s : shots) {
      const auto* box = s->find_child_of_type<kel::Hitbox>();
      ASSERT_NE(box, nullptr);
      EXPECT_DOUBLE_EQ(box->desc.damage_value, 33);
    }

    if (k.rider_dies) {
      kill(man);
      frame();
      EXPECT_EQ(drone->state(), kel::Uav::State::free);
      EXPECT_TRUE(drone->no_change());
      auto* next = spawn<kel::Enemy1304>(1304, drone->global_position() + eng::Vec2{0, 100});
      seconds(1.0);
      EXPECT_FALSE(next->has_target) << "a drone takes no second rider";
      EXPECT_GT(until([&] { return !drone_ref.valid(); }, 300), 0) << "it crosses and leaves";
      next->_destroy();
    } else {
      drone->_destroy();
      frame(2);
      EXPECT_FALSE(drone_ref.valid());
      EXPECT_FALSE(man->held());
      EXPECT_FALSE(man->has_target);
      EXPECT_TRUE(man->hold_attack_anim);
      EXPECT_FALSE(man->_move_locked);
      EXPECT_EQ(man->parent(), room) << "left on the field";
      EXPECT_EQ(track_animation(man, kel::Constant::TRACK::ATTACK1), "");
      const eng::Vec2 at = man->global_position();
      seconds(2.0);
      EXPECT_GT(man->global_position().distance_to(at), 50.0) << "on foot again";
      man->_destroy();
    }
    frame(2);
  }
}

}  // namespace
}  // namespace enemy_test
