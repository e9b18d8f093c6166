// The battle scene as a run plays it: a stage's end, its settlement and the rest, the
// crossing through a gate into the next stage, the rooms' rules on the way, the victory
// after the 20th pass, a death, a boss level ended by its boss, and a run resumed from the
// check point written at a settlement.
#include "game/battle/dream_scape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/input/input_event.h"
#include "game/app/runtime.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/room.h"
#include "game/battle/row_monster.h"
#include "game/bosses/boss.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/check_point.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/core/progressive_saver.h"
#include "game/core/setting.h"
#include "game/core/tap_ad_service.h"
#include "engine/camera/virtual_camera_2d.h"
#include "game/core/shaky_camera_2d.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/run/round_data_util.h"
#include "game/services/data_service.h"
#include "game/ui/popups/dead_tips.h"
#include "game/ui/popups/level_up_module.h"
#include "game/ui/popups/reward_modal.h"
#include "game/battle/npc/trader_gambler.h"
#include "game/core/effect_service.h"
#include "engine/core/rng.h"
#include "engine/ui/button.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/view/box.h"
#include "run_fixture.h"

namespace {

using kel::DreamScape;
using Phase = DreamScape::Phase;

// The cases share one world from the fixture: open_run() starts the scene, frame() and seconds()
// advance the game, and end_stage() and walk_into_gate() carry a run from a stage to its rest and
// on into the next room. A case that restarts with open() and boot() must fetch its services
// again, since the ones it held belong to the world before.
class DreamScapeTest : public test_support::RunFixture {};

TEST_F(DreamScapeTest, AStageEndsOnItsTimerIsSettledAndAGateStartsTheNextStage) {
  open_run();
  ASSERT_EQ(scene->phase(), Phase::stage);
  EXPECT_EQ(spawner().level, 1);
  EXPECT_EQ(scene->stage_label()->text(), "第 1 关");
  EXPECT_EQ(scene->diff_label()->text(), "(我还年轻)");
  kel::Room* first = scene->current_room();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->air_wall_solid());

  // Level 1 ends here on its own timer: 30.2 s is enough for it to run out with no call to force
  // it. Most other cases use end_stage() to get to the same point sooner.
  seconds(30.2);
  EXPECT_TRUE(spawner().timeuped);
  EXPECT_TRUE(spawner().enemies.empty()) << "the field is cleared at the stage's end";
  settle();
  ASSERT_EQ(scene->phase(), Phase::rest) << "the gold collection ends within 3 s, and the popups once answered";
  EXPECT_EQ(passed(), 1);
  EXPECT_EQ(first->gate_status.size(), 3u);
  kel::Room* next = other_room();
  ASSERT_NE(next, nullptr);
  // The rooms are joined by position, with y growing downwards. If the first room stands at y = 0
  // and the next has a viewport 1000 high, the next must stand at y = -1000.
  const eng::Vec2 above = first->position() - eng::Vec2{0, next->viewport.y};
  EXPECT_EQ(next->position(), above) << "linked above the current";
  for (kel::Teleporter* t : first->teleporters) {
    EXPECT_FALSE(t->disabled());
    // The gates share one arrival point, so the gate taken shows in its gate_id and not in where
    // the hero comes out. The next room takes over that id in the crossing.
    EXPECT_EQ(t->target_teleport.get(), next->bridge_teleporter) << "every gate leads to the other room";
    EXPECT_NE(t->gate_id, 0);
  }
  EXPECT_FALSE(first->air_wall_solid());
  kel::CheckPointPort& cp = *services->challenge().check_point();
  ASSERT_TRUE(cp.has_data()) << "the settlement wrote the check point";
  // The check point holds the level just passed, not the one to come. The number rises to 2 when a
  // gate is taken, so a run resumed from here still has its choice of gates.
  EXPECT_EQ(cp.data()["level"], 1);
  EXPECT_TRUE(std::filesystem::exists(kel::CheckPoint().path()));

  // Read before the hero walks in, so the comparison with the next room's id does not depend on
  // what the crossing does to this gate.
  const int64_t gate = first->teleporters[1]->gate_id;
  walk_into_gate(1);
  EXPECT_EQ(scene->phase(), Phase::crossing);
  EXPECT_EQ(spawner().level, 2) << "the level number rises at once";
  EXPECT_EQ(scene->stage_label()->text(), "第 2 关");
  EXPECT_EQ(next->gate_id, gate);
  EXPECT_FALSE(scene->upgrade_modal()->interactive) << "no pause popup during the crossing";
  // After 1.2 s the crossing is over and the stage runs, but the pause popup may still be held
  // back. That is why interactive is looked at only after a further 2 s.
  seconds(1.2);
  EXPECT_EQ(scene->phase(), Phase::stage);
  EXPECT_EQ(scene->current_room(), next);
  EXPECT_FALSE(spawner().timeuped);
  // The timer of level 2 starts within the 1.2 s just played, so a little of its 35 s may be gone
  // already. The tolerance of half a second allows for that.
  EXPECT_NEAR(spawner().timeup_timer()->time_left(), 35.0, 0.5);
  EXPECT_TRUE(next->air_wall_solid()) << "the arrival room's gates are shut behind the hero";
  for (kel::Teleporter* t : next->teleporters) EXPECT_TRUE(t->disabled());
  EXPECT_FALSE(first->visible()) << "the room left behind is hidden";
  seconds(2.0);
  EXPECT_TRUE(scene->upgrade_modal()->interactive);
}

TEST_F(DreamScapeTest, RoomsKeepTheirRulesAcrossCrossings) {
  open_run();
  kel::Room* first = scene->current_room();
  // The hero's place is kept and given back after the bridge check, so the rest of the case does
  // not start with the hero standing on a teleporter.
  const eng::Vec2 before = scene->player()->global_position();
  scene->player()->set_global_position(first->bridge_teleporter->global_position());
  frame(3);
  EXPECT_EQ(scene->phase(), Phase::stage) << "walking over a bridge does nothing";
  scene->player()->set_global_position(before);

  auto* left = first->objects()->make_child<eng::Node2D>("LeftBehind");
  // A NodeRef is taken because the node is freed later in the case. The raw pointer would then
  // dangle, while valid() can still be asked.
  eng::NodeRef<eng::Node2D> left_ref(left);
  end_stage();
  walk_into_gate(0);
  seconds(1.2);
  EXPECT_TRUE(left_ref.valid()) << "the item stays while its room is not entered";
  // The second room settles as the 19th level: the room of the 20th is back at scale 1.
  first->set_room_scale(0.8);
  // The run stands at level 2 here. Writing 19 skips the stages between, and the settlement that
  // follows prepares the room for level 20.
  spawner().level = 19;
  end_stage();
  EXPECT_EQ(first->scale_factor(), 1.0);
  walk_into_gate(2);
  frame(3);
  EXPECT_FALSE(left_ref.valid()) << "entering the room again freed what lay in it";
}

TEST_F(DreamScapeTest, RoomSizeChangesMoveTheHeroAndFixTheCameraWhenSmall) {
  open_run();
  kel::Room* room = scene->current_room();
  scene->_handle_room_scale_changed(0.8);
  EXPECT_EQ(scene->player()->global_position(), room->center());
  EXPECT_TRUE(scene->battle_camera()->need_flow);
  // The two calls lie on either side of a limit: at 0.8 the camera still follows the hero, at 0.7
  // it stops and is set on the room's centre. Where exactly between them the change happens is not
  // pinned here.
  scene->_handle_room_scale_changed(0.7);
  EXPECT_FALSE(scene->battle_camera()->need_flow);
  EXPECT_EQ(scene->player_camera()->position(), room->center());
  // The flag alone makes the level a boss level for the handler; no boss has to be on the field.
  // The refused 0.6 shows in the scale staying at the 0.7 of the call before.
  spawner().boss_level = true;
  scene->_handle_room_scale_changed(0.6);
  EXPECT_EQ(room->scale_factor(), 0.7) << "a boss level ignores room-size changes";
}

TEST_F(DreamScapeTest, TheTwentiethPassIsTheVictoryWithNoCheckPointLeft) {
  open_run();
  (*kel::RoundDataUtil::get_round_data_struct(scene->player()->entity_id))["passed_stage"] = 19;
  // The level and the count of passes are set as a pair. With 19 stages passed and level 20
  // running, the next time-up makes 19 + 1 = 20 passes, which ends the run where an earlier one
  // would lead to a rest.
  spawner().level = 20;
  spawner().unlocked_monsters.insert(3301);  // the last stage's boss, met
  // Calling the timer's handler directly stands for playing out the level, so neither a wait nor a
  // boss fight is needed.
  spawner()._on_timeup();
  frame(2);
  EXPECT_EQ(scene->phase(), Phase::over);
  EXPECT_TRUE(services->progressive_saver().has_monster(3301)) << "the run's end records the monsters met";
  // Recording the monsters also empties the spawner's set, just as the save at a settlement does.
  EXPECT_TRUE(spawner().unlocked_monsters.empty());
  kel::UpgradeModal* host = scene->upgrade_modal();
  EXPECT_TRUE(host->is_open());
  EXPECT_EQ(host->current_type(), kel::ShownType::Settlement);
  EXPECT_FALSE(host->interactive) << "no pause over the run's end";
  const auto& result = services->challenge().result;
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->status);
  EXPECT_EQ(result->stage, 20);
  EXPECT_FALSE((*services->challenge().check_point()).has_data());
  EXPECT_TRUE(services->challenge().is_game_over);
}

// The hero's hit points at 0, as a hit would leave them.
void fell(DreamScape* scene) {
  kel::C_RoleAttr* a = scene->player()->c_role_attr();
  // A failed ASSERT leaves this helper but not the case that called it, which then goes on to its
  // own checks.
  ASSERT_NE(a, nullptr);
  // The order matters: the scene's handler must find the hit points already at 0. The event passed
  // to it is empty, so the death is read from the attribute and not from a damage value.
  a->attr.set(kel::Attr::hp, 0.0);
  scene->_on_player_took_damage(kel::DamageEvent{});
}

TEST_F(DreamScapeTest, ADeathWithoutAStorePluginEndsTheRunWithTheSettlementPanel) {
  open_run();
  // Eight seconds bring the first wave onto the field, so the empty field after the death shows
  // that the monsters were removed and not that none had come.
  seconds(8.0);
  fell(scene);
  // Checked straight after the call with no frame between: without a plugin there is no offer to
  // wait for, and the phase changes inside the damage handler.
  EXPECT_EQ(scene->phase(), Phase::over);
  EXPECT_EQ(scene->upgrade_modal()->current_type(), kel::ShownType::Settlement);
  ASSERT_TRUE(services->challenge().result.has_value());
  EXPECT_FALSE(services->challenge().result->status);
  EXPECT_TRUE(spawner().enemies.empty()) << "the spawner stopped";
  EXPECT_FALSE((*services->challenge().check_point()).has_data());
  seconds(10.0);
  EXPECT_TRUE(spawner().enemies.empty()) << "nothing comes after the death";
}

TEST_F(DreamScapeTest, ARevivedHeroFightsOnAndASecondDeathInTheStageEndsTheRun) {
  // The plugin is set before the run opens. With it in place the same fall leads to the revive
  // offer and a paused game, where the case above ends the run at once.
  services->tap_ad().set_plugin(std::make_unique<kel::TestStorePlugin>(true));
  open_run();
  seconds(2.0);
  fell(scene);
  EXPECT_TRUE(tree->is_paused()) << "the offer waits in a paused game";
  scene->dead_tips()->on_confirm();
  // The phase and the hit points are looked at only after the popup has had time to go and the
  // pause has been lifted.
  seconds(1.5);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_EQ(scene->phase(), Phase::stage);
  kel::C_RoleAttr* a = scene->player()->c_role_attr();
  EXPECT_EQ(a->hp(), a->get_attr(kel::Attr::max_hp)) << "back at the maximum as read";
  fell(scene);
  EXPECT_EQ(scene->phase(), Phase::over) << "one revive a stage";
}

TEST_F(DreamScapeTest, APauseStopsTheStageUntilTheCancelKeyComesAgain) {
  open_run();
  seconds(1.0);
  // Read before the key is pressed and compared exactly after one frame and 2 s more. The pause
  // must therefore take hold before the stage timer moves by even a single frame.
  const double left = spawner().timeup_timer()->time_left();
  tree->input(eng::InputEvent::make_action("ui_cancel", true));
  frame();
  EXPECT_TRUE(tree->is_paused());
  EXPECT_TRUE(scene->bg_covered()) << "the backdrop covers the field behind the popup";
  seconds(2.0);
  EXPECT_DOUBLE_EQ(spawner().timeup_timer()->time_left(), left) << "the stage timer stands while paused";
  // The first press is still held at this point. Releasing it makes the next event a new press, as
  // a player's second stroke would be.
  tree->input(eng::InputEvent::make_action("ui_cancel", false));
  tree->input(eng::InputEvent::make_action("ui_cancel", true));
  seconds(1.0);
  EXPECT_FALSE(tree->is_paused());
  EXPECT_FALSE(scene->bg_covered());
  // A further second of play shows that the timer itself runs again, not just that the pause flag
  // is down.
  seconds(1.0);
  EXPECT_LT(spawner().timeup_timer()->time_left(), left);
}

// Just after a room change the pause key is ignored; the on-screen button still pauses (the
// only way to on a touch screen).
TEST_F(DreamScapeTest, TheOnScreenPauseButtonPausesWhenThePauseKeyIsIgnored) {
  open_run();
  seconds(1.0);
  // Set by hand, this is the state a crossing leaves for a while, so the case needs no room change
  // to reach it.
  scene->upgrade_modal()->interactive = false;
  tree->input(eng::InputEvent::make_action("ui_cancel", true));
  tree->input(eng::InputEvent::make_action("ui_cancel", false));
  frame();
  EXPECT_FALSE(tree->is_paused()) << "the key does nothing while the host is not interactive";
  // The button is hit by its place on the screen. If the layout moves it away from this point the
  // case fails, even though the button still works.
  const eng::Vec2 button{1005, 132};
  tree->input(eng::InputEvent::make_touch(0, true, button));
  // A frame passes between touch and release, as in a real tap. Both events carry index 0, which
  // makes them the same finger.
  frame();
  tree->input(eng::InputEvent::make_touch(0, false, button));
  seconds(0.5);
  EXPECT_TRUE(tree->is_paused());
  EXPECT_TRUE(scene->bg_covered());
}

TEST_F(DreamScapeTest, ABossLevelEndsOnceWhenItsBossFalls) {
  open_run();
  // Level 1 is still running and has to stop before another level is started over it. next_level()
  // then counts up from the level written here, 19 to 20.
  spawner().stop();
  spawner().level = 19;
  spawner().next_level(0.0);  // level 20 of chapter 1 ends on its final boss
  seconds(4.5);
  ASSERT_TRUE(spawner().boss_level);
  kel::Boss* boss = nullptr;
  for (const auto& ref : spawner().enemies) {
    // The cast passes over ordinary monsters and the tier check over bosses that are not the final
    // one. If none matches, boss stays null and the assertion below reports it.
    if (auto* b = dynamic_cast<kel::Boss*>(ref.get()); b && b->tier() == kel::Boss::Tier::final) boss = b;
  }
  ASSERT_NE(boss, nullptr) << "the boss row spawned as its boss";
  const int before = passed();
  // One blow from full to nothing kills: the lock at half holds only a boss above it.
  kel::C_RoleAttr* attr = boss->c_role_attr();
  ASSERT_NE(attr, nullptr);
  // The full value must be read before the attribute is zeroed, because the event carries it as
  // damage. From 500 hit points the attribute goes to 0 and the event reports a loss of 500,
  // already applied when take_damage() runs.
  const double hp = attr->hp();
  attr->attr.set(kel::Attr::hp, 0.0);
  kel::DamageEvent ev;
  ev.is_hit = true;
  ev.set_damage_value(hp);
  ev.damage_type = "ranged_damage";
  boss->take_damage(ev);
  seconds(0.1);
  EXPECT_TRUE(spawner().timeuped);
  EXPECT_EQ(passed(), before + 1);
  // The level is already settled, so this repeat must change nothing. If it were counted, one boss
  // level would give two passes and bring the run's end a stage too early.
  services->event_bus().final_boss_game_over.emit();
  EXPECT_EQ(passed(), before + 1) << "a second event in the level is ignored";
}

TEST_F(DreamScapeTest, TheMonstersMetJoinTheBestiaryAtTheSettlementsSaveAndOutliveARestart) {
  open_run();
  seconds(10.0);
  // A copy and not a reference: the save at the settlement empties the spawner's set, and these
  // ids are needed for the check after it.
  const std::set<int64_t> met = spawner().unlocked_monsters;
  ASSERT_FALSE(met.empty()) << "ten seconds of a first stage bring monsters";
  EXPECT_TRUE(services->progressive_saver().monster_unlocked().empty()) << "nothing is recorded before a save";
  end_stage();
  ASSERT_EQ(scene->phase(), Phase::rest);
  for (int64_t id : met) EXPECT_TRUE(services->progressive_saver().has_monster(id)) << id;
  EXPECT_TRUE(spawner().unlocked_monsters.empty()) << "the save took them";
  const std::vector<int64_t> recorded = services->progressive_saver().monster_unlocked();

  // The restart replaces the saver, so the list compared next has to come from the file. Both
  // sides are vectors, so the order of the ids must survive as well.
  open();
  boot();
  EXPECT_EQ(services->progressive_saver().monster_unlocked(), recorded) << "they were written to the file";
}

TEST_F(DreamScapeTest, ARunSavedAtASettlementResumesInItsRest) {
  open_run();
  seconds(10.0);
  end_stage();
  ASSERT_EQ(scene->phase(), Phase::rest);
  kel::DataService& data = services->data_service();
  // Gold, level and gates are copied by value here, since data and the room belong to the world
  // that the restart replaces.
  const double gold = data.gold();
  const int level = data.level;
  const std::vector<int64_t> gates = scene->current_room()->gate_status;
  // A second box of a kind the settlement may have dropped: both keep their items.
  scene->drop_item({"w-100011", "w-100021"}, kel::Constant::BOX_TYPE::NORMAL);
  // The settlement has already written a check point, but without the box just dropped. This
  // second save brings it in.
  ASSERT_TRUE(services->challenge().check_point()->save());
  std::vector<std::pair<int, std::vector<std::string>>> boxes;
  for (const auto& b : scene->gen_boxes()) boxes.emplace_back(b.get()->box_type, b.get()->drop_items);

  // The process ends and starts again on the same user folder.
  open();
  boot();
  ASSERT_TRUE((*services->challenge().check_point()).has_data());
  // The loaded data has to be handed over before the scene opens, because the scene takes up the
  // run's state as it is opened.
  services->challenge().set_check_point_data();
  open_run(false);
  frame(2);
  EXPECT_TRUE(scene->resumed());
  EXPECT_EQ(scene->phase(), Phase::rest);
  EXPECT_EQ(scene->stage_label()->text(), "第 1 关") << "the stage just passed until a gate is taken";
  EXPECT_EQ(services->data_service().gold(), gold);
  EXPECT_EQ(services->data_service().level, level);
  EXPECT_EQ(scene->current_room()->gate_status, gates);
  for (kel::Teleporter* t : scene->current_room()->teleporters) EXPECT_FALSE(t->disabled()) << "the gates are open";
  std::vector<std::pair<int, std::vector<std::string>>> again;
  for (const auto& b : scene->gen_boxes()) again.emplace_back(b.get()->box_type, b.get()->drop_items);
  // Boxes of one kind come back as one box with the items of both, in box order.
  std::vector<std::pair<int, std::vector<std::string>>> merged;
  // Builds the expected list. Boxes of kinds 1, 2, 1 holding {a}, {b}, {c} become kind 1 with {a,
  // c} and kind 2 with {b}: the first box of a kind fixes the place, and later ones append their
  // items.
  for (const auto& [type, items] : boxes) {
    // The init-capture gives the lambda an ordinary copy of the kind, as not every compiler lets a
    // lambda capture a structured binding directly.
    auto it = std::find_if(merged.begin(), merged.end(), [type = type](const auto& m) { return m.first == type; });
    if (it == merged.end()) {
      merged.emplace_back(type, items);
    } else {
      it->second.insert(it->second.end(), items.begin(), items.end());
    }
  }
  EXPECT_EQ(again, merged);
  // Two empty lists would be equal too, so the comparison above needs this check to mean anything.
  EXPECT_FALSE(again.empty());
  EXPECT_EQ(scene->player()->global_position(), scene->current_room()->center());
  seconds(5.0);
  EXPECT_TRUE(spawner().enemies.empty()) << "the spawner waits at the saved level";
  EXPECT_EQ(spawner().level, 1);
  // The saved level 1 rises to 2 at this gate, as it does in a run that was never closed. The
  // resumed rest must lead on into a stage, not just look right.
  walk_into_gate(0);
  seconds(1.2);
  EXPECT_EQ(spawner().level, 2);
  EXPECT_EQ(scene->phase(), Phase::stage);
  EXPECT_EQ(scene->stage_label()->text(), "第 2 关");
}

// What a run's bounties came to: the records with their progress, the gold, the kills.
struct BountyOutcome {
  nlohmann::ordered_json records;
  double gold = 0;
  double kills = 0;
  double reward_count = 0;
  std::vector<std::string> box;
  // Compares member by member and without tolerance: gold and counts must agree exactly, and the
  // records and box items must match one for one.
  bool operator==(const BountyOutcome&) const = default;
};
// GoogleTest finds this function through the type's namespace and prints a failed comparison with
// it, so it has to stay beside the struct. The box appears as a size only: two boxes of one item
// each look alike in the message even when they compare unequal.
void PrintTo(const BountyOutcome& o, std::ostream* os) {
  *os << o.records.dump() << " gold " << o.gold << " kills " << o.kills << " paid " << o.reward_count << " box "
      << o.box.size();
}

TEST_F(DreamScapeTest, ACheckPointWithARunningBountyResumesItAndTheSeededRunGoesOnAsIfNeverInterrupted) {
  kel::ChallengeService& c = services->challenge();
  auto outcome = [&] {
    BountyOutcome o;
    // The services of the world now open (a restart makes new ones).
    o.records = services->challenge().bounties().reward_raw_data(scene->player()->entity_id);
    o.gold = services->data_service().gold();
    kel::C_RoundData* rd = services->data_service().round_data();
    o.kills = rd->get_number("kill_normal");
    o.reward_count = rd->get_number("reward_count");
    o.box = services->challenge().bounties().get_reward_box(scene->player()->entity_id);
    return o;
  };
  open_run();
  seconds(10.0);
  end_stage();
  ASSERT_EQ(scene->phase(), Phase::rest);
  // Two bounties of three stages (60 kills, one with blindness, one with a hit point cut)
  // and one of two stages to pass that pays an item.
  services->data_service().round_data()->add_money(100);
  // The drawn offers are replaced with known ones, so the three ids accepted next are on the board
  // whatever the draw gave.
  c.reward_tasks() = {{13105, "", false}, {13305, "", false}, {12101, "", false}};
  ASSERT_TRUE(c.accept_reward(13105));
  ASSERT_TRUE(c.accept_reward(13305));
  ASSERT_TRUE(c.accept_reward(12101));
  // Blindness applies on acceptance, in the rest, and does not wait for the next stage to begin.
  EXPECT_TRUE(services->effect().blind_state);
  walk_into_gate(0);
  seconds(3.0);
  // Kills as the hit point loss of normal monsters counts them.
  for (int i = 0; i < 5; ++i) services->data_service().round_data()->kill_normal_add();
  seconds(3.0);
  end_stage();
  ASSERT_EQ(scene->phase(), Phase::rest);
  // One stage has passed since acceptance: the short bounty stands at one stage of two, the long
  // ones at one of three with 5 of 60 kills, so none is due yet.
  ASSERT_EQ(c.get_reward_data().size(), 3u) << "all still running at the second rest";
  const BountyOutcome saved = outcome();
  const double blind_count = services->data_service().round_data()->get_number("blind_count");
  EXPECT_EQ(blind_count, 1);
  EXPECT_EQ(saved.records[0]["now"], 5) << "kills counted since acceptance";
  // The check point of this rest, kept aside: the uninterrupted run writes the next one.
  const std::string cp_path = kel::CheckPoint().path();
  const std::string kept = cp_path + ".rest2";
  std::filesystem::copy_file(cp_path, kept, std::filesystem::copy_options::overwrite_existing);

  // On, uninterrupted, from a fixed seed.
  eng::global_rng().set_seed(4242);
  walk_into_gate(0);
  seconds(6.0);
  end_stage();
  const BountyOutcome straight = outcome();
  // This is the second stage passed since acceptance, so 12101 is paid with its item. The two
  // bounties of three stages go on.
  EXPECT_EQ(straight.reward_count, 1) << "the two-stage bounty paid";
  EXPECT_EQ(straight.box.size(), 1u);

  // The same from the check point of the second rest.
  open();
  // The kept file must be back in place before boot(). At this path now lies the check point of
  // the third rest, written by the uninterrupted run.
  std::filesystem::copy_file(kept, cp_path, std::filesystem::copy_options::overwrite_existing);
  boot();
  services->challenge().set_check_point_data();
  open_run(false);
  frame(2);
  // From here on c refers to a service of the closed world, so the new one is fetched under its
  // own name.
  kel::ChallengeService& again = services->challenge();
  EXPECT_EQ(outcome().records, saved.records) << "the bounties come back with their progress";
  EXPECT_EQ(passed(), 2);
  EXPECT_TRUE(services->effect().blind_state) << "a restored blindness limits the view again";
  // The effect is applied again on resuming but the count is not raised: it stays at 1, where a
  // plain second acceptance would give 2.
  EXPECT_EQ(services->data_service().round_data()->get_number("blind_count"), blind_count) << "and is not counted again";
  ASSERT_EQ(again.reward_tasks().size(), 3u) << "the running three fill the board";
  EXPECT_TRUE(again.reward_tasks()[0].accepted);
  EXPECT_TRUE(again.reward_tasks()[1].accepted);
  EXPECT_TRUE(again.reward_tasks()[2].accepted);
  eng::global_rng().set_seed(4242);
  walk_into_gate(0);
  seconds(6.0);
  end_stage();
  EXPECT_EQ(outcome(), straight);
}

TEST_F(DreamScapeTest, TheTraderOpensTheShopAndTheGamblerTheBoardOnceAndAPaidBountyDropsItsBox) {
  open_run();
  seconds(5.0);
  end_stage();
  ASSERT_EQ(scene->phase(), Phase::rest);
  kel::UpgradeModal* host = scene->upgrade_modal();
  EXPECT_FALSE(host->is_open()) << "the settlement no longer opens the shop itself";
  ASSERT_TRUE(scene->trader()->visible());
  // Emitting the trader's own signal stands for the player's press, so the hero need not walk up
  // to him.
  scene->trader()->request_open_shop.emit();
  frame();
  EXPECT_EQ(host->current_type(), kel::ShownType::Shop);
  host->close();
  seconds(0.5);
  scene->gambler()->shown();
  kel::ChallengeService& c = services->challenge();
  // A shop-refresh bounty that pays an item, taken on the board.
  c.reward_tasks() = {{13106, "", false}};
  int opened = 0;
  // Connected after the shop popup has come and gone, so that one is not counted: two requests
  // must give one opening. The counter stays connected, which is why it is read before the payout
  // popup opens.
  host->popup_opened.connect([&] { ++opened; });
  scene->gambler()->request_open_reward.emit();
  scene->gambler()->request_open_reward.emit();
  frame();
  EXPECT_EQ(opened, 1) << "a second press while the board shows opens nothing more";
  // The cast is unchecked, so the kind asked for and the class named must belong together. The
  // same holds for the payout popup below.
  auto* board = static_cast<kel::RewardModal*>(host->module(kel::ShownType::RewardBoard));
  services->data_service().round_data()->add_money(1000);
  board->on_accept(board->card(0));
  EXPECT_TRUE(board->card(0)->button_ok()->disabled());
  host->close();
  seconds(0.5);
  ASSERT_EQ(c.get_reward_data().size(), 1u);
  // Counted before the payout, since the settlement may have left boxes of its own. The check at
  // the end looks at the difference.
  const size_t boxes = scene->gen_boxes().size();
  // Refreshing the shop enough pays it at once, in the rest.
  const kel::RewardCfg* row = services->setting().rewards.find(kel::RowKey(int64_t{13106}));
  ASSERT_NE(row, nullptr);
  // The refreshes are entered in the round data without using the shop. The target comes from the
  // row, so a condition of 3 gives three calls and exactly meets it.
  for (int i = 0; i < static_cast<int>(row->condition_v); ++i) {
    services->data_service().round_data()->round_type_add("refresh_shop_c", 1);
  }
  // The shop is opened and closed once more, and the payout popup is expected to follow it in the
  // same host. That is why the host is open again half a second after close().
  scene->trader()->request_open_shop.emit();
  frame();
  host->close();
  seconds(0.5);
  ASSERT_TRUE(host->is_open());
  EXPECT_EQ(host->current_type(), kel::ShownType::RewardPayout);
  static_cast<kel::RewardSettlementModal*>(host->module(kel::ShownType::RewardPayout))->button_ok()->pressed.emit();
  seconds(0.5);
  EXPECT_TRUE(c.get_reward_data().empty());
  EXPECT_EQ(scene->gen_boxes().size(), boxes + (row->pays_item() ? 1 : 0)) << "the won item in a box of its own";
  EXPECT_EQ(c.reward_tasks().size(), 3u) << "new offers were drawn";
}

TEST_F(DreamScapeTest, AKillDropsACoinAndGivesExperienceButTheStageEndsClearingDropsNothing) {
  open_run();
  seconds(8.0);  // the first wave is in
  ASSERT_FALSE(spawner().enemies.empty());
  kel::DataService& data = services->data_service();
  // The number of coins also stands for the kills and for whether experience grows: {false, 1}
  // expects one more of each, {true, 0} no change. The kill has to come first, because clearing
  // removes the monsters and front() needs one.
  const struct {
    bool by_clear;
    int coins;
  } cases[] = {{false, 1}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.by_clear ? "cleared" : "killed");
    const size_t coins = scene->golds().size();
    const double exp = data.get_exp_range()[2];
    const int kills = scene->kills();
    if (c.by_clear) {
      spawner().clear_waves();
    } else {
      spawner().enemies.front().get()->_destroy();
    }
    EXPECT_EQ(scene->golds().size(), coins + c.coins);
    EXPECT_EQ(scene->kills(), kills + c.coins);
    // One check serves both rows: experience must have grown when a coin is expected and must not
    // have when none is.
    EXPECT_EQ(data.get_exp_range()[2] > exp, c.coins > 0);
  }
}

}  // namespace
