// The run-start ping goes out when the hero enters its battle, with the start record's
// difficulty and the hero's number (not its row key): for a new run and for a resumed one.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/player/hero_fixture.h"

using namespace hero_test;

namespace {

struct Pings : RunRecordPort {
  void send_insert(int diff, int64_t hero) override { inserts.emplace_back(diff, hero); }
  std::vector<std::pair<int, int64_t>> inserts;
};

class RunStartPingTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    challenge().set_run_record(&pings);
  }
  void TearDown() override {
    challenge().set_run_record(nullptr);
    HeroFixture::TearDown();
  }
  Pings pings;
};

TEST_F(RunStartPingTest, TheHeroSendsItsDifficultyAndNumberWhenItsBattleStarts) {
  make_hero("1003");  // the fixture's start record: difficulty 2
  ASSERT_EQ(pings.inserts.size(), 1u);
  EXPECT_EQ(pings.inserts[0], (std::pair<int, int64_t>{2, 1003}));
  // A resume: the start record holds the saved run's difficulty and hero.
  Json& st = challenge().initial_status();
  st["diff"] = 5;
  st["character"] = "1002";
  room->add_child(build_player("player_01"));
  ASSERT_EQ(pings.inserts.size(), 2u);
  EXPECT_EQ(pings.inserts[1], (std::pair<int, int64_t>{5, 1002}));
}

}  // namespace
