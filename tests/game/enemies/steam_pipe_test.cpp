// Steam pipes and their cream shots in a 4000 x 4000 room centred on the origin (bullet
// bounds x in [-1900, 1900], y in [-1780, 1780]): the move onto an edge, the steam cycle
// unmanned, claimed and manned, the fan of a volley, and what steam and cream do to the hero.
#include "game/enemies/hazards/steam_pipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/core/effect_service.h"
#include "game/enemies/enemy_fixture.h"
#include "game/enemies/fake_operator.h"
#include "game/projectiles/enemy/map_cream_bullet.h"

namespace {

using kel::MapCreamBullet;
using kel::SteamPipe;

// The cream overlay as the buff's handler sees it.
class FakeCream : public eng::Node, public kel::CreamEffect {
 public:
  FakeCream() : eng::Node("Cream") {}
  void add_cream() override { ++splats; }
  void set_cream_time(double s) override { times.push_back(s); }
  int splats = 0;
  std::vector<double> times;
};

void collect_shots(eng::Node* n, std::vector<MapCreamBullet*>& out) {
  if (auto* b = dynamic_cast<MapCreamBullet*>(n); b && !b->destroyed) out.push_back(b);
  for (const auto& c : n->children()) collect_shots(c.get(), out);
}

class SteamPipeTest : public enemy_test::EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    hero->set_position({0, 0});
    hero->aim_position = hero->global_position();
    cream = room->make_child<FakeCream>();
    services->effect().register_node("cream_effect", cream);
  }
  // A pipe on the bottom edge at x = 0 facing up (the seed decides the edge, so the test
  // places it where it wants after the set-up).
  SteamPipe* pipe(double damage = 20) {
    auto p = SteamPipe::build();
    p->setup(damage, {0, 0});
    p->set_global_position({0, 1780});
    p->set_rotation(0);
    return room->add_child(std::move(p));
  }
  enemy_test::FakeOperator* man_at(eng::Vec2 pos) {
    auto m = std::make_unique<enemy_test::FakeOperator>(SteamPipe::kManGroup, hero->entity_id);
    m->set_position(pos);
    return room->add_child(std::move(m));
  }
  std::vector<MapCreamBullet*> shots() {
    std::vector<MapCreamBullet*> out;
    collect_shots(tree->root(), out);
    return out;
  }
  FakeCream* cream = nullptr;
};

TEST_F(SteamPipeTest, APipeSetUpInsideTheArenaSitsOnOneOfTheFourBoundsFacingInward) {
  std::set<int> edges;
  for (int i = 0; i < 40; ++i) {
    auto p = SteamPipe::build();
    p->setup(20, {300, -200});
    const eng::Vec2 at = p->global_position();
    const struct {
      eng::Vec2 at;
      double rotation;
      eng::Vec2 inward;
    } edge[] = {{{300, -1780}, 3.14, {0, 1}},
                {{300, 1780}, 0.0, {0, -1}},
                {{-1900, -200}, 1.57, {1, 0}},
                {{1900, -200}, -1.57, {-1, 0}}};
    int e = 0;
    while (e < 4 && !(edge[e].at == at)) ++e;
    ASSERT_LT(e, 4) << at.x << ", " << at.y;
    edges.insert(e);
    EXPECT_DOUBLE_EQ(p->rotation(), edge[e].rotation);
    EXPECT_GT(p->facing().dot(edge[e].inward), 0.9999) << "it faces into the arena";
    EXPECT_TRUE(services->entities().get<kel::C_Buff>(p->entity_id)->has(SteamPipe::kCreamBuff));
    EXPECT_DOUBLE_EQ(attr_of(p->entity_id).attr.get(kel::Attr::melee_damage), 20);
    p->_destroy();
  }
  EXPECT_EQ(edges.size(), 4u) << "each edge is drawn";
}

TEST_F(SteamPipeTest, TheSteamCycleRunsUnmannedHaltsWhenClaimedAndGivesWayToCreamWhenManned) {
  // Frames (from the pipe's entry) at which the plume shows or hides, starts or stops
  // hurting, and volleys leave. Unmanned: 6 s idle, 1 s shown, 3 s hurting, every 10 s.
  const struct {
    const char* what;
    int man_at;     // frames before the man joins (-1: never)
    int arrive_at;  // frames before he arrives (-1: never)
    int free_at;    // frames before his node is freed (-1: never)
    int frames;
    std::vector<int> shown, hurts, volleys;
  } cases[] = {
      {"unmanned", -1, -1, -1, 1300, {360, 600, 960, 1200}, {420, 600, 1020, 1200}, {}},
      {"claimed, never there", 0, -1, -1, 1300, {}, {}, {}},
      // The claim comes in the frame the idle phase would turn into pre-steam.
      {"claimed as the steam would start", 359, -1, -1, 1300, {}, {}, {}},
      {"manned: filling 1 s, firing 2.5 s", 0, 10, -1, 900, {}, {}, {220, 430, 640, 850}},
      // Lost in the frame after the free: back to idle with the counter of the filling
      // (reset at 280), so the plume shows 6 s after that.
      {"manned, then the man dies", 0, 10, 300, 900, {640, 880}, {700, 880}, {220}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SteamPipe* p = pipe();
    enemy_test::FakeOperator* man = nullptr;
    std::vector<int> shown, hurts, volleys;
    bool was_shown = false, was_hurting = false;
    int was_volleys = 0;
    for (int f = 0; f < c.frames; ++f) {
      if (f == c.man_at) man = man_at({0, 900});
      if (f == c.arrive_at && man) man->target_position_arrived.emit();
      if (f == c.free_at && man) man->queue_free();
      frame();
      if (p->steam_shown() != was_shown) shown.push_back(f + 1);
      if (p->steam_hurts() != was_hurting) hurts.push_back(f + 1);
      if (p->volleys() != was_volleys) volleys.push_back(f + 1);
      was_shown = p->steam_shown();
      was_hurting = p->steam_hurts();
      was_volleys = p->volleys();
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(hurts, c.hurts);
    EXPECT_EQ(volleys, c.volleys);
    if (c.man_at >= 0 && c.free_at < 0) {
      EXPECT_TRUE(man->has_target);
      ASSERT_EQ(man->walks.size(), 1u) << "called once";
      EXPECT_EQ(man->walks[0], p->fire_pos()) << "to the mouth";
      EXPECT_EQ(man->controls, c.arrive_at >= 0 ? 1 : 0);
    }
    if (c.free_at >= 0) {
      EXPECT_EQ(p->state(), SteamPipe::State::no_operator);
      EXPECT_EQ(p->animation(), "attack");
    }
    p->_destroy();
    if (man && c.free_at < 0) {
      EXPECT_FALSE(man->has_target) << "an ended pipe gives its man back";
      EXPECT_EQ(man->stops, 1);
      man->queue_free();
    }
    frame(2);
    for (MapCreamBullet* s : shots()) s->_destroy();
    frame();
  }
}

TEST_F(SteamPipeTest, AVolleyFansAt0AndPlusMinus45DegreesFromTheMouth) {
  const struct {
    int i;
    double degrees;
  } fan[] = {{0, 0}, {1, 45}, {2, -45}, {3, 90}, {4, -90}};
  const eng::Vec2 dir = eng::Vec2{1, 2}.normalized();
  for (const auto& f : fan) {
    EXPECT_NEAR(SteamPipe::bullet_rot(f.i, dir).angle() - dir.angle(), f.degrees * M_PI / 180, 1e-12) << f.i;
  }
  hero->set_position({1500, -1500});  // out of every line
  hero->aim_position = hero->global_position();
  SteamPipe* p = pipe();
  enemy_test::FakeOperator* man = man_at({0, 1700});
  frame();
  man->target_position_arrived.emit();
  frame(209);
  EXPECT_TRUE(shots().empty());
  frame();
  const std::vector<MapCreamBullet*> volley = shots();
  ASSERT_EQ(volley.size(), 3u);
  const double expected[] = {0, 45, -45};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(volley[i]->direction.angle() - p->facing().angle(), expected[i] * M_PI / 180, 1e-9);
    EXPECT_NEAR((volley[i]->global_position() - p->fire_pos()).length(), 0.0, 1e-6) << "leaves from the mouth";
    EXPECT_EQ(volley[i]->bullet()->from_attr_entity_id, p->entity_id);
  }
  EXPECT_EQ(p->animation(), "attack_naiyou");
}

TEST_F(SteamPipeTest, SteamScaldsTheHeroWithoutCreamAndACreamShotSmearsTheScreen) {
  const struct {
    const char* what;
    bool manned;
    int quiet;  // frames from the entry without a hit
    int until;  // frames more by which it has hit
  } cases[] = {{"in the steam", false, 419, 3}, {"in the line of a cream shot", true, 211, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cream->times.clear();
    attr_of(hero->entity_id).attr.set(kel::Attr::hp, 1000);
    SteamPipe* p = pipe(20);
    // 200 px in front of the mouth: inside the plume, and on the middle shot's line.
    hero->set_position(p->fire_pos() + p->facing() * 200);
    hero->aim_position = hero->global_position();
    enemy_test::FakeOperator* man = nullptr;
    if (c.manned) man = man_at({-1500, 1700});
    frame();
    if (man) man->target_position_arrived.emit();
    frame(c.quiet - 1);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), 1000) << "not yet";
    frame(c.until);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), 980) << "one hit of the pipe's melee damage";
    if (c.manned) {
      EXPECT_EQ(cream->times, std::vector<double>{2.0}) << "the hit buff smeared the screen";
      EXPECT_EQ(shots().size(), 2u) << "the shot that hurt ended";
    } else {
      EXPECT_TRUE(cream->times.empty()) << "steam never smears cream";
      frame(60);
      EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), 980) << "not re-armed while on";
    }
    p->_destroy();
    if (man) man->queue_free();
    frame(2);
    for (MapCreamBullet* s : shots()) s->_destroy();
    frame();
  }
}

}  // namespace
