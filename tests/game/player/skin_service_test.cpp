// Dressing the hero: the suit parts split into skeleton skins and slot pictures, the empty
// slots, the flag that never shows with a cloth, the combined hand skin, and the offsets
// of the side the hero faces.
#include "game/player/skin_service.h"

#include <gtest/gtest.h>

#include "engine/anim/skeleton_sprite.h"
#include "game/core/event_bus.h"
#include "hero_fixture.h"

using namespace hero_test;

namespace {

class SkinServiceTest : public HeroFixture {
 protected:
  SkinAttachment* att(Player* p, const std::string& node) {
    return dynamic_cast<SkinAttachment*>(p->attachments.at(node).get());
  }
  SkinService& skins() { return services->skin_service(); }
};

TEST_F(SkinServiceTest, PartsSplitIntoHandSkinsAndSlotsAndTheUnnamedSlotsAreEmptied) {
  SkinService::Parsed p = SkinService::parse_suits({"hand/hand_luse", "cap/cap_02_b", "hand/hand_remp", "beard/b_1"});
  EXPECT_EQ(p.skins, (std::vector<std::string>{"hand/hand_luse", "hand/hand_remp"}));
  std::vector<std::string> slots, pictures;
  for (const auto& s : p.slots) {
    slots.push_back(s.slot);
    pictures.push_back(s.skin);
  }
  EXPECT_EQ(slots, (std::vector<std::string>{"cap", "beard", "cloth", "glass", "shoe", "waist", "flag"}));
  EXPECT_EQ(pictures, (std::vector<std::string>{"cap_02_b", "b_1", "null", "null", "null", "null", "null"}));
}

TEST_F(SkinServiceTest, TheHeroKnowsItsSlotsAndTheHandSkinsAreCombinedIntoOneSkin) {
  Player* p = make_hero();
  for (const char* n : {"Cap", "Cloth", "Glass", "Shoel", "Shoer", "Waist", "Beard", "Flag"}) {
    EXPECT_TRUE(p->attachments.count(n)) << n;
  }
  std::vector<std::vector<std::string>> announced;
  services->event_bus().role_skin_changed.connect([&](std::vector<std::string> s) { announced.push_back(s); });
  // Only the two empty hands: every emptied slot shows nothing, the shoes through "null_l"
  // and "null_r".
  att(p, "Cap")->set_picture("items/equips/sk_old.png");
  att(p, "Shoel")->set_picture("items/equips/sk_old_l.png");
  att(p, "Beard")->set_picture("items/equips/sk_beard.png");
  p->active_skin({"hand/hand_lemp", "hand/hand_remp", "hand/no_such_skin"});
  for (const char* n : {"Cap", "Cloth", "Glass", "Shoel", "Shoer", "Waist"}) EXPECT_EQ(att(p, n)->picture, "") << n;
  EXPECT_EQ(att(p, "Beard")->picture, "") << "a beard goes with the item that brought it";
  auto skin = p->skeleton_sprite()->skin();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->name().rfind("CustomSkin", 0), 0u);
  EXPECT_EQ(skin->added_skins(), (std::vector<std::string>{"hand/hand_lemp", "hand/hand_remp"}));
  ASSERT_EQ(announced.size(), 1u);
  skins().apply_skin(p->skeleton_sprite(), {}, nullptr, true);
  EXPECT_EQ(announced.size(), 1u) << "ignore_event keeps it quiet";
}

TEST_F(SkinServiceTest, AFlagEmptiesTheClothAndAClothEmptiesTheFlag) {
  Player* p = make_hero();
  // Both are named, so neither is emptied as an unnamed slot; their own pictures are
  // missing, which leaves an attachment as it was.
  att(p, "Cloth")->set_picture("items/equips/sk_cloth.png");
  skins().apply_skin(p->skeleton_sprite(), {"cloth/c_missing", "flag/f_missing"});
  EXPECT_EQ(att(p, "Cloth")->picture, "") << "the flag came after the cloth";
  att(p, "Flag")->set_picture("items/equips/sk_flag.png");
  att(p, "Cloth")->set_picture("items/equips/sk_cloth.png");
  skins().apply_skin(p->skeleton_sprite(), {"cloth/c_missing"});
  EXPECT_EQ(att(p, "Flag")->picture, "");
  EXPECT_EQ(att(p, "Cloth")->picture, "items/equips/sk_cloth.png");
}

TEST_F(SkinServiceTest, TurningTheHeroMirrorsAndReOffsetsEveryAttachment) {
  Player* p = make_hero();
  EXPECT_EQ(SkinService::offset_of(1, "cap"), (eng::Vec2{-16, -42}));
  input.action_press("move_right");
  frame();
  EXPECT_TRUE(att(p, "Cap")->flip_h);
  EXPECT_EQ(att(p, "Cap")->offset, (eng::Vec2{22, -44}));
  EXPECT_EQ(att(p, "Flag")->offset, (eng::Vec2{-180, 0}));
  input.action_release("move_right");
  input.action_press("move_left");
  frame();
  EXPECT_FALSE(att(p, "Cap")->flip_h);
  EXPECT_EQ(att(p, "Cap")->offset, (eng::Vec2{-16, -42}));
}

}  // namespace
