/*
 * Reads whole files and replaces them through a temporary that is renamed over the target. A write
 * sweeps old temporaries, fills and flushes a new one, renames it, then flushes the folder; this
 * order is what makes the replacement survive a crash. Sweeping and creating must agree on the
 * temporary's name, since the writer's process id is read back from it.
 */
#include "engine/io/file_util.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {
namespace {

std::string parent_dir(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

FolderSync folder_sync = ::fsync;

constexpr std::string_view kTempMark = ".tmp-";

// The writer's process id of a temporary's name after "<name>.tmp-": "<pid>-<n>".
std::optional<pid_t> temp_owner(std::string_view rest) {
  size_t dash = rest.find('-');
  // "4321-7" gives 4321, while "4321", "-7" and "4321-" are refused, so a file that merely looks
  // similar is not deleted.
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
  long pid = 0;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // Zero and negative ids must not pass: kill would take them as process groups rather than one
  // process.
  if (ec != std::errc() || p != rest.data() + dash || pid <= 0 || pid > INT_MAX) return std::nullopt;
  std::string_view n = rest.substr(dash + 1);
  if (n.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Removes the temporaries of path whose writer is gone. This process's own stay: another
// thread of it may be writing the same target right now.
void sweep_stale_temps(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(path).filename().string();
  // A path that ends in a slash has no file name, and so no temporaries to look for.
  if (name.empty()) return;
  const std::string prefix = name + std::string(kTempMark);
  std::error_code ec;
  fs::directory_iterator it(parent_dir(path), ec);
  int removed = 0;
  // A folder that can't be listed just ends the sweep; the save itself goes on.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    std::optional<pid_t> owner = temp_owner(std::string_view(entry).substr(prefix.size()));
    if (!owner || *owner == ::getpid()) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means it does but
    // belongs to someone else, so ESRCH alone allows the removal.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0) log_warning(cat("removed ", removed, " temporary file(s) of ", path, " left by interrupted saves"));
}

// Opens a fresh temporary beside path; O_EXCL so two writers never share one.
int open_temp_beside(const std::string& path, std::string& temp_path, int& err) {
  static std::atomic<unsigned> counter = 0;
  // A name can be taken already when an earlier process had the same id: the sweep spares files
  // with our own id, so the counter steps past them.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The temporary shares the target's folder because rename can't cross file systems.
    temp_path = cat(path, kTempMark, ::getpid(), "-", counter++);
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    err = errno;
    if (err != EEXIST) return -1;
  }
  return -1;
}

bool write_all(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// 0, or the errno of what failed. The rename is already visible; this makes it durable.
int sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is copied before close, which may overwrite it.
  int err = folder_sync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace

void set_folder_sync(FolderSync sync) { folder_sync = sync ? sync : ::fsync; }

bool write_file_atomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    log_error("write_file_atomic: empty path");
    return false;
  }
  sweep_stale_temps(path);
  std::string temp;
  int err = 0;
  int fd = open_temp_beside(path, temp, err);
  if (fd < 0) {
    log_error(cat("can't write ", path, ": ", std::strerror(err)));
    return false;
  }
  // Names the first step that failed; the later steps check it, so the log reports the original
  // cause.
  const char* step = nullptr;
  struct stat old_st {};
  if (::stat(path.c_str(), &old_st) == 0 && S_ISREG(old_st.st_mode)) {
    ::fchmod(fd, old_st.st_mode & 07777);
  }
  // The contents must be on disk before the rename, or a crash could leave the new name pointing
  // at missing data.
  if (!write_all(fd, bytes, err)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    err = errno;
    step = "flush";
  }
  // The descriptor is closed even after a failure, but a close error doesn't replace an earlier
  // one.
  if (::close(fd) != 0 && !step) {
    err = errno;
    step = "close";
  }
  if (!step && std::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    step = "rename";
  }
  if (step) {
    ::unlink(temp.c_str());
    log_error(cat("can't write ", path, " (", step, "): ", std::strerror(err)));
    return false;
  }
  const std::string dir = parent_dir(path);
  if (int sync_err = sync_dir(dir)) {
    log_error(cat("wrote ", path, " but could not flush the folder ", dir, ": ", std::strerror(sync_err),
                  " (a crash now may bring back the old file)"));
  }
  return true;
}

std::optional<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checking the open descriptor rather than the path means the file tested is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  // The size is only a hint for the allocation; the loop reads until end of file, even if the
  // length has changed meanwhile.
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// True for folders too, and false for a symbolic link whose target is gone.
bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool keep_aside_corrupt(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a dangling link still counts as something to move.
  if (::lstat(path.c_str(), &st) != 0) return false;
  std::string aside = path + ".corrupt";
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    log_error(cat("can't keep corrupt file aside ", path, ": ", std::strerror(errno)));
    return false;
  }
  log_warning(cat("corrupt file kept aside as ", aside));
  return true;
}

}  // namespace eng
