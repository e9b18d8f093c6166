// The file-size limit of the process for a scope: a write past it fails half-way, as on a
// full disk, and it works for root too (unlike a read-only folder).
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace test_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &_old);
    _old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = _old;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &_old);
    ::signal(SIGXFSZ, _old_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit _old{};
  void (*_old_handler)(int) = nullptr;
};

}  // namespace test_support
