// The laser emitter and its bolts: volleys every 5 s along its muzzles, the claim of a
// "LASER_MAN", turning while manned, the man lost or given back, and a bolt's one hit.
#include "game/enemies/hazards/laser_emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/enemies/enemy_fixture.h"
#include "game/enemies/fake_operator.h"
#include "game/projectiles/enemy/map_laser_bullet.h"

namespace {

using kel::LaserEmitter;
using kel::MapLaserBullet;


void collect_bolts(eng::Node* n, std::vector<MapLaserBullet*>& out) {
  if (auto* b = dynamic_cast<MapLaserBullet*>(n); b && !b->destroyed) out.push_back(b);
  for (const auto& c : n->children()) collect_bolts(c.get(), out);
}

class LaserEmitterTest : public enemy_test::EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    hero->set_position({1200, 1200});  // out of every line of fire
  }
  LaserEmitter* emitter_at(eng::Vec2 pos, double damage = 12) {
    auto e = LaserEmitter::build();
    e->setup(damage, pos);
    return room->add_child(std::move(e));
  }
  enemy_test::FakeOperator* man_at(eng::Vec2 pos) {
    auto m = std::make_unique<enemy_test::FakeOperator>(LaserEmitter::kManGroup, hero->entity_id);
    m->set_position(pos);
    return room->add_child(std::move(m));
  }
  std::vector<MapLaserBullet*> bolts() {
    std::vector<MapLaserBullet*> out;
    collect_bolts(tree->root(), out);
    return out;
  }
};

TEST_F(LaserEmitterTest, UnmannedItFiresFourBoltsEvery5SecondsAlongFixedLines) {
  LaserEmitter* e = emitter_at({0, 0});
  frame(299);
  EXPECT_EQ(e->volleys(), 0);
  frame();
  ASSERT_EQ(e->volleys(), 1) << "the counter passed 5.0 s at frame 300";
  std::vector<MapLaserBullet*> first = bolts();
  ASSERT_EQ(first.size(), 4u);
  const eng::Vec2 lines[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(first[i]->direction.dot(lines[i]), 1.0, 1e-9) << i;
    EXPECT_NEAR((first[i]->global_position() - lines[i] * LaserEmitter::kMuzzle).length(), 0.0, 1e-6)
        << "it leaves from its muzzle";
  }
  frame(300);
  EXPECT_EQ(e->volleys(), 2);
  EXPECT_DOUBLE_EQ(e->rotation(), 0.0) << "nobody works it";
}

TEST_F(LaserEmitterTest, AManIsCalledOverAndOnceAtTheControlsItTurnsEachFrame) {
  LaserEmitter* e = emitter_at({200, 0});
  enemy_test::FakeOperator* man = man_at({900, 0});
  frame();
  ASSERT_TRUE(e->claimed());
  EXPECT_TRUE(man->has_target);
  ASSERT_EQ(man->walks.size(), 1u);
  EXPECT_EQ(man->walks[0], (eng::Vec2{200, 0}));
  frame(60);
  EXPECT_FALSE(e->on()) << "claimed, still walking: it fires but does not turn";
  EXPECT_DOUBLE_EQ(e->rotation(), 0.0);

  man->target_position_arrived.emit();
  EXPECT_EQ(man->controls, 1);
  EXPECT_TRUE(e->on());
  frame(100);
  EXPECT_NEAR(e->rotation(), 1.0, 1e-9) << "0.01 rad per frame";
  frame(300 - 161);
  ASSERT_EQ(e->volleys(), 1) << e->rotation();
  const std::vector<MapLaserBullet*> shot = bolts();
  ASSERT_EQ(shot.size(), 4u);
  const double turned = e->rotation();
  // The volley leaves before that frame's turn.
  EXPECT_NEAR(shot[0]->direction.dot(eng::Vec2::from_angle(turned - LaserEmitter::kRotateSpeed)), 1.0, 1e-12)
      << "the turned muzzle";
  man->target_position_arrived.emit();
  EXPECT_EQ(man->controls, 1) << "one arrival per claim";
}

TEST_F(LaserEmitterTest, AClaimedManIsNotSharedAndAFreedOneIsReplaced) {
  LaserEmitter* a = emitter_at({-300, 0});
  enemy_test::FakeOperator* first = man_at({900, 0});
  frame();
  LaserEmitter* b = emitter_at({300, 0});
  frame();
  EXPECT_TRUE(a->claimed());
  EXPECT_FALSE(b->claimed()) << "the only man is taken";
  first->target_position_arrived.emit();
  ASSERT_TRUE(a->on());

  first->queue_free();
  frame(2);
  EXPECT_FALSE(a->on());
  EXPECT_FALSE(a->claimed());
  const double stopped_at = a->rotation();
  enemy_test::FakeOperator* second = man_at({900, 200});
  frame();
  EXPECT_TRUE(second->has_target);
  EXPECT_TRUE(a->claimed() != b->claimed()) << "one of them claims him";
  EXPECT_DOUBLE_EQ(a->rotation(), stopped_at);
}

TEST_F(LaserEmitterTest, AnEndedEmitterGivesItsManBack) {
  LaserEmitter* e = emitter_at({0, 0});
  enemy_test::FakeOperator* man = man_at({900, 0});
  frame();
  man->target_position_arrived.emit();
  e->_destroy();
  EXPECT_FALSE(man->has_target);
  EXPECT_EQ(man->stops, 1);
  frame();
  LaserEmitter* next = emitter_at({100, 0});
  frame();
  EXPECT_TRUE(next->claimed()) << "free again for another";
}

TEST_F(LaserEmitterTest, ABoltEndsAtItsFirstDamagingHitOrAfter2000Px) {
  const struct {
    const char* what;
    bool hero_in_line;
    int frames_alive;  // frames after the volley that it is still flying
  } cases[] = {{"through empty space", false, 199}, {"into the hero", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero->set_position(c.hero_in_line ? eng::Vec2{400, 0} : eng::Vec2{1200, 1200});
    const double hp = attr_of(hero->entity_id).hp();
    LaserEmitter* e = emitter_at({0, 0}, 12);
    frame(300);
    ASSERT_EQ(bolts().size(), 4u);
    if (c.hero_in_line) {
      frame(60);
      EXPECT_EQ(bolts().size(), 3u) << "the bolt that hurt ended";
      EXPECT_LT(attr_of(hero->entity_id).hp(), hp);
      frame(200);
    } else {
      frame(c.frames_alive);
      EXPECT_EQ(bolts().size(), 4u);
      frame(3);
    }
    EXPECT_EQ(e->volleys(), 1);
    EXPECT_TRUE(bolts().empty());
    e->_destroy();
    frame();
  }
}

}  // namespace
