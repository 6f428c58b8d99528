/*
 * Holds each text both in a hash set, for quick lookup, and in a list, for the order; every change
 * is made to both, so they hold the same texts.
 */
#include "platform/text/distinct_set.h"

namespace platform::text {

void DistinctTextSet::clear() {
  seen_.clear();
  items_.clear();
}

bool DistinctTextSet::add(const QString& text) {
  if (seen_.contains(text)) return false;
  seen_.insert(text);
  items_.append(text);
  return true;
}

bool DistinctTextSet::contains(const QString& text) const { return seen_.contains(text); }

void DistinctTextSet::release() {
  seen_ = QSet<QString>();
  items_ = QStringList();
}

int DistinctTextSet::size() const { return static_cast<int>(items_.size()); }

}  // namespace platform::text
