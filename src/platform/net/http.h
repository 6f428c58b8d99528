#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

// Reading files from a server: http, https, and file addresses (a local folder
// standing in for the server). Blocking calls: run them on a worker thread.
namespace platform::net {

struct GetOptions {
  // Connecting to the server.
  int connect_timeout_ms = 15000;
  // A transfer that receives nothing for this long has stalled.
  int stall_seconds = 30;
  // The whole transfer, connecting included; 0: no limit (a large package on a
  // slow line takes its time while it keeps coming).
  int timeout_ms = 0;
  // A body larger than this is a failure: nothing the program reads is this big.
  qint64 max_bytes = qint64(512) << 20;
  // When set and it turns true, the transfer stops as a failure.
  const std::atomic<bool>* cancel = nullptr;
};

// Reads the whole body at `url` into `body`. A transport error (no connection, a
// timeout or stall, a body cut short of its announced length), an HTTP status other than
// 200, a body over the limit and a cancelled transfer are failures, with
// last_error() saying which; `body` then holds nothing. Redirects are followed
// (http and https only, at most five).
[[nodiscard]] bool get(const QString& url, QByteArray* body, const GetOptions& options = {});

// The text of the last failure of get() on this thread.
QString last_error();

}  // namespace platform::net
