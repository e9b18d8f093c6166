// A one-shot HTTP server on 127.0.0.1 for the tests of the HTTP client and of analytics: it
// listens on a free port, answers the first request with the given status and keeps that
// request's first line, then stops listening (a later request is refused at once).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>

namespace test_support {

class LoopbackServer {
 public:
  explicit LoopbackServer(int status = 204) : status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (listening_) ::shutdown(fd_, SHUT_RDWR);  // wakes the accept
    }
    thread_.join();
    if (listening_) ::close(fd_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string request_line() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_line_;
  }
  int port = 0;

  // A port that had nothing behind it a moment ago.
  static int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

 private:
  void serve() {
    const int c = ::accept(fd_, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ::close(fd_);
      listening_ = false;
    }
    if (c < 0) return;
    std::string got;
    char buf[1024];
    while (got.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request_line_ = got.substr(0, got.find("\r\n"));
    }
    const std::string answer =
        "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(c, answer.data(), answer.size(), 0);
    ::close(c);
  }
  int status_;
  int fd_ = -1;
  bool listening_ = true;
  std::thread thread_;
  std::mutex mutex_;
  std::string request_line_;
};

}  // namespace test_support
