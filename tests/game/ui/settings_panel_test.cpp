// The settings panel of the main menu: what entering the menu applies from the settings
// file, that each change applies at once and is written at once, the renderer choice kept
// for the next start, and the way in and out of the panel. The buses are checked on a
// sound device of SDL's dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "engine/io/translation.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_layer.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/core/services.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/menu_item.h"
#include "game/ui/screens/settings_panel.h"
#include "game/ui/tips.h"
#include "support/game_fixture.h"

namespace {

using kel::CheckItem;
using kel::ChooseItem;
using kel::SettingsPanel;

// Runs the real main menu on a real settings file. The tests change rows through check() and
// choose(), then look at three places: the live state (audio buses, window, locale), the file as
// read back by stored(), and a menu opened afresh.
class SettingsPanelTest : public test_support::GameFixture {
 protected:
  // The driver name has to be in the environment before SDL opens its audio, because SDL reads it
  // at that point.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameFixture::SetUp();
    eng::AudioOptions o;
    // Asks for an actual device, which the first test asserts before it trusts any check on the
    // buses.
    o.open_device = true;
    audio = std::make_unique<eng::AudioServer>(o);
    start();
    // Consent is given beforehand, so no test here has to pass through that question.
    services->privacy_consent().agree();
    // The menu's layer gets a pointer to this map, so the map is a member of the fixture and
    // outlives every menu a test opens.
    map = eng::InputMap::with_defaults();
    eng::translation().set_locale("en");
  }
  // The game goes first, while the audio server it plays through still exists; the server is
  // released after it.
  void TearDown() override {
    GameFixture::TearDown();
    audio.reset();
    // Translations live outside the fixture, so an entry added by one test would still be there in
    // the next without this.
    eng::translation().clear();
  }
  // Each call replaces the current scene with a new menu, which is how a test enters the menu
  // again. Panels, rows and items obtained from the previous menu must not be used afterwards; the
  // menu member follows the new one.
  SettingsPanel* open_menu() {
    auto made = std::make_unique<kel::MainMenu>();
    // The plain pointer is taken before ownership moves to the tree.
    menu = made.get();
    made->layer()->set_input_map(&map);
    tree->set_current_scene(std::move(made));
    frame(2);
    return menu->settings();
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before the next menu reads it. Truncation drops the previous content.
  void write_settings(const std::string& text) { std::ofstream(SettingsPanel::path(), std::ios::trunc) << text; }
  // Loads from disk on each call, so a value found here has really been written and not merely
  // kept in memory. If the load fails, the expectation is recorded and the test goes on with the
  // defaults passed to get().
  eng::ConfigFile stored() {
    eng::ConfigFile f;
    EXPECT_EQ(f.load(SettingsPanel::path()), eng::Error::ok);
    return f;
  }
  // Gives null if the row under this key is of another kind. The callers use the result unchecked,
  // so a key has to match its helper.
  CheckItem* check(SettingsPanel* p, const char* key) { return dynamic_cast<CheckItem*>(p->row(key)); }
  ChooseItem* choose(SettingsPanel* p, const char* key) { return dynamic_cast<ChooseItem*>(p->row(key)); }
  // Names the focus as parent/control, for example "SettingsItem_music/CheckBox", because the
  // control's own name repeats from row to row. The focused control must have a parent.
  std::string focused() {
    eng::Control* f = menu->layer()->focus_owner();
    return f ? f->parent()->name() + "/" + f->name() : "(none)";
  }

  std::unique_ptr<eng::AudioServer> audio;
  eng::InputMap map;
  // Not owned: the tree holds the menu as its current scene.
  kel::MainMenu* menu = nullptr;
};

TEST_F(SettingsPanelTest, AFirstStartChangesNothingAndTheFirstFullScreenToggleIsARealOne) {
  ASSERT_TRUE(audio->has_device()) << "the dummy driver gives a device";
  SettingsPanel* p = open_menu();
  EXPECT_FALSE(audio->is_bus_mute("Music"));
  EXPECT_FALSE(audio->is_bus_mute("Effect"));
  EXPECT_DOUBLE_EQ(audio->bus_volume_db("Music"), 0.0);
  EXPECT_FALSE(os->is_fullscreen());
  EXPECT_FALSE(check(p, "fullscreen")->checked()) << "the row shows the window as it is";
  EXPECT_TRUE(check(p, "music")->checked());
  EXPECT_FALSE(eng::file_exists(SettingsPanel::path())) << "entry writes nothing";

  // Changing the row is enough to apply and store the value; the panel has not been opened.
  check(p, "fullscreen")->set_checked(true);
  EXPECT_TRUE(os->is_fullscreen());
  // The fallback is the opposite of the expected value, so a true here can come from the file
  // alone.
  EXPECT_TRUE(stored().get<bool>(SettingsPanel::SECTION, "fullscreen", false));
}

TEST_F(SettingsPanelTest, EnteringTheMenuAppliesTheStoredValues) {
  // One settings file and the whole state expected after entering the menu, including the settings
  // the file does not mention.
  struct Case {
    const char* file;
    bool music_muted;
    bool effect_muted;
    bool fullscreen;
    double music_db;
    const char* locale;
  };
  // A volume of 30 is the linear factor 0.3, about -10.46 dB. Zero has no finite value in
  // decibels, so the table expects the floor of -80 for it.
  const double db30 = eng::linear_to_db(0.3);
  const std::vector<Case> cases = {
      {"[Settings]\nmusic=false\n", true, false, false, 0.0, "en"},
      {"[Settings]\neffect_music=false\nmusic=true\n", false, true, false, 0.0, "en"},
      {"[Settings]\nfullscreen=true\n", false, false, true, 0.0, "en"},
      {"[Settings]\nfullscreen=false\n", false, false, false, 0.0, "en"},
      {"[Settings]\nvolume_music=30\n", false, false, false, db30, "en"},
      {"[Settings]\nvolume_music=0\n", false, false, false, -80.0, "en"},
      {"[Settings]\nlanguage=1\n", false, false, false, 0.0, "zh_CN"},
      // Wrong types and values out of range read as the defaults (or the nearest end).
      {"[Settings]\nmusic=\"no\"\nlanguage=7\nvolume_music=500\n", false, false, false, 0.0, "en"},
      {"not a settings file [[\n", false, false, false, 0.0, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_settings(c.file);
    // Window, mutes and locale are put into a known state before each case, so nothing from the
    // previous case passes for this one's result.
    os->set_fullscreen(false);
    audio->set_bus_mute("Music", false);
    audio->set_bus_mute("Effect", false);
    // Starts from the locale that is not expected, so the menu has to set the right one even if
    // the file names no language. The std::string makes this a comparison of texts and not of
    // pointers.
    eng::translation().set_locale(c.locale == std::string("en") ? "zh_CN" : "en");
    open_menu();
    EXPECT_EQ(audio->is_bus_mute("Music"), c.music_muted);
    EXPECT_EQ(audio->is_bus_mute("Effect"), c.effect_muted);
    EXPECT_EQ(os->is_fullscreen(), c.fullscreen);
    // The music volume is not reset between cases. The case after volume_music=0 therefore starts
    // at -80 dB and passes only if a missing key sets the default again. 500 is pulled back to the
    // upper end, which is 0 dB.
    EXPECT_NEAR(audio->bus_volume_db("Music"), c.music_db, 1e-9);
    EXPECT_EQ(eng::translation().locale(), c.locale);
  }
}

TEST_F(SettingsPanelTest, EveryChangeAppliesAtOnceAndIsWrittenAtOnce) {
  // Only English gets an entry. Under zh_CN the label falls back to its key, 设置, which the
  // language check below relies on.
  eng::translation().add("en", "设置", "Settings");
  SettingsPanel* p = open_menu();
  EXPECT_EQ(menu->item("settings")->label()->text(), "Settings");
  // The voice plays on the Music bus, so its applied volume shows what the bus settings do to a
  // sound already running.
  eng::Voice v = audio->play(audio->load_sound("sounds/none"), eng::VoiceMix{.bus = "Music"});
  ASSERT_TRUE(v.valid());
  const double full = audio->applied_volume(v);
  // A baseline of zero would make the later comparison with half of it meaningless.
  ASSERT_GT(full, 0.0);

  check(p, "effect_music")->set_checked(false);
  EXPECT_TRUE(audio->is_bus_mute("Effect"));
  EXPECT_FALSE(stored().get<bool>(SettingsPanel::SECTION, "effect_music", true));

  // Down to 50 % by keys: the voice playing on the bus gets quieter at once.
  menu->on_menu_item_pressed("settings");
  frame();
  // The arrow keys go to the focused control, so the chooser has to hold the focus before the
  // presses.
  choose(p, "volume_music")->control()->grab_focus();
  // Five steps of 10 lead from 100 % to 50 %.
  for (int i = 0; i < 5; ++i) key(SDLK_LEFT);
  EXPECT_EQ(choose(p, "volume_music")->label_now(), "50%");
  // 50 % is a factor of 0.5 on the voice, while the file keeps the whole number 50.
  EXPECT_NEAR(audio->applied_volume(v), full * 0.5, 1e-6);
  EXPECT_EQ(stored().get<int64_t>(SettingsPanel::SECTION, "volume_music", 0), 50);
  // Muting silences the voice without touching the stored volume: the reopened menu still reads
  // 50.
  check(p, "music")->set_checked(false);
  EXPECT_DOUBLE_EQ(audio->applied_volume(v), 0.0);

  // The language is written as soon as it is chosen: leaving the menu another way keeps it.
  choose(p, "language")->set_choose_index(1);
  EXPECT_EQ(eng::translation().locale(), "zh_CN");
  EXPECT_EQ(menu->item("settings")->label()->text(), "设置") << "the menu's texts change at once";
  EXPECT_EQ(stored().get<int64_t>(SettingsPanel::SECTION, "language", 0), 1);
  // Switched back by hand, so the reopened menu has to take zh_CN from the file.
  eng::translation().set_locale("en");
  open_menu();
  EXPECT_EQ(eng::translation().locale(), "zh_CN");
  EXPECT_TRUE(audio->is_bus_mute("Music"));
  EXPECT_TRUE(audio->is_bus_mute("Effect"));
  EXPECT_EQ(menu->settings()->config().get<int64_t>(SettingsPanel::SECTION, "volume_music", 0), 50);
}

TEST_F(SettingsPanelTest, TheRendererChoiceIsKeptForTheNextStartOnly) {
  SettingsPanel* p = open_menu();
  ChooseItem* r = choose(p, "renderer");
  EXPECT_EQ(r->choose_index(), 0) << "no override: the accelerated renderer";
  // Index 1 stands for "gl_compatibility", and the choice goes into the project settings and their
  // override file.
  r->set_choose_index(1);
  frame();
  EXPECT_EQ(settings->get(SettingsPanel::kRendererSetting, ""), "gl_compatibility");
  // A fresh settings object that loads the override file acts as the next start. It shows that the
  // choice is on disk and not just in the running object.
  eng::ProjectSettings next_start;
  ASSERT_EQ(next_start.load_override(eng::override_path()), eng::Error::ok);
  EXPECT_EQ(next_start.get(SettingsPanel::kRendererSetting, ""), "gl_compatibility");
  auto* toasts = dynamic_cast<kel::TipsContainer*>(services->gd().toasts());
  ASSERT_NE(toasts, nullptr);
  // One change of the renderer raises exactly one toast.
  EXPECT_EQ(toasts->count(), 1);
  EXPECT_FALSE(eng::file_exists(SettingsPanel::path())) << "the renderer is no user setting";
  // The next menu shows the choice.
  EXPECT_EQ(choose(open_menu(), "renderer")->choose_index(), 1);
}

TEST_F(SettingsPanelTest, ThePanelOpensOnItsFirstRowAndClosingGivesTheFocusBackToItsEntry) {
  SettingsPanel* p = open_menu();
  // The panel is opened by key from the focused entry, so there is an entry to return to when it
  // closes.
  menu->item("settings")->button()->grab_focus();
  key(SDLK_RETURN);
  frame();
  EXPECT_TRUE(p->visible());
  EXPECT_EQ(focused(), "SettingsItem_fullscreen/CheckBox");
  key(SDLK_DOWN);
  EXPECT_EQ(focused(), "SettingsItem_music/CheckBox");
  // Twelve more presses end on the Back button. Focus that slipped to an entry under the panel
  // would show up here as a MenuItem_ name.
  for (int i = 0; i < 12; ++i) key(SDLK_DOWN);
  EXPECT_EQ(focused(), "Box/Back") << "the entries under the panel take no focus";
  key(SDLK_ESCAPE);
  frame();
  EXPECT_FALSE(p->visible());
  // No row was changed in this test, so it is the closing itself that creates the file.
  EXPECT_TRUE(eng::file_exists(SettingsPanel::path())) << "closing writes the file";
  EXPECT_EQ(focused(), "MenuItem_settings/Button");
  EXPECT_TRUE(menu->pressable());
}

}  // namespace
