/*
 * Drives the sound bank of a started game and reads back its players, volumes and wait counts.
 * Music starts inside the call that asks for it, while sound requests wait in a queue that frames
 * empty one at a time, so a test has to advance frames before a sound can be heard playing. No
 * audio device is opened, which leaves the game clock to end the voices.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "game/core/music_res.h"
#include "support/game_fixture.h"

using namespace kel;

namespace {

class MusicResTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    // The audio server is made before the fixture sets the game up and dropped after the fixture
    // is torn down, so it exists for the whole life of the players.
    eng::AudioOptions o;
    o.open_device = false;  // voices end by the game clock
    audio = std::make_unique<eng::AudioServer>(o);
    GameFixture::SetUp();
    start();
  }
  void TearDown() override {
    GameFixture::TearDown();
    audio.reset();
  }
  MusicRes& bank() { return services->music_res(); }
  // The bank returns a plain node that may be either of two player types; a missing player fails
  // both casts and counts as not playing.
  bool playing(const std::string& sound) {
    auto* n = bank().sound_player(sound);
    if (auto* p = dynamic_cast<eng::AudioStreamPlayer*>(n)) return p->is_playing();
    if (auto* q = dynamic_cast<eng::AudioStreamPlayer2D*>(n)) return q->is_playing();
    return false;
  }
  std::unique_ptr<eng::AudioServer> audio;
};

TEST_F(MusicResTest, BankHoldsEveryNameAndMusics) {
  EXPECT_EQ(MusicRes::sound_names().size(), 51u);
  for (const auto& n : MusicRes::sound_names()) EXPECT_NE(bank().sound_player(n), nullptr) << n;
  EXPECT_NE(dynamic_cast<eng::AudioStreamPlayer2D*>(bank().sound_player("battle_hurt_melee")), nullptr);
  EXPECT_NE(dynamic_cast<eng::AudioStreamPlayer*>(bank().sound_player("click")), nullptr);
}

TEST_F(MusicResTest, MusicPlaysOnceAndCanBeStartedAgainAfterAStop) {
  bank().music_play("bgm_battle");
  bank().music_play("bgm_battle");
  EXPECT_TRUE(bank().music_player("bgm_battle")->is_playing());
  bank().music_play("nope");
  EXPECT_EQ(bank().bgm_music(), "bgm_battle");
  bank().music_play("bgm_boss");
  EXPECT_FALSE(bank().music_player("bgm_battle")->is_playing());
  EXPECT_TRUE(bank().music_player("bgm_boss")->is_playing());
  bank().music_lower();
  EXPECT_DOUBLE_EQ(bank().music_player("bgm_boss")->volume_db(), -10.0);
  bank().music_upper();
  EXPECT_DOUBLE_EQ(bank().music_player("bgm_boss")->volume_db(), 0.0);
  bank().music_stop();
  EXPECT_FALSE(bank().music_player("bgm_boss")->is_playing());
  bank().music_play("bgm_boss");  // a stopped music starts again
  EXPECT_TRUE(bank().music_player("bgm_boss")->is_playing());
}

TEST_F(MusicResTest, QueueCapsAndOneStartPerFrame) {
  // 32 clicks fill the queue, the first hover is refused, and the forced one makes 33. One frame
  // starts a click, leaving 32 waiting, 31 of them clicks; 32 more frames empty it.
  for (int i = 0; i < 32; ++i) bank().ui_sound_play("click");
  bank().ui_sound_play("hover");
  EXPECT_EQ(bank().waiting(), 32);
  bank().ui_sound_play("hover", true);
  EXPECT_EQ(bank().waiting(), 33);
  bank().ui_sound_play("hover");  // over the cap only always_play gets in
  EXPECT_EQ(bank().waiting(), 33);
  frame();
  EXPECT_EQ(bank().waiting(), 32);
  EXPECT_TRUE(playing("click"));
  EXPECT_EQ(bank().waiting_count("click"), 31);
  frame(32);
  EXPECT_EQ(bank().waiting(), 0);
  EXPECT_EQ(bank().waiting_count("click"), 0);
}

TEST_F(MusicResTest, PositionalSameSoundCapMovesThePlayerEvenWhenRefused) {
  // Six requests fill the cap for one sound. The seventh adds nothing to the count, yet its
  // position reaches the player.
  for (int i = 0; i < 6; ++i) bank().battle_sound_play("battle_hurt_melee", {10.0 * i, 0});
  EXPECT_EQ(bank().waiting_count("battle_hurt_melee"), 6);
  bank().battle_sound_play("battle_hurt_melee", {500, 700});
  EXPECT_EQ(bank().waiting_count("battle_hurt_melee"), 6);
  auto* p = dynamic_cast<eng::AudioStreamPlayer2D*>(bank().sound_player("battle_hurt_melee"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->global_position(), (eng::Vec2{500, 700}));
}

TEST_F(MusicResTest, PitchIsJitteredAndPicksChooseBySize) {
  for (int i = 0; i < 10; ++i) bank().ui_sound_play("box");
  auto* p = dynamic_cast<eng::AudioStreamPlayer*>(bank().sound_player("box"));
  // One queued sound starts per frame, so each turn sees the pitch of a new start, and after ten
  // turns the queue is empty, as the counts below need.
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_GE(p->pitch_scale(), 0.8);
    EXPECT_LE(p->pitch_scale(), 1.2);
  }
  bank().ui_sound_pick(0);
  EXPECT_EQ(bank().waiting(), 0);
  bank().ui_sound_pick(1);
  bank().ui_sound_pick(5);
  EXPECT_EQ(bank().waiting_count("pick1"), 1);
  EXPECT_EQ(bank().waiting_count("pick2"), 1);
  bank().sound_play("no_such_node");
  EXPECT_EQ(bank().waiting(), 2);
}

}  // namespace
