// The ledger pages against the records they are made of: random writes to pz,
// bb and mxbb (lines added, edited and deleted, balance rows written, several of
// them in one atomic change committed or rolled back) interleaved with pages of
// random subjects, details and months, read through held tables or tables opened
// for the page, inside a change or outside. Every page must show the figures
// computed straight from the records as they are when it is read: what a page
// keeps from an earlier read never outlives a change.
//
// CI runs a bounded number of cases; TESSARO_PROPERTY_CASES=<n> runs n. A failure
// prints the shrunk steps and the seed; RC_PARAMS="seed=<seed>" runs them again.

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "accounting/ledger_test_support.h"
#include "platform/db/atomic_change.h"
#include "platform/db/held_tables.h"
#include "properties/property_run.h"

namespace {

using platform::db::eq;
using platform::db::Table;

const QStringList kSubjects = {"现金", "银行存款"};
const QStringList kDetails = {"工行", "建行"};

// One step: what it does, and the numbers it does it with.
enum Kind { kAddLine, kEditLine, kDeleteVoucher, kBalanceRow, kOpenChange, kCommit, kRollBack, kPage, kKinds };
using Step = std::tuple<int, int, int, int, int, int>;  // kind, subject, detail, month, amount, other

class LedgerPagesProperty : public ledger_test::LedgerTest {
 protected:
  // A books folder with an empty pz, bb and mxbb, indexed as a ledger window
  // leaves them.
  bool fresh_books() {
    held_.reset();
    change_.reset();
    const QString ys = tessaro_test::ys_dir() + "/hsk/";
    QString error;
    return platform::db::create_table_like(files_.voucher_table(), ys + "pz.edb", password_) &&
           platform::db::create_table_like(path("hsk/bb.edb"), ys + "bb.edb", password_) &&
           platform::db::create_table_like(path("hsk/mxbb.edb"), ys + "mxbb.edb", password_) &&
           accounting::prepare_ledger(ledger_, &error);
  }

  void run(const Step& step) {
    const auto [kind, s, d, month, amount, other] = step;
    const QString subject = kSubjects[s % kSubjects.size()];
    const QString detail = d == 0 ? QString() : kDetails[d % kDetails.size()];
    const double money = amount / 100.0;
    const QString pz_path = files_.voucher_table();
    switch (kind) {
      case kAddLine: {
        // Last year's lines and header lines stay off this year's pages.
        Table pz(pz_path, password_);
        const int year = other % 5 == 0 ? 2025 : 2026;
        RC_ASSERT(pz.append({year, month, 1, ++number_, 1, other % 3 == 0 ? "真" : "假", "行",
                             detail.isEmpty() || other % 2 ? subject : QString(), subject, detail,
                             other % 2 ? money : 0.0, other % 2 ? 0.0 : money, "真"}));
        break;
      }
      case kEditLine: {
        Table pz(pz_path, password_);
        RC_ASSERT(pz.replace(eq("号", other % (number_ + 1)), other % 2 ? "借方金额" : "月", other % 2 ? money : month));
        break;
      }
      case kDeleteVoucher: {
        Table pz(pz_path, password_);
        RC_ASSERT(pz.remove(eq("号", other % (number_ + 1))));
        break;
      }
      case kBalanceRow: {
        // Last December's row of the subject or detail, or another month's.
        Table bb(path(detail.isEmpty() ? "hsk/bb.edb" : "hsk/mxbb.edb"), password_);
        QList<std::pair<QString, QVariant>> values = {
            {"年", 2025}, {"月", other % 4 == 0 ? 11 : 12}, {"总账科目", subject}, {"借方金额", money},
            {"贷方金额", other % 7}, {"方向", "真"}};
        if (!detail.isEmpty()) values.append({"明细科目", detail});
        RC_ASSERT(bb.append() && bb.set_values(values));
        break;
      }
      case kOpenChange:
        if (!change_) {
          change_ = std::make_unique<platform::db::AtomicChange>(
              QStringList{pz_path, path("hsk/bb.edb"), path("hsk/mxbb.edb")});
          RC_ASSERT(change_->ok());
        }
        break;
      case kCommit:
        if (change_) RC_ASSERT(change_->commit());
        change_.reset();
        break;
      case kRollBack:
        if (change_) change_->abort();
        change_.reset();
        break;
      case kPage: {
        if (other % 2 && !held_)
          held_ = std::make_unique<platform::db::HeldTables>(accounting::hold_ledger_sources(ledger_));
        platform::db::HeldTables* through = other % 2 ? held_.get() : nullptr;
        QString error;
        const auto page =
            detail.isEmpty()
                ? accounting::build_first_level_page(ledger_, subject, "真", {2026, month}, &error, through)
                : accounting::build_detail_page(ledger_, subject, detail, "真", {2026, month}, &error, through);
        RC_ASSERT(page.has_value());
        const std::string differs =
            ledger_test::page_differs(*page, ledger_test::figures_from_records(ledger_, subject, detail, 2026, month));
        if (!differs.empty()) RC_FAIL(differs);
        break;
      }
      default:
        break;
    }
  }

  int number_ = 0;
  std::unique_ptr<platform::db::HeldTables> held_;
  std::unique_ptr<platform::db::AtomicChange> change_;
};

TEST_F(LedgerPagesProperty, EveryPageShowsTheRecordsAsTheyAreWhenItIsRead) {
  // Pages come often, so that most writes fall between two pages of what they change.
  const auto step = rc::gen::tuple(
      rc::gen::weightedOneOf<int>({{3, rc::gen::just<int>(kAddLine)},
                                   {1, rc::gen::just<int>(kEditLine)},
                                   {1, rc::gen::just<int>(kDeleteVoucher)},
                                   {1, rc::gen::just<int>(kBalanceRow)},
                                   {1, rc::gen::just<int>(kOpenChange)},
                                   {1, rc::gen::just<int>(kCommit)},
                                   {1, rc::gen::just<int>(kRollBack)},
                                   {5, rc::gen::just<int>(kPage)}}),
      rc::gen::inRange(0, 2), rc::gen::inRange(0, 3), rc::gen::inRange(1, 13), rc::gen::inRange(1, 100000),
      rc::gen::inRange(0, 1000));
  // Steps per sequence grow up to 40; the 40 cases stand above those a page that
  // skipped a month or kept a figure past a change needed (docs/architecture.md, "Tests").
  property_run::check(
      "LedgerPagesProperty/EveryPageShowsTheRecordsAsTheyAreWhenItIsRead", 40, 40, [&] {
        const std::vector<Step> steps = *rc::gen::container<std::vector<Step>>(step);
        RC_ASSERT(fresh_books());
        number_ = 0;
        for (const Step& s : steps) run(s);
        change_.reset();
        held_.reset();
      });
}

}  // namespace
