/*
 * Checks named settings in three layers: engine defaults, values set over them, and an override
 * file that stores just the differences. The usual path is set_setting, then save_custom, then
 * load_override into a second ProjectSettings that plays the next start. The fixture points both
 * the user folder and the override folder into a temporary one, so override_path() leads to a file
 * of the test's own.
 */
#include "engine/io/project_settings.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/file_util.h"
#include "engine/io/io_test_support.h"
#include "engine/io/os.h"
#include "engine/io/user_dir.h"

namespace {

using eng::ConfigValue;
using eng::Error;
using eng::ProjectSettings;
using io_test::ScopedEnv;
using io_test::TempDir;

// Has a default, "forward_plus", so tests can change it and go back, and holds two slashes, so
// saving it also exercises the split at the first one.
constexpr const char* kRenderer = "rendering/renderer/rendering_method";

class ProjectSettingsTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two variables below take their values from it, and members are
  // destroyed in reverse, so the environment is put back before the folder is removed.
  TempDir dir;
  ScopedEnv user{"KELVARON_USER_DIR", dir.file("user-data")};
  ScopedEnv over{"KELVARON_OVERRIDE_DIR", dir.file("game")};

  void SetUp() override { std::filesystem::create_directory(dir.file("game")); }
};

TEST_F(ProjectSettingsTest, StartsWithTheEngineDefaults) {
  ProjectSettings s;
  EXPECT_EQ(s.get_setting(kRenderer), ConfigValue("forward_plus"));
  EXPECT_EQ(s.get_setting("debug/file_logging/enable_file_logging"), ConfigValue(true));
  EXPECT_EQ(s.get_setting("debug/file_logging/enable_file_logging.pc"), ConfigValue(true));
  EXPECT_EQ(s.get_setting("debug/file_logging/log_path"), ConfigValue(eng::engine_log_path()));
  // The fallback gives the wanted type, here a number; it is not used, since the setting has a
  // default of 60.
  EXPECT_EQ(s.get("physics/common/physics_ticks_per_second", 0), 60);
  EXPECT_TRUE(s.changed_settings().empty());
  // An unknown name gives nil, or the fallback where one is passed.
  EXPECT_TRUE(s.get_setting("no/such/setting").is_nil());
  EXPECT_EQ(s.get_setting("no/such/setting", 5), ConfigValue(5));
}

TEST_F(ProjectSettingsTest, OverrideIsReadBackAtTheNextStart) {
  EXPECT_EQ(eng::override_path(), dir.file("game") + "/override.cfg");
  {
    // The inner scope ends this object before the file is read, so nothing but the file carries
    // the values over to the next one.
    ProjectSettings s;
    s.set_setting(kRenderer, "gl_compatibility");
    s.set_setting("physics/common/physics_ticks_per_second", 60);  // same as default
    s.set_setting("application/config/custom_flag", true);         // no default at all
    ASSERT_EQ(s.save_custom(eng::override_path()), Error::ok);
  }
  // Only what differs from the defaults is in the file, split at the first "/".
  EXPECT_EQ(eng::read_file(eng::override_path()),
            "[rendering]\n"
            "renderer/rendering_method=\"gl_compatibility\"\n"
            "\n"
            "[application]\n"
            "config/custom_flag=true\n");

  ProjectSettings next;  // the next start
  // Constructing reads no override, though the file is already there; the defaults hold until
  // load_override is called.
  EXPECT_EQ(next.get_setting(kRenderer), ConfigValue("forward_plus"));
  ASSERT_EQ(next.load_override(eng::override_path()), Error::ok);
  EXPECT_EQ(next.get(kRenderer, "forward_plus"), "gl_compatibility");
  EXPECT_EQ(next.get_setting("application/config/custom_flag"), ConfigValue(true));
  EXPECT_EQ(next.get_setting("physics/common/physics_ticks_per_second"), ConfigValue(60));
  // The tick rate is absent although it was set before saving: 60 equals its default, so it never
  // reached the file.
  EXPECT_EQ(next.changed_settings(), (std::vector<std::string>{kRenderer, "application/config/custom_flag"}));

  // Choosing the default renderer again takes the entry out of the file, and a
  // saved start keeps what it loaded but did not touch.
  next.set_setting(kRenderer, "forward_plus");
  ASSERT_EQ(next.save_custom(eng::override_path()), Error::ok);
  eng::ConfigFile file;
  ASSERT_EQ(file.load(eng::override_path()), Error::ok);
  // With its one entry gone the section goes too, rather than staying as an empty heading.
  EXPECT_FALSE(file.has_section("rendering"));
  EXPECT_TRUE(file.has_section_key("application", "config/custom_flag"));
}

TEST_F(ProjectSettingsTest, MissingOrMalformedOverrideChangesNothing) {
  ProjectSettings s;
  // A missing file has an error of its own, so a first start without overrides can be told from a
  // damaged file.
  EXPECT_EQ(s.load_override(eng::override_path()), Error::file_not_found);
  EXPECT_TRUE(s.changed_settings().empty());

  ASSERT_TRUE(eng::write_file_atomic(eng::override_path(),
                                     "[rendering]\nrenderer/rendering_method=\"mobile\"\n[physics]\nbroken line\n"));
  eng::log::Capture logged;
  EXPECT_EQ(s.load_override(eng::override_path()), Error::parse_error);
  EXPECT_EQ(s.get_setting(kRenderer), ConfigValue("forward_plus"));
  EXPECT_EQ(logged.count("override.cfg:4:"), 1) << logged.text;
}

TEST_F(ProjectSettingsTest, NamesMapToSectionsAtTheFirstSlash) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"rendering/renderer/rendering_method", "rendering", "renderer/rendering_method"},
      {"debug/file_logging/enable_file_logging.pc", "debug", "file_logging/enable_file_logging.pc"},
      {"config_version", "", "config_version"},
  };
  ProjectSettings s;
  // The first slash alone divides: "debug/file_logging/enable_file_logging.pc" becomes section
  // "debug" with the other slash left in the key. A name without a slash goes whole into the
  // section "".
  for (const Case& c : cases) s.set_setting(c.name, 7);
  ASSERT_EQ(s.save_custom(eng::override_path()), Error::ok);
  eng::ConfigFile file;
  ASSERT_EQ(file.load(eng::override_path()), Error::ok);
  ProjectSettings next;
  ASSERT_EQ(next.load_override(eng::override_path()), Error::ok);
  // Loading has to reverse the split exactly. For the empty section that means joining without a
  // slash, or "config_version" would come back as "/config_version".
  for (const Case& c : cases) {
    EXPECT_EQ(file.get_value(c.section, c.key), ConfigValue(7)) << c.name;
    EXPECT_EQ(next.get_setting(c.name), ConfigValue(7)) << c.name;
  }
}

TEST_F(ProjectSettingsTest, ResettingAndRedefining) {
  ProjectSettings s;
  s.set_setting(kRenderer, "mobile");
  EXPECT_TRUE(s.is_changed(kRenderer));
  // A nil value means "reset", so nil can't be stored as a setting's value.
  s.set_setting(kRenderer, ConfigValue());  // back to the default
  EXPECT_EQ(s.get_setting(kRenderer), ConfigValue("forward_plus"));
  EXPECT_FALSE(s.is_changed(kRenderer));

  s.set_setting("extra/a", 1);
  s.set_setting("extra/b", 2);
  s.set_setting("extra/a", ConfigValue());  // no default: forgotten
  EXPECT_FALSE(s.has_setting("extra/a"));
  // Forgetting one setting must leave the ones added after it reachable under their own names.
  EXPECT_EQ(s.get_setting("extra/b"), ConfigValue(2));

  // A new default is taken by a setting left at the old one, not by a changed one.
  s.define("display/window/size/viewport_width", 1080);
  // The value still equals the old default of 1080, so it moves along to 540.
  s.define("display/window/size/viewport_width", 540);
  EXPECT_EQ(s.get_setting("display/window/size/viewport_width"), ConfigValue(540));
  s.set_setting("extra/b", 3);
  // Here the setting existed before it had a default: the value 3 stays, and 2 is what a later
  // reset would return to.
  s.define("extra/b", 2);
  EXPECT_EQ(s.get_setting("extra/b"), ConfigValue(3));
  EXPECT_EQ(s.get_default("extra/b"), ConfigValue(2));
}

TEST_F(ProjectSettingsTest, OverrideDirDefaultsToBesideTheExecutable) {
  // Overrides the fixture's variable for this test. It is destroyed at the end of the body, before
  // the fixture's own guard, so the two restore in the right order.
  ScopedEnv none("KELVARON_OVERRIDE_DIR", std::nullopt);
  EXPECT_EQ(eng::override_path(), eng::OS::get_executable_dir() + "/override.cfg");
}

}  // namespace
