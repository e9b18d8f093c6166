// The curl client against a one-shot server on the loopback address: a GET reaches it with
// its path and query and completes through poll; a port where nothing listens completes with
// an error instead of hanging; URLs that are no http(s) URL are refused at the start.
#include "engine/io/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

// Listens on 127.0.0.1 (a free port), answers one request with 204 and keeps its first line.
class OneShotServer {
 public:
  OneShotServer() {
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
  ~OneShotServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port = 0;
  std::string request_line;

 private:
  void serve() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string got;
    char buf[1024];
    while (got.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    request_line = got.substr(0, got.find("\r\n"));
    const std::string answer = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(c, answer.data(), answer.size(), 0);
    ::close(c);
  }
  int fd_ = -1;
  std::thread thread_;
};

// Polls until a completion comes, at most a few seconds.
std::optional<eng::HttpResult> wait_for(eng::CurlHttpClient& client) {
  std::optional<eng::HttpResult> got;
  client.on_completed = [&got](const eng::HttpResult& r) { got = r; };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!got && std::chrono::steady_clock::now() < until) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return got;
}

TEST(CurlHttpClient, AGetReachesTheServerAndCompletesThroughPoll) {
  OneShotServer server;
  eng::CurlHttpClient client(3000);
  ASSERT_TRUE(client.request("http://127.0.0.1:" + std::to_string(server.port) + "/port/vantor_http_bi?uuid=a%26b&x=1"));
  EXPECT_EQ(client.in_flight(), 1);
  std::optional<eng::HttpResult> r = wait_for(client);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->status, 204);
  EXPECT_EQ(client.in_flight(), 0);
  EXPECT_EQ(server.request_line, "GET /port/vantor_http_bi?uuid=a%26b&x=1 HTTP/1.1");
}

TEST(CurlHttpClient, NothingListeningEndsInACompletionWithAnError) {
  int port = 0;
  {
    // A port that was free a moment ago and has nothing behind it now.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::close(fd);
  }
  eng::CurlHttpClient client(2000);
  ASSERT_TRUE(client.request("http://127.0.0.1:" + std::to_string(port) + "/port/x"));
  std::optional<eng::HttpResult> r = wait_for(client);
  ASSERT_TRUE(r) << "a completion came, the queue behind it can go on";
  EXPECT_FALSE(r->ok());
  EXPECT_FALSE(r->transport_ok);
}

TEST(CurlHttpClient, WhatIsNoHttpUrlIsRefusedAtTheStart) {
  eng::CurlHttpClient client;
  for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://127.0.0.1/a b", "http://127.0.0.1/\n"}) {
    EXPECT_FALSE(client.request(url)) << url;
  }
  EXPECT_EQ(client.in_flight(), 0);
}

}  // namespace
