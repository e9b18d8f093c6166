// The developer arena in the real game loop, headless: opened by the debug start option,
// the hero walks on the move actions (stopped by the walls), both guns find targets and
// fire on their own, the shots resolve through the combat model, targets die and come
// back, the kills pay experience and gold, and a screenshot shows the scene.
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

#include "game/app/runtime.h"
#include "game/combat/c_role_attr.h"
#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "game/combat/c_weapon.h"
#include "game/core/shaky_camera_2d.h"
#include "game/core/gd.h"
#include "game/player/followers/follower_base.h"
#include "game/player/player.h"
#include "game/projectiles/bullet.h"
#include "game/services/data_service.h"
#include "game/ui/battle_hud.h"
#include "game/ui/virtual_joystick.h"
#include "game/view/box.h"
#include "game/view/damage_text.h"
#include "game/view/gate.h"
#include "game/view/interaction_prompt.h"
#include "playground_run.h"
#include "support/game_fixture.h"

namespace {

using namespace kel;

class ArenaRun : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = e2e::start_playground(dir, Arena::kPath, 11, extra_args);
    ASSERT_NE(rt, nullptr);
    arena = dynamic_cast<Arena*>(rt->tree().current_scene());
    ASSERT_NE(arena, nullptr) << "the debug start option opens the arena";
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rt->frame());
  }
  int live_bullets() {
    int n = 0;
    for (const auto& c : rt->services().gd().effectlayer.get()->children()) {
      n += dynamic_cast<Bullet*>(c.get()) ? 1 : 0;
    }
    return n;
  }
  test_support::TempDir dir;
  std::vector<std::string> extra_args;  // set by a derived fixture's constructor
  std::unique_ptr<Runtime> rt;
  Arena* arena = nullptr;
};

class ArenaWithTreasures : public ArenaRun {
 protected:
  ArenaWithTreasures() { extra_args = {"--treasures=t-400010,t-300045,t-400010"}; }
};

// Share of pixels in a rectangle within a small distance of a colour.
double colour_share(SDL_Surface* s, SDL_Rect r, std::array<int, 3> want) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  int hits = 0, total = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < 40) ++hits;
      ++total;
    }
  }
  SDL_FreeSurface(rgba);
  return total ? static_cast<double>(hits) / total : 0.0;
}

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
  for (const auto& c : cases) EXPECT_EQ(Arena::treasures_from_args(c.args), c.worn) << c.worn.dump();
}

TEST_F(ArenaRun, TheHeroWalksOnTheMoveActionsAndTheWallsStopIt) {
  Player* hero = arena->player();
  frames(2);
  const eng::Vec2 start = hero->global_position();
  rt->inject_action("move_right", true);
  frames(60);
  EXPECT_NEAR(hero->global_position().x - start.x, 500, 20) << "a second at 500 px/s";
  EXPECT_EQ(hero->skeleton_sprite()->scale().x, -1) << "facing right";
  // Walking on, the hero ends at the wall.
  frames(240);
  EXPECT_LT(hero->global_position().x, arena->room()->viewport.x - ArenaRoom::kWall);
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
  for (int s = 0; s < 20; ++s) {
    frames(60);
    most_bullets = std::max(most_bullets, live_bullets());
  }
  EXPECT_GT(most_bullets, 0);
  for (eng::EntityId w : hero->weapon_entity_array()) {
    EXPECT_GT(rt->services().entities().get<C_Weapon>(w)->atk_counter, 3);
  }
  EXPECT_GT(arena->kills(), 2);
  DataService& d = rt->services().data_service();
  EXPECT_EQ(d.gold(), 30 + arena->kills());
  EXPECT_GT(d.exp_range[2], 0);
  // Killed targets come back.
  int alive = 0;
  for (const auto& t : arena->targets()) alive += t.valid() && !t.get()->is_destroyed ? 1 : 0;
  EXPECT_GE(alive, 8);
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
  eng::NodeRef<Box> ref(box);
  ASSERT_TRUE(walk(*rt, "move_down", [&] { return box->focus_box()->body_inside(); }));
  frames(2);
  EXPECT_TRUE(box->focus_box()->items_container()->visible()) << "the prompt shows";
  rt->inject_action("focus", true);
  frames(60);
  EXPECT_FALSE(box->opened);
  EXPECT_GT(box->focus_box()->prompt(0)->fill_ratio(), 0.5) << "its ring fills";
  frames(32);
  EXPECT_TRUE(box->opened);
  rt->inject_action("focus", false);
  frames(60);
  int items = 0;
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
  ASSERT_NE(arena->box(), nullptr) << "another one stands";
  EXPECT_FALSE(arena->box()->opened);
}

TEST_F(ArenaRun, TheGateSignExplainsItsDoorAndTakesTheViewWhenTheHeroComesClose) {
  frames(2);
  Gate* gate = arena->gate();
  eng::CameraHost* host = arena->battle_camera()->host();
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
  rt->inject_event(eng::InputEvent::make_mouse_motion({300, 1400}, {0, -100}, SDL_BUTTON_LMASK));
  frames(1);
  VirtualJoystick* stick = arena->hud()->joystick();
  EXPECT_TRUE(stick->is_pressed());
  frames(30);
  EXPECT_LT(hero->global_position().y, start.y - 200) << "the hero walks up";
  rt->inject_event(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, {300, 1400}));
  frames(2);
  EXPECT_FALSE(stick->is_pressed());
  EXPECT_FALSE(rt->input().is_action_pressed("move_up"));
}

TEST_F(ArenaRun, AScreenshotShowsTheHeroAmongTheTargets) {
  frames(150);
  const std::string shot = dir.file("arena.png");
  rt->request_screenshot(shot);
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

TEST_F(ArenaWithTreasures, TheTreasuresOnTheCommandLineBringTheirFollowersWhoFight) {
  frames(3);
  std::vector<FollowerBase*> made;
  for (const auto& c : rt->services().gd().babylayer->children()) {
    if (auto* f = dynamic_cast<FollowerBase*>(c.get())) made.push_back(f);
  }
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->kind(), FollowerKind::ranged);
  EXPECT_EQ(made[1]->kind(), FollowerKind::ranged);
  EXPECT_EQ(made[2]->kind(), FollowerKind::nut);
  EXPECT_EQ(made[0]->stop_distance, 100);
  EXPECT_EQ(made[1]->stop_distance, 150);
  EXPECT_EQ(arena->player()->circle_baby_count(), 1);
  // The ranged followers shoot at the targets around.
  bool shot = false;
  for (int i = 0; i < 240 && !shot; ++i) {
    frames(1);
    for (const auto& c : rt->services().gd().effectlayer->children()) {
      shot = shot || dynamic_cast<RangeBabyBullet*>(c.get());
    }
  }
  EXPECT_TRUE(shot);
}

}  // namespace
