#pragma once

// What the updater tests serve and install: the update settings, the version
// table of the server, and two versions of an installation split over the two
// packages.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "support/local_http_server.h"
#include "support/zip_writer.h"
#include "updater/update_settings.h"

namespace tessaro_test {

inline constexpr const char* kSoftware = "澜禾服装鞋帽全面管理";
inline constexpr const char* kPackagePath = "/other/updata/tvbk.zip";

// Writes section 更新 of updata.ini in the program directory, as the main
// program's update command does (and 欢迎标题 when given).
inline bool write_update_settings(const QString& server, const QString& version, const QString& welcome = QString()) {
  const QString file = platform::files::program_dir() + "/updata.ini";
  const QString section = QString::fromUtf8(updater::kSettingsSection);
  bool ok = platform::settings::ini_write(file, section, "名称", QString::fromUtf8(kSoftware)) &&
            platform::settings::ini_write(file, section, "更新地址", server + kPackagePath) &&
            platform::settings::ini_write(file, section, "当前版本", version);
  if (!welcome.isEmpty()) ok = ok && platform::settings::ini_write(file, section, "欢迎标题", welcome);
  return ok && QDir().mkpath(platform::files::program_dir() + "/updata");
}

// The bytes of a version table holding these (name, version) records.
inline QByteArray version_table(const std::vector<std::pair<QString, QString>>& records) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.edb");
  using platform::db::FieldType;
  if (!platform::db::create_table(path, {{"软件名称", FieldType::kText, 40}, {"软件版本", FieldType::kText, 20}},
                                  QString::fromUtf8(updater::kVersionTablePassword))) {
    return {};
  }
  {
    platform::db::Table t(path, QString::fromUtf8(updater::kVersionTablePassword));
    for (const auto& [name, version] : records) {
      if (!t.append({name, version})) return {};
    }
  }
  platform::db::release_table_file(path);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One version of the installation: relative path -> bytes. `tessaro` is a
// stand-in program that leaves a mark ("started") in its folder when run.
inline QMap<QString, QByteArray> installation(char version) {
  QMap<QString, QByteArray> files;
  files["tessaro"] = QByteArray("#!/bin/sh\n# version ") + version + "\necho " + version + " > \"$(dirname \"$0\")/started\"\n";
  files["tessup"] = QByteArray("updater ") + version;
  for (int i = 0; i < 12; ++i) {
    QByteArray data;
    for (int j = 0; j < 4000; ++j) data += QByteArray::number(i * 131 + j * (version == 'A' ? 7 : 11)) + ',';
    files[QStringLiteral("lib/part%1.bin").arg(i)] = data;
  }
  files["ys/说明.txt"] = QByteArray("说明 ") + version;
  return files;
}

// A larger installation for the kill test of the move into place: the files of
// installation(), a folder of many small files (so a move takes long enough to
// be hit), and in version B a file version A lacks.
inline QMap<QString, QByteArray> large_installation(char version) {
  QMap<QString, QByteArray> files = installation(version);
  for (int i = 0; i < 300; ++i) files[QStringLiteral("data/f%1.txt").arg(i, 3, 10, QLatin1Char('0'))] = QByteArray(1 + i % 7, version);
  if (version == 'B') files["lib/only_b.bin"] = "new in B";
  return files;
}

// The files of a large installation as they are in the program directory,
// "<missing>" for a file that is not there.
inline QMap<QString, QByteArray> large_installed_files() {
  QMap<QString, QByteArray> files;
  for (const QString& relative : large_installation('B').keys()) {
    QFile f(platform::files::program_dir() + "/" + relative);
    files[relative] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  return files;
}

// Writes files (relative path -> bytes) under `folder`.
inline bool write_files(const QString& folder, const QMap<QString, QByteArray>& files) {
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QString path = folder + "/" + it.key();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it.value()) != it.value().size()) return false;
  }
  return true;
}

// The first package holds the programs and the library, the second the rest.
inline bool in_first_package(const QString& relative) {
  return relative == "tessaro" || relative == "tessup" || relative.startsWith("lib/");
}

inline QByteArray package(char version, bool first) {
  std::vector<ZipEntry> entries;
  const QMap<QString, QByteArray> files = installation(version);
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (in_first_package(it.key()) != first) continue;
    entries.push_back({it.key().toUtf8(), it.value(), it.key() == "tessaro" ? 0100755u : 0100644u});
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("p.zip");
  if (!write_zip(path, entries)) return {};
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serves `version` as the newest: the version table and both packages.
inline void serve_version(LocalHttpServer& server, char version, const QString& number) {
  server.set(QString::fromUtf8(updater::kVersionTablePath),
             version_table({{"别的软件", "9.9"}, {QString::fromUtf8(kSoftware), number}}));
  server.set(kPackagePath, package(version, true));
  server.set(QString::fromUtf8(updater::kSecondPackagePath), package(version, false));
}

// Writes a version of the installation into the program directory.
inline bool install(char version) {
  const QMap<QString, QByteArray> files = installation(version);
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QString path = platform::files::program_dir() + "/" + it.key();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it.value()) != it.value().size()) return false;
    f.close();
    if (it.key() == "tessaro") f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  return true;
}

// The installation's files in the program directory now.
inline QMap<QString, QByteArray> installed_files() {
  QMap<QString, QByteArray> files;
  for (const QString& relative : installation('A').keys()) {
    QFile f(platform::files::program_dir() + "/" + relative);
    files[relative] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  return files;
}

}  // namespace tessaro_test
