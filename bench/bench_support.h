#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/db/table.h"

// A case whose writes failed would measure nothing: it stops at once instead.
inline void must(bool ok) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", qPrintable(platform::db::last_error()));
  std::abort();
}
