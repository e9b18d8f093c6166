// Drones in a 4000 x 4000 room centred on the origin: the crossing and its side, the fetch
// of a "UAV_MAN" and the chase with him, the ramp of the chasing speed, a rider lost for
// good, the body's one hit per touch, and a drone ending with its rider under it.
#include "game/enemies/hazards/uav.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/enemies/enemy_fixture.h"
#include "game/enemies/fake_operator.h"

namespace {

using kel::Uav;
using State = kel::Uav::State;

class UavTest : public enemy_test::EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    hero_to({1500, 1500});
  }
  void hero_to(eng::Vec2 p) {
    hero->set_position(p);
    hero->aim_position = p;
  }
  Uav* drone_at(eng::Vec2 pos, double damage = 15) {
    auto d = Uav::build();
    d->setup(damage, pos);
    return room->add_child(std::move(d));
  }
  enemy_test::FakeOperator* man_at(eng::Vec2 pos) {
    auto m = std::make_unique<enemy_test::FakeOperator>(Uav::kManGroup, hero->entity_id);
    m->set_position(pos);
    return room->add_child(std::move(m));
  }
  // A drone that has picked up a man 300 px ahead of it.
  std::pair<Uav*, enemy_test::FakeOperator*> carrying() {
    Uav* d = drone_at({-400, -600});
    enemy_test::FakeOperator* man = man_at({-100, -600});
    frame(61);  // the wait, the setting off, then the claim
    EXPECT_EQ(d->state(), State::fetching);
    // 300 px at 1000 px/s: the pick-up within 20 px of him comes in the 18th frame.
    for (int f = 0; f < 18 && d->state() != State::carrying; ++f) frame();
    EXPECT_EQ(d->state(), State::carrying);
    frame();  // the rider is moved under it at the end of the pick-up frame
    return {d, man};
  }
};

TEST_F(UavTest, AFreeDroneWaitsCrossesAwayFromItsSideOfTheCentreAndLeavesAfter3600Px) {
  const struct {
    double x;
    double dir_x;
    double tilt;
  } cases[] = {{300, -1, -0.1}, {-300, 1, 0.1}, {0, 1, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    Uav* d = drone_at({c.x, -900});
    eng::NodeRef<Uav> ref(d);
    frame(59);
    EXPECT_FALSE(d->crossing()) << "1.0 s not yet exceeded";
    EXPECT_EQ(d->global_position(), (eng::Vec2{c.x, -900}));
    frame();
    ASSERT_TRUE(d->crossing());
    EXPECT_EQ(d->direction(), (eng::Vec2{c.dir_x, 0}));
    EXPECT_DOUBLE_EQ(d->rotation(), c.tilt);
    frame(60);
    EXPECT_NEAR(d->global_position().x, c.x + c.dir_x * 1000, 1e-6) << "1000 px/s";
    frame(215 - 60);
    EXPECT_TRUE(ref.valid()) << "3583 px crossed";  // 215 frames of 16.7 px
    frame(3);
    EXPECT_FALSE(ref.valid()) << "gone past 3600 px";
  }
}

TEST_F(UavTest, ItFetchesAFreeManHoldsHimBelowAndChasesTheHeroAtARampingSpeed) {
  auto [d, man] = carrying();
  EXPECT_TRUE(man->has_target);
  EXPECT_EQ(man->holds, 1);
  EXPECT_DOUBLE_EQ(man->held_damage, 15) << "the rider hits with the drone's damage";
  EXPECT_EQ(man->parent(), d);
  EXPECT_EQ(man->position(), Uav::kHoldOffset);
  EXPECT_DOUBLE_EQ(d->rotation(), 0.0);
  // Frames carried so far (one above) -> chasing speed after that frame.
  const struct {
    int frames;
    double speed;
  } ramp[] = {{1, 400.5}, {2, 401.0}, {200, 500.0}, {399, 599.5}, {400, 600.0}, {401, 600.0}, {700, 600.0}};
  int carried = 1;
  for (const auto& r : ramp) {
    SCOPED_TRACE(r.frames);
    eng::Vec2 step;
    for (; carried < r.frames; ++carried) {
      // Always 1500 px ahead, level with it once the 80 px above the aim point are added.
      hero_to(d->global_position() + eng::Vec2{1500, 80});
      const eng::Vec2 before = d->global_position();
      frame();
      step = d->global_position() - before;
    }
    EXPECT_DOUBLE_EQ(d->combine_speed(), r.speed);
    if (r.frames > 1) {
      EXPECT_NEAR(step.x, r.speed / 60, 1e-9) << "moved by the speed of that frame";
      EXPECT_NEAR(step.y, 0.0, 1e-9);
    }
  }
}

TEST_F(UavTest, AClaimedManIsNotTakenAgainAndADroneThatLostItsRiderNeverTakesAnother) {
  auto [d, man] = carrying();
  Uav* other = drone_at({-400, 600});
  frame(62);
  EXPECT_EQ(other->state(), State::free) << "the only man is someone else's rider";
  EXPECT_TRUE(other->crossing());
  man->queue_free();
  frame();
  EXPECT_EQ(d->state(), State::free);
  EXPECT_TRUE(d->no_change());
  EXPECT_DOUBLE_EQ(d->rotation(), 0.0);
  enemy_test::FakeOperator* near = man_at(d->global_position() + eng::Vec2{30, 0});
  frame();
  EXPECT_TRUE(d->crossing()) << "the counter was never reset: it sets off at once";
  const eng::Vec2 set_off = d->global_position();
  frame(30);
  EXPECT_EQ(d->state(), State::free);
  EXPECT_NE(d->target(), near) << "no second rider";
  EXPECT_NEAR((d->global_position() - set_off).length(), 500, 1e-6);
  EXPECT_NEAR(d->crossed(), 500, 1e-6) << "the crossing counted from 0 again";
  EXPECT_TRUE(near->has_target) << "the other drone, still crossing, took him";
  EXPECT_EQ(other->target(), near);
}

TEST_F(UavTest, ItsBodyHurtsTheHeroOncePerTouch) {
  auto [d, man] = carrying();
  hero_to(d->global_position() + eng::Vec2{0, 300});
  const double hp = attr_of(hero->entity_id).hp();
  frame(120);  // it settles 80 px above the hero's aim point, inside the body's reach
  EXPECT_NEAR((d->global_position() - hero->global_position()).length(), 80, 1e-6);
  EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), hp - 15);
  frame(120);
  EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), hp - 15) << "not re-armed";
}

TEST_F(UavTest, ADroneEndingWithItsRiderHandsHimBackToTheField) {
  auto [d, man] = carrying();
  const eng::Vec2 at = man->global_position();
  eng::NodeRef<Uav> ref(d);
  d->_destroy();
  EXPECT_EQ(man->unholds, 1);
  EXPECT_FALSE(man->has_target);
  frame();
  EXPECT_FALSE(ref.valid());
  ASSERT_TRUE(man->is_inside_tree()) << "not freed with the drone";
  EXPECT_EQ(man->parent(), room);
  EXPECT_EQ(man->global_position(), at);
}

}  // namespace
