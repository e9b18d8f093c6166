// The disc cutter in a 4000 x 4000 room centred on the origin (bullet bounds x in
// [-1900, 1900], y in [-1780, 1780]): its pauses, its bounce, its man and its blade.
#include "game/enemies/hazards/disc_cutter.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/combat/hitbox.h"
#include "game/enemies/fake_operator.h"
#include "game/projectiles/strike_node.h"
#include "game/enemies/enemy_fixture.h"

namespace {

using kel::DiscCutter;
using State = kel::DiscCutter::ManState;


// The tests count in frames of 1/60 s, so a cutter stepping 16.7 px a frame covers about 500 px in
// 30 frames; the distance thresholds below sit under that.
constexpr double kFrame = 1.0 / 60;
// From (-1790, 0): 2 s standing (frames 1-120), 222 steps of 16.7 px to x = 1910, the turn
// at frame 343, the bounce pause until frame 463, on its way again from frame 464.
constexpr eng::Vec2 kStart{-1790, 0};
// Step 221 ends at x = 1893.3, still inside the bound of 1900, and step 222 at 1910, so 120 + 222
// = 342 frames pass before the turn. Changing the speed, the start or the bounds shifts this
// number and the next.
constexpr int kTurnFrame = 343;
constexpr int kLeaveFrame = 464;

class DiscCutterTest : public enemy_test::EnemyFixture {
 protected:
  // Damage and position are set before the node enters the tree. The room then owns the cutter,
  // and the returned pointer must not be used once the cutter is destroyed and a frame has run.
  DiscCutter* cutter_at(eng::Vec2 pos, double damage = 10) {
    auto c = DiscCutter::build();
    c->setup(damage, pos);
    return room->add_child(std::move(c));
  }
  // The man joins the group the cutter searches and answers with the hero's entity id, so he needs
  // no entity of his own.
  enemy_test::FakeOperator* man_at(eng::Vec2 pos) {
    auto m = std::make_unique<enemy_test::FakeOperator>(DiscCutter::kManGroup, hero->entity_id);
    m->set_position(pos);
    return room->add_child(std::move(m));
  }
};

TEST_F(DiscCutterTest, StandsTwoSecondsThenHeadsForTheCentreFromAnywhere) {
  // The places include one outside both bounds and one almost level with the centre, so the
  // heading is checked from several sides.
  const eng::Vec2 places[] = {{-1500, 0}, {1200, 900}, {0, -1700}, {-2000, 1900}, {300, 1}};
  for (const eng::Vec2 at : places) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    DiscCutter* c = cutter_at(at);
    frame(120);
    EXPECT_EQ(c->global_position(), at) << "it stands for 2.0 s";
    // Frame 121 is the first that moves, which makes the difference below exactly one step.
    frame();
    const eng::Vec2 moved = c->global_position() - at;
    EXPECT_NEAR(moved.length(), DiscCutter::kSpeed * kFrame, 1e-6);
    EXPECT_NEAR(moved.normalized().dot((eng::Vec2{} - at).normalized()), 1.0, 1e-9) << "toward the centre";
    c->_destroy();
    frame();
  }
}

TEST_F(DiscCutterTest, OutsideTheBoundsAndHeadingBackItFliesOnWithoutFreezing) {
  DiscCutter* c = cutter_at({-1990, 0});
  // Thirty moving frames carry it from -1990 to about -1490. It needs six of them to get back
  // inside -1900, so a cutter that paused whenever it was out of bounds would fail here.
  frame(120 + 30);
  EXPECT_GT(c->global_position().x, -1990 + 400) << "never frozen outside";
  EXPECT_EQ(c->man_state(), State::free_flight);
  EXPECT_FALSE(c->standing());
}

TEST_F(DiscCutterTest, AtTheBoundItTurnsToTheCentreStandsAndWithoutAManBouncesBack) {
  DiscCutter* c = cutter_at(kStart);
  frame(kTurnFrame);
  ASSERT_TRUE(c->standing()) << "x " << c->global_position().x;
  EXPECT_GT(c->global_position().x, 1850);
  EXPECT_EQ(c->direction(), (eng::Vec2{-1, 0}));
  const double x = c->global_position().x;
  // These 120 frames end on frame 463, the last of the pause, so x must still be exactly the value
  // read at the turn.
  frame(kLeaveFrame - 1 - kTurnFrame);
  EXPECT_EQ(c->global_position().x, x) << "the bounce pause";
  frame(30);
  EXPECT_LT(c->global_position().x, x - 400) << "no man: back toward the centre";
  EXPECT_EQ(c->man_state(), State::free_flight);
}

TEST_F(DiscCutterTest, AfterABounceItIsCaughtAndThrownAtTheHeroOnce) {
  hero->set_position({0, 600});
  // Aim point and position are the same, so the expected throw direction is simply the line from
  // the cutter to (0, 600).
  hero->aim_position = {0, 600};
  enemy_test::FakeOperator* man = man_at({1000, 0});
  DiscCutter* c = cutter_at(kStart);
  frame(kTurnFrame);
  EXPECT_EQ(man->catches, 0) << "free flight passes the man by";
  // At 16.7 px a frame the 910 px from x = 1910 back to the man at 1000 take 55 frames; 80 leave
  // some slack for the catch.
  frame(kLeaveFrame + 80 - kTurnFrame);
  ASSERT_EQ(c->man_state(), State::held);
  EXPECT_EQ(man->catches, 1);
  EXPECT_LE((c->global_position() - man->global_position()).length(), DiscCutter::PICK_UP_DIS);
  const eng::Vec2 held_at = c->global_position();
  frame(30);
  EXPECT_EQ(c->global_position(), held_at) << "held: it waits for the throw";

  man->throwed_cutter.emit();
  EXPECT_EQ(c->man_state(), State::free_flight);
  const eng::Vec2 to_hero = (eng::Vec2{0, 600} - held_at).normalized();
  EXPECT_NEAR(c->direction().dot(to_hero), 1.0, 1e-9);
  frame(10);
  const eng::Vec2 dir = c->direction();
  man->throwed_cutter.emit();
  EXPECT_EQ(c->direction(), dir) << "the subscription lasted one throw";
}

TEST_F(DiscCutterTest, AManFreedMidOperationLeavesTheCutterFlyingAlone) {
  const struct {
    const char* when;
    int after;  // frames from placement until the man is freed
    State expect_before;
  } cases[] = {{"on its way to him", kLeaveFrame + 10, State::flying_to_man},
               {"while he holds it", kLeaveFrame + 100, State::held}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    enemy_test::FakeOperator* man = man_at({1000, 0});
    DiscCutter* cut = cutter_at(kStart);
    // Ten frames after leaving, the cutter is still well short of the man; a hundred frames after,
    // he has caught it. The assertion makes sure that each case starts in the state it names.
    frame(c.after);
    ASSERT_EQ(cut->man_state(), c.expect_before);
    const eng::Vec2 dir = cut->direction();
    man->queue_free();
    frame();
    const eng::Vec2 at = cut->global_position();
    frame();
    EXPECT_EQ(cut->man_state(), State::free_flight);
    EXPECT_EQ(cut->man(), nullptr);
    if (c.expect_before == State::flying_to_man) {
      EXPECT_EQ(cut->direction(), dir) << "its last direction";
      EXPECT_GT((cut->global_position() - at).length(), 0.0);
    } else {
      EXPECT_TRUE(cut->standing()) << "a pause, then it leaves on its own";
      // Long enough for a pause of 2 s and then about half a second of flight, far more than the
      // 100 px asked for.
      seconds(2.5);
      EXPECT_GT((cut->global_position() - at).length(), 100.0) << "never held for ever";
    }
    cut->_destroy();
    frame();
  }
}

TEST_F(DiscCutterTest, SeveralMenOneIsPickedAtRandomAndMayServeSeveralCutters) {
  int picked_first = 0;
  for (int round = 0; round < 12; ++round) {
    enemy_test::FakeOperator* a = man_at({1000, -100});
    // Both men stand equally far from the first cutter's line, so distance cannot settle the
    // choice.
    enemy_test::FakeOperator* b = man_at({1000, 100});
    a->has_target = true;  // the cutter does not look at claims
    DiscCutter* c1 = cutter_at(kStart);
    DiscCutter* c2 = cutter_at(kStart + eng::Vec2{0, 5});
    frame(kLeaveFrame + 5);
    ASSERT_EQ(c1->man_state(), State::flying_to_man);
    ASSERT_EQ(c2->man_state(), State::flying_to_man);
    if (c1->man() == a) ++picked_first;
    c1->_destroy();
    c2->_destroy();
    // Both men leave the group before the next round, or later cutters could pick one of them.
    a->queue_free();
    b->queue_free();
    frame();
  }
  // With an even pick, twelve rounds that all go the same way have a chance of 2 in 4096.
  EXPECT_GT(picked_first, 0);
  EXPECT_LT(picked_first, 12);
}

TEST_F(DiscCutterTest, ItsBladeHitsTheHeroAgainEveryThirdOfASecondForTheWholeStage) {
  DiscCutter* c = cutter_at({0, 0}, 10);
  frame(120);
  // The blade re-arms every 18 frames; the seventh time would be frame 126, past the 120 run here.
  EXPECT_EQ(c->rearms(), 6) << "re-armed at frames 18, 36, ... 108";
  EXPECT_EQ(hero->taken.size(), 7u) << "once on entry, once per re-arm";
  EXPECT_LT(attr_of(hero->entity_id).hp(), 1000);
  // Long after two minutes the blade is still there and still re-arms.
  hero->set_position({0, 1700});
  seconds(125);
  ASSERT_NE(c->blade(), nullptr);
  EXPECT_FALSE(c->blade()->destroyed);
  EXPECT_FALSE(c->blade()->hitbox()->disabled());
  // 125 s are 7500 frames, or 416 periods of 18, on top of the six already counted.
  EXPECT_GT(c->rearms(), 400);
}

TEST_F(DiscCutterTest, DestroyEndsTheBladeAndTheEntityAndFreesTheNode) {
  DiscCutter* c = cutter_at({0, 0}, 25);
  frame();
  const eng::EntityId id = c->entity_id;
  ASSERT_NE(id, eng::kNoEntity);
  EXPECT_DOUBLE_EQ(attr_of(id).attr.get(kel::Attr::melee_damage), 25);
  const eng::EntityId blade_id = c->blade()->entity_id;
  // The reference tells whether the node still exists without touching the pointer, which dangles
  // after the deletion. Both entity ids are copied beforehand for the same reason.
  eng::NodeRef<DiscCutter> ref(c);
  c->_destroy();
  // A second call in the same frame must do no harm, since the node is still there until the frame
  // ends.
  c->_destroy();
  frame();
  EXPECT_FALSE(ref.valid());
  EXPECT_EQ(reg().find(id), nullptr);
  EXPECT_EQ(reg().find(blade_id), nullptr);
}

}  // namespace
