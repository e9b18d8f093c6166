// The developer arena in the real game loop, headless: opened by the debug start option,
// the hero walks on the move actions (stopped by the walls), both guns find targets and
// fire on their own, the shots resolve through the combat model, targets die and come
// back, the kills pay experience and gold, and a screenshot shows the scene. The hero, its
// weapons (every hand weapon at every rarity attacks) and its treasures come from the
// command line; the widgets (damage texts, loot box, gate sign, touch stick) work there.
#include "game/battle/playgrounds/arena.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "game/player/pickups.h"
#include <stdlib.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/app/runtime.h"
#include "game/combat/c_role_attr.h"
#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_weapon.h"
#include "game/core/shaky_camera_2d.h"
#include "game/core/gd.h"
#include "game/core/setting.h"
#include "game/player/followers/follower_base.h"
#include "game/player/player.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/mushroom.h"
#include "game/services/data_service.h"
#include "game/ui/battle_hud.h"
#include "game/ui/virtual_joystick.h"
#include "game/view/box.h"
#include "game/view/damage_text.h"
#include "game/view/gate.h"
#include "game/view/interaction_prompt.h"
#include "game/weapons/snake_tower.h"
#include "playground_run.h"
#include "support/game_fixture.h"

namespace {

using namespace kel;

// Starts a fresh headless arena for each test and keeps pointers into it. The arena belongs to the
// runtime's scene tree, so pointers taken from it are stale after another open().
class ArenaRun : public ::testing::Test {
 protected:
  void SetUp() override { open(extra_args); }
  // The arena by the debug start option, with further options (a fresh game each time).
  void open(const std::vector<std::string>& more) {
    // The old game is torn down before the next one starts, so two runtimes never exist at once
    // here.
    rt.reset();
    rt = e2e::start_playground(dir, Arena::kPath, 11, more);
    ASSERT_NE(rt, nullptr);
    arena = dynamic_cast<Arena*>(rt->tree().current_scene());
    ASSERT_NE(arena, nullptr) << "the debug start option opens the arena";
  }
  void frames(int n) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on to
    // its next statement.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rt->frame());
  }
  // Counts the direct children of the effect layer that are bullets of whatever subclass, at this
  // one moment.
  int live_bullets() {
    int n = 0;
    for (const auto& c : rt->services().gd().effectlayer.get()->children()) {
      n += dynamic_cast<Bullet*>(c.get()) ? 1 : 0;
    }
    return n;
  }
  test_support::TempDir dir;
  std::vector<std::string> extra_args;  // set by a derived fixture's constructor
  // Declared after dir, so it is destroyed first and the game is gone before its folder.
  std::unique_ptr<Runtime> rt;
  Arena* arena = nullptr;
};

class ArenaWithTreasures : public ArenaRun {
 protected:
  // Set in the constructor because SetUp, which reads it, runs after construction. The repeated id
  // asks for two of the same treasure.
  ArenaWithTreasures() { extra_args = {"--treasures=t-400010,t-300045,t-400010"}; }
};

// Share of pixels in a rectangle within a small distance of a colour.
double colour_share(SDL_Surface* s, SDL_Rect r, std::array<int, 3> want) {
  // In RGBA32 the bytes lie in memory as red, green, blue, alpha whatever the format of the image,
  // so p[0] to p[2] can be compared directly. The rectangle has to lie inside the surface, as it
  // is not clipped.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  int hits = 0, total = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      // The differences of the three channels are added up: 13 off in each makes 39 and counts as
      // a hit, 14 off in each makes 42 and does not.
      if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < 40) ++hits;
      ++total;
    }
  }
  SDL_FreeSurface(rgba);
  // An empty rectangle gives 0 instead of a division by zero.
  return total ? static_cast<double>(hits) / total : 0.0;
}

// Covers the short option, a scene named in full behind an unrelated option, and arguments that
// name no scene, which give an empty path.
TEST(ArenaStartOption, TheDebugStartOptionsNameTheArena) {
  EXPECT_EQ(debug_start_scene({"--arena"}), Arena::kPath);
  EXPECT_EQ(debug_start_scene({"--x=1", "--scene=playgrounds/arena"}), "playgrounds/arena");
  EXPECT_EQ(debug_start_scene({"--fullscreen"}), "");
}

TEST(ArenaStartOption, TheTreasuresOptionCountsEachTreasureNamed) {
  const struct {
    std::vector<std::string> args;
    nlohmann::ordered_json worn;
  } cases[] = {
      {{"--treasures=t-1,t-2,t-1"}, {{"t-1", 2}, {"t-2", 1}}},
      {{"--scene=playgrounds/arena", "--treasures", "t-3"}, {{"t-3", 1}}},
      {{"--treasures=,t-4,"}, {{"t-4", 1}}},
      {{"--treasures"}, nlohmann::ordered_json::object()},
      {{}, nlohmann::ordered_json::object()},
  };
  // The cases cover repeats that add up, the value as a separate argument, empty entries between
  // commas that are skipped, and an option without a value, which gives an empty object just as no
  // option does.
  for (const auto& c : cases) EXPECT_EQ(Arena::treasures_from_args(c.args), c.worn) << c.worn.dump();
}

TEST_F(ArenaRun, TheHeroWalksOnTheMoveActionsAndTheWallsStopIt) {
  Player* hero = arena->player();
  frames(2);
  const eng::Vec2 start = hero->global_position();
  rt->inject_action("move_right", true);
  frames(60);
  // 60 frames make one second of game time; the 20 px leave room for the frames in which the walk
  // starts.
  EXPECT_NEAR(hero->global_position().x - start.x, 500, 20) << "a second at 500 px/s";
  // The hero's art faces left, so a horizontal scale of -1 means it looks right.
  EXPECT_EQ(hero->skeleton_sprite()->scale().x, -1) << "facing right";
  // Walking on, the hero ends at the wall.
  frames(240);
  EXPECT_LT(hero->global_position().x, arena->room()->viewport.x - ArenaRoom::kWall);
  // Together with the check above this pins the hero to a band of 60 px in front of the wall: it
  // neither went through nor stopped early.
  EXPECT_GT(hero->global_position().x, arena->room()->viewport.x - ArenaRoom::kWall - 60);
  rt->inject_action("move_right", false);
  frames(2);
  EXPECT_EQ(hero->state, RoleState::Idle);
}

TEST_F(ArenaRun, TheGunsFireOnTheirOwnAndTheTargetsDieAndPay) {
  Player* hero = arena->player();
  frames(2);
  ASSERT_EQ(hero->weapon_entity_array().size(), 2u) << "the start gun and the second gun";
  EXPECT_EQ(hero->hand_weapon("r"), Arena::kFirstGun) << "the start weapon is the main one";
  EXPECT_EQ(hero->hand_weapon("l"), Arena::kSecondGun);
  int most_bullets = 0;
  // 20 rounds of one second each. Bullets come and go, so the highest of the 20 samples is kept
  // instead of a single count at the end.
  for (int s = 0; s < 20; ++s) {
    frames(60);
    most_bullets = std::max(most_bullets, live_bullets());
  }
  EXPECT_GT(most_bullets, 0);
  for (eng::EntityId w : hero->weapon_entity_array()) {
    // Checked for each weapon, so one busy gun cannot hide a silent one: both need at least 4
    // attacks.
    EXPECT_GT(rt->services().entities().get<C_Weapon>(w)->atk_counter, 3);
  }
  EXPECT_GT(arena->kills(), 2);
  DataService& d = rt->services().data_service();
  // An exact sum: the 30 gold at the start plus one for each kill, so 5 kills make 35.
  EXPECT_EQ(d.gold(), 30 + arena->kills());
  EXPECT_GT(d.exp_range[2], 0);
  // Killed targets come back.
  int alive = 0;
  // A reference can still be valid while its target is already marked destroyed, so both are
  // tested.
  for (const auto& t : arena->targets()) alive += t.valid() && !t.get()->is_destroyed ? 1 : 0;
  EXPECT_GE(alive, 8);
}

TEST(ArenaSetupArgs, TheHeroTheWeaponsAndTheTreasuresComeFromTheCommandLine) {
  const struct {
    std::vector<std::string> args;
    std::string hero;
    std::vector<std::string> weapons;
    std::vector<std::string> treasures;
  } cases[] = {
      {{}, "1001", {"w-100011", "w-100021"}, {}},
      {{"--hero=1002"}, "1002", {"w-100011", "w-100021"}, {}},
      {{"--weapons=w-100071,w-100111"}, "1001", {"w-100071", "w-100111"}, {}},
      {{"--scene=playgrounds/arena", "--weapons", "w-100081", "--hero", "1004"}, "1004", {"w-100081"}, {}},
      {{"--weapons=w-100091,,w-100101,"}, "1001", {"w-100091", "w-100101"}, {}},
      {{"--weapons=w-1", "--weapons=w-2"}, "1001", {"w-2"}, {}},
      {{"--treasures=t-1", "--hero", "1002", "--treasures", "t-2,t-1"}, "1002", {"w-100011", "w-100021"},
       {"t-1", "t-2", "t-1"}},
      {{"--hero"}, "1001", {"w-100011", "w-100021"}, {}},
  };
  // Things to keep when changing the parser: a later --weapons replaces the earlier list, while
  // repeated --treasures add up in order with their duplicates. An option without a value leaves
  // the default, as --hero alone still gives 1001.
  for (const auto& c : cases) {
    const ArenaSetup s = ArenaSetup::from_args(c.args);
    EXPECT_EQ(s.hero, c.hero);
    EXPECT_EQ(s.weapons, c.weapons);
    EXPECT_EQ(s.treasures, c.treasures);
  }
}

TEST_F(ArenaRun, TheArenaWearsTheHeroAndWeaponsItIsGivenAndLeavesOutWhatIsNoHandWeapon) {
  // Created before the arena is opened again, since the messages checked below are logged during
  // that start.
  eng::log::Capture log;
  // Five ids for two hands: the first goes right, the two that are no hand weapons use up no hand,
  // the fourth goes left and the fifth is one too many.
  open({"--hero=1002", "--weapons=w-100111,w-1001310,w-nothing,w-100081,w-100091"});
  frames(2);
  Player* hero = arena->player();
  EXPECT_EQ(arena->setup().hero, "1002");
  EXPECT_EQ(hero->skeleton_sprite()->asset_name(), "player_02");
  EXPECT_EQ(hero->hand_weapon("r"), "w-100111");
  EXPECT_EQ(hero->hand_weapon("l"), "w-100081");
  EXPECT_EQ(log.count("'w-1001310' is no hand weapon row"), 1) << "a tower row";
  EXPECT_EQ(log.count("'w-nothing' is no hand weapon row"), 1);
  EXPECT_EQ(log.count("two hands, 'w-100091' is left out"), 1);
  // An unknown hero falls back to 1001 and is logged once. The capture spans both starts, so the
  // counts cover the two together.
  open({"--hero=9999"});
  frames(2);
  EXPECT_EQ(arena->setup().hero, "1001");
  EXPECT_EQ(log.count("no hero row '9999'"), 1);
}

// Every hand weapon row, at each rarity, attacks a target standing near the hero, and the
// snake stick's towers attack too.
TEST_F(ArenaRun, EveryHandWeaponAttacksAtEveryRarity) {
  std::vector<std::string> rows;
  for (const auto& [key, row] : rt->services().setting().weapons) {
    // Rows marked as hidden are not counted among the hand weapons and are left out of the run.
    if (!row->item.hide) rows.push_back(key.as_text());
  }
  ASSERT_EQ(rows.size(), 65u) << "13 hand weapons at 5 rarities";
  for (const std::string& id : rows) {
    // Each row gets a new game, so neither targets nor attack counters carry over from the weapon
    // before.
    open({"--weapons=" + id});
    Player* hero = arena->player();
    frames(1);
    TrainingTarget* t = arena->spawn_target({"near", "normal", 1e9, 0, 0}, hero->global_position() + eng::Vec2{160, 0});
    const bool stick = rt->services().setting().weapons.find(id)->path == "weapons/snake_stick/snake_stick";
    int tower_attacks = 0;
    int own = 0;
    // At most 8 seconds for each weapon; the loop ends early once all that is asked of the weapon
    // has been seen, which keeps 65 runs short.
    for (int f = 0; f < 8 * 60; ++f) {
      frames(1);
      ASSERT_EQ(hero->weapon_entity_array().size(), 1u) << id;
      own = rt->services().entities().get<C_Weapon>(hero->weapon_entity_array().front())->atk_counter;
      for (const auto& c : rt->services().gd().under_effect_layer->children()) {
        auto* tower = dynamic_cast<SnakeTower*>(c.get());
        if (C_Weapon* w = tower ? rt->services().entities().get<C_Weapon>(tower->entity_id) : nullptr) {
          // Each tower counts its own attacks and may be gone by a later frame, so the highest
          // count seen is kept rather than the last.
          tower_attacks = std::max(tower_attacks, w->atk_counter);
        }
      }
      // An attack alone is not enough: the target has to be hit too, and for the snake stick a
      // tower must also have attacked.
      if (own > 0 && t->hits_taken() > 0 && (!stick || tower_attacks > 0)) break;
    }
    EXPECT_GT(own, 0) << id << " attacked";
    EXPECT_GT(t->hits_taken(), 0) << id << " hit the target next to the hero";
    if (stick) {
      EXPECT_GT(tower_attacks, 0) << id << ": its towers attacked";
    }
  }
}

TEST_F(ArenaRun, HitsShowTheirDamageOverTheTargets) {
  frames(600);
  EXPECT_GT(arena->kills(), 0);
  EffectManager* texts = arena->effect_manager();
  EXPECT_GT(texts->labels_made(), 0u);
  EXPECT_EQ(texts->create_count(), static_cast<int>(texts->labels_made())) << "all of them over targets";
}

// Walks the hero with a move action until `arrived` holds (at most `limit` frames).
template <typename Pred>
bool walk(Runtime& rt, const char* action, Pred arrived, int limit = 240) {
  // The condition is tested after each frame, so the walk stops on the first frame that meets it.
  // The action is released and one more frame run however the loop ends, so that the next step
  // starts without a held key. The result is false when the limit runs out or the game stops.
  rt.inject_action(action, true);
  bool ok = false;
  for (int i = 0; i < limit && !ok; ++i) {
    if (!rt.frame()) break;
    ok = arrived();
  }
  rt.inject_action(action, false);
  rt.frame();
  return ok;
}

TEST_F(ArenaRun, HoldingTheActionAtTheLootBoxOpensItAndScattersItsItems) {
  frames(2);
  Box* box = arena->box();
  ASSERT_NE(box, nullptr);
  // The box frees itself later in the test; only this reference may be asked about it then, as the
  // plain pointer dangles.
  eng::NodeRef<Box> ref(box);
  ASSERT_TRUE(walk(*rt, "move_down", [&] { return box->focus_box()->body_inside(); }));
  frames(2);
  EXPECT_TRUE(box->focus_box()->items_container()->visible()) << "the prompt shows";
  rt->inject_action("focus", true);
  frames(60);
  // The hold is bracketed: after 60 frames the box is still shut with its ring past half, and
  // after 92 frames, about 1.5 s, it is open.
  EXPECT_FALSE(box->opened);
  EXPECT_GT(box->focus_box()->prompt(0)->fill_ratio(), 0.5) << "its ring fills";
  frames(32);
  EXPECT_TRUE(box->opened);
  rt->inject_action("focus", false);
  frames(60);
  int items = 0;
  // Other objects share this layer, so the cast picks out the dropped items before they are
  // counted.
  for (const auto& c : arena->room()->objects()->children()) {
    auto* item = dynamic_cast<DropedItem*>(c.get());
    if (!item) continue;
    ++items;
    EXPECT_FALSE(item->disabled()) << "a landed item can be taken";
  }
  EXPECT_EQ(items, 3) << "its items lie around it, as dropped items";
  frames(120);
  EXPECT_FALSE(ref.valid()) << "the opened box is gone";
  frames(60 * 6);
  // The arena is asked again because the new box is another object than the one taken at the
  // start.
  ASSERT_NE(arena->box(), nullptr) << "another one stands";
  EXPECT_FALSE(arena->box()->opened);
}

TEST_F(ArenaRun, TheGateSignExplainsItsDoorAndTakesTheViewWhenTheHeroComesClose) {
  frames(2);
  Gate* gate = arena->gate();
  eng::CameraHost* host = arena->battle_camera()->host();
  // Checked before the walk, so that the later change of camera is known to come from the
  // approach.
  EXPECT_NE(host->current_camera(), gate->camera());
  ASSERT_TRUE(walk(*rt, "move_up", [&] { return gate->ouside; }));
  frames(2);
  EXPECT_TRUE(gate->desc_tips()->visible());
  EXPECT_FALSE(gate->description().empty());
  EXPECT_EQ(host->current_camera(), gate->camera()) << "the gate's camera takes the view";
  ASSERT_TRUE(walk(*rt, "move_down", [&] { return !gate->ouside; }));
  frames(2);
  EXPECT_FALSE(gate->desc_tips()->visible());
  EXPECT_NE(host->current_camera(), gate->camera());
}

TEST_F(ArenaRun, AMouseDragWorksTheTouchStick) {
  frames(2);
  Player* hero = arena->player();
  const eng::Vec2 start = hero->global_position();
  rt->inject_event(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, {300, 1500}));
  frames(1);
  // The motion event takes the mask of held buttons, whereas press and release take the button
  // number. Since y grows downward, going from 1500 to 1400 is a drag of 100 px upward.
  rt->inject_event(eng::InputEvent::make_mouse_motion({300, 1400}, {0, -100}, SDL_BUTTON_LMASK));
  frames(1);
  VirtualJoystick* stick = arena->hud()->joystick();
  EXPECT_TRUE(stick->is_pressed());
  frames(30);
  // 30 frames at 500 px/s are about 250 px, so 200 leaves some slack for the start.
  EXPECT_LT(hero->global_position().y, start.y - 200) << "the hero walks up";
  rt->inject_event(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, {300, 1400}));
  frames(2);
  EXPECT_FALSE(stick->is_pressed());
  // The stick drives the move actions, so letting go has to release them too, or the hero would
  // walk on.
  EXPECT_FALSE(rt->input().is_action_pressed("move_up"));
}

TEST_F(ArenaRun, AScreenshotShowsTheHeroAmongTheTargets) {
  frames(150);
  const std::string shot = dir.file("arena.png");
  rt->request_screenshot(shot);
  // The request is only noted; the picture is taken by the next frame, which has to run before the
  // result is read.
  frames(1);
  ASSERT_TRUE(rt->last_screenshot_ok());
  SDL_Surface* img = IMG_Load(shot.c_str());
  ASSERT_NE(img, nullptr);
  // The camera keeps the hero (a blue body) in the middle; red targets stand around.
  const double hero_blue = colour_share(img, {220, 400, 100, 120}, {0x5B, 0x8D, 0xEF});
  const double target_red = colour_share(img, {0, 0, 540, 960}, {0xD9, 0x53, 0x4F});
  SDL_FreeSurface(img);
  EXPECT_GT(hero_blue, 0.05);
  EXPECT_GT(target_red, 0.002);
}

// Each hero of the hero table brought in by --hero reaches its skill in the fight: 1002's
// volley on a crit (the skill's own bullets), 1003's gold marks on the targets, 1004's
// mushrooms; 1001 has none. Besides the kills' gold, a coin is picked up every half second,
// so that 1003's 30 % draw for each batch of gold gets its chances. Each skill shows within
// 20 s (1001 is watched for 8 s), and no hero shows another's.
TEST_F(ArenaRun, EachHeroReachesItsSkillInTheFight) {
  // Powers of two, so that what is seen can be gathered with |= and compared with the expected
  // value in one go.
  enum Seen { volley = 1, mark = 2, mushroom = 4 };
  const struct {
    const char* hero;
    int seen;
  } cases[] = {{"1001", 0}, {"1002", volley}, {"1003", mark}, {"1004", mushroom}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hero);
    open({std::string("--hero=") + c.hero});
    int seen = 0;
    // A hero with a skill stops as soon as exactly that skill is seen. If another hero's shows
    // first, the values never match, the full 20 s pass and the check below fails. For 1001 the
    // expected 0 holds from the start, so the loop has to run its full 8 s.
    for (int f = 0; f < (c.seen ? 20 : 8) * 60 && (c.seen == 0 || seen != c.seen); ++f) {
      // Frames 29, 59, 89 and so on: two coins a second, up to 40 in 20 s.
      if (f % 30 == 29) rt->services().data_service().add_gold(1);
      frames(1);
      for (const auto& n : rt->services().gd().effectlayer->children()) {
        auto* b = dynamic_cast<Bullet*>(n.get());
        if (b && b->inst_texture.find("bullet_15") != std::string::npos) seen |= volley;
        if (dynamic_cast<Mushroom*>(n.get())) seen |= mushroom;
      }
      for (const auto& t : arena->targets()) {
        // Targets die and are replaced during the fight, so a reference is tested before its buffs
        // are read.
        const C_Buff* store = t.valid() ? t.get()->c_buff() : nullptr;
        if (store && store->has("b-c-100302")) seen |= mark;
      }
    }
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(ArenaWithTreasures, TheTreasuresOnTheCommandLineBringTheirFollowersWhoFight) {
  frames(3);
  std::vector<FollowerBase*> made;
  for (const auto& c : rt->services().gd().babylayer->children()) {
    if (auto* f = dynamic_cast<FollowerBase*>(c.get())) made.push_back(f);
  }
  ASSERT_EQ(made.size(), 3u);
  // The treasures were named as t-400010, t-300045, t-400010, yet the two ranged followers stand
  // side by side: the same ids are counted together first, and the followers are made id by id.
  EXPECT_EQ(made[0]->kind(), FollowerKind::ranged);
  EXPECT_EQ(made[1]->kind(), FollowerKind::ranged);
  EXPECT_EQ(made[2]->kind(), FollowerKind::nut);
  EXPECT_EQ(made[0]->stop_distance, 100);
  // The second follower of the same kind keeps 50 px more distance than the first.
  EXPECT_EQ(made[1]->stop_distance, 150);
  EXPECT_EQ(arena->player()->circle_baby_count(), 1);
  // The ranged followers shoot at the targets around.
  bool shot = false;
  // Looks after each frame for up to 4 seconds, so that a bullet which lives only briefly is not
  // missed.
  for (int i = 0; i < 240 && !shot; ++i) {
    frames(1);
    for (const auto& c : rt->services().gd().effectlayer->children()) {
      shot = shot || dynamic_cast<RangeBabyBullet*>(c.get());
    }
  }
  EXPECT_TRUE(shot);
}

}  // namespace
