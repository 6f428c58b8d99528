#pragma once

// The subject tables of the books folder as the voucher window and the ledgers
// read them: zzkm.edb (first-level subjects), slkm.edb and dlkm.edb (three- and
// multi-column details), record by record in table order, by field name.

#include <QList>
#include <QString>
#include <optional>

namespace accounting {

// 颜色 and 方向 values: "真" (a debit-side subject; a header line), "假".
inline const QString kTrueText = QStringLiteral("真");
inline const QString kFalseText = QStringLiteral("假");

// An amount on a subject's side: debit − credit for a debit-side subject ("真"),
// credit − debit for a credit-side one ("假"); nullopt for another direction.
std::optional<double> side_amount(const QString& direction, double debit, double credit);

struct SubjectRecord {
  QString subject;    // 总账科目
  QString detail;     // 明细科目 (detail tables)
  QString direction;  // 方向
  QString shortcut;   // 快捷方式 (zzkm.edb)
};

// A subject of zzkm.edb as the voucher window and page 科目设置 list it.
struct FirstLevelSubject {
  QString name;       // 总账科目
  QString direction;  // 方向
  QString shortcut;   // 快捷方式
};

// Every record of the table; none when it is missing or cannot be opened.
QList<SubjectRecord> read_subject_records(const QString& path, const QString& password);

}  // namespace accounting
