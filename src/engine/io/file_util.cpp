#include "engine/io/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Opens a fresh temporary beside path; O_EXCL so two writers never share one.
int open_temp_beside(const std::string& path, std::string& temp_path, int& err) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = cat(path, ".tmp-", ::getpid(), "-", counter++);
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

void sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already visible, this makes it durable
  ::close(fd);
}

}  // namespace

bool write_file_atomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    log_error("write_file_atomic: empty path");
    return false;
  }
  std::string temp;
  int err = 0;
  int fd = open_temp_beside(path, temp, err);
  if (fd < 0) {
    log_error(cat("can't write ", path, ": ", std::strerror(err)));
    return false;
  }
  const char* step = nullptr;
  struct stat old_st {};
  if (::stat(path.c_str(), &old_st) == 0 && S_ISREG(old_st.st_mode)) {
    ::fchmod(fd, old_st.st_mode & 07777);
  }
  if (!write_all(fd, bytes, err)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    err = errno;
    step = "flush";
  }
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
  sync_dir(parent_dir(path));
  return true;
}

std::optional<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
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

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool keep_aside_corrupt(const std::string& path) {
  struct stat st {};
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
