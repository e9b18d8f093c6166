// The run frame: places and bounds from the active room, the run's start, end and reset,
// the restart and resume set-ups, bounty offers and the final boss.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/core/clock.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/services/data_service.h"

using namespace combat_test;

namespace {

// A check point held in memory. Tests fill `record` and `has` directly, then read back what the
// service wrote.
class FakeCheckPoint : public CheckPointPort {
 public:
  bool has_data() const override { return has; }
  Json& data() override { return record; }
  void clear() override {
    // `clear` only counts and drops the flag; `record` keeps its content.
    ++clears;
    has = false;
  }
  void initial_status(int diff, const std::string& character, bool innerworld) override {
    record["diff"] = diff;
    record["character"] = character;
    record["innerworld"] = innerworld;
  }
  bool save() override { return true; }
  std::optional<std::string> resume_problem() override { return std::nullopt; }
  void set_drop_boxes(CheckPoint::DropBoxSource) override {}
  std::vector<SavedBox> saved_boxes() const override { return {}; }
  bool has = false;
  int clears = 0;
  Json record = Json::object();
};

// Offers mission 7 twice, so that accepting by mission id has to tell equal offers apart.
class FakeBounties : public BountyPort {
 public:
  std::vector<BountyOffer> refresh_reward(int stage, eng::EntityId) override { return {{7, ""}, {7, ""}, {8, ""}}; }
  // Mission 8 pays gold: no item.
  std::optional<std::string> accept_reward(eng::EntityId, int64_t mission) override {
    // Counts the acceptances that get this far. It is raised before the name is built, so the
    // first item is "item-7-1".
    ++n;
    return mission == 8 ? std::string() : eng::cat("item-", mission, "-", n);
  }
  int n = 0;
};

// Writes into a list owned by the test. The other recorders of the reset test share that list,
// which is what makes their relative order visible; it must outlive them.
class Log : public RunDataPort {
 public:
  explicit Log(std::vector<std::string>& out) : out_(out) {}
  void set_play_round_id(const std::string& id) override {
    out_.push_back("round id");
    last_id = id;
  }
  std::string last_id;

 private:
  std::vector<std::string>& out_;
};

class LayerNode : public eng::Node2D, public Destroyable {
 public:
  explicit LayerNode(std::vector<std::string>& out) : eng::Node2D("Fx"), out_(out) {}
  void _destroy() override {
    out_.push_back("layer _destroy");
    // The node leaves the tree later, not inside this call, so the layer is empty only after a
    // frame has run.
    queue_free();
  }

 private:
  std::vector<std::string>& out_;
};

// Stands in for the battle scene: the flags are the answers given to the service, and `time_ups`
// counts how often it ended the stage.
class Scene : public eng::Node2D, public BattleScenePort {
 public:
  Scene() : eng::Node2D("DreamScape") {}
  bool spawner_boss_level() const override { return boss; }
  bool spawner_cleaning_up() const override { return cleaning; }
  void spawner_time_up() override { ++time_ups; }
  bool spawner_next_is_final() const override { return final_next; }
  bool boss = false, cleaning = false, final_next = false;
  int time_ups = 0;
};

class TestRoom : public RoomBase {
 public:
  TestRoom() : RoomBase("Room") {}
  void on_room_enter() override { events.push_back("enter"); }
  void on_room_leave() override { events.push_back("leave"); }
  std::vector<std::string> events;
};

class ChallengeTest : public CombatFixture {
 protected:
  // The fakes are locals of the test bodies and are already gone when this runs. Their pointers
  // are taken out of the service before the base class tears down, so nothing there can reach
  // them; the run data port goes back to the real data service, not to null.
  void TearDown() override {
    challenge().set_check_point(nullptr);
    challenge().set_bounties(nullptr);
    challenge().set_run_data(&services->data_service());
    CombatFixture::TearDown();
  }
  // The root owns the room; the pointer returned is borrowed. `size` becomes the viewport, from
  // which the service derives the centre and the bounds.
  TestRoom* add_room(eng::Vec2 pos, eng::Vec2 size = {3072, 3072}) {
    auto r = std::make_unique<TestRoom>();
    r->set_position(pos);
    r->viewport = size;
    return tree->root()->add_child(std::move(r));
  }
};

TEST_F(ChallengeTest, PlacesAndBoundsComeFromTheActiveRoom) {
  ChallengeService& c = challenge();
  EXPECT_EQ(c.get_center(), (eng::Vec2{0, 0})) << "no room: the origin, nothing dereferenced";
  EXPECT_EQ(c.get_current_container(), nullptr);
  c.generate_next_rooms();
  TestRoom* room_a = add_room({1000, 2000}, {3000, 3000});
  c.unused_rooms.emplace_back(room_a);
  // Activating takes the room out of `unused_rooms`, while `on_room_enter` comes later, hence the
  // frames run before the events are checked.
  c.activate(room_a);
  EXPECT_TRUE(c.unused_rooms.empty());
  EXPECT_TRUE(room_a->events.empty()) << "the room is entered a frame later";
  frame(2);
  EXPECT_EQ(room_a->events, (std::vector<std::string>{"enter"}));

  // Corner plus half the size: 1000 + 1500 and 2000 + 1500.
  const eng::Vec2 centre{2500, 3500};
  EXPECT_EQ(c.get_center(), centre);
  struct Place {
    int kind;
    eng::Vec2 at;
  } places[] = {{0, centre - eng::Vec2{200, 0}},
                {1, centre + eng::Vec2{200, 0}},
                {2, centre + eng::Vec2{0, 100}},
                {3, centre - eng::Vec2{0, 100}}};
  for (const Place& p : places) EXPECT_EQ(*c.get_place_box_position(p.kind), p.at) << p.kind;
  EXPECT_FALSE(c.get_place_box_position(4));
  EXPECT_EQ(*c.get_npc_pos("demon"), (eng::Vec2{1850, 2350}));
  EXPECT_FALSE(c.get_npc_pos("banker"));
  // The walkable area is inset from the room by 200 at the sides and 300 at top and bottom: 1000 +
  // 200 and 2000 + 300 here, 4000 - 200 and 5000 - 300 for the far corner. Bullets get a wider
  // area, inset by 100 and 220 at the near corner.
  EXPECT_EQ(c.min_pos(), (eng::Vec2{1200, 2300}));
  EXPECT_EQ(c.max_pos(), (eng::Vec2{3800, 4700}));
  EXPECT_EQ(c.bullet_min_pos(), (eng::Vec2{1100, 2220}));
  EXPECT_EQ(c.room_max_pos(), (eng::Vec2{4000, 5000}));

  TestRoom* room_b = add_room({0, 0}, {3000, 2500});
  c.adjust_room_position(room_b);
  // The new room's own height sets the offset: 2000 - 2500 = -500, so its lower edge at -500 +
  // 2500 meets the upper edge of the current room. y grows downwards.
  EXPECT_EQ(room_b->position(), (eng::Vec2{1000, -500})) << "directly above the current room";
  // The old room is deactivated before the new one is activated. It then returns to
  // `unused_rooms`; `room_b` was never put there, so the list holds one room.
  c.deactivate(room_a);
  c.activate(room_b);
  frame(2);
  EXPECT_EQ(room_a->events, (std::vector<std::string>{"enter", "leave"}));
  ASSERT_EQ(c.unused_rooms.size(), 1u);
  EXPECT_EQ(c.unused_rooms[0].get(), room_a);
}

TEST_F(ChallengeTest, ARunOf59Point9SecondsReportsFiftyNineSeconds) {
  FakeCheckPoint cp;
  challenge().set_check_point(&cp);
  TestFighter* hero = make_player();
  round_of(hero->entity_id).set_type_v("passed_stage", 7);
  // Has to be set before `game_start`, which copies the start record into the check point.
  challenge().initial_status()["diff"] = 4;
  challenge().game_start();
  EXPECT_EQ(cp.record["diff"], 4) << "a fresh run writes its set-up into the check point";
  EXPECT_FALSE(challenge().is_game_over);
  // The clock counts nanoseconds. 59.9 s must be cut to 59; rounding to the nearest second would
  // report 60.
  eng::clock().advance(59'900'000'000);
  const RunResult& r = challenge().game_over(true);
  EXPECT_EQ(r.time, 59);
  EXPECT_EQ(r.stage, 7);
  EXPECT_EQ(r.diff, 4);
  EXPECT_TRUE(r.status);
  EXPECT_EQ(r.level, 1);
  // The result gives the round in two forms: a pointer to the hero's live component, and data read
  // by key.
  EXPECT_EQ(r.round_d(), &round_of(hero->entity_id));
  EXPECT_EQ((*r.round_data)["passed_stage"], 7);
  EXPECT_TRUE(challenge().is_game_over);
  // The end of a run discards its check point, exactly once, so a finished run cannot be resumed.
  EXPECT_EQ(cp.clears, 1);
}

// The recorders append to one list while the reset runs, so the comparison covers the order of the
// steps and not just their effects.
TEST_F(ChallengeTest, ResetTearsTheRunDownInItsFixedOrder) {
  std::vector<std::string> order;
  Log data(order);
  challenge().set_run_data(&data);

  class Hero : public TestFighter {
   public:
    Hero(std::vector<std::string>& out, CombatFixture* fx) : TestFighter("Player", false), out_(out) {}
    void _destroy() override {
      out_.push_back(eng::cat("hero _destroy (", reg_->size(), " entities)"));
      if (reg_) reg_->remove(entity_id);
    }
    eng::EntityRegistry* reg_ = nullptr;

   private:
    std::vector<std::string>& out_;
  };
  auto node = std::make_unique<Hero>(order, this);
  node->add_to_group("PLAYER");
  Hero* hero = room->add_child(std::move(node));
  hero->reg_ = &reg();
  hero->entity_id =
      reg().create(std::make_unique<C_RoleAttr>(), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
  reg().bind_node(hero->entity_id, hero);
  challenge().set_player_id(hero->entity_id);
  TestFighter* mob = make_monster();
  gd().effectlayer->add_child(std::make_unique<LayerNode>(order));
  // A plain node without a `_destroy` of its own. It must be gone after the reset just like the
  // one that has it.
  gd().babylayer->add_child(std::make_unique<eng::Node2D>("PlainFollower"));
  challenge().reward_tasks().push_back({1, ""});
  TestRoom* r = add_room({0, 0});
  challenge().unused_rooms.emplace_back(r);

  // Kept from before the reset, to tell whether the table still holds the same row or a newly made
  // one.
  const RowPtr poison_before = *buff_table().data.find("b_poison");
  services->event_bus().game_reset.connect([&] {
    order.push_back("game_reset");
    EXPECT_EQ(*buff_table().data.find("b_poison"), poison_before) << "the tables are made afresh after the signal";
  });
  challenge().reset_game();
  // The monster does not write to the list itself; this entry is added after the reset and shows
  // only that it was destroyed once. Its place in the order follows from the hero's entry: two
  // entities, hero and monster, were still registered when the hero went.
  order.push_back(eng::cat("monster destroy ", mob->destroy_calls));
  EXPECT_EQ(order, (std::vector<std::string>{"round id", "layer _destroy", "game_reset", "hero _destroy (2 entities)",
                                             "monster destroy 1"}));
  EXPECT_NE(*buff_table().data.find("b_poison"), poison_before);
  EXPECT_EQ(challenge().p_entity_id, 0);
  EXPECT_EQ(reg().size(), 0);
  EXPECT_TRUE(challenge().reward_tasks().empty());
  EXPECT_TRUE(challenge().unused_rooms.empty());
  EXPECT_EQ(data.last_id.size(), 36u);
  // In the 36-character form of a UUID, index 14 is the version digit: 8 digits, a dash, 4 digits
  // and a dash come before it.
  EXPECT_EQ(data.last_id[14], '4') << "a version-4 id";
  // Removal from the tree is deferred, so the layers are counted only after this frame.
  frame();
  EXPECT_EQ(gd().effectlayer->child_count(), 0);
  EXPECT_EQ(gd().babylayer->child_count(), 0);
}

TEST_F(ChallengeTest, ResumeAndRestartSetUpTheStartRecordFromTheCheckPoint) {
  FakeCheckPoint cp;
  challenge().set_check_point(&cp);
  challenge().initial_status()["weapon"] = "w-1";
  challenge().set_check_point_data();
  EXPECT_EQ(challenge().initial_status()["weapon"], "w-1") << "no check point: nothing changes";

  cp.has = true;
  // The chapter sits inside `round_data`, while the other set-up values are at the top level. The
  // service has to lift it out into the start record.
  cp.record = {{"diff", 3},
               {"character", "1002"},
               {"innerworld", true},
               {"round_data", {{"chapter", 2}}},
               {"init_weapon", {"w-100021", "w-100041"}}};
  challenge().set_check_point_data();
  // A reference, so the checks after `reset_start_game` see the changed record without fetching it
  // again.
  Json& st = challenge().initial_status();
  EXPECT_EQ(st["diff"], 3);
  EXPECT_EQ(st["character"], "1002");
  EXPECT_EQ(st["innerworld"], true);
  EXPECT_EQ(st["chapter"], 2);
  EXPECT_TRUE(st["weapon"].is_null()) << "a resumed run wears its saved items instead";
  EXPECT_TRUE(st["treasures"].is_object() && st["treasures"].empty());

  challenge().reset_start_game();
  // A restart equips weapons again where a resume left them null: the first entry of the saved
  // `init_weapon` list is taken.
  EXPECT_EQ(st["weapon"], "w-100021");
  // The expected treasures come from the character's own row, each with a count of 1. If the table
  // has no such row, an empty object is expected.
  Json expected = Json::object();
  if (const Row* hero = services->setting().character.row("1002")) {
    for (const auto& t : (*hero)["treasures"]) expected[t.get<std::string>()] = 1;
  }
  EXPECT_EQ(st["treasures"], expected);
}

TEST_F(ChallengeTest, ResumeRestoresTheSavedBuffsThenTheSavedAttributes) {
  FakeCheckPoint cp;
  cp.has = true;
  challenge().set_check_point(&cp);
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 10}, {Attr::max_hp_rate, 100}}));
  add_row("t-saved", {{"max_layer", 5}});
  C_Buff saved_store;
  Json saved_buff = buff_row("t-saved");
  // Two layers lie under the row's `max_layer` of 5. A buff applied anew would have one layer, so
  // 2 shows that the saved count was restored.
  saved_buff["layer_count"] = 2;
  saved_buff["r_layer_count"] = 2;
  // Starts from the hero's real round data and adds just the two saved parts, so the remaining
  // keys stay as the component wrote them.
  Json rd = round_of(hero->entity_id).round_data_dic();
  rd["buff_data_list"] = {{"t-saved", saved_buff}};
  rd["attr_rec"] = {{"max_hp", 40}, {"def", 7}};
  round_of(hero->entity_id).set_round_data(rd);
  cp.record["reward_tasks"] = Json::array({Json::array({5, "e-1", true})});
  challenge().resume_check_point();
  EXPECT_EQ(buffs_of(hero->entity_id).find("t-saved")->layer_count, 2);
  EXPECT_EQ(attr_of(hero->entity_id).attr.get(Attr::def), 7);
  // The saved `max_hp` of 40 replaces the 10, and the hero's `max_hp_rate` of 100 adds 100
  // percent: 40 x 2 = 80. Filling hp before the attributes are restored would give a smaller
  // number.
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 80) << "full, with the companion percentage";
  EXPECT_EQ(challenge().reward_tasks(), (std::vector<BountyOffer>{{5, "e-1", true}}));

  // The pre-save hook copies the stage's bounty state into the record.
  challenge().accept_missions = {5};
  services->event_bus().game_presave.emit();
  EXPECT_EQ(cp.record["accept_missions"], Json::array({5}));
  EXPECT_EQ(cp.record["reward_tasks"], Json::array({Json::array({5, "e-1", true})}));
}

TEST_F(ChallengeTest, EachOfferIsAcceptedOnceEvenAGoldBountyWithoutAnItem) {
  FakeBounties bounties;
  challenge().set_bounties(&bounties);
  int gold_events = 0;
  services->event_bus().gold_changed.connect([&] { ++gold_events; });
  make_player();
  challenge().gen_reward_task();
  EXPECT_TRUE(challenge().has_reward());
  EXPECT_EQ(challenge().accept_reward(7), "item-7-1");
  EXPECT_EQ(challenge().accept_reward(7), "item-7-2");
  EXPECT_EQ(challenge().accept_reward(7), std::nullopt) << "both offers of 7 are taken";
  // An empty string means accepted without an item, and `nullopt` means refused. Callers must test
  // for a value and not for an empty text.
  EXPECT_EQ(challenge().accept_reward(8), "");
  EXPECT_EQ(challenge().accept_reward(8), std::nullopt) << "a gold bounty has no item, yet it is taken";
  EXPECT_EQ(bounties.n, 3) << "refused offers never reach the rules, so nothing is charged";
  // The third field marks an offer as taken. The item cannot serve for that, since it stays empty
  // for mission 8.
  EXPECT_EQ(challenge().reward_tasks(),
            (std::vector<BountyOffer>{{7, "item-7-1", true}, {7, "item-7-2", true}, {8, "", true}}));
  EXPECT_EQ(challenge().accept_missions, (std::vector<int64_t>{7, 7, 8}));
  // Five attempts, three accepted: the two refusals emit no gold event.
  EXPECT_EQ(gold_events, 3);
  challenge().gen_reward_task();
  EXPECT_TRUE(challenge().accept_missions.empty()) << "new offers start a new list";
}

TEST_F(ChallengeTest, AFinalBossEndsABossStageOnlyWhenTheWavesAreNotBeingCleared) {
  Scene* scene = tree->root()->add_child(std::make_unique<Scene>());
  // The handler is already connected before `setup`, so it has to cope with a missing scene.
  services->event_bus().final_boss_game_over.emit();  // no scene yet: nothing
  challenge().setup(scene);
  services->event_bus().final_boss_game_over.emit();
  EXPECT_EQ(scene->time_ups, 0) << "not a boss level";
  scene->boss = true;
  services->event_bus().final_boss_game_over.emit();
  EXPECT_EQ(scene->time_ups, 1);
  // While the waves are being cleared the signal is ignored, so the count stays at 1 although this
  // is still a boss level.
  scene->cleaning = true;
  services->event_bus().final_boss_game_over.emit();
  EXPECT_EQ(scene->time_ups, 1);
  EXPECT_FALSE(challenge().check_next_is_final());
  scene->final_next = true;
  EXPECT_TRUE(challenge().check_next_is_final());
}

}  // namespace
