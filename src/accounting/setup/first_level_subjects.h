#pragma once

// The chart of first-level subjects, zzkm.edb of the books folder, and the routines
// of page 科目设置 that keep it: add, change (the name carried into every table that
// names the subject) and delete, each as one atomic change. Widget-free: the window
// hands in what its units hold and shows the notice returned.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "accounting/books/subject_lists.h"
#include "accounting/setup/settings_frame.h"
#include "platform/db/field.h"

namespace accounting {

inline const QString kFirstLevelSubjectTableName = QStringLiteral("zzkm.edb");
inline const QString kMultiColumnDetailTableName = QStringLiteral("dlkm.edb");
inline const QString kBalanceTableName = QStringLiteral("bb.edb");
inline const QString kDetailBalanceTableName = QStringLiteral("mxbb.edb");
inline const QString kAllocationSchemeTableName = QStringLiteral("fpfa.edb");
inline const QString kPartnerInformationTableName = QStringLiteral("dwxx.edb");

namespace subject_field {
inline const QString kSubject = QStringLiteral("总账科目");
inline const QString kDirection = QStringLiteral("方向");
inline const QString kShortcut = QStringLiteral("快捷方式");
inline const QString kDetail = QStringLiteral("明细科目");
inline const QString kAccountSubject = QStringLiteral("核算科目");  // of the voucher lines
inline const QString kDebit = QStringLiteral("借方金额");
inline const QString kCredit = QStringLiteral("贷方金额");
}  // namespace subject_field

// The fields the sums per subject read from the voucher lines, each as its name
// in pz and its name in the sums (empty: the same): the first-level lines, and the
// detail lines, filed under the subject they are accounted under (their 核算科目
// as 总账科目).
inline const QList<std::pair<QString, QString>> kFirstLevelLineSumFields = {{subject_field::kSubject, QString()},
                                                                            {subject_field::kDebit, QString()},
                                                                            {subject_field::kCredit, QString()},
                                                                            {subject_field::kDirection, QString()}};
inline const QList<std::pair<QString, QString>> kDetailLineSumFields = {
    {subject_field::kAccountSubject, subject_field::kSubject},
    {subject_field::kDetail, QString()},
    {subject_field::kDebit, QString()},
    {subject_field::kCredit, QString()},
    {subject_field::kDirection, QString()}};

// 方向: "真" an asset subject, "假" a liability-and-equity subject.
inline const QString kAssetDirection = QStringLiteral("真");
inline const QString kLiabilityDirection = QStringLiteral("假");
inline const QString kAssetCaption = QStringLiteral("资产类");
inline const QString kLiabilityCaption = QStringLiteral("负债权益类");

// 总账科目 text 30, 方向 text 4, 快捷方式 text 20.
platform::db::FieldList first_level_subject_fields();

// A file of the books folder the module was opened with.
QString book_file(const QString& name);
// The multi-column book of a subject: its template (which holds the structure and
// says the book exists) and its lines, through subject_file_path: nullopt (the
// refusal in *refusal) for a name that would leave the books folder or cannot be
// part of a file name.
std::optional<QString> multi_column_template_path(const QString& subject, QString* refusal = nullptr);
std::optional<QString> multi_column_lines_path(const QString& subject, QString* refusal = nullptr);

// The subjects with a name, in table order; a missing or unreadable table gives none.
QList<FirstLevelSubject> read_first_level_subjects();
// The fund type (方向 "真" or "假") `subject` has in zzkm.edb, empty when it has
// none (or another text); nullopt when the chart does not hold the subject.
std::optional<QString> subject_fund_direction(const QString& subject);
// A detail add under a subject without a fund type: the detail would take a
// direction that is not its subject's.
inline const QString kNoFundTypeDetailMessage = QStringLiteral("本科目未设置资金类型，请先修改科目，再添加明细科目");

// "资产类" for "真", "负债权益类" for "假", empty otherwise.
QString fund_type_caption(const QString& direction);
// The 明细科目 of the records of `table_name` (slkm.edb or dlkm.edb) whose
// 总账科目 is `subject`, in table order.
QStringList read_detail_names(const QString& table_name, const QString& subject);

// What the frame 外形框5 holds when 保存 or 修改 is pressed.
struct SubjectEntry {
  QString name;      // 编辑框1
  QString shortcut;  // 编辑框14
  bool asset = false;      // 单选框1 on
  bool liability = false;  // 单选框2 on
};

struct SubjectOutcome {
  bool done = false;  // the tables were written
  std::optional<Notice> notice;
  QString direction;  // the 方向 written
  QString shortcut;   // of a change, the 快捷方式 written
  QString name = {};  // the 总账科目 written
};

// Why a name cannot be a subject's (it becomes part of file names and must fit the
// name fields); empty when it can.
QString subject_name_refusal(const QString& name);

// Each refuses with kNoPageRightMessage without the settings window's right to
// change the settings; the built-in subjects of `rights` cannot be changed or deleted.
SubjectOutcome add_first_level_subject(const SettingsRights& rights, const SubjectEntry& entry);
// Changes the subject `old_name` to the entry: the record of zzkm.edb and, when the
// name changes, every table the reference map (core/shared/references.h) says names
// a first-level subject (slkm, dlkm, bb, mxbb, fpfa, dwxx, pz's 总账科目 and 核算科目,
// the wage structures' 一级科目), all in one atomic change. Given `shown`, the
// subject as the window's row showed it: a shortcut or fund type left as shown
// keeps what is stored now, and one typed over a change made elsewhere since is
// refused (kSubjectsChangedMessage).
SubjectOutcome change_first_level_subject(const SettingsRights& rights, const QString& old_name,
                                          const SubjectEntry& typed,
                                          const std::optional<SubjectEntry>& shown = std::nullopt);
// Why the subject (or, given, its detail) cannot be deleted for its carried-forward
// figures: a record of bb or mxbb (a detail: of mxbb for the pair) with an amount
// beyond 1e-7; "删除失败" when a figure table cannot be read; nullopt when none.
std::optional<Notice> carried_forward_refusal(const QString& subject, const QString& detail = {});
// The refusal of a delete while a holder of the map of references other than the
// vouchers, the balances and the multi-column book (which the rules above judge
// by their amounts) names the subject or, with `detail`, its detail: a wage
// structure or an allocation scheme would book under a name the chart lost.
// `book_column`: the detail is a column of the subject's multi-column book (whose
// allocation schemes the book's next save rebuilds, so they hold nothing back).
std::optional<Notice> still_named_refusal(const QString& subject, const QString& detail = {}, bool book_column = false);
// Deletes the subject and its detail subjects (zzkm, slkm, dlkm) in one atomic
// change, unless a voucher line books an amount on it or a carried-forward figure
// (bb, mxbb) holds one. Given `shown`, the subject as the window's row showed it:
// a subject stored otherwise now (renamed and another added under the name, its
// shortcut or fund type changed, or gone) is refused with kSubjectsChangedMessage
// and nothing is written.
SubjectOutcome delete_first_level_subject(const SettingsRights& rights, const QString& name,
                                          const std::optional<SubjectEntry>& shown = std::nullopt);

}  // namespace accounting
