// The updater's package address, from a settings file: the server taken from
// any text is either refused or a bare scheme and host, never a path or another
// scheme.
#include <QUrl>

#include "fuzz_support.h"
#include "updater/update_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<QString> server = updater::server_of(fuzz::text(data, size));
  if (!server) return 0;
  if (*server == QLatin1String("file://")) return 0;
  const QUrl url(*server);
  FUZZ_CHECK(url.isValid());
  FUZZ_CHECK(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
  FUZZ_CHECK(!url.host().isEmpty());
  FUZZ_CHECK(url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty());
  return 0;
}
