#pragma once

// Five years of vouchers for the accounting benchmarks, written with raw SQLite:
// a current year of 50,000 vouchers (108,433 lines), four earlier years of 10,000
// vouchers (about 21,700 lines each), 300 first-level subjects of which 100 have
// 20 detail subjects each (2,000), and last December's rows of every subject and
// detail subject in bb and mxbb. A book may keep more earlier years (`make`'s
// `years`): the same five last years, with older years of 10,000 vouchers before them.

#include <sqlite3.h>

#include <QDir>
#include <cstdint>

#include "accounting/books/voucher_table.h"
#include "bench_support.h"
#include "book_fixture.h"
#include "platform/db/table.h"
#include "raw_sqlite.h"

namespace five_year_books {

using namespace platform::db;

constexpr int kYears = 5;
constexpr int kCurrentYearVouchers = 50000;
constexpr int kEarlierYearVouchers = 10000;
constexpr int kSubjects = 300;
constexpr int kDetailSubjects = 2000;
constexpr int kSubjectsWithDetails = 100;  // 20 details each

inline QByteArray subject_name(int i) { return QString("科目%1").arg(i, 3, 10, QChar('0')).toUtf8(); }
inline QByteArray detail_name(int i) { return QString("明细%1").arg(i, 4, 10, QChar('0')).toUtf8(); }
inline const char* direction_of(int subject) { return subject % 3 == 2 ? "假" : "真"; }

// The voucher files: pz with five years of lines, the vouchers of each year spread
// evenly over its twelve months; each voucher debits one subject and credits
// another by the same amount (every fourth voucher entered by hand: on a subject
// with details a header line and its detail line; the rest system lines, a detail
// on those of the subjects that have details); bb and mxbb with last December's
// rows of every subject and detail subject.
// `years` (kYears or more) are the years kept. The years before the last kYears
// draw their vouchers from sequences of their own, so that the last kYears are the
// same lines whatever the number of years kept.
inline accounting::VoucherFiles make(const QString& root, int current_year, const QString& password,
                                     int years = kYears) {
  if (years < kYears) std::abort();
  qputenv("TESSARO_HOME", root.toUtf8());
  accounting::VoucherFiles v = accounting::voucher_files(root + "/hsk", password);
  book_fixture::make_folders(root, {"hsk", "lsk", "raw"});
  for (const char* table : {"pz.edb", "bb.edb", "mxbb.edb"})
    book_fixture::make_like_shipped(v.books_folder + "/" + table, QString("hsk/") + table, password);
  close_all_tables();

  sqlite3* db = raw_open(v.voucher_table());
  must(raw_exec(db, "BEGIN"));
  {
    book_fixture::RecordWriter pz(db, "data", book_fixture::kVoucherFields);
    auto line = [&](int year, int month, int number, int line_no, const char* kind, const QByteArray& ledger,
                    const QByteArray& account, const QByteArray& detail, double debit, double credit,
                    const char* direction, int system) {
      core::VoucherLine l = book_fixture::voucher_line(year, month, 15, number, line_no, "日常",
                                                       QString::fromUtf8(account), debit, credit, direction);
      l.kind = kind;
      l.ledger_subject = QString::fromUtf8(ledger);
      l.detail_subject = QString::fromUtf8(detail);
      l.attachments = 1;
      l.system_made = system != 0;
      pz.add(l);
    };
    auto next = [](uint32_t& seed, int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) & 0x7fffff) % n;
    };
    auto write_year = [&](int year, int vouchers, uint32_t& seed) {
      for (int voucher = 1; voucher <= vouchers; ++voucher) {
        const int month = (voucher - 1) * 12 / vouchers + 1;
        const double amount = 1 + next(seed, 100000) / 100.0;
        int line_no = 0;
        for (const bool debit : {true, false}) {
          const int s = next(seed, kSubjects);
          const QByteArray subject = subject_name(s);
          const QByteArray detail = s < kSubjectsWithDetails ? detail_name(s * 20 + next(seed, 20)) : QByteArray();
          const double d = debit ? amount : 0;
          const double c = debit ? 0 : amount;
          if (voucher % 4 == 0 && !detail.isEmpty()) {
            line(year, month, voucher, ++line_no, "真", subject, subject, "", d, c, direction_of(s), 0);
            line(year, month, voucher, ++line_no, "假", "", subject, detail, d, c, direction_of(s), 1);
          } else {
            line(year, month, voucher, ++line_no, "假", subject, subject, detail, d, c, direction_of(s), 1);
          }
        }
      }
    };
    for (int year = current_year - years + 1; year <= current_year - kYears; ++year) {
      uint32_t own = uint32_t(year);
      write_year(year, kEarlierYearVouchers, own);
    }
    uint32_t seed = 1;
    for (int y = 0; y < kYears; ++y) {
      write_year(current_year - kYears + 1 + y, y == kYears - 1 ? kCurrentYearVouchers : kEarlierYearVouchers, seed);
    }
  }
  must(raw_exec(db, "COMMIT"));
  const QString last = QString::number(current_year - 1);
  must(raw_exec(db, QString("ATTACH '%1' AS bb").arg(v.books_folder + "/bb.edb")));
  must(raw_exec(db, QString("ATTACH '%1' AS mx").arg(v.books_folder + "/mxbb.edb")));
  must(raw_exec(db, "BEGIN"));
  for (int s = 0; s < kSubjects; ++s) {
    must(raw_exec(db, QString("INSERT INTO bb.data VALUES (%1, 12, 31, '%2', %3, %4, %5, '%6')")
                          .arg(last, QString::fromUtf8(subject_name(s)))
                          .arg(50000 + s)
                          .arg(40000 + s)
                          .arg(QString::fromUtf8(direction_of(s)) == "真" ? 10000 : -10000)
                          .arg(QString::fromUtf8(direction_of(s)))));
  }
  for (int d = 0; d < kDetailSubjects; ++d) {
    const int s = d / 20;
    must(raw_exec(db, QString("INSERT INTO mx.data VALUES (%1, 12, 31, '%2', '%3', %4, %5, %6, '%7')")
                          .arg(last, QString::fromUtf8(subject_name(s)), QString::fromUtf8(detail_name(d)))
                          .arg(2500)
                          .arg(2000)
                          .arg(500)
                          .arg(QString::fromUtf8(direction_of(s)))));
  }
  must(raw_exec(db, "COMMIT"));
  sqlite3_close(db);
  // The voucher window keeps a year index in pz: a book of several years has it.
  QString error;
  must(accounting::ensure_voucher_index(v, &error));
  close_all_tables();
  return v;
}

}  // namespace five_year_books
