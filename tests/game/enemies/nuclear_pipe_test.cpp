// Nuclear pipes, their water and the pipe covers in a 4000 x 4000 room centred on the
// origin (bullet bounds x in [-1900, 1900], y in [-1780, 1780]).
#include "game/enemies/hazards/nuclear_pipe.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/enemies/enemy_fixture.h"
#include "game/enemies/fake_operator.h"
#include "game/enemies/hazards/nuclear_water.h"
#include "game/enemies/hazards/pipe_cover.h"

namespace {

using kel::NuclearPipe;
using kel::NuclearWater;
using kel::PipeCover;
using State = kel::NuclearPipe::State;

constexpr int kStepFrames = 90;  // 1.5 s

class NuclearPipeTest : public enemy_test::EnemyFixture {
 protected:
  NuclearPipe* pipe() {
    auto p = NuclearPipe::build();
    p->setup(20, {});
    return room->add_child(std::move(p));
  }
  PipeCover* cover_at(eng::Vec2 pos) {
    auto c = PipeCover::build();
    c->setup(0, pos);
    return room->add_child(std::move(c));
  }
  enemy_test::FakeOperator* man_at(eng::Vec2 pos) {
    auto m = std::make_unique<enemy_test::FakeOperator>(NuclearPipe::kManGroup, hero->entity_id);
    m->set_position(pos);
    return room->add_child(std::move(m));
  }
  // A pipe plugged by a cover the hero carried into its mouth.
  std::pair<NuclearPipe*, PipeCover*> plugged_pipe() {
    NuclearPipe* p = pipe();
    PipeCover* c = cover_at({0, 0});
    frame();
    EXPECT_EQ(c->master_node(), hero);
    hero->set_position(p->fire_pos() + eng::Vec2{0, PipeCover::kCarryHeight});
    hero->aim_position = hero->global_position();
    frame(180);  // the cover follows at 1000 px/s
    EXPECT_EQ(p->state(), State::plugged);
    return {p, c};
  }
};

TEST_F(NuclearPipeTest, SlotsAreReservedAtSetUpSoFourPipesTakeFourEdgesAndAFifthIsNotPlaced) {
  std::vector<std::unique_ptr<NuclearPipe>> batch;  // delayed: none has entered yet
  std::set<int> slots;
  for (int i = 0; i < 4; ++i) {
    batch.push_back(NuclearPipe::build());
    batch.back()->setup(20, {});
    slots.insert(batch.back()->pos_type());
  }
  EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
  const struct {
    double x_lo, x_hi, y_lo, y_hi, rotation;
  } edge[] = {{-1900, -1900, -1780, 0, 1.57}, {-1900, 0, 1780, 1780, 0.0}, {0, 1900, 1780, 1780, 0.0},
              {1900, 1900, -1780, 0, -1.57}};
  for (const auto& p : batch) {
    SCOPED_TRACE(p->pos_type());
    const auto& e = edge[p->pos_type()];
    const eng::Vec2 at = p->global_position();
    EXPECT_GE(at.x, e.x_lo);
    EXPECT_LE(at.x, e.x_hi);
    EXPECT_GE(at.y, e.y_lo);
    EXPECT_LE(at.y, e.y_hi);
    EXPECT_DOUBLE_EQ(p->rotation(), e.rotation);
  }
  auto fifth = NuclearPipe::build();
  fifth->setup(20, {});
  EXPECT_EQ(fifth->pos_type(), -1) << "no slot, no pipe";
  eng::NodeRef<NuclearPipe> ref(room->add_child(std::move(fifth)));
  frame();
  EXPECT_FALSE(ref.valid()) << "it ends as it enters";
  batch.pop_back();
  auto again = NuclearPipe::build();
  again->setup(20, {});
  EXPECT_NE(again->pos_type(), -1) << "a gone pipe frees its slot";
}

TEST_F(NuclearPipeTest, WaterComes1Point5SecondsInAndStopsAtScale8After35CountedSteps) {
  NuclearPipe* p = pipe();
  frame(kStepFrames - 1);
  EXPECT_EQ(p->water(), nullptr);
  frame();
  NuclearWater* w = p->water();
  ASSERT_NE(w, nullptr);
  const eng::Vec2 start = w->global_position();
  EXPECT_NEAR((start - p->fire_pos()).length(), 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(attr_of(w->entity_id).attr.get(kel::Attr::melee_damage), 20);
  const struct {
    int steps;
    double scale;
  } marks[] = {{1, 1.2}, {10, 3.0}, {34, 7.8}, {35, 8.0}, {36, 8.0}, {40, 8.0}};
  int done = 0;
  for (const auto& m : marks) {
    frame(kStepFrames * (m.steps - done));
    done = m.steps;
    SCOPED_TRACE(m.steps);
    EXPECT_EQ(w->steps(), std::min(m.steps, NuclearWater::kMaxSteps));
    EXPECT_NEAR(w->scale().x, m.scale, 1e-9);
    EXPECT_NEAR((w->global_position() - start).length(), 10.0 * std::min(m.steps, 35), 1e-6);
  }
}

TEST_F(NuclearPipeTest, TheHeroCarriesOneCoverAndPlugsAPipeWhichItsManHammersOpen) {
  auto [p, c] = plugged_pipe();
  EXPECT_FALSE(c->visible());
  EXPECT_EQ(c->master_node(), nullptr) << "the pipe took it from the hero";
  EXPECT_FALSE(PipeCover::carrying(*hero));
  const int steps = p->water() ? p->water()->steps() : -1;
  frame(kStepFrames * 3);
  EXPECT_EQ(p->water() ? p->water()->steps() : -1, steps) << "plugged: the water stands";

  enemy_test::FakeOperator* man = man_at({0, 900});
  frame();
  ASSERT_EQ(p->state(), State::walking);
  EXPECT_TRUE(man->has_target);
  ASSERT_EQ(man->walks.size(), 1u);
  EXPECT_EQ(man->walks[0], p->hit_pos());
  man->target_position_arrived.emit();
  EXPECT_EQ(p->state(), State::hammering);
  EXPECT_EQ(man->attacks, 1);
  frame(119);
  EXPECT_EQ(p->state(), State::hammering) << "2.0 s not yet over";
  frame();
  EXPECT_EQ(p->state(), State::leaking);
  EXPECT_FALSE(man->has_target) << "free for other pipes";
  EXPECT_EQ(man->attack_stops, 1);
  EXPECT_TRUE(c->visible());
  EXPECT_GT(c->distance(), PipeCover::kHitDistance - 25) << "knocked off, flying";
  EXPECT_NEAR(c->dir().dot((eng::Vec2{} - p->fire_pos()).normalized()), 1.0, 1e-9) << "toward the centre";
  seconds(1.1);
  EXPECT_TRUE(c->area_on()) << "landed after 600 px";
}

TEST_F(NuclearPipeTest, EveryEndOfAClaimGivesTheManBack) {
  const struct {
    const char* what;
    int end;  // 0: the rage breaks the cover, 1: a second cover, 2: the pipe ends, 3: the man is freed
  } cases[] = {{"a rage reopens the pipe", 0}, {"a second cover plugs it", 1}, {"the pipe ends", 2},
               {"the man is freed", 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto [p, c] = plugged_pipe();
    enemy_test::FakeOperator* man = man_at({0, 900});
    frame();
    man->target_position_arrived.emit();
    ASSERT_EQ(p->state(), State::hammering);
    eng::NodeRef<PipeCover> first(c);
    if (k.end == 0) {
      p->break_cover();
      frame();
      EXPECT_FALSE(first.valid()) << "the cover went with the rage";
      EXPECT_EQ(p->state(), State::leaking);
    } else if (k.end == 1) {
      PipeCover* other = cover_at(p->fire_pos());
      frame(2);
      EXPECT_EQ(p->cover(), other);
      EXPECT_EQ(p->state(), State::walking) << "plugged again, and a man called again";
      EXPECT_TRUE(first->visible()) << "the first cover was knocked off";
    } else if (k.end == 2) {
      p->_destroy();
      frame();
    } else {
      man->queue_free();
      frame(2);
      EXPECT_EQ(p->state(), State::plugged);
    }
    if (k.end != 3) {
      EXPECT_EQ(man->attack_stops, 1);
      if (k.end != 1) EXPECT_FALSE(man->has_target);
      man->queue_free();
    }
    for (eng::Node* n : tree->get_nodes_in_group(NuclearPipe::kGroup)) static_cast<NuclearPipe*>(n)->_destroy();
    for (eng::Node* n : tree->get_nodes_in_group(PipeCover::kGroup)) static_cast<PipeCover*>(n)->_destroy();
    frame();
    hero->set_position({0, 0});
  }
}

TEST_F(NuclearPipeTest, TheHeroCarriesOneCoverAndACoverThatGoesAwayLetsGoOfIt) {
  PipeCover* c = cover_at({0, 0});
  frame();
  ASSERT_TRUE(PipeCover::carrying(*hero));
  PipeCover* next = cover_at({0, 10});
  frame(10);
  EXPECT_EQ(next->master_node(), nullptr) << "one cover per hero";
  c->destroy_cover();  // as a boss's rage does
  frame();
  EXPECT_EQ(next->master_node(), hero) << "free again, the hero picks up the next";
}

}  // namespace
