#include "core/shared/rights.h"

namespace core {

int check_right(const Rights& rights, const QString& name) {
  const qsizetype i = rights.names.indexOf(name);
  if (i < 0 || i >= rights.flags.size()) return 0;
  return rights.flags[i];
}

}  // namespace core
