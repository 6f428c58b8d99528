#pragma once
// The tests never talk to a session bus. Where none is named, Qt's D-Bus library
// starts one itself by forking a helper from its own thread, and under the
// sanitizers the forked child can stick on the allocator's lock while the first
// window waits for the bus; where one is there, the run would depend on what it
// answers. Naming a socket that does not exist makes every connection fail at once,
// the same on every machine.
#include <QDir>
#include <QString>

namespace tessaro_test {

inline void no_session_bus(const QString& runtime_dir) {
  qputenv("DBUS_SESSION_BUS_ADDRESS",
          QStringLiteral("unix:path=%1").arg(QDir(runtime_dir).filePath(QStringLiteral("no-bus"))).toLocal8Bit());
}

}  // namespace tessaro_test
