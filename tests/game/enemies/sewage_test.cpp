// The sewage splash: it hurts with the value it was given, also once its monster is gone,
// and goes when its splash has played.
#include <gtest/gtest.h>

#include "game/enemies/enemy_fixture.h"
#include "game/enemies/sewage.h"

namespace enemy_test {
namespace {

class SewageTest : public EnemyFixture {};

TEST_F(SewageTest, ASplashOfAMonsterThatDiedAtOnceStillHurtsWithItsValueAndThenGoes) {
  ProbeEnemy* layer_of = probe(args(), {300, 0});
  frame();
  const eng::EntityId owner = layer_of->entity_id;
  auto s = std::make_unique<kel::Sewage>();
  s->setup(owner, 7.0, 2.0);
  s->set_position(hero->global_position());
  eng::NodeRef<kel::Sewage> ref(room->add_child(std::move(s)));
  layer_of->_destroy();  // the monster goes the moment it laid it
  const double before = attr_of(hero->entity_id).hp();
  frame(3);
  EXPECT_DOUBLE_EQ(before - attr_of(hero->entity_id).hp(), 14.0);
  seconds(kel::Sewage::kLength + 0.1);
  EXPECT_FALSE(ref.valid());
}

}  // namespace
}  // namespace enemy_test
