// Players, buses and streams, run twice: once with the device left closed (voices end
// by the engine clock) and once with whatever device the environment gives (the dummy
// driver may or may not open; the tests hold either way).
#include <gtest/gtest.h>

#include <memory>

#include "audio_test_util.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"

using namespace eng;
using audio_test::run_until;

namespace {

class AudioPlayers : public ::testing::TestWithParam<bool> {
 protected:
  // The engine clock is global, so it goes back to 0 for the tests that compare ticks_msec() with
  // exact values. The asset root is a new temporary directory: a sound that a test has not written
  // there becomes a placeholder, 0.15 s long for effects.
  void SetUp() override {
    eng::clock().reset();
    AudioOptions o;
    o.asset_root = dir.path();
    o.open_device = GetParam();
    o.voices = 4;
    server = std::make_unique<AudioServer>(o);
  }
  // The tree goes first, so that its players are destroyed while the server they play on still
  // exists.
  void TearDown() override {
    tree.reset();
    server.reset();
  }
  // Asks the server and not the test parameter, because a requested device may fail to open. Exact
  // frame and clock checks are made only when this is false.
  bool real_time() const { return server->has_device(); }
  // The tree owns the returned player. load_sound() caches by name, so tests that set looping on
  // several players give each its own sound name and with it its own stream.
  AudioStreamPlayer* player(const std::string& sound, const std::string& bus = "Effect") {
    auto* p = tree->root()->make_child<AudioStreamPlayer>(sound);
    p->set_stream(server->load_sound("sounds/" + sound));
    p->set_bus(bus);
    return p;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) loop->iteration(1.0 / 60);
  }

  audio_test::TempDir dir;
  std::unique_ptr<AudioServer> server;
  std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
  std::unique_ptr<MainLoop> loop = std::make_unique<MainLoop>(*tree);
};

INSTANTIATE_TEST_SUITE_P(Modes, AudioPlayers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Device" : "Silent"; });

TEST_P(AudioPlayers, PlaysOnceAndSaysWhenItHasFinished) {
  auto* p = player("click");
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  p->play();
  EXPECT_TRUE(p->is_playing());
  EXPECT_EQ(server->playing_voices(), 1);
  if (!real_time()) {
    frames(8);  // 0.133 s of a 0.15 s sound
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(finished, 0);
  }
  // Without a device the 0.15 s sound ends on frame 9, one after the 8 run above. With one,
  // playback runs on the device's own time, so no frame number can be expected.
  ASSERT_TRUE(run_until(*loop, real_time(), [&] { return finished > 0; }));
  EXPECT_FALSE(p->is_playing());
  if (!real_time()) {
    EXPECT_EQ(eng::clock().ticks_msec(), 150);  // the 9th frame, when it ran out
  }
  frames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(server->playing_voices(), 0);

  // Playing again restarts the one voice.
  p->play();
  p->play();
  EXPECT_EQ(server->playing_voices(), 1);
  ASSERT_TRUE(run_until(*loop, real_time(), [&] { return finished == 2; }));
}

TEST_P(AudioPlayers, StopIsSilentAndLoopsNeverFinish) {
  auto* once = player("door");
  auto* looped = player("wheel_rot");
  looped->stream()->set_loop(true);
  int finished = 0;
  once->finished.connect([&] { ++finished; });
  looped->finished.connect([&] { ++finished; });
  once->play();
  looped->play();
  frames();
  once->stop();
  EXPECT_FALSE(once->is_playing());
  // The condition never holds, so this runs for the full 0.4, well past the 0.15 s the door sound
  // would have lasted had stop() not cut it.
  run_until(*loop, real_time(), [] { return false; }, 0.4);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(looped->is_playing());

  // Leaving the tree stops it too, without a word.
  std::unique_ptr<Node> gone = tree->root()->remove_child(looped);
  EXPECT_FALSE(static_cast<AudioStreamPlayer*>(gone.get())->is_playing());
  EXPECT_EQ(server->playing_voices(), 0);
  EXPECT_EQ(finished, 0);
}

TEST_P(AudioPlayers, BusMuteAndVolumeReachPlayingVoicesAtOnce) {
  auto* fx = player("hover", "Effect");
  auto* bgm = player("bgm_main", "Music");
  fx->stream()->set_loop(true);
  bgm->stream()->set_loop(true);
  fx->play();
  bgm->play();
  const double step = 1.0 / 128;  // the mixer's volume steps
  EXPECT_NEAR(fx->applied_volume(), 1.0, step);

  server->set_bus_mute("Effect", true);
  EXPECT_EQ(fx->applied_volume(), 0.0);  // no frame needed
  EXPECT_NEAR(bgm->applied_volume(), 1.0, step);
  EXPECT_TRUE(fx->is_playing());  // silenced, not stopped

  server->set_bus_mute("Effect", false);
  EXPECT_NEAR(fx->applied_volume(), 1.0, step);
  server->set_bus_mute("Master", true);
  EXPECT_EQ(fx->applied_volume(), 0.0);
  EXPECT_EQ(bgm->applied_volume(), 0.0);
  server->set_bus_mute("Master", false);

  // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5. The player's own volume multiplies with its
  // bus, so setting both gives 0.25.
  server->set_bus_volume_db("Music", -6.0206);
  EXPECT_NEAR(bgm->applied_volume(), 0.5, step);
  bgm->set_volume_db(-6.0206);
  EXPECT_NEAR(bgm->applied_volume(), 0.25, step);
  // An unknown bus plays on Master.
  fx->set_bus("NoSuchBus");
  // Muting the bus the player has just left shows that it no longer listens to it; the full volume
  // relies on Master having been unmuted above.
  server->set_bus_mute("Effect", true);
  EXPECT_NEAR(fx->applied_volume(), 1.0, step);
}

TEST_P(AudioPlayers, VoicesAreBoundedAndTheOldestGivesWay) {
  ASSERT_EQ(server->voice_limit(), 4);
  std::vector<AudioStreamPlayer*> ps;
  std::vector<int> finished(5, 0);
  // The sounds loop and so cannot end by themselves: a finished signal here can only come from a
  // voice being taken away. The fifth play() exceeds the limit of 4 and takes the voice of player
  // 0.
  for (int i = 0; i < 5; ++i) {
    ps.push_back(player("loop" + std::to_string(i)));
    ps.back()->stream()->set_loop(true);
    ps.back()->finished.connect([&finished, i] { ++finished[i]; });
    ps.back()->play();
  }
  frames();
  EXPECT_EQ(server->playing_voices(), 4);
  EXPECT_EQ(finished, (std::vector<int>{1, 0, 0, 0, 0}));  // cut short: over, as far as it knows
  EXPECT_FALSE(ps[0]->is_playing());
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(ps[i]->is_playing());
}

TEST_P(AudioPlayers, PositionalPlayersFadeWithDistanceAndLeanToTheirSide) {
  // The view is centred on (1000, 1000): that is where the listener stands.
  tree->canvas_transform = Transform2D({1, 0}, {0, 1}, Vec2{540, 960} - Vec2{1000, 1000});
  auto* p = tree->root()->make_child<AudioStreamPlayer2D>("hit");
  p->set_stream(server->load_sound("sounds/battle_hurt_melee"));
  p->stream()->set_loop(true);
  p->set_max_distance(2000);
  struct Case {
    Vec2 at;
    double gain;
    double pan;
  };
  // Gain is 1 - distance / 2000, so 270 away gives 0.865 and 2500 away is held at 0. Pan is the
  // sideways offset over 540, half the view's width: 270 gives 0.5, and -1000 would give -1.85 but
  // is held at -1.
  const Case cases[] = {
      {{1000, 1000}, 1.0, 0.0},
      {{1000, 2000}, 0.5, 0.0},
      {{1270, 1000}, 1.0 - 270.0 / 2000, 0.5},
      {{0, 1000}, 0.5, -1.0},
      {{1000, 3500}, 0.0, 0.0},
  };
  p->set_position(cases[0].at);
  p->play();
  for (const Case& k : cases) {
    p->set_position(k.at);
    frames();
    EXPECT_NEAR(p->distance_gain(), k.gain, 1e-9);
    EXPECT_NEAR(p->pan(), k.pan, 1e-9);
    EXPECT_NEAR(p->applied_volume(), k.gain, 1.0 / 128);
  }
  // A listener the game sets wins over the view.
  server->set_listener_position({1000, 3500});
  frames();
  EXPECT_NEAR(p->applied_volume(), 1.0, 1.0 / 128);
  server->clear_listener_position();
  // Attenuation is an exponent on the linear gain: 1000 of 2000 away is 0.5, and squared 0.25.
  p->set_attenuation(2.0);
  p->set_position({1000, 2000});
  frames();
  EXPECT_NEAR(p->distance_gain(), 0.25, 1e-9);
}

TEST_P(AudioPlayers, FilesAreReadAndMissingOnesBecomePlaceholders) {
  audio_test::write_file(dir.file("sounds/real.wav"), audio_test::wav_bytes(22050, 1, 0.2));
  log::Capture cap;
  auto real = server->load_sound("sounds/real");  // no extension: .ogg, then .wav
  EXPECT_FALSE(real->is_placeholder());
  EXPECT_EQ(real->file(), dir.file("sounds/real.wav"));
  EXPECT_NEAR(real->length(), 0.2, 1e-9);
  EXPECT_EQ(server->load_sound(dir.file("sounds/real.wav"))->file(), real->file());  // absolute

  auto missing = server->load_sound("sounds/sound_bomb");
  EXPECT_TRUE(missing->is_placeholder());
  EXPECT_EQ(missing->name(), "sound_bomb");
  EXPECT_FALSE(missing->loop());
  EXPECT_NEAR(missing->length(), 0.15, 1e-3);
  EXPECT_EQ(server->load_sound("sounds/sound_bomb"), missing);  // cached: said once
  EXPECT_EQ(cap.count("sounds/sound_bomb not found"), 1);
  server->load_sound("sounds/sound_pick");  // further missing files are counted, not said
  EXPECT_EQ(cap.count("not found"), 1);
  // sound_bomb was asked for twice but counts once, as the second request came from the cache;
  // sound_pick is the other.
  EXPECT_EQ(server->missing_files(), 2);

  auto music = server->load_music("music/bgm_boss");
  EXPECT_TRUE(music->is_placeholder());
  EXPECT_TRUE(music->loop());
  EXPECT_GT(music->length(), 1.0);

  auto* p = tree->root()->make_child<AudioStreamPlayer>("p");
  p->set_stream(real);
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  p->play();
  ASSERT_TRUE(run_until(*loop, real_time(), [&] { return finished == 1; }));
  if (!real_time()) {
    // No frame has run before play(), so the clock shows the file's own 0.2 s, which is 12 frames.
    EXPECT_EQ(eng::clock().ticks_msec(), 200);
  }
}

TEST_P(AudioPlayers, MusicFromFilesTakesTheOneMusicSlot) {
  audio_test::write_file(dir.file("music/a.wav"), audio_test::wav_bytes(22050, 2, 1.0));
  audio_test::write_file(dir.file("music/b.wav"), audio_test::wav_bytes(22050, 2, 1.0));
  auto* a = tree->root()->make_child<AudioStreamPlayer>("a");
  auto* b = tree->root()->make_child<AudioStreamPlayer>("b");
  a->set_stream(server->load_music("music/a"));
  b->set_stream(server->load_music("music/b"));
  // The single slot is for streamed music, so the test means nothing unless the file was really
  // opened that way. Starting b then ends a, and a reports it as finished.
  ASSERT_TRUE(a->stream()->is_streamed());
  a->set_bus("Music");
  b->set_bus("Music");
  int a_done = 0;
  a->finished.connect([&] { ++a_done; });
  a->play();
  b->play();
  frames();
  EXPECT_EQ(a_done, 1);
  EXPECT_FALSE(a->is_playing());
  EXPECT_TRUE(b->is_playing());
  server->set_bus_mute("Music", true);
  EXPECT_EQ(b->applied_volume(), 0.0);
  // The limit of 1.2 is longer than the 1.0 s file, so b must have started over to be still
  // playing. It is muted by now, which does not stop it.
  run_until(*loop, real_time(), [] { return false; }, 1.2);
  EXPECT_TRUE(b->is_playing());  // music loops
}

TEST_P(AudioPlayers, AutoplayStartsOnEnteringTheTree) {
  auto p = std::make_unique<AudioStreamPlayer>("auto");
  p->set_stream(server->load_sound("sounds/vic"));
  p->set_autoplay(true);
  p->play();  // outside the tree: nothing
  EXPECT_FALSE(p->is_playing());
  // The sound starts inside add_child(), before any frame. The earlier play() left nothing
  // pending; autoplay alone starts it.
  auto* in = tree->root()->add_child(std::move(p));
  EXPECT_TRUE(in->is_playing());
}

TEST_P(AudioPlayers, PitchAndStartPointChangeHowLongItLasts) {
  auto* p = player("tone");  // a 0.15 s placeholder
  struct Case {
    double pitch;
    double from;
    double seconds;
    int frames;  // without a device, the frame on which it is heard to end
  };
  // The length is (0.15 - start) / pitch, and the frame is that times 60, rounded up: at pitch 2
  // it is 0.075 s, 4.5 frames, so 5. Starting at 0.5, past the end, leaves 0 s, yet the end is
  // still reported on the first frame.
  const Case cases[] = {
      {1.0, 0.0, 0.15, 9}, {2.0, 0.0, 0.075, 5}, {0.5, 0.0, 0.3, 18}, {1.0, 0.1, 0.05, 3}, {1.0, 0.5, 0.0, 1},
  };
  for (const Case& k : cases) {
    p->set_pitch_scale(k.pitch);
    int finished = 0;
    // The player outlives each round, but finished does not. The scoped connection is dropped at
    // the end of the round, so no later signal writes to a dead counter.
    ScopedConnection c = p->finished.connect([&] { ++finished; });
    p->play(k.from);
    // With a device this is the resampled chunk's own length.
    EXPECT_NEAR(server->voice_duration(p->voice()), k.seconds, 1e-3) << "pitch " << k.pitch << " from " << k.from;
    if (real_time()) {
      ASSERT_TRUE(run_until(*loop, true, [&] { return finished > 0; }));
      continue;
    }
    int n = 0;
    // The bound of 100 frames turns a sound that never ends into a failed check instead of a hang.
    while (finished == 0 && n < 100) {
      frames();
      ++n;
    }
    EXPECT_EQ(n, k.frames) << "pitch " << k.pitch << " from " << k.from;
  }
  // A pitch of 0 would make the length infinite, so the scale has a floor of 0.01.
  p->set_pitch_scale(0.0);
  EXPECT_DOUBLE_EQ(p->pitch_scale(), 0.01);
}

TEST(AudioSilent, WithoutADeviceOneInfoLineAndWithoutAServerNothingBreaks) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* p = tree.root()->make_child<AudioStreamPlayer>("p");
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  {
    log::Capture cap;
    AudioOptions o;
    o.open_device = false;
    AudioServer server(o);
    EXPECT_FALSE(server.has_device());
    EXPECT_EQ(cap.count("\n"), 1);
    EXPECT_EQ(cap.count("USER"), 0);  // no warning, no error
    p->play();  // no stream yet
    EXPECT_FALSE(p->is_playing());
    p->set_stream(server.load_sound("x"));
    // Looping rules out a natural end, so the finished signal counted below can only come from the
    // server's destruction at the end of this block. The log counts are taken before load_sound(),
    // since a missing file logs a line of its own.
    p->stream()->set_loop(true);
    p->play();
    EXPECT_TRUE(p->is_playing());
  }
  // The server went away under a playing player: it has ended, and says so once.
  loop.iteration(1.0 / 60);
  EXPECT_FALSE(p->is_playing());
  // The end is noticed by the iteration above, not by the server's destructor. After it, play()
  // has no server to start on and stays without effect.
  EXPECT_EQ(finished, 1);
  p->play();
  p->stop();
  p->set_volume_db(-3);
  EXPECT_EQ(p->applied_volume(), 0.0);
  EXPECT_EQ(AudioServer::current(), nullptr);
}

TEST(AudioBuses, DefaultsSendsVolumesAndMutes) {
  AudioOptions o;
  o.open_device = false;
  AudioServer s(o);
  ASSERT_EQ(s.bus_count(), 3);
  EXPECT_EQ(s.bus_name(0), "Master");
  EXPECT_EQ(s.bus_index("Music"), 1);
  EXPECT_EQ(s.bus_index("Effect"), 2);
  EXPECT_EQ(s.bus_index("Nope"), -1);
  EXPECT_FALSE(s.set_bus_mute("Nope", true));
  EXPECT_FALSE(s.set_bus_volume_db("Nope", -3));

  EXPECT_EQ(s.add_bus("Voice", "Effect"), 3);
  EXPECT_EQ(s.add_bus("Voice"), 3);  // taken: the same bus
  EXPECT_EQ(s.add_bus("Odd", "Nope"), 4);  // an unknown send goes to Master

  s.set_bus_volume_db("Master", -6.0206);
  s.set_bus_volume_db("Effect", -6.0206);
  // Gains multiply along the sends: Voice 1 x Effect 0.5 x Master 0.5 = 0.25, while Music goes
  // straight to Master and gets 0.5. For the same reason, muting Effect below silences Voice but
  // not Music.
  EXPECT_NEAR(s.bus_gain("Voice"), 0.25, 1e-4);
  EXPECT_NEAR(s.bus_gain("Music"), 0.5, 1e-4);
  EXPECT_NEAR(s.bus_gain("Nope"), 0.5, 1e-4);  // Master
  s.set_bus_mute("Effect", true);
  EXPECT_TRUE(s.is_bus_mute("Effect"));
  EXPECT_EQ(s.bus_gain("Voice"), 0.0);
  EXPECT_NEAR(s.bus_gain("Music"), 0.5, 1e-4);
  // Muting leaves the stored volume alone, so unmuting can bring it back.
  EXPECT_DOUBLE_EQ(s.bus_volume_db("Effect"), -6.0206);

  EXPECT_NEAR(db_to_linear(-6.0206), 0.5, 1e-4);
  // -80 dB counts as silence: exactly 0 and not the 0.0001 the formula gives. In the other
  // direction 0 becomes -80, because its logarithm has no finite value.
  EXPECT_EQ(db_to_linear(-80), 0.0);
  EXPECT_NEAR(linear_to_db(0.5), -6.0206, 1e-3);
  EXPECT_EQ(linear_to_db(0.0), -80.0);
}

}  // namespace
