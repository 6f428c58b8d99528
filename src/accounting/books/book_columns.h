#pragma once

// The detail amounts of multi-column lines. A line booked to a multi-column
// subject S without a detail keeps its split over S's details in S's book
// (<S>fzpz.edb), one column per detail, each amount on the subject's side; this
// reads them back as the detail amounts a detail line of that size would have
// booked, on the side the line was booked on, so that the carry-forward and the
// statements count them in the figures of their details.

#include <QList>
#include <QString>

namespace accounting {

struct BookColumnAmount {
  QString subject;  // S
  QString detail;   // the column
  double debit = 0;
  double credit = 0;
  QString direction;  // the book row's 方向
};

// Every non-zero column of the book rows of year `year`, months `first_month` to
// `last_month`, of every subject dlkm.edb in `books_folder` lists (a subject
// without a book has none), in book then row order. False with *error when a book
// cannot be read.
bool read_book_column_amounts(const QString& books_folder, const QString& password, int year, int first_month,
                              int last_month, QList<BookColumnAmount>* amounts, QString* error);

}  // namespace accounting
