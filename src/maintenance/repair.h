#pragma once

// Data repair: the customer table's indexes built again, and every goods record's
// colour × size matrices checked and mended (flags, row and cell counts, 行列).

#include <QString>
#include <QStringList>

namespace maintenance {

inline constexpr const char* kRepairLogFile = "数据修复错误记录.txt";
// The line after a repair's line when the repair cut rows or cells that held
// something: the field's text before it.
inline constexpr const char* kRepairCutFromLabel = "\r\n    修复前内容：";

struct RepairFiles {
  QString goods_table;      // spk\spkc.edb
  QString warehouse_table;  // spk\cksz.edb
  QString customer_table;   // khk\khsz.edb
  QString log_file;         // 数据修复错误记录.txt in the program directory
  QString password;
};

struct RepairRun {
  // The log lines of the run, each beginning with "\r\n" (empty: no fault found).
  QString log;
  // False when the repairs could not be stored (the log's lines then say "失败")
  // or the customer indexes could not be made; `error` says why.
  bool ok = true;
  QString error;
  // False when the run's lines could not be appended to the error list file.
  bool log_file_written = true;
};

// One repair run: the customer indexes, then the goods records, all repairs of the
// goods table in one atomic change; the log's block is appended to the error list
// file with a time stamp when it holds a line.
RepairRun run_repair(const RepairFiles& files);

// The checks of one goods record, exposed for the tests: `fields` are the record's
// values by position (1-based; index 0 unused), `names` the field names likewise,
// `last_warehouse_field` the last per-warehouse field position to look at. Returns
// the (position, new value) pairs to write in order, and appends the log labels
// ("仓库" + field name) of the fields repaired to `labels`, and to `cut_from`, one
// for each label, the field's text before its repair when the repair cut rows or
// cells holding more than blanks (else an empty text).
struct FieldWrite {
  int position = 0;
  QString value;
};
QList<FieldWrite> check_goods_record(const QStringList& fields, const QStringList& names, int last_warehouse_field,
                                     QStringList* labels, QStringList* cut_from = nullptr);

}  // namespace maintenance
