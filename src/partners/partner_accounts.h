#pragma once

// Every partner of the shop (customer, supplier, other debtor) keeps its own
// sub-account in the detail subject table slkm.edb of the books: a record under its
// kind's first-level subject whose 明细科目 is the partner's name. A partner and its
// sub-account are tied by name only; partners of different kinds may share a name,
// their sub-accounts differ in 总账科目.
//
// A partner change writes the partner table and slkm.edb as one atomic change
// (run_partner_change): a failed step, or a crash, leaves both files as they were.

#include <QString>
#include <functional>

#include "partners/save_result.h"
#include "platform/db/condition.h"

namespace partners {

enum class PartnerKind { kCustomer, kSupplier, kOtherDebtor };

// "应收账款"/"真", "应付账款"/"假", "其他应收款"/"真".
QString partner_subject(PartnerKind kind);
QString partner_direction(PartnerKind kind);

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
// Deletes every sub-account of `name` (none there is no failure).
SaveResult delete_partner_sub_account(const QString& subject_table, const QString& password, PartnerKind kind,
                                      const QString& name);

// Runs `first` and, only when it succeeded, `second`, as one atomic change over the
// partner table and slkm.edb: unless both succeed and the change commits, neither
// file keeps anything of it. For add and modify the partner step comes first, for
// delete the sub-account step.
SaveResult run_partner_change(const QString& partner_table, const QString& subject_table,
                              const std::function<SaveResult()>& first, const std::function<SaveResult()>& second);

}  // namespace partners
