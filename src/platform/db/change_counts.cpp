#include "platform/db/change_counts.h"

#include "platform/db/connection.h"
#include "platform/files/program_dir.h"

namespace platform::db {

namespace {
QString key_of(const QString& path) { return detail::canonical_path(files::resolve_path(path)); }
}  // namespace

quint64 change_count(const QString& path) {
  if (!detail::path_refusal(path).isEmpty()) return 0;
  return detail::counted_changes(key_of(path));
}

LoadedCounts::LoadedCounts(std::initializer_list<QString> paths) {
  for (const QString& p : paths) take(p);
}

LoadedCounts::LoadedCounts(const QStringList& paths) { take(paths); }

void LoadedCounts::take(const QString& path) {
  if (!detail::path_refusal(path).isEmpty()) return;
  const QString key = key_of(path);
  const quint64 count = detail::counted_changes(key);
  for (Held& h : counts_) {
    if (h.canonical == key) {
      h.count = count;
      return;
    }
  }
  counts_.append({path, key, count});
}

void LoadedCounts::take(const QStringList& paths) {
  for (const QString& p : paths) take(p);
}

void LoadedCounts::take_again() {
  for (Held& h : counts_) h.count = detail::counted_changes(h.canonical);
}

bool LoadedCounts::holds(const QString& path) const {
  const QString key = key_of(path);
  for (const Held& h : counts_) {
    if (h.canonical == key) return true;
  }
  return false;
}

QString LoadedCounts::moved() const {
  for (const Held& h : counts_) {
    if (detail::counted_changes(h.canonical) != h.count) return h.path;
  }
  return QString();
}

}  // namespace platform::db
