#include "platform/process/late_library.h"

#include <dlfcn.h>

#include <QFile>

namespace platform::process {

LateLibrary::LateLibrary(const QStringList& paths) {
  for (const QString& path : paths) {
    // Its symbols stay its own: nothing loaded later binds to them by chance.
    if ((handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))) {
      error_.clear();
      return;
    }
    error_ = QString::fromLocal8Bit(dlerror());
  }
  if (error_.isEmpty()) error_ = QStringLiteral("no library named");
}

void* LateLibrary::address_of(const char* symbol) {
  if (!handle_) return nullptr;
  void* address = dlsym(handle_, symbol);
  if (!address && error_.isEmpty()) error_ = QString::fromLatin1(symbol);
  return address;
}

}  // namespace platform::process
