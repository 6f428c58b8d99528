#pragma once

// The page of "多栏科目明细账" without its window: one month of a multi-column
// subject with every entry's amount spread over one column per detail subject (the
// book rows of the month and the month's detail lines of pz.edb, by 号),
// the month's totals and the year's.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "accounting/books/ledger_pages.h"

namespace accounting {

// The first-level subjects of dlkm.edb, each once in the order of its first
// record, with the 方向 of that record (none when dlkm.edb is missing).
QList<LedgerSubject> read_multi_column_subjects(const QString& books_folder, const QString& password);
// The subject as dlkm.edb holds it now (with its direction of now); nullopt when
// it was renamed or deleted since the window listed it (gone_ledger_subject_message).
std::optional<LedgerSubject> multi_column_subject_of_now(const QString& books_folder, const QString& password,
                                                         const QString& name);

struct MultiColumnPage {
  QStringList captions;             // the book's field names: 年 … 方向, then the details
  std::vector<QStringList> rows;    // the entries, then 本月合计 and 本年累计
  QList<double> width_percents;     // per column, of the grid's width (0: hidden)
  QString print_flags;              // "0,1,1,1,1,1,1,1,0,0" and ",1" per detail
};

struct MultiColumnBuild {
  std::optional<MultiColumnPage> page;
  QString message;  // a refusal, or why the book or pz could not be read
};

// The page of `subject` ("真" a debit-side subject; any other direction a
// credit-side one) for `period`, from pz.edb of `files` and the subject's
// book. The year-to-date detail columns count the book rows of the months up to
// the chosen one, like the debit and the credit.
MultiColumnBuild build_multi_column_page(const LedgerFiles& files, const QString& subject, const QString& direction,
                                         const LedgerPeriod& period);

// The book of `subject` held open while a window shows that subject's pages, so
// that another month of it reads through a warm connection rather than opening
// the book again; nothing is held for a subject without a book, or whose name
// cannot be a file name.
platform::db::HeldTables hold_multi_column_book(const LedgerFiles& files, const QString& subject);

}  // namespace accounting
