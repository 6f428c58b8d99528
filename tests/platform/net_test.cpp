/*
 * Runs net::get against a small HTTP server in the test process and against local files. The
 * server maps paths to prepared replies, and a get either fills the body and returns true, or
 * returns false, empties the body and describes the failure in last_error(). Later tests set one
 * limit at a time in GetOptions and measure how soon a get that cannot finish gives up.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <thread>

#include "support/local_http_server.h"

namespace net = platform::net;
using tessaro_test::LocalHttpServer;

TEST(HttpGet, ReadsWholeBodiesAndTellsEveryFailure) {
  LocalHttpServer server;
  ASSERT_TRUE(server.ok());
  QByteArray big(3 << 20, '\0');
  // The pattern runs through all 256 byte values, zero included, because 31 is odd: index 9 gives
  // 279, stored as 23. A body cut at a zero byte or joined in the wrong order would differ.
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  server.set("/ok", "hello");
  server.set("/big", big);
  server.set("/empty", QByteArray());
  server.set("/error", LocalHttpServer::Reply{500, "oops", -1, 0});
  // Replies 204 in spite of its path, so a 2xx status alone does not count as success.
  server.set("/moved", LocalHttpServer::Reply{204, "", -1, 0});
  server.set("/cut", LocalHttpServer::Reply{200, "only part", 100000, 0});

  QByteArray body;
  ASSERT_TRUE(net::get(server.url() + "/ok", &body)) << net::last_error().toStdString();
  EXPECT_EQ(body, "hello");
  ASSERT_TRUE(net::get(server.url() + "/big", &body));
  EXPECT_EQ(body, big);
  ASSERT_TRUE(net::get(server.url() + "/empty", &body));
  EXPECT_TRUE(body.isEmpty());

  struct Case {
    const char* what;
    QString url;
    const char* said;
  } failures[] = {
      {"not found", server.url() + "/missing", "HTTP 404"},
      {"server error", server.url() + "/error", "HTTP 500"},
      {"no content", server.url() + "/moved", "HTTP 204"},
      {"cut short", server.url() + "/cut", "/cut"},
      {"nobody listening", "http://127.0.0.1:1/x", "127.0.0.1:1"},
      {"other scheme", "ftp://127.0.0.1/x", "ftp"},
      {"nonsense", "not an address", "not an address"},
  };
  for (const Case& c : failures) {
    // Filled beforehand, so an empty body afterwards proves that get cleared it, even for an
    // address it cannot use.
    body = "stale";
    EXPECT_FALSE(net::get(c.url, &body)) << c.what;
    EXPECT_TRUE(body.isEmpty()) << c.what;
    EXPECT_TRUE(net::last_error().contains(QString::fromUtf8(c.said))) << c.what << ": " << net::last_error().toStdString();
  }

  net::GetOptions small;
  // Far below the 3145728 bytes of the reply. Going over the limit fails the get; it does not hand
  // over the first 1000 bytes.
  small.max_bytes = 1000;
  EXPECT_FALSE(net::get(server.url() + "/big", &body, small));
  EXPECT_TRUE(body.isEmpty());
}

TEST(HttpGet, StopsOnTimeoutStallAndCancel) {
  LocalHttpServer server;
  // Far later than any of the limits below: a get that did not give up would wait for it.
  server.set("/slow", LocalHttpServer::Reply{200, "late", -1, 60000});
  QByteArray body;
  QElapsedTimer t;
  t.start();
  // Fresh options on each pass set just one limit, so the stall limit cannot hide a broken
  // timeout, or the other way round.
  for (const bool stall : {false, true}) {
    net::GetOptions options;
    if (stall) {
      options.stall_seconds = 1;
    } else {
      options.timeout_ms = 300;
    }
    t.restart();
    EXPECT_FALSE(net::get(server.url() + "/slow", &body, options)) << stall;
    EXPECT_LT(t.elapsed(), 30000) << stall;
  }

  net::GetOptions options;

  // Written by one thread while the get watches it through the pointer, so it is atomic and has to
  // outlive both.
  std::atomic<bool> cancel{false};
  options.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  t.restart();
  EXPECT_FALSE(net::get(server.url() + "/slow", &body, options));
  // Joined before the flag goes out of scope; destroying a thread that is still joinable would end
  // the test program.
  canceller.join();
  EXPECT_LT(t.elapsed(), 30000);
}

TEST(HttpGet, ReadsLocalFiles) {
  QTemporaryDir dir;
  QFile f(dir.filePath("p.zip"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("package");
  // Closing flushes the buffered write, so the get finds the bytes on disk.
  f.close();
  QByteArray body;
  ASSERT_TRUE(net::get(QUrl::fromLocalFile(dir.filePath("p.zip")).toString(), &body)) << net::last_error().toStdString();
  EXPECT_EQ(body, "package");
  EXPECT_FALSE(net::get(QUrl::fromLocalFile(dir.filePath("none.zip")).toString(), &body));
}
