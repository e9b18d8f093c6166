/*
 * Checks where user files go: the folder named by an environment variable, or SDL's preference
 * folder without it. user_path() builds names below that folder and ensure_dir() creates folders
 * there, so each test sets the environment first and then calls these functions.
 */
#include "engine/io/user_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/io_test_support.h"

namespace {

namespace fs = std::filesystem;
using io_test::ScopedEnv;
using io_test::TempDir;

TEST(UserDir, ComesFromTheEnvironmentAndIsCreated) {
  TempDir tmp;
  const std::string root = tmp.file("profile/data");
  // The trailing slash must be trimmed from the result, or every joined path would hold a double
  // one.
  ScopedEnv env("KELVARON_USER_DIR", root + "/");
  EXPECT_EQ(eng::user_dir(), root);
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_EQ(eng::user_path("user/save.gamedata"), root + "/user/save.gamedata");
  // A leading slash does not make the path absolute; it is still placed below the user folder.
  EXPECT_EQ(eng::user_path("/settings.cfg"), root + "/settings.cfg");
  EXPECT_EQ(eng::user_path(""), root);
  EXPECT_EQ(eng::engine_log_path(), root + "/logs/engine.log");

  // Building a path under "user" above created nothing there; ensure_dir does, including missing
  // parents as in "MOD/a/b", and an existing folder counts as success.
  EXPECT_FALSE(fs::exists(root + "/user"));
  EXPECT_TRUE(eng::ensure_dir("user"));
  EXPECT_TRUE(eng::ensure_dir("user"));  // already there
  EXPECT_TRUE(eng::ensure_dir("MOD/a/b"));
  EXPECT_TRUE(fs::is_directory(root + "/MOD/a/b"));
}

TEST(UserDir, ARelativeEnvironmentPathIsMadeAbsolute) {
  TempDir tmp;
  // The current directory belongs to the whole process, so it is put back before the temporary
  // folder is removed and other tests run.
  fs::path before = fs::current_path();
  fs::current_path(tmp.path());
  {
    ScopedEnv env("KELVARON_USER_DIR", "rel/./dir");
    // Paths compare element by element, so a "." left in the result would make this fail.
    EXPECT_EQ(fs::path(eng::user_dir()), fs::path(tmp.path()) / "rel" / "dir");
  }
  fs::current_path(before);
}

TEST(UserDir, EnsureDirFailsWhereAFileIsInTheWay) {
  TempDir tmp;
  ScopedEnv env("KELVARON_USER_DIR", tmp.path());
  ASSERT_TRUE(eng::ensure_dir("logs"));
  std::FILE* f = std::fopen(eng::user_path("user").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_FALSE(eng::ensure_dir("user"));
}

TEST(UserDir, WithoutTheVariableItIsSdlsPreferenceFolder) {
  TempDir tmp;
  ScopedEnv unset("KELVARON_USER_DIR", std::nullopt);
  // On Linux SDL builds its preference folder from this variable, which keeps the test out of the
  // real home folder.
  ScopedEnv xdg("XDG_DATA_HOME", tmp.path());
  const std::string want = tmp.path() + "/Kelvaron/kelvaron";
  EXPECT_EQ(eng::user_dir(), want);
  EXPECT_TRUE(fs::is_directory(want));
  EXPECT_EQ(eng::engine_log_path(), want + "/logs/engine.log");
}

}  // namespace
