#pragma once

// Every partner of the shop (customer, supplier, other debtor) keeps its own
// sub-account in the detail subject table slkm.edb of the books: a record under its
// kind's first-level subject whose 明细科目 is the partner's name. A partner and its
// sub-account are tied by name only; partners of different kinds may share a name,
// their sub-accounts differ in 总账科目.
//
// A partner change writes the partner table and slkm.edb as one atomic change
// (run_partner_change): a failed step, or a crash, leaves both files as they were.
// A new name takes the partner's booked history along (rename_partner_books).

#include <QString>
#include <QStringList>
#include <functional>

#include "core/shared/detail_subjects.h"
#include "partners/save_result.h"
#include "platform/db/condition.h"

namespace partners {

enum class PartnerKind { kCustomer, kSupplier, kOtherDebtor };

// The first-level subject of the money a customer keeps on its stored-value card;
// the holder's name is its detail.
inline const QString kCardMoneySubject = QStringLiteral("储值金");

// "应收账款"/"真", "应付账款"/"假", "其他应收款"/"真".
QString partner_subject(PartnerKind kind);
QString partner_direction(PartnerKind kind);
// The subjects under which the partner's name is a detail of the chart: its
// kind's, and a customer's card money (储值金) too.
QStringList partner_detail_subjects(PartnerKind kind);

// The sub-account of the partner named `name`: 总账科目 the kind's subject and
// 明细科目 the name, both byte for byte.
platform::db::Condition cond_partner_sub_account(PartnerKind kind, const QString& name);

// Each opens slkm.edb (its path and the table password), works on it and closes it.
// Appends (empty, empty, subject, name, empty, direction).
SaveResult add_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                   const QString& name);
// Rewrites the first sub-account of `old_name` in record order with the new name
// and the kind's subject and direction; 年, 月 and 余额 keep their values. A
// sub-account that is not there fails.
SaveResult rename_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                      const QString& old_name, const QString& new_name);
// The tables of the books beside `subject_table` (slkm.edb) that name the partner's
// details and so follow a new name (core::detail_history_files); a modify names
// them in its change (their paths) and carries the name into them.
QList<core::DetailHistoryFile> partner_history_files(const QString& subject_table);
QStringList history_paths(const QList<core::DetailHistoryFile>& files);
QStringList partner_history_paths(const QString& subject_table);
// A partner's new name in the books: its sub-account renamed as by
// rename_partner_sub_account, a customer's card money detail (储值金) renamed when
// it has one (dropped when the new name has one already), and the voucher lines,
// carried-forward detail balances and partner information of both following, so
// that the detail ledgers show the partner's whole history and balance under the
// new name instead of leaving them under a name no detail carries any more.
// `history` is partner_history_files(subject_table), found by the caller, whose
// files must take part in the open change.
SaveResult rename_partner_books(const QString& subject_table, const QString& password, PartnerKind kind,
                                const QString& old_name, const QString& new_name,
                                const QList<core::DetailHistoryFile>& history);
// A customer's card money detail (储值金) alone taking his new name, with its
// voucher lines and carried-forward balances (dropped when the new name has one
// already, as rename_partner_books does): the card money of a customer renamed
// beside a namesake, when the card is his.
SaveResult rename_card_money_books(const QString& subject_table, const QString& password, const QString& old_name,
                                   const QString& new_name, const QList<core::DetailHistoryFile>& history);
// Deletes every sub-account of `name` (none there is no failure), and a
// customer's card money detail with it: the delete is refused while the books
// name either, so it holds no money, and left behind it would stand in the chart
// for a customer no list holds (and be taken by the next customer of the name).
SaveResult delete_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                      const QString& name);

// Runs `first` and, only when it succeeded, `second`, as one atomic change over the
// partner table and slkm.edb: unless both succeed and the change commits, neither
// file keeps anything of it. For add and modify the partner step comes first, for
// delete the sub-account step. `also` names further files the steps write.
SaveResult run_partner_change(const QString& partner_table, const QString& subject_table,
                              const std::function<SaveResult()>& first, const std::function<SaveResult()>& second,
                              const QStringList& also = {});

}  // namespace partners
