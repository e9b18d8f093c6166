// The hero: its record and start (base values, gold, a resumed run, start weapon and
// treasures), the treasure record, the size buff, walking speed and facing, the immunity
// window, pushes, mounting weapons with their offsets, hits, and the run-reset teardown.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/collision_layers.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/music_res.h"
#include "game/player/c_treasure.h"
#include "engine/ui/ui_layer.h"
#include "game/ui/virtual_joystick.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

class PlayerTest : public HeroFixture {};

TEST_F(PlayerTest, TheHerosRecordIsTheBaseValuesPlusItsRowAndItStartsWhole) {
  const struct {
    const char* hero;
    // Hero 1001's row adds 5 to the base max_hp of 10 and gives lucky 3; hero 1002's row changes
    // neither, so it shows the bare base values.
    double max_hp;
    double lucky;
  } cases[] = {{"1001", 10 + 5, 3}, {"1002", 10, 0}};
  for (const auto& c : cases) {
    Player* p = make_hero(c.hero);
    ASSERT_NE(p->entity_id, eng::kNoEntity);
    C_RoleAttr& a = attr_of(p->entity_id);
    EXPECT_EQ(a.role_type, "player");
    EXPECT_EQ(a.attr.get(Attr::max_hp), c.max_hp) << c.hero;
    EXPECT_EQ(a.hp(), a.get_attr(Attr::max_hp)) << c.hero;
    EXPECT_EQ(a.attr.get(Attr::lucky), c.lucky) << c.hero;
    EXPECT_EQ(a.attr.get(Attr::lv_attr_pool_rarity), 5);
    EXPECT_EQ(a.attr.get(Attr::room_size_rate), 1.0);
    EXPECT_EQ(a.attr.character_key(), c.hero);
    // The entity holds attributes, run counters and buffs, then the node.
    eng::Entity* e = reg().find(p->entity_id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->node(), p);
    EXPECT_NE(e->get<C_RoundData>(), nullptr);
    EXPECT_NE(e->get<C_Buff>(), nullptr);
    EXPECT_EQ(round_of(p->entity_id).get_number("difficulty"), 2);
    EXPECT_EQ(round_of(p->entity_id).get_number("chapter"), 3);
    EXPECT_TRUE(p->is_in_group("PLAYER"));
  }
  // Hero 1002's skill buff is put on the hero.
  Player* p = make_hero("1002");
  EXPECT_TRUE(buffs_of(p->entity_id).has("b-c-100201"));
}

TEST_F(PlayerTest, ANewRunStartsWith30GoldAndAResumedRunWithItsSavedCounters) {
  Player* fresh = make_hero();
  EXPECT_EQ(round_of(fresh->entity_id).money(), 30);

  // A checkpoint in memory. has_data announces a saved run and data hands out the record; the
  // other overrides do nothing beyond satisfying the interface.
  struct SavedRun : CheckPointPort {
    bool has_data() const override { return true; }
    Json& data() override { return record; }
    void clear() override {}
    void initial_status(int, const std::string&, bool) override {}
    bool save() override { return true; }
    std::optional<std::string> resume_problem() override { return std::nullopt; }
    void set_drop_boxes(CheckPoint::DropBoxSource) override {}
    std::vector<SavedBox> saved_boxes() const override { return {}; }
    Json record = {{"round_data", {{"money", 77}, {"passed_stage", 4}}}};
  } saved;
  // The port points at a local, so it is set just around the building of the hero and cleared
  // before the test ends.
  services->challenge().set_check_point(&saved);
  Player* resumed = make_hero();
  services->challenge().set_check_point(nullptr);
  // The saved 77 takes the place of the 30 gold of a new run and is not added to it.
  EXPECT_EQ(round_of(resumed->entity_id).money(), 77);
  EXPECT_EQ(round_of(resumed->entity_id).get_number("passed_stage"), 4);
}

TEST_F(PlayerTest, StartTreasuresAreWornCountTimesAfterTheStartWeaponOnceTheSceneIsReady) {
  add_weapon_row("w-test-start", "weapons/rifle/rifle", {{"cd", 1.0}});
  // The battle scene hands the hero to the run data in its own ready step.
  class Scene : public eng::Node2D {
   public:
    void _ready() override {
      // The hero is looked up as the first child, so it has to be added to the scene before
      // anything else.
      auto* p = dynamic_cast<Player*>(child(0));
      services_if_any()->data_service().setup(p);
      ready_seen = true;
    }
    // Shows that the ready step ran at all, so a wrong log further down points at the wearing and
    // not at a scene that never started.
    bool ready_seen = false;
  };
  start_record("1001", "w-test-start", {{"t-100001", 3}});
  auto scene = std::make_unique<Scene>();
  // The hero joins the scene while the scene is still outside the tree, so both enter it together
  // and setup is called from within that entry.
  Player* p = scene->add_child(build_player("player_01"));
  Scene* s = room->add_child(std::move(scene));
  ASSERT_TRUE(s->ready_seen);
  // The order is part of the check: the weapon comes first, then one entry for each of the three
  // copies, not one entry with a count.
  EXPECT_EQ(items.log, (std::vector<std::string>{"weapon r w-test-start", "treasure t-100001", "treasure t-100001",
                                                 "treasure t-100001"}));
  EXPECT_EQ(p->hand_weapon("r"), "w-test-start");
  // Without a start weapon the treasures are worn at once.
  items.log.clear();
  start_record("1001", nullptr, {{"t-100002", 1}});
  // Here the hero goes straight into the room without the Scene around it, so the treasure does
  // not wait for that scene's ready step.
  room->add_child(build_player("player_01"));
  EXPECT_EQ(items.log, (std::vector<std::string>{"treasure t-100002"}));
}

TEST_F(PlayerTest, WalkingSpeedIs500TimesTheSpeedAttributePlus100OverAHundredWithA1PixelFloor) {
  Player* p = make_hero();
  const struct {
    double speed;
    // The rule is 500 * (100 + speed) / 100: 25 gives 625 and -50 gives 250. -100 gives exactly 0
    // and stays 0; the floor of 1 px/s applies to results below zero, as with -150, which would
    // give -250.
    double px_per_s;
  } cases[] = {{0, 500}, {25, 625}, {-50, 250}, {-100, 0}, {-150, 1}, {-300, 1}};
  // The action stays pressed through the loop, so the attribute is the one thing that changes, and
  // each new value takes effect in the very next frame.
  input.action_press("move_right");
  for (const auto& c : cases) {
    attr_of(p->entity_id).attr.set(Attr::speed, c.speed);
    frame();
    EXPECT_NEAR(p->velocity().length(), c.px_per_s, 1e-6) << c.speed;
  }
  attr_of(p->entity_id).attr.set(Attr::speed, 0);
  // A diagonal and a half-tilted stick walk at the full speed.
  input.action_press("move_down");
  // Right is still held, so two full axes are pressed. The direction is brought to length 1;
  // otherwise the speed would be about 707.
  frame();
  EXPECT_NEAR(p->velocity().length(), 500, 1e-6);
  input.action_release("move_down");
  input.action_press("move_right", 0.5);  // a half-tilted stick
  frame();
  EXPECT_NEAR(p->velocity().length(), 500, 1e-6);
  EXPECT_EQ(p->state, RoleState::Walk);
  input.action_release("move_right");
  frame();
  EXPECT_EQ(p->state, RoleState::Idle);
  // Standing still starts stand_time and puts move_time, which had run during the walk, back to 0.
  EXPECT_GT(round_of(p->entity_id).stand_time, 0);
  EXPECT_EQ(round_of(p->entity_id).move_time, 0);
  // Without control the input is ignored; the gate walk-in goes straight up.
  p->toggle_control(false);
  input.action_press("move_left");
  EXPECT_EQ(p->get_movement(), (eng::Vec2{0, 0}));
  // The walk-in comes before the control check: control is still off and move_left still pressed,
  // yet the movement is straight up, which is negative y.
  p->guide_move = true;
  EXPECT_EQ(p->get_movement(), (eng::Vec2{0, -1}));
}

TEST_F(PlayerTest, ATouchDragPressesTheMoveActionsAndTheHeroWalksAtFullSpeed) {
  Player* p = make_hero();
  auto* ui = tree->root()->make_child<eng::UiLayer>("UI");
  auto* stick = ui->make_child<VirtualJoystick>();
  stick->joystick_mode = VirtualJoystick::JoystickMode::DYNAMIC;
  // The stick presses actions by name, so these have to be the names the hero's movement reads.
  stick->action_left = "move_left";
  stick->action_right = "move_right";
  stick->action_up = "move_up";
  stick->action_down = "move_down";
  // The stick writes to the same input object the hero reads, so no event has to reach the hero
  // itself.
  stick->set_input(&input);
  // In DYNAMIC mode the stick centres on the point of the first touch, so the drag below is
  // measured from {500, 1000}.
  tree->input(eng::InputEvent::make_touch(0, true, {500, 1000}));
  // A drag of 30 px up and 30 px to the left: about half the stick's reach, diagonally.
  tree->input(eng::InputEvent::make_drag(0, {470, 970}, {}));
  // The drag is sqrt(1800), about 42.4 px long. The first 10 px count for nothing and the next 65
  // span the strength from 0 to 1, which leaves about 0.499; split over the diagonal, each axis
  // gets about 0.353.
  EXPECT_NEAR(input.get_action_strength("move_left"), (std::sqrt(1800.0) - 10) / 65 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(input.get_action_strength("move_up"), (std::sqrt(1800.0) - 10) / 65 / std::sqrt(2.0), 1e-9);
  EXPECT_FALSE(input.is_action_pressed("move_right"));
  frame();
  EXPECT_NEAR(p->velocity().length(), 500, 1e-6) << "any tilt past the hero's dead zone walks at full speed";
  EXPECT_LT(p->velocity().x, 0);
  EXPECT_LT(p->velocity().y, 0);
  // Another finger does not steer; lifting the first one stops the hero.
  tree->input(eng::InputEvent::make_drag(1, {900, 1000}, {}));
  // Finger 1 dragged far to the right, yet the output still points left because the stick follows
  // the finger that touched it first.
  EXPECT_LT(stick->get_output().x, 0);
  tree->input(eng::InputEvent::make_touch(0, false, {0, 0}));
  // -1 means that no finger holds the stick, so the next touch can take it over.
  EXPECT_EQ(stick->touch_index(), -1);
  frame();
  EXPECT_EQ(p->velocity(), (eng::Vec2{0, 0}));
}

TEST_F(PlayerTest, VerticalInputKeepsTheFacingAndRightwardInputMirrorsTheSkeletonAndTheGunMarks) {
  Player* p = make_hero();
  eng::SkeletonSprite* skel = p->skeleton_sprite();
  // The walk animation would move the hand bones after the physics step.
  skel->set_update_mode(eng::SkeletonUpdate::Manual);
  input.action_press("move_up");
  frame();
  EXPECT_EQ(skel->scale().x, 1) << "the art faces left";
  input.action_release("move_up");
  input.action_press("move_right");
  frame();
  // The art is drawn facing left, so facing right is the mirrored state: both blend_direction and
  // the skeleton's x scale become -1.
  EXPECT_EQ(p->blend_direction, -1);
  EXPECT_EQ(skel->scale().x, -1);
  const eng::Vec2 hand_l = skel->find_bone("hand_l01").global_position();
  const eng::Vec2 hand_r = skel->find_bone("hand_r01").global_position();
  // Each mark sits 10 px from its hand bone along x. Facing right, the left mark is shifted by +10
  // and the right one by -10.
  EXPECT_LT((p->gun_mark("l")->global_position() - (hand_l + eng::Vec2{10, 0})).length(), 1e-6);
  EXPECT_LT((p->gun_mark("r")->global_position() - (hand_r + eng::Vec2{-10, 0})).length(), 1e-6);
  input.action_release("move_right");
  input.action_press("move_down");
  frame();
  EXPECT_EQ(skel->scale().x, -1) << "pure vertical input keeps the last facing";
}

TEST_F(PlayerTest, AHitOpensHalfASecondOfImmunityFromTheNextPhysicsFrame) {
  Player* p = make_hero();
  // The monster stands 3000 px away, so it supplies the attacker's attributes without touching the
  // hero; the hitboxes placed by hand do the hitting.
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 1}}), "normal", {3000, 0});
  // Builds an enemy hitbox in the monster's name and gives it shape, place and damage data before
  // it enters the room, so it is complete at its first overlap.
  auto body = [&](eng::Vec2 at) {
    auto box = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{20});
    box->set_position(at);
    box->setup({.fighter_entity_id = mob->entity_id,
                .damage_type = "melee_damage",
                .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE});
    return room->add_child(std::move(box));
  };
  const double hp0 = attr_of(p->entity_id).hp();
  Hitbox* first = body({0, -60});
  frame();
  EXPECT_EQ(attr_of(p->entity_id).hp(), hp0 - 1);
  EXPECT_TRUE(p->is_hurt);
  frame();
  EXPECT_TRUE(p->hurtbox()->disabled()) << "switched off by the next physics frame";
  // Hitboxes arriving inside the window do nothing; once more than 0.5 s has passed the box
  // is back on and the one lying on the hero hits.
  first->queue_free();
  // Counts the frames with the box off and starts at 1 for the frame that switched it off.
  int off_frames = 1;
  for (int i = 0; i < 20; ++i, ++off_frames) frame();
  // The second box arrives after about 21 of the 30 frames, so it already lies on the hero when
  // the window ends. It has to hit without entering anew.
  body({0, -60});
  // The bound of 60 frames ends the loop when no second hit comes, so the test fails on the checks
  // below instead of hanging.
  while (attr_of(p->entity_id).hp() == hp0 - 1 && off_frames < 60) {
    frame();
    ++off_frames;
  }
  EXPECT_EQ(attr_of(p->entity_id).hp(), hp0 - 2);
  // Half a second is 30 frames at 60 per second; the two frames of slack cover the step in which
  // the box is switched on again and the one in which the hit lands.
  EXPECT_GE(off_frames, 30);
  EXPECT_LE(off_frames, 32);
}

TEST_F(PlayerTest, AHurtboxSwitchedOffFromOutsideComesBackAfterTheSameHalfSecond) {
  Player* p = make_hero();
  // No hit and no take_damage come before this, so the reopening depends on the box being off and
  // not on how it was switched off.
  p->hurtbox()->set_disabled(true);
  int frames = 0;
  while (p->hurtbox()->disabled() && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 30) << "back on once more than 0.5 s of physics time has passed";
}

TEST_F(PlayerTest, APushOf100MovesTheHeroAbout100PixelsInTheNextFrameOnTopOfItsWalk) {
  Player* p = make_hero();
  // 100 px in a single frame of 1/60 s is a velocity of 6000 px/s. No key is pressed, so the whole
  // distance comes from the push.
  p->set_knockback({1, 0}, 100);
  const eng::Vec2 before = p->global_position();
  frame();
  EXPECT_NEAR(p->global_position().x - before.x, 100, 1e-6);
  frame();
  EXPECT_NEAR(p->global_position().x - before.x, 100, 1e-6) << "one frame only";
  // A push without a direction leaves no acceleration, whatever its strength.
  p->set_knockback({0, 0}, 100);
  EXPECT_EQ(p->acceleration, (eng::Vec2{0, 0}));
  p->speed = 50;
  // The hero's speed field is added to the strength of the push: 50 + 100 gives 150 along the
  // direction.
  p->set_knockback({0, 1}, 100);
  EXPECT_EQ(p->acceleration, (eng::Vec2{0, 150}));
}

TEST_F(PlayerTest, AWeaponWithAZeroOffsetKeepsTheHandsOffset) {
  add_weapon_row("w-test-off", "weapons/rifle/rifle", {{"cd", 1.0}}, {{"offset", Json::array({20.0, 5.0})}});
  add_weapon_row("w-test-zero", "weapons/rifle/rifle", {{"cd", 1.0}});
  Player* p = make_hero();
  ASSERT_TRUE(p->wear_weapon("w-test-off", p->entity_id, "r"));
  EXPECT_EQ(p->R_OFFSET, (eng::Vec2{20, 5}));
  // Dropping the weapon does not clear the hand's offset. The next weapon brings none of its own,
  // so {20, 5} stays in use.
  p->drop_weapon("r");
  ASSERT_TRUE(p->wear_weapon("w-test-zero", p->entity_id, "r"));
  EXPECT_EQ(p->R_OFFSET, (eng::Vec2{20, 5}));
  ASSERT_TRUE(p->wear_weapon("w-test-off", p->entity_id, "l"));
  EXPECT_EQ(p->L_OFFSET, (eng::Vec2{-20, 5})) << "the left hand mirrors the offset";
  // The zero-offset weapon in the right hand and the offset one in the left; the dropped weapon is
  // no longer listed.
  EXPECT_EQ(p->weapon_entity_array().size(), 2u);
  EXPECT_FALSE(p->wear_weapon("w-no-such", p->entity_id, "l"));
}

TEST_F(PlayerTest, AWeaponRowNamingNoWeaponSceneIsReportedOnceAndTheHandStaysEmpty) {
  // Which faults have been reported is remembered outside the hero, so it is cleared first; a
  // report from an earlier test would otherwise swallow the one expected here.
  clear_weapon_faults();
  const struct {
    const char* id;
    const char* path;
  } cases[] = {{"w-test-nowhere", "weapons/nowhere/nowhere"}, {"w-test-shot", "projectiles/bullet"}};
  Player* p = make_hero();
  for (const auto& c : cases) {
    add_weapon_row(c.id, c.path, {{"cd", 1.0}});
    // Taken after the hero is built, so growth in the count can come only from the failed
    // attempts.
    const int entities = reg().size();
    // A fresh capture for each case. Both attempts fall inside it, and the single report shows
    // that the second one stays silent while still returning false.
    eng::log::Capture log;
    EXPECT_FALSE(p->wear_weapon(c.id, p->entity_id, "r")) << c.id;
    EXPECT_FALSE(p->wear_weapon(c.id, p->entity_id, "r")) << c.id << ", again";
    EXPECT_EQ(log.count(std::string("no weapon scene at '") + c.path + "'"), 1) << log.text;
    EXPECT_TRUE(p->hand_free("r")) << c.id;
    EXPECT_EQ(reg().size(), entities) << c.id << ": no weapon entity is left behind";
  }
  // The hand takes a good weapon afterwards.
  add_weapon_row("w-test-good", "weapons/rifle/rifle", {{"cd", 1.0}});
  EXPECT_TRUE(p->wear_weapon("w-test-good", p->entity_id, "r"));
}

TEST_F(PlayerTest, MountedWeaponsAimFromTheGunMarksAndDropIsATeardown) {
  add_weapon_row("w-test-a", "weapons/rifle/rifle", {{"cd", 1.0}});
  Player* p = make_hero();
  // Targets come from the weapons' detection areas, so with empty hands there is nothing to aim
  // at.
  EXPECT_TRUE(p->get_weapon_target().empty());
  ASSERT_TRUE(p->wear_weapon("w-test-a", p->entity_id, "r"));
  const eng::EntityId wid = p->hand_weapon_entity("r");
  ASSERT_NE(wid, eng::kNoEntity);
  auto* w = dynamic_cast<WeaponBase*>(reg().node(wid));
  ASSERT_NE(w, nullptr);
  // The weapon hangs under the hand's gun mark and so moves with it.
  EXPECT_EQ(w->parent(), p->gun_mark("r"));
  // An enemy body inside the main weapon's detection area is a target of the hero.
  TestFighter* mob = make_monster({}, "normal", {200, 0});
  mob->set_collision_layer(CollisionLayer::ENEMY_BODY);
  // The monster needs both the enemy body layer and a shape of its own before the weapon's area
  // can find it.
  mob->make_child<eng::CollisionShape2D>("Body", eng::CircleShape2D{30});
  // The overlap is known only after physics has run, so the targets are read two frames later.
  frame(2);
  EXPECT_EQ(p->get_weapon_target(), (std::vector<eng::Node*>{mob}));
  p->drop_weapon("r");
  // Checked without a frame in between: the drop removes the weapon's entity from the registry at
  // once, not at the end of the frame.
  EXPECT_FALSE(reg().contains(wid));
  EXPECT_TRUE(p->hand_free("r"));
  EXPECT_TRUE(p->weapon_entity_array().empty());
  EXPECT_EQ(items.log.back(), "drop r");
}

TEST_F(PlayerTest, TakingDamageTellsTheBattleSceneCountsTheHurtAndOpensTheWindow) {
  Player* p = make_hero();
  std::vector<int64_t> seen;
  p->took_damage.connect([&](DamageEvent e) { seen.push_back(e.damage_value()); });
  DamageEvent e;
  e.set_damage_value(7);
  // The event is handed straight to the hero without a hitbox, so the signal, the counter, the
  // hurt flag and the sound all have to come from take_damage itself.
  p->take_damage(e);
  EXPECT_EQ(seen, (std::vector<int64_t>{7}));
  EXPECT_EQ(round_of(p->entity_id).get_number("hurt_c"), 1);
  EXPECT_TRUE(p->is_hurt);
  EXPECT_EQ(services->music_res().waiting_count("battle_hurt"), 1);
}

TEST_F(PlayerTest, TheTeardownSellsBothHandsAndEndsTheEntityWithoutDying) {
  add_weapon_row("w-test-a", "weapons/rifle/rifle", {{"cd", 1.0}}, {{"sell_price", 15.0}});
  add_weapon_row("w-test-b", "weapons/ak_47/ak47", {{"cd", 1.0}}, {{"sell_price", 7.9}});
  Player* p = make_hero();
  ASSERT_TRUE(p->wear_weapon("w-test-a", p->entity_id, "r"));
  ASSERT_TRUE(p->wear_weapon("w-test-b", p->entity_id, "l"));
  const eng::EntityId id = p->entity_id;
  // Copied before the teardown, which clears the hero's own entity_id; afterwards the hero could
  // no longer be asked for these ids.
  const std::vector<eng::EntityId> weapons = p->weapon_entity_array();
  int died = 0;
  p->died.connect([&](eng::Node*) { ++died; });
  C_RoundData& rd = round_of(id);
  p->_destroy();
  // The fraction of a sell price is dropped: 7.9 pays 7, so the purse goes from 30 to 52.
  EXPECT_EQ(rd.money(), 30 + 15 + 7);
  EXPECT_EQ(rd.get_number("sell_w_c"), 2);
  EXPECT_EQ(p->entity_id, eng::kNoEntity);
  EXPECT_FALSE(reg().contains(id));
  for (eng::EntityId w : weapons) EXPECT_FALSE(reg().contains(w));
  // A teardown is not a death: the died signal stays silent and is_destroyed stays false, although
  // the entity is gone.
  EXPECT_FALSE(p->is_destroyed);
  EXPECT_EQ(died, 0);
  EXPECT_EQ(items.log.back(), "disconnect");
  // The physics frame then stops early: input no longer moves anything but the direction.
  input.action_press("move_right");
  const eng::Vec2 at = p->global_position();
  frame();
  EXPECT_EQ(p->global_position(), at);
  // The direction is still read from the input before the frame stops, so it turns right while the
  // position stays put.
  EXPECT_EQ(p->direction, (eng::Vec2{1, 0}));
}

}  // namespace

// The size buff grows the hero per application, with a cap, and shrinks it back to exactly
// where it was as the applications are removed one by one.
TEST_F(PlayerTest, TheSizeBuffGrowsTheHeroAndItsRemovalsBringItBackToScaleOne) {
  Player* p = make_hero();
  // Each application calls up_func with a step of 0.2, each removal calls down_func, and max_layer
  // lets two applications count.
  add_row("grow", {{"up_func", "set_role_scale"}, {"up_func_args", {{"scale", 0.2}}},
                   {"down_func", "clear_role_scale"}, {"max_layer", 2}});
  C_Buff& store = *reg().get<C_Buff>(p->entity_id);
  const std::vector<double> grown = {1.2, 1.4, 1.4};  // the third application is beyond the cap
  for (double want : grown) {
    store.add_buff(buff_of_row("grow", p->entity_id, p->entity_id));
    EXPECT_NEAR(p->role_scale, want, 1e-9);
  }
  frame();
  EXPECT_NEAR(p->scale().x, 1.4, 1e-9) << "the node follows the buff in the next physics frame";
  // Three applications need three removals. The first takes away the one beyond the cap, which
  // never grew the hero, so the scale stays at 1.4; the next two give back 0.2 each, and after the
  // third the buff is gone.
  for (double want : {1.4, 1.2, 1.0}) {
    store.del_buff("grow");
    EXPECT_NEAR(p->role_scale, want, 1e-9);
  }
  EXPECT_FALSE(store.has("grow"));
}

// The treasure record: counts per copy with what each copy applied, the rarity count, the
// wear limits that leave offers, and a consumable found past a treasure at count 0.
TEST_F(PlayerTest, TreasureCountsLimitsRaritiesAndConsumables) {
  set_player_items_port(nullptr);
  Player* p = make_hero();
  C_Treasure& t = *reg().get<C_Treasure>(p->entity_id);
  C_RoleAttr& a = attr_of(p->entity_id);
  // Differences are checked against these values, so the hero's own def and max_hp do not matter.
  const double def0 = a.attr.get(Attr::def);
  const double hp0 = a.attr.get(Attr::max_hp);

  // t-100202: rarity 1, def +1, limit 3. t-200020: rarity 2, max_hp +5, a buff, limit 1.
  // t-100203: rarity 1, max_hp +3.
  struct Step {
    const char* what;
    std::function<bool()> act;
    // The state expected after the step. def_copies is both the number of t-100202 held and the
    // def gained, since each copy gives 1.
    int def_copies, limited_copies, rarity2;
    // Compared as a list, so the order of the ids counts as well.
    std::vector<std::string> no_more;
  };
  // The steps build on one another: each expects the record the step before it left behind, so a
  // step cannot be moved or removed alone.
  const std::vector<Step> steps = {
      {"one copy", [&] { return t.wear("t-100202"); }, 1, 0, 0, {}},
      {"a second copy", [&] { return t.wear("t-100202"); }, 2, 0, 0, {}},
      {"the limited one", [&] { return t.wear("t-200020"); }, 2, 1, 1, {"t-200020"}},
      {"a third copy reaches its limit", [&] { return t.wear("t-100202"); }, 3, 1, 1, {"t-100202", "t-200020"}},
      {"one sold", [&] { return t.drop("t-100202"); }, 2, 1, 1, {"t-200020"}},
      {"the limited one sold", [&] { return t.drop("t-200020"); }, 2, 0, 0, {}},
      {"nothing held to sell", [&] { return !t.drop("t-200020"); }, 2, 0, 0, {}},
  };
  for (const Step& s : steps) {
    // Each act returns true when the step went as planned; the last one turns the result round,
    // because dropping something that is not held has to return false.
    EXPECT_TRUE(s.act()) << s.what;
    EXPECT_EQ(t.count("t-100202"), s.def_copies) << s.what;
    EXPECT_EQ(t.count("t-200020"), s.limited_copies) << s.what;
    EXPECT_EQ(a.attr.get(Attr::def), def0 + s.def_copies) << s.what;
    EXPECT_EQ(a.attr.get(Attr::max_hp), hp0 + 5 * s.limited_copies) << s.what;
    EXPECT_EQ(t.get_rarity_count(2), s.rarity2) << s.what;
    // The count for a rarity takes in the higher ones too: with three t-100202 and one t-200020
    // held, rarity 2 counts 1 and rarity 1 counts 4.
    EXPECT_EQ(t.get_rarity_count(1), s.def_copies + s.limited_copies) << s.what;
    EXPECT_EQ(t.get_no_more_item_ids(), s.no_more) << s.what;
  }
  // Having a key therefore does not mean holding the treasure; the count has to be looked at too.
  EXPECT_TRUE(t.treasure_dic.find("t-200020")) << "a count that falls to 0 keeps its key";
  EXPECT_FALSE(reg().get<C_Buff>(p->entity_id)->has("b-t-200020")) << "its buff went with it";

  // The earlier treasure carrying the attribute is at 0: the later one is the one used up.
  t.wear("t-100203");
  t.wear("t-200020");
  t.drop("t-100203");
  // Both treasures raise max_hp and t-100203 was worn first, but its count is 0, so the search has
  // to go past it.
  EXPECT_EQ(t.find_counter_attr("max_hp"), "t-200020");
  EXPECT_TRUE(t.find_and_drop("max_hp"));
  EXPECT_EQ(t.count("t-200020"), 0);
  EXPECT_FALSE(t.find_and_drop("max_hp")) << "none left carrying it";
  // Using up the treasure also takes back the 5 max_hp it gave, just as a sale does.
  EXPECT_EQ(a.attr.get(Attr::max_hp), hp0);
}
