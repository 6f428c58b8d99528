/*
 * Downloads one address into memory with libcurl, blocking the caller until it ends. While curl
 * runs, its callbacks share a Transfer on the caller's stack: one gathers the data and enforces
 * the size limit, the other watches the cancel flag. Afterwards the outcome becomes true with a
 * full body, or false with an empty one and a message kept for the calling thread.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace platform::net {
namespace {

// One per thread, so the message must be read on the thread that called get(). A success does not
// clear it; it has meaning only after a false.
thread_local QString t_error;

bool fail(const QString& text) {
  t_error = text;
  return false;
}

struct Transfer {
  QByteArray* body = nullptr;
  qint64 max_bytes = 0;
  bool too_big = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body never passes the limit: with 900 bytes held and a limit
  // of 1000, a block of 100 is taken and one of 101 stops the transfer.
  if (t->body->size() + static_cast<qint64>(n) > t->max_bytes) {
    t->too_big = true;
    return 0;  // curl stops with a write error
  }
  t->body->append(data, static_cast<qsizetype>(n));
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

void init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

QString last_error() { return t_error; }

bool get(const QString& url, QByteArray* body, const GetOptions& options) {
  body->clear();
  init_once();
  CURL* curl = curl_easy_init();
  if (!curl) return fail(QStringLiteral("无法建立网络连接"));
  Transfer transfer{body, options.max_bytes, false, options.cancel};
  char error[CURL_ERROR_SIZE] = {};
  const QByteArray address = url.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // An address from a settings file may only reach a server or a local folder.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Narrower than the list above, so a server cannot redirect the download to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout_ms));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout_ms));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Gives up when less than one byte a second arrives for this long. At least 1, because 0 would
  // switch the check off in curl.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(options.stall_seconds, 1)));
  // Keeps curl from using signals for its timeouts, which is unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this on_progress would never run and cancelling
  // would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  const char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  // Read before the cleanup, since the scheme string belongs to the handle. A file address has no
  // HTTP status, so only http and https are held to 200.
  const bool http = scheme && (QByteArray(scheme).toLower().startsWith("http"));
  curl_easy_cleanup(curl);

  bool ok = false;
  // Tested first because curl reports the refused block as a mere write error.
  if (transfer.too_big) {
    fail(QStringLiteral("下载 %1 失败：文件超过 %2 字节").arg(url).arg(options.max_bytes));
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    fail(QStringLiteral("下载 %1 已取消").arg(url));
  } else if (code != CURLE_OK) {
    const QString why = error[0] ? QString::fromLocal8Bit(error) : QString::fromUtf8(curl_easy_strerror(code));
    fail(QStringLiteral("下载 %1 失败：%2").arg(url, why));
  } else if (http && status != 200) {
    fail(QStringLiteral("下载 %1 失败：服务器回答 HTTP %2").arg(url).arg(status));
  } else {
    ok = true;
  }
  // Drops a partial download or the text of a server's error page.
  if (!ok) body->clear();
  return ok;
}

}  // namespace platform::net
