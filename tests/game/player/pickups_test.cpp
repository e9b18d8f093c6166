// Pickups: a coin flies to its attractor faster every frame and is picked up within 50 px
// (at once when it starts that close; never when the attractor is gone), the hero's collector
// and the gold flash call coins, and a dropped item answers its prompt: taken, recycled, or
// for a beggar's item first the beggar's due, once, with a second press ignored meanwhile.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_player.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/player/pickups.h"
#include "game/view/interaction_prompt.h"
#include "game/view/pickup_looks.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

// Stands in for the run data and notes each call as text in one shared log, so a test can check
// the order of the beggar's buff and the sale as well as their number.
class RecordingRunData : public RunDataPort {
 public:
  void recycle_item(const std::string& id) override { log.push_back("recycle " + id); }
  void begger_item_buff() override { log.push_back("beggar buff"); }
  std::vector<std::string> log;
};

// Reports success whatever attribute is asked for, so the path on which a treasure is spent in
// place of the beggar's buff can run without a real treasure on the hero.
struct ItemsWithDrop : RecordingItems {
  bool find_and_drop(eng::EntityId, const std::string& attr) override {
    log.push_back("drop one with " + attr);
    return true;
  }
};

class PickupsTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    register_pickup_scenes(eng::scenes());
    set_player_items_port(&drop_items);
  }
  // A test's RecordingRunData is a local that is already destroyed when TearDown runs, so the
  // challenge gets the real service back before the fixture takes the run apart.
  void TearDown() override {
    challenge().set_run_data(&services->data_service());
    set_player_items_port(nullptr);
    HeroFixture::TearDown();
  }
  Item* coin_at(eng::Vec2 pos, double value = 3) {
    auto c = std::make_unique<Item>();
    c->value = value;
    c->set_position(pos);
    return room->add_child(std::move(c));
  }
  DropedItem* item_at(eng::Vec2 pos, const std::string& id, int rarity, bool beggar = false) {
    // instantiate hands over an owning pointer to the base node. It is released, cast and wrapped
    // again so that ownership stays in one place; the cast is unchecked, so kScene has to build a
    // DropedItem.
    auto it = std::unique_ptr<DropedItem>(static_cast<DropedItem*>(eng::scenes().instantiate(DropedItem::kScene).release()));
    it->set_drop_value(id);
    it->rarity = rarity;
    it->is_begger_buff = beggar;
    // Everything is set before add_child, so the item enters the tree with its id and rarity in
    // place. The rare sound is counted straight after this call and depends on that.
    it->set_position(pos);
    return room->add_child(std::move(it));
  }
  ItemsWithDrop drop_items;
};

TEST_F(PickupsTest, ACoinFliesFasterEveryFrameAndIsPickedUpOnceWithin50Px) {
  Player* hero = make_hero("1001", {0, 0});
  const struct {
    double start;       // distance from the hero
    // 0 means not on the first frame. 30 and 50 are both picked up at once, so the limit of 50 px
    // is inclusive.
    int picked_frame;   // the frame on which it is picked up
  } cases[] = {{30, 1}, {50, 1}, {400, 0}};
  for (const auto& c : cases) {
    Item* coin = coin_at({c.start, 0});
    // The raw pointer dangles once the coin is freed; the NodeRef can still be asked whether the
    // node exists.
    eng::NodeRef<Item> ref(coin);
    int picks = 0;
    coin->picked_up.connect(hero, [&](Item*) { ++picks; });
    coin->set_attractor(hero->entity_id);
    frame();
    if (c.picked_frame == 1) {
      EXPECT_EQ(picks, 1) << c.start;
      EXPECT_FALSE(ref.valid()) << "freed at the end of that frame";
      continue;
    }
    ASSERT_TRUE(ref.valid());
    EXPECT_NEAR(coin->speed, 500 * 1.05, 1e-9) << "the growth is per frame";
    // The speed grows before the step: 500 * 1.05 = 525 px/s, which is 8.75 px in 1/60 s, so the
    // coin stands at 391.25.
    EXPECT_NEAR(coin->position().x, 400 - 500 * 1.05 / 60, 1e-6);
    // With the speed compounding, the coin has covered 175 * (1.05^n - 1) px after n frames. The
    // 350 px it needs are passed on about the 23rd, so 30 more frames are enough, and picks shows
    // that it is not counted twice.
    frame(30);
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(ref.valid());
  }
}

TEST_F(PickupsTest, ACoinWhoseAttractorIsGoneStaysWhereItIs) {
  Player* hero = make_hero("1001", {0, 0});
  Item* coin = coin_at({300, 0});
  coin->set_attractor(hero->entity_id);
  frame(3);
  const eng::Vec2 at = coin->position();
  // The coin holds an entity id, not a pointer, so removing the entity is enough to leave it
  // without a target in mid-flight.
  reg().remove(hero->entity_id);
  frame(10);
  EXPECT_EQ(coin->position(), at);
}

TEST_F(PickupsTest, TheHerosCollectorCallsACoinInReachAndTheGoldFlashBooksItsGoldOnArrival) {
  make_hero("1001", {0, 0});  // its collector does the calling
  // 120 px is outside the 50 px pick-up distance and no attractor is set by hand, so the coin can
  // vanish only if the collector called it.
  Item* near = coin_at({120, 0});
  eng::NodeRef<Item> ref(near);
  frame(40);
  EXPECT_FALSE(ref.valid()) << "the collector set the hero as attractor";

  // Read after the first coin is gone, so that coin's value is already in the baseline.
  const double gold = data().gold();
  data().drop_gold_show(7, {600, 0});
  EXPECT_EQ(data().gold(), gold) << "the gold comes with the coin";
  frame();
  ASSERT_EQ(shots<Item>().size(), 1u) << "on the effect layer from the end of the frame";
  EXPECT_EQ(shots<Item>()[0]->speed, 200 * 1.05);
  // This coin starts at 200 px/s, not 500, and needs about 45 frames for the 550 px to the pick-up
  // distance.
  frame(60);
  EXPECT_EQ(data().gold(), gold + 7);
  EXPECT_TRUE(shots<Item>().empty());
}

TEST_F(PickupsTest, OnlyADroppedItemAboveRarity4SoundsWhenItComesAndItsLightHasTheRaritysColour) {
  const struct {
    int rarity;
    int sounds;
  } cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 1}};
  for (const auto& c : cases) {
    // Waiting sounds pile up over the cases, so each case compares with the count just before its
    // own item.
    const int before = services->music_res().waiting_count(DropedItem::kRareSound);
    DropedItem* it = item_at({0, 0}, "w-100011", c.rarity);
    EXPECT_EQ(services->music_res().waiting_count(DropedItem::kRareSound) - before, c.sounds) << c.rarity;
    EXPECT_EQ(it->lights()->color, drop_light_color(c.rarity));
    it->queue_free();
    frame();
  }
  EXPECT_EQ(drop_light_color(2), eng::Color::hex(0x6495DD));
}

TEST_F(PickupsTest, ADisabledItemCannotBeTakenAndComesBackLit) {
  DropedItem* it = item_at({0, 0}, "w-100011", 3);
  it->set_disabled(true);
  frame();
  EXPECT_FALSE(it->is_processing());
  EXPECT_TRUE(it->shape()->disabled());
  EXPECT_FALSE(it->lights()->visible());
  EXPECT_TRUE(it->focus_box()->disabled());
  EXPECT_EQ(it->animation_player()->assigned_animation(), "RESET");
  // The light's rotation at rest is the baseline for both checks: no change over five disabled
  // frames, then exactly one degree for the single frame after the item is enabled.
  const double turn = it->shining()->rotation();
  frame(5);
  EXPECT_EQ(it->shining()->rotation(), turn) << "no step while disabled";
  it->set_disabled(false);
  frame();
  EXPECT_FALSE(it->shape()->disabled());
  EXPECT_TRUE(it->lights()->visible());
  EXPECT_FALSE(it->focus_box()->disabled());
  EXPECT_EQ(it->animation_player()->assigned_animation(), "idle");
  EXPECT_NEAR(it->shining()->rotation() - turn, M_PI / 180, 1e-9) << "a degree a frame";
}

TEST_F(PickupsTest, TakingEmitsThePickAndRecyclingSellsAndFreesTheItem) {
  RecordingRunData run;
  challenge().set_run_data(&run);
  std::vector<std::string> picked;
  services->event_bus().equip_picked.connect([&](const std::string& id, eng::Node*) { picked.push_back(id); });
  DropedItem* take = item_at({0, 0}, "w-100011", 2);
  take->handle_action(Constant::Actions::FOCUS);
  EXPECT_EQ(picked, std::vector<std::string>{"w-100011"});
  EXPECT_FALSE(take->is_queued_for_deletion()) << "the picked-item offer frees it when it is worn or sold";
  DropedItem* sell = item_at({0, 0}, "w-100021", 2);
  eng::NodeRef<DropedItem> ref(sell);
  sell->handle_action(Constant::Actions::RECYCLE);
  // Recycling frees the node at the end of the frame, so the reference is checked after one has
  // run.
  frame();
  EXPECT_EQ(run.log, std::vector<std::string>{"recycle w-100021"});
  EXPECT_FALSE(ref.valid());
}

TEST_F(PickupsTest, ABeggarsItemTakesItsDueOnceAndIgnoresPressesWhileItWaits) {
  RecordingRunData run;
  challenge().set_run_data(&run);
  Player* hero = make_hero();
  std::vector<std::string> picked;
  services->event_bus().equip_picked.connect([&](const std::string& id, eng::Node*) { picked.push_back(id); });
  // A recycle first still brings the beggar's buff, then the item goes after the wait.
  DropedItem* first = item_at({0, 0}, "w-100011", 2, true);
  eng::NodeRef<DropedItem> first_ref(first);
  first->handle_action(Constant::Actions::RECYCLE);
  first->handle_action(Constant::Actions::FOCUS);  // during the wait: ignored
  EXPECT_EQ(run.log, std::vector<std::string>{"beggar buff"});
  // The wait is over within 1.1 s. The sale is logged by then, and the FOCUS pressed during the
  // wait has left no pick behind.
  seconds(1.1);
  EXPECT_EQ(run.log, (std::vector<std::string>{"beggar buff", "recycle w-100011"}));
  EXPECT_TRUE(picked.empty());
  EXPECT_FALSE(first_ref.valid());

  // With a treasure that spares the beggar's buff, one such treasure goes instead, at once.
  attr_of(hero->entity_id).attr.set(Attr::begger_no_buff_count, 1);
  DropedItem* second = item_at({0, 0}, "w-100021", 2, true);
  second->handle_action(Constant::Actions::FOCUS);
  EXPECT_EQ(picked, std::vector<std::string>{"w-100021"});
  EXPECT_EQ(drop_items.log.back(), "drop one with begger_no_buff_count");
  second->handle_action(Constant::Actions::FOCUS);
  EXPECT_EQ(picked.size(), 2u) << "the beggar's due is taken once";
  // Still the two entries of the first item: the second item brought neither a beggar's buff nor a
  // sale, even after two presses.
  EXPECT_EQ(run.log.size(), 2u);
}

}  // namespace
