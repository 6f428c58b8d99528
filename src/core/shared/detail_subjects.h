#pragma once

// The three-column detail subject table slkm.edb of the books folder: its record
// layout, as the first run creates it and as the partner windows keep each
// partner's sub-account in it. The pair (总账科目, 明细科目) names one detail subject.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/field.h"

namespace platform::db {
class LoadedCounts;
}

namespace core {

inline const QString kDetailSubjectTableName = QStringLiteral("slkm.edb");

namespace detail_subject_field {
inline const QString kYear = QStringLiteral("年");
inline const QString kMonth = QStringLiteral("月");
inline const QString kSubject = QStringLiteral("总账科目");  // the first-level subject
inline const QString kDetail = QStringLiteral("明细科目");   // the detail subject's name
inline const QString kBalance = QStringLiteral("余额");
inline const QString kDirection = QStringLiteral("方向");  // "真" asset, "假" liability and equity
}  // namespace detail_subject_field

// The six fields in order: 年 int, 月 int, 总账科目 text 30, 明细科目 text 40,
// 余额 double, 方向 text 4.
platform::db::FieldList detail_subject_fields();

// slkm.edb in a books folder.
QString detail_subject_table_path(const QString& books_folder);

// Makes the detail subject table at `path` anew from the subject list of the
// subject settings file `cspz.ini` ([配置] 明细: entries "总账科目,明细科目,方向" joined
// by "/"), as on the first run. An entry without its three parts is left out; one
// the table cannot hold whole goes into `refused` with the cause (a cut subject
// could merge with another). False, with `error`, when the table cannot be made.
[[nodiscard]] bool build_detail_subjects_from_ini(const QString& path, const QString& subject_settings,
                                                  const QString& password, QStringList* refused, QString* error);

// What a save relies on in the subject tables (zzkm.edb, slkm.edb, dlkm.edb): a
// record counts under its 总账科目, and one with a 明细科目 also under
// subject_detail_key of the pair; over 总账科目, 明细科目 and 方向 only (a detail's
// 余额 is no part of it). A save then names the subjects and pairs its lines or
// figures use (LoadedCounts::narrow_to): a detail added to another subject, or
// another detail of the same subject (a new customer's sub-account), refuses none.
QString subject_detail_key(const QString& subject, const QString& detail);
void rely_on_subject_rows(platform::db::LoadedCounts* loaded, const QStringList& paths, const QString& password);

// The tables of the books besides slkm.edb that name a detail subject by its
// first-level subject and its name, and so follow the detail when it takes a new
// name: the voucher lines (pz.edb: 核算科目 and 明细科目), the carried-forward detail
// balances (mxbb.edb: 总账科目 and 明细科目) and the partner information (dwxx.edb:
// 总账科目 and 单位名称).
enum class DetailHistory { kVoucherLines, kDetailBalances, kPartnerInformation };
struct DetailHistoryFile {
  QString path;
  DetailHistory kind;
};
// Those of `books_folder` whose file exists, the voucher lines at `voucher_table`.
// A rename names them in its atomic change before it writes.
QList<DetailHistoryFile> detail_history_files(const QString& books_folder, const QString& voucher_table);
// Gives every record of `file` that names the detail old_name under one of
// `subjects` the name new_name, so that the detail's lines and balances stay with
// it: one write for all the subjects, so the voucher lines are gone through once.
// False, with `error`, when the table cannot be opened or written.
[[nodiscard]] bool carry_detail_name(const DetailHistoryFile& file, const QString& password,
                                     const QStringList& subjects, const QString& old_name, const QString& new_name,
                                     QString* error);
// Whether `file` holds anything for the detail `name` under one of `subjects`: a
// voucher line, or a carried-forward balance other than 0 (a balance carried
// forward as 0 holds nothing), read once for all the subjects. False, with
// `error`, when the table cannot be read.
[[nodiscard]] bool detail_history_holds(const DetailHistoryFile& file, const QString& password,
                                        const QStringList& subjects, const QString& name, QString* error);

}  // namespace core
