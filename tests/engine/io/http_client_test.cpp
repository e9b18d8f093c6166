// The curl client against a one-shot server on the loopback address: a GET reaches it with
// its path and query and completes through poll; a port where nothing listens completes with
// an error instead of hanging; URLs that are no http(s) URL are refused at the start.
#include "engine/io/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/loopback_server.h"

namespace {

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
  test_support::LoopbackServer server;
  eng::CurlHttpClient client(3000);
  ASSERT_TRUE(client.request(server.base() + "/port/vantor_http_bi?uuid=a%26b&x=1"));
  EXPECT_EQ(client.in_flight(), 1);
  std::optional<eng::HttpResult> r = wait_for(client);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->status, 204);
  EXPECT_EQ(client.in_flight(), 0);
  EXPECT_EQ(server.request_line(), "GET /port/vantor_http_bi?uuid=a%26b&x=1 HTTP/1.1");
}

TEST(CurlHttpClient, NothingListeningEndsInACompletionWithAnError) {
  const int port = test_support::LoopbackServer::closed_port();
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
