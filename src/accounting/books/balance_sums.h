#pragma once

// Subject balance sums: a work table of voucher-shaped records reduced to one
// summary record per subject. The accounting reports run them on work tables of
// their own.
//
// The source table's fields stand in this order (the summaries are written with
// the source's own structure):
//   first-level: 年, 月, 总账科目, 借方金额, 贷方金额, 余额, 方向
//   detail:      年, 月, 总账科目, 明细科目, 借方金额, 贷方金额, 余额, 方向
// One summary per key (总账科目; or 总账科目 and 明细科目), keys compared byte for
// byte (a trailing blank makes another key), in order of first appearance: the
// debit and credit sums of the key's records, 余额 on the side of the 方向 of the
// key's first record (真: debit − credit, 假: credit − debit), stamped with the
// year and month given. A key whose first record has any other 方向 is dropped.
// The source's own 年, 月 and 余额 are not read.
//
// On success the file at `table_path` holds the summaries and nothing else, and
// the scratch table lsk\lsjg.edb under the program directory is gone. On failure
// the source is as it was (the summaries replace it in one rename), and `error`
// says why. The caller holds neither table open with changes pending.

#include <QString>

namespace accounting {

[[nodiscard]] bool sum_first_level_balances(const QString& table_path, const QString& password, int year,
                                            int month, QString* error = nullptr);
[[nodiscard]] bool sum_subject_balances(const QString& table_path, const QString& password, int year,
                                        int month, QString* error = nullptr);

// lsk\lsjg.edb of the program directory: where the summaries are made before they
// replace the source.
QString balance_sums_scratch_path();

}  // namespace accounting
