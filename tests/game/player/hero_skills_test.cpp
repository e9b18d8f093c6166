// The heroes of the hero table built as the battle builds them: each holds its skill from
// the start, and the skills that need no weapon act by their clocks in a fight.
#include <gtest/gtest.h>

#include "game/combat/buff/c_buff.h"
#include "game/player/hero_fixture.h"
#include "game/projectiles/mushroom.h"

using namespace hero_test;

namespace {

class HeroSkillsTest : public HeroFixture {};

TEST_F(HeroSkillsTest, EveryHeroHoldsTheSkillsOfItsRow) {
  const struct {
    const char* hero;
    std::vector<std::string> skills;
  } cases[] = {{"1001", {}}, {"1002", {"b-c-100201"}}, {"1003", {"b-c-100301"}}, {"1004", {"b-c-100400"}}};
  for (const auto& c : cases) {
    Player* p = make_hero(c.hero);
    std::vector<std::string> held;
    for (const BuffPtr& b : buffs_of(p->entity_id).buff_data_list()) {
      if (b->buff_id.rfind("b-c-", 0) == 0) held.push_back(b->buff_id);
    }
    EXPECT_EQ(held, c.skills) << c.hero;
    reg().remove(p->entity_id);
    p->queue_free();
    frame();
  }
}

// Hero 1004 in a fight: a mushroom at its feet about every 3 s, only while the stage is
// fought; a monster that walks onto it sets it off.
TEST_F(HeroSkillsTest, Hero1004PlantsMushroomsByItsClockInAFight) {
  Player* p = make_hero("1004", {500, 500});
  auto mushrooms = [&] {
    int n = 0;
    for (const auto& c : gd().effectlayer->children()) {
      auto* m = dynamic_cast<Mushroom*>(c.get());
      n += m && !m->destroyed ? 1 : 0;
    }
    return n;
  };
  seconds(2.9);
  EXPECT_EQ(mushrooms(), 0);
  seconds(0.3);
  EXPECT_EQ(mushrooms(), 1);
  challenge().battle_status = false;
  seconds(3.1);
  EXPECT_EQ(mushrooms(), 1) << "none between stages";
  challenge().battle_status = true;
  TestFighter* m = make_monster(attrs({{Attr::hp, 1000}, {Attr::max_hp, 1000}}), "normal", p->global_position());
  frame(3);
  EXPECT_EQ(mushrooms(), 0);
  EXPECT_LT(attr_of(m->entity_id).hp(), 1000) << "the blast on the hero's poison damage";
}

}  // namespace
