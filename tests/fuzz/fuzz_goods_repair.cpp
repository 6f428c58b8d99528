// The data repair's check of a goods record (the colour × size matrices in its
// fields, as a damaged table may hold them): each line of the input is one field,
// from position 1. The check writes only fields the record has, and a record it
// has mended needs no further mending.
#include "fuzz_support.h"
#include "maintenance/repair.h"

namespace {

// The goods table's field names from the first warehouse field on alternate
// between a warehouse's quantities and its amounts.
QStringList names_for(qsizetype count) {
  QStringList names;
  for (qsizetype p = 0; p < count; ++p) {
    if (p < 18) names << QStringLiteral("字段%1").arg(p);
    else names << QStringLiteral("仓库%1%2").arg(p).arg(p % 2 == 0 ? QStringLiteral("数量") : QStringLiteral("金额"));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList fields = fuzz::text(data, size).split(u'\n');
  fields.prepend(QString());
  const QStringList names = names_for(fields.size());
  const int last = static_cast<int>(fields.size()) - 1;
  QStringList labels;
  const QList<maintenance::FieldWrite> writes = maintenance::check_goods_record(fields, names, last, &labels);
  FUZZ_CHECK(labels.size() <= writes.size());
  for (const maintenance::FieldWrite& w : writes) {
    FUZZ_CHECK(w.position >= 1 && w.position < fields.size());
    fields[w.position] = w.value;
  }
  QStringList again;
  FUZZ_CHECK(maintenance::check_goods_record(fields, names, last, &again).isEmpty());
  FUZZ_CHECK(again.isEmpty());
  return 0;
}
