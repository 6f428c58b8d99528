#pragma once

// The partner detail reports of the auxiliary reports window ("往来明细报表"):
// for a first-level subject, the balance of each of its detail subjects
// (partners are detail subjects of their first-level subjects), from last
// December's rows of hsk\mxbb.edb and the voucher lines of the chosen year up to
// the chosen month, added up in memory from one read of each (pz.edb through its
// year index); and the subjects that can be chosen, from hsk\slkm.edb.
//
// Work table, made anew and left in lsk: px3.edb (slkm.edb ordered by 总账科目).
// Nothing is written into the books.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "accounting/books/ledger_pages.h"
#include "accounting/books/voucher_table.h"
#include "accounting/reports/period_boxes.h"

namespace accounting {

inline const QString kFillPeriodMessage = QStringLiteral("请填写会计时间");
inline const QString kChooseSubjectMessage = QStringLiteral("请选择会计科目");
inline const QString kChooseAddedSubjectMessage = QStringLiteral("请选择添加对象");
inline const QString kChooseRemovedSubjectMessage = QStringLiteral("请选择减少对象");
// A subject the window listed that slkm.edb no longer holds (renamed or deleted
// since): its report would be empty without a word.
QString gone_partner_subject_message(const QString& subject);
inline const QString kPartnerTotalText = QStringLiteral("合计");
inline const QStringList kPartnerCaptions = {QStringLiteral("总账科目"), QStringLiteral("明细科目"),
                                             QStringLiteral("往来余额")};
inline const QString kPartnerPrintSection = QStringLiteral("往来汇总");
inline const QString kPartnerPrintTitle = QStringLiteral("往来汇总");

QString sorted_details_work_table(const VoucherFiles& files);  // lsk\px3.edb

// The first-level subjects of slkm.edb, each once, ascending (through px3.edb).
// A missing slkm.edb gives none; one that cannot be read gives none and the reason.
struct PartnerSubjects {
  QStringList subjects;
  QString error;
};
PartnerSubjects read_partner_subjects(const VoucherFiles& files);
// Whether slkm.edb holds a detail of `subject` now, as read_partner_subjects would
// list it (a missing table holds none); nullopt, `error` set, when it cannot be read.
std::optional<bool> lists_partner_subject(const VoucherFiles& files, const QString& subject, QString* error);

// The period of the partner boxes: an empty box gives kFillPeriodMessage, any
// other text that is not a whole year or month the box's refusal.
ReportPeriodCheck read_partner_period(const QString& year_text, const QString& month_text);

// One row of the report: 总账科目, 明细科目, 往来余额 (plain number text). The
// total row has an empty subject and "合计".
struct PartnerRow {
  QString subject;
  QString detail;
  QString balance;
  bool total = false;
};
struct PartnerReport {
  ReportNotice notice = ReportNotice::kNone;
  QString message;
  std::vector<PartnerRow> rows;
};

// The report of `subject` for `period`: a row per detail subject in the order of
// its first record (its balance by its 方向), and a "合计" row when the total is
// not zero.
PartnerReport build_partner_detail(const VoucherFiles& files, const LedgerPeriod& period, const QString& subject);
// The reports of `subjects` one below the other, for one period; stops at the
// first subject whose report fails.
PartnerReport build_continuous_partner_report(const VoucherFiles& files, const LedgerPeriod& period,
                                              const QStringList& subjects);

// "2024年5月应收账款明细报表" and "2024年5月往来综合明细表", from the boxes' texts.
QString partner_detail_title(const QString& year_text, const QString& month_text, const QString& subject);
QString continuous_report_title(const QString& year_text, const QString& month_text);

}  // namespace accounting
