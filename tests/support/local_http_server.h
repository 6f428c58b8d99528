/*
 * Binds a loopback socket in the constructor, then answers from a background thread until
 * destruction. A test fills the reply table with set(), points the code under test at url() and
 * reads back requests(). The table and the request log are shared by the two threads under one
 * mutex, while an atomic flag tells the thread to end. Check ok() first, since a failed setup
 * leaves no port and no thread.
 */
#pragma once

// A small HTTP server on 127.0.0.1 for the download tests: it answers GET
// requests from a table of paths, one connection at a time, on a thread of its
// own. No test reaches the network.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

namespace tessaro_test {

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    QByteArray body;
    // A Content-Length larger than the body sent: the connection closes early.
    qint64 announced = -1;
    // Wait this long before answering.
    int delay_ms = 0;
  };

  // Port 0 lets the kernel pick a free port, which getsockname reads back for url().
  LocalHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The thread is joined before the socket closes, since it still polls that descriptor.
  ~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool ok() const { return port_ != 0; }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  void set(const QString& path, const Reply& reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = reply;
  }
  void set(const QString& path, const QByteArray& body) { set(path, Reply{200, body, -1, 0}); }
  // The paths asked for, in order.
  QStringList requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms limit lets the loop notice stop_ when no client comes.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }

  void answer(int client) {
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && request.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, n);
    }
    // The method is not checked, and the path is percent-decoded with any query kept: "GET
    // /a%20b?x=1 HTTP/1.1" looks up "/a b?x=1".
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromUtf8(QByteArray::fromPercentEncoding(words[1])) : QString();
    Reply reply{404, "not found", -1, 0};
    {
      // The reply is copied out so that the lock is not held through the delay and the sending.
      std::lock_guard lock(mutex_);
      requests_ << path;
      if (replies_.contains(path)) reply = replies_[path];
    }
    // Slept in 10 ms steps so that destruction cuts a long delay short.
    for (int waited = 0; waited < reply.delay_ms && !stop_; waited += 10) QThread::msleep(10);
    const qint64 length = reply.announced >= 0 ? reply.announced : reply.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                     QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" + reply.body;
    for (qsizetype sent = 0; sent < out.size();) {
      // MSG_NOSIGNAL makes a client that hung up an error here instead of a SIGPIPE that would end
      // the test process.
      const ssize_t n = ::send(client, out.constData() + sent, static_cast<size_t>(out.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += n;
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  QMap<QString, Reply> replies_;
  QStringList requests_;
};

}  // namespace tessaro_test
