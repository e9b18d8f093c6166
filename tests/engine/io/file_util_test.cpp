/*
 * Exercises the file helpers on a real temporary folder: atomic writing, reading, and moving
 * corrupt files aside. Most tests make a write fail or leave something behind, then check three
 * things: the target's contents, the full folder listing, so that a stray temporary is noticed,
 * and the number of log messages. Limits and hooks that act on the whole process are lifted before
 * the results are checked.
 */
#include "engine/io/file_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/log.h"
#include "engine/io/io_test_support.h"
#include "support/file_size_limit.h"

namespace {

using io_test::list_dir;
using io_test::TempDir;

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("save.dat");
  ASSERT_TRUE(eng::write_file_atomic(path, "old contents"));
  // The length is given because the literal holds a zero byte; without it the string would end
  // after "a".
  std::string binary("a\0b\xff\n", 5);
  ASSERT_TRUE(eng::write_file_atomic(path, binary));
  EXPECT_EQ(eng::read_file(path), binary);
  ASSERT_TRUE(eng::write_file_atomic(path, ""));
  EXPECT_EQ(eng::read_file(path), "");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"save.dat"});
}

TEST(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const std::string path = dir.file("secret");
  ASSERT_TRUE(eng::write_file_atomic(path, "1"));
  // An atomic write puts a new file in the old one's place, so the mode has to be carried over, or
  // a private file would become readable to others.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(eng::write_file_atomic(path, "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

using test_support::FileSizeLimit;

TEST(AtomicWrite, AFailingWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const std::string path = dir.file("checkpoint");
  ASSERT_TRUE(eng::write_file_atomic(path, "the good old save"));
  eng::log::Capture logged;
  bool ok = true;
  {
    // 64 KiB against a limit of 4096 bytes makes the write fail on size. The inner scope lifts the
    // limit again before anything else is done with files.
    FileSizeLimit limit(4096);
    ok = eng::write_file_atomic(path, std::string(64 * 1024, 'x'));
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(eng::read_file(path), "the good old save");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"checkpoint"});
  EXPECT_EQ(logged.count(eng::cat("USER ERROR: can't write ", path)), 1) << logged.text;
}

TEST(AtomicWrite, FailsCleanlyWhereTheTargetCannotBe) {
  TempDir dir;
  ASSERT_TRUE(eng::write_file_atomic(dir.file("plain"), "x"));
  std::filesystem::create_directory(dir.file("folder"));
  eng::log::Capture logged;
  // The parent is a file; the parent is missing; the target is a folder.
  EXPECT_FALSE(eng::write_file_atomic(dir.file("plain/child"), "y"));
  EXPECT_FALSE(eng::write_file_atomic(dir.file("missing/child"), "y"));
  EXPECT_FALSE(eng::write_file_atomic(dir.file("folder"), "y"));
  EXPECT_FALSE(eng::write_file_atomic("", "y"));
  EXPECT_EQ(eng::read_file(dir.file("plain")), "x");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"folder", "plain"}));
  // One error for each of the four refused writes, the empty path included.
  EXPECT_EQ(logged.count("USER ERROR: "), 4);
}

TEST(AtomicWrite, AReadOnlyFolderKeepsItsFile) {
  // Permission bits don't hold root back, so the write would succeed there.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const std::string sub = dir.file("ro");
  std::filesystem::create_directory(sub);
  ASSERT_TRUE(eng::write_file_atomic(sub + "/settings.cfg", "old"));
  // Without write permission on the folder no temporary can be created in it, and no file renamed,
  // even though the file itself is writable.
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  EXPECT_FALSE(eng::write_file_atomic(sub + "/settings.cfg", "new"));
  EXPECT_EQ(eng::read_file(sub + "/settings.cfg"), "old");
}

// A pid that no process has: a child that has exited and been reaped.
pid_t dead_pid() {
  pid_t child = ::fork();
  // _exit leaves at once, so the child doesn't flush buffers copied from the parent or run its
  // exit handlers.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Once waited for, the pid belongs to no process until the system hands it out again.
  return child;
}

TEST(AtomicWrite, TemporariesOfKilledWritersAreSweptOnTheNextWrite) {
  TempDir dir;
  const std::string path = dir.file("save.dat");
  const pid_t gone = dead_pid();
  // A temporary is named after its target, then the writer's pid, then a number. The pid is what
  // tells a dead writer's leftover from a write still under way.
  const std::string stale = eng::cat("save.dat.tmp-", gone, "-3");
  // Kept: a live process's (the parent of this one, and this one's own), another
  // target's, and names that only look alike.
  const std::vector<std::string> kept = {
      eng::cat("save.dat.tmp-", ::getppid(), "-0"), eng::cat("save.dat.tmp-", ::getpid(), "-99"),
      eng::cat("other.dat.tmp-", gone, "-1"),       eng::cat("save.dat.tmp-", gone, "-x"),
      eng::cat("save.dat.tmp-", gone, "-"),         "save.dat.tmp-0-1",
  };
  for (const std::string& name : kept) ASSERT_TRUE(eng::write_file_atomic(dir.file(name), "x"));
  ASSERT_TRUE(eng::write_file_atomic(dir.file(stale), "half a save"));
  // Comes after the setup writes, so that only the sweep done by the last write is counted.
  eng::log::Capture logged;
  ASSERT_TRUE(eng::write_file_atomic(path, "the new save"));
  EXPECT_EQ(eng::read_file(path), "the new save");
  std::vector<std::string> want = kept;
  want.push_back("save.dat");
  // Sorted to match the order in which list_dir gives the names.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(list_dir(dir.path()), want);
  EXPECT_EQ(logged.count("USER WARNING: removed 1 temporary file(s) of " + path), 1) << logged.text;
}

TEST(AtomicWrite, AFolderThatCannotBeFlushedIsReported) {
  TempDir dir;
  const std::string path = dir.file("settings.cfg");
  eng::log::Capture logged;
  // Stands in for the folder flush and fails as a broken disk would, with errno set for the
  // message.
  eng::set_folder_sync([](int) {
    errno = EIO;
    return -1;
  });
  const bool ok = eng::write_file_atomic(path, "new");
  // Put back before any check, so that a failing assertion can't leave the hook in place for later
  // tests.
  eng::set_folder_sync(nullptr);
  EXPECT_TRUE(ok);  // the file is in place; only its durability is in doubt
  EXPECT_EQ(eng::read_file(path), "new");
  EXPECT_EQ(logged.count(eng::cat("USER ERROR: wrote ", path, " but could not flush the folder ", dir.path(),
                                  ": Input/output error")),
            1)
      << logged.text;
  ASSERT_TRUE(eng::write_file_atomic(path, "again"));
  // Still 1: the second write flushed its folder normally.
  EXPECT_EQ(logged.count("could not flush"), 1);
}

TEST(ReadFile, OnlyRegularFilesAreRead) {
  TempDir dir;
  EXPECT_EQ(eng::read_file(dir.file("absent")), std::nullopt);
  EXPECT_EQ(eng::read_file(dir.path()), std::nullopt);
  std::string big(100000, 'q');
  // The zero byte in the middle shows that reading goes by length and doesn't stop at a
  // terminator.
  big[77777] = '\0';
  ASSERT_TRUE(eng::write_file_atomic(dir.file("big"), big));
  EXPECT_EQ(eng::read_file(dir.file("big")), big);
}

TEST(KeepAsideCorrupt, MovesTheBadFileOverAnOlderCorruptOne) {
  TempDir dir;
  const std::string path = dir.file("y2hly2tfcg9pbnq");
  EXPECT_FALSE(eng::keep_aside_corrupt(path));  // nothing to move

  ASSERT_TRUE(eng::write_file_atomic(path, "first bad"));
  eng::log::Capture logged;
  EXPECT_TRUE(eng::keep_aside_corrupt(path));
  EXPECT_FALSE(eng::file_exists(path));
  EXPECT_EQ(eng::read_file(path + ".corrupt"), "first bad");
  // The call that found nothing to move came before the capture, so this counts the one successful
  // move.
  EXPECT_EQ(logged.count("USER WARNING: "), 1);

  ASSERT_TRUE(eng::write_file_atomic(path, "second bad"));
  // The rename has to replace an existing .corrupt file: only the latest bad copy is kept, and
  // they never pile up.
  EXPECT_TRUE(eng::keep_aside_corrupt(path));
  EXPECT_EQ(eng::read_file(path + ".corrupt"), "second bad");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"y2hly2tfcg9pbnq.corrupt"});
}

}  // namespace
