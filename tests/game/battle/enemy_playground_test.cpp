// The monster playground as a developer uses it: the ids of the command line, in either
// spelling; a wave that fights the hero's guns, whose deaths and gold drops are counted;
// and a hero that takes the monsters' hits.
#include "game/battle/playgrounds/enemy_playground.h"

#include <gtest/gtest.h>

#include "engine/core/scene_registry.h"
#include "game/app/runtime.h"
#include "game/combat/c_role_attr.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/enemies/affix.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "support/game_fixture.h"

namespace {

using kel::EnemyPlayground;

TEST(EnemyPlaygroundArgs, TheMonsterListIsReadInBothSpellings) {
  EXPECT_EQ(kel::debug_start_monsters({"--scene=playgrounds/enemies", "--monsters", "1101,1305"}),
            (std::vector<std::int64_t>{1101, 1305}));
  EXPECT_EQ(kel::debug_start_monsters({"--monsters=1102"}), (std::vector<std::int64_t>{1102}));
  // Without the option the result is an empty list, not the playground's default monsters.
  EXPECT_TRUE(kel::debug_start_monsters({"--scene=playgrounds/enemies"}).empty());
  // A word that is not a number is dropped and the ids read before it are kept.
  EXPECT_EQ(kel::debug_start_monsters({"--monsters=1101,oops"}), (std::vector<std::int64_t>{1101}));
}

TEST(EnemyPlaygroundArgs, TheEliteOptionDrawsOrNamesTheAffixes) {
  using kel::AffixType;
  // Three answers are told apart: no value means no elites, an empty list means elites with drawn
  // affixes, and a filled list names the affixes.
  EXPECT_FALSE(kel::debug_start_elite({"--monsters=1101"}).has_value());
  EXPECT_EQ(kel::debug_start_elite({"--elite", "random"}), std::vector<AffixType>{});
  EXPECT_EQ(kel::debug_start_elite({"--elite=cannon,spark"}),
            (std::vector<AffixType>{AffixType::Cannon, AffixType::Spark}));
  // The unknown name is skipped and the known one after it still counts.
  EXPECT_EQ(kel::debug_start_elite({"--elite=shiny,tenacious"}), std::vector<AffixType>{AffixType::Tenacious});
}

class EnemyPlaygroundTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    kel::register_game_scenes();
    start();
  }
  // The monsters and affixes are set before the scene enters the tree, and one frame later the
  // wave can be counted. The tree then owns the scene; the pointer returned is borrowed and lasts
  // as long as the scene stays current.
  EnemyPlayground* open_playground(std::vector<std::int64_t> ids,
                                   std::optional<std::vector<kel::AffixType>> elite = std::nullopt) {
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(EnemyPlayground::kPath);
    auto* pg = dynamic_cast<EnemyPlayground*>(n.get());
    EXPECT_NE(pg, nullptr);
    pg->set_monsters(std::move(ids));
    pg->set_elite(std::move(elite));
    tree->set_current_scene(std::move(n));
    frame();
    return pg;
  }
};

TEST_F(EnemyPlaygroundTest, TheWaveFightsTheHeroAndItsDeathsAndDropsAreCounted) {
  EnemyPlayground* pg = open_playground({1101, 1101, 1305, 1309});
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(pg->alive(), 4);
  kel::C_RoleAttr* hero = pg->player()->c_role_attr();
  ASSERT_NE(hero, nullptr);
  const double hp0 = hero->hp();
  seconds(12.0);
  // The bound is low because the fight is not seeded and its course may vary.
  EXPECT_GE(pg->kills(), 2) << "the guns kill";
  EXPECT_EQ(pg->drops(), pg->kills()) << "every monster of these rows drops gold";
  EXPECT_GT(pg->dropped_gold(), 0.0);
  EXPECT_LT(hero->hp(), hp0) << "the hero took hits";
}

TEST_F(EnemyPlaygroundTest, TheRangedAndChargingRosterComesAsElitesAndFires) {
  const std::vector<std::int64_t> ids = {1103, 1104, 1106, 1107, 1203, 1204, 1206, 1208, 1303, 1304, 1307};
  EnemyPlayground* pg =
      open_playground(ids, std::vector<kel::AffixType>{kel::AffixType::Sturdy, kel::AffixType::Cannon});
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(pg->alive(), static_cast<int>(ids.size()));
  int shots = 0;
  // Each node added to the effect layer counts as a shot. The counter starts before the wait, so
  // nothing fired in the 4.5 s is missed.
  services->gd().effectlayer.get()->child_entered_tree.connect(pg, [&](eng::Node*) { ++shots; });
  int elites = 0;
  for (const auto& c : pg->children()) {
    auto* e = dynamic_cast<kel::Enemy*>(c.get());
    // The playground's children include nodes that are not monsters. A monster without an affix is
    // passed over too, and shows up as a shortfall in the count below.
    if (!e || !e->affix) continue;
    ++elites;
    EXPECT_EQ(e->affix->label(), "强壮 大炮");
    EXPECT_EQ(e->affix->get_level(), EnemyPlayground::kEliteLevel);
  }
  EXPECT_EQ(elites, static_cast<int>(ids.size()));
  seconds(4.5);
  // With eleven monsters at least twelve shots are needed, so one shot from each would not be
  // enough.
  EXPECT_GT(shots, static_cast<int>(ids.size())) << "throws, shots and cannon shells";
}

TEST_F(EnemyPlaygroundTest, TheHeroCanDieAndStandsUpAgainWithItsGuns) {
  EnemyPlayground* pg = open_playground(EnemyPlayground::default_monsters());
  ASSERT_NE(pg, nullptr);
  // Runs for at most 60 * 40 = 2400 frames, 40 s at 60 frames a second, and stops on the frame of
  // the death. The empty hands can then be checked before the hero stands up again.
  for (int i = 0; i < 60 * 40 && !pg->hero_dead(); ++i) frame();
  ASSERT_TRUE(pg->hero_dead()) << "ten monsters overwhelm the hero of row 1001";
  EXPECT_TRUE(pg->player()->hand_free("l"));
  EXPECT_TRUE(pg->player()->hand_free("r"));
  // The extra 0.1 s carries the game past the moment of the revival. The death count stays at 1
  // afterwards.
  seconds(EnemyPlayground::kRevive + 0.1);
  EXPECT_FALSE(pg->hero_dead());
  EXPECT_EQ(pg->hero_deaths(), 1);
  const kel::C_RoleAttr* hero = pg->player()->c_role_attr();
  EXPECT_GT(hero->hp(), 0.0);
  EXPECT_FALSE(pg->player()->hand_free("l"));
  EXPECT_FALSE(pg->player()->hand_free("r"));
}

}  // namespace
