/*
 * Turns a right's name into its flag through a shared index; a name without a flag counts as
 * refused.
 */
#include "core/shared/rights.h"

namespace core {

int check_right(const QStringList& right_names, const QList<int>& right_flags, const QString& name) {
  const qsizetype i = right_names.indexOf(name);
  if (i < 0 || i >= right_flags.size()) return 0;
  return right_flags[i];
}

}  // namespace core
