// The allocation window open over a voucher, beside the windows over the same
// book and schemes: the multi-column ledger reads the book alone (an allocation
// reaches it with the voucher's save), and a scheme saved in another window is
// offered, and used as it now stands, the next time the scheme list drops down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/allocation_window.h"
#include "accounting/books/multi_column_ledger_window.h"
#include "accounting/books/scheme_window.h"
#include "accounting/books/voucher_save.h"
#include "ledger_test_support.h"
#include "platform/text/dates.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/grid.h"
#include "support/dialog_script_check.h"
#include "support/sqlite_rows.h"

namespace {

using accounting::AllocationWindow;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;

QList<double> rounded_shares(const QList<double>& parts) {
  QList<double> r;
  for (double p : parts) r << std::round(p * 100) / 100;
  return r;
}

// Voucher 2 of 10 March 2026 being entered, its line 1 管理费用 100 on a
// multi-column subject (房租, 水电, 办公费) whose book already holds voucher 1.
class AllocationSideBySideTest : public ledger_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    add_detail(files_.multi_column_details(), "管理费用", "办公费", "真");
    make_book("管理费用", {"房租", "水电", "办公费"});
    {
      platform::db::Table book(path("hsk/管理费用fzpz.edb"), password_);
      ASSERT_TRUE(book.append({2026, 3, 2, 1, "分摊", 200, 0, 0, 1, "真", 100, 100, 0}));
    }
    ASSERT_TRUE(accounting::save_scheme(files_, "管理费用", "五三二", scheme({"50", "30", "20"})).saved);
    accounting::open_voucher_editor(s_, files_, "李会计", QDate(2026, 3, 10));
    ASSERT_TRUE(accounting::new_voucher(s_, QDate(2026, 3, 10)).isEmpty());
    s_.header.number = "2";
    s_.lines = {line("真假", "管理费用", "100", "", 1), line("假", "现金", "", "100", 2)};
    const accounting::AllocationStart start = accounting::start_allocation(s_, 0);
    ASSERT_TRUE(start.line.has_value()) << start.message.toStdString();
    allocation_ = new AllocationWindow(files_, *start.line);
    allocation_->open_non_modal(nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = qobject_cast<platform::ui::FormWindow*>(w)) f->force_close();
    }
    QApplication::processEvents();
    platform::text::set_clock_for_tests(QDateTime());
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    LedgerTest::TearDown();
  }

  static QList<accounting::SchemeRow> scheme(const QStringList& ratios) {
    const QStringList details = {"房租", "水电", "办公费"};
    QList<accounting::SchemeRow> rows;
    for (int i = 0; i < ratios.size(); ++i) rows.append({details[i], ratios[i]});
    return rows;
  }
  static accounting::VoucherEntryLine line(const QString& kind, const QString& subject, const QString& debit,
                                           const QString& credit, int line_no) {
    accounting::VoucherEntryLine l;
    l[accounting::kColKind] = kind;
    l[accounting::kColSummary] = QStringLiteral("房租水电");
    l[accounting::kColLedger] = subject;
    l[accounting::kColAccount] = subject;
    l.set_amount(accounting::kColDebit, debit);
    l.set_amount(accounting::kColCredit, credit);
    l[accounting::kColDirection] = QStringLiteral("真");
    l[accounting::kColLineNo] = QString::number(line_no);
    l[accounting::kColSystemMade] = QStringLiteral("假");
    return l;
  }
  void choose_scheme(const QString& name) {
    allocation_->组合框1->showPopup();
    allocation_->组合框1->hidePopup();
    allocation_->组合框1->setCurrentIndex(allocation_->组合框1->findText(name));
  }
  QStringList work_record() {
    return tessaro_test::sqlite_rows(path("ftk/管理费用lspz.edb"),
                                     "SELECT 号 || '|' || 房租 || '|' || 水电 || '|' || 办公费 FROM data");
  }
  // "号|房租|水电|办公费" of the ledger's rows of entries.
  static QStringList ledger_rows(accounting::MultiColumnLedgerWindow& w) {
    w.组合框1->setCurrentIndex(0);
    emit w.组合框1->activated(0);
    QApplication::processEvents();
    QStringList rows;
    for (int r = 1; r < w.多栏高级表->row_count(); ++r) {
      if (w.多栏高级表->text(r, 4).startsWith(QStringLiteral("本"))) break;
      rows << QStringList{w.多栏高级表->text(r, 3), w.多栏高级表->text(r, 10), w.多栏高级表->text(r, 11),
                          w.多栏高级表->text(r, 12)}
                  .join(u'|');
    }
    return rows;
  }

  accounting::VoucherEditorState s_;
  AllocationWindow* allocation_ = nullptr;
  DialogScript script_;
};

TEST_F(AllocationSideBySideTest, TheLedgerShowsTheBookAndTheAllocationOnceTheVoucherIsSaved) {
  choose_scheme("五三二");
  allocation_->按钮1->click();
  accounting::MultiColumnLedgerWindow ledger(accounting::ledger_files(path("hsk"), password_, "多栏科目账"), "澜禾服饰");
  ledger.show();
  QApplication::processEvents();
  EXPECT_EQ(ledger_rows(ledger), QStringList{"1|100.00|100.00|0.00"});
  // The ledger's page left the allocation as it stands: on screen, and the
  // line's work record still without parts.
  EXPECT_EQ(rounded_shares(allocation_->parts().value_or(QList<double>{})), (QList<double>{50, 30, 20}));
  EXPECT_EQ(work_record(), QStringList{"2|0.0|0.0|0.0"});

  allocation_->按钮2->click();
  EXPECT_EQ(work_record(), QStringList{"2|50.0|30.0|20.0"});
  EXPECT_EQ(ledger_rows(ledger), QStringList{"1|100.00|100.00|0.00"});
  const accounting::SaveOutcome saved = accounting::save_voucher(s_);
  ASSERT_TRUE(saved.saved) << saved.messages.value(0).text.toStdString();
  EXPECT_EQ(ledger_rows(ledger), (QStringList{"1|100.00|100.00|0.00", "2|50.00|30.00|20.00"}));
}

// Two 编辑分配方案 windows showing 五三二: the one saving later read the scheme
// before the other saved, and would put its old ratios back under its own.
// Refused, nothing written; read again, it saves.
TEST_F(AllocationSideBySideTest, ASchemeSavedFromWhatChangedSinceIsRefused) {
  accounting::SchemeWindow first(files_, "管理费用"), later(files_, "管理费用");
  const auto show_scheme = [](accounting::SchemeWindow& w, double first_ratio) {
    w.show();
    QApplication::processEvents();
    const QList<QListWidgetItem*> items = w.列表框1->findItems("五三二", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    w.列表框1->setCurrentItem(nullptr);
    w.列表框1->setCurrentItem(items[0]);
    ASSERT_EQ(w.方案表->text(1, 1).toDouble(), first_ratio);
  };
  const auto save = [this](accounting::SchemeWindow& w, const QStringList& ratios) {
    for (int i = 0; i < ratios.size(); ++i) w.方案表->set_text(i + 1, 1, ratios[i]);
    script_.press(MessageAnswer::kOk);
    w.方案编辑->click();
    return script_.shown_texts().last();
  };
  show_scheme(first, 50);
  show_scheme(later, 50);
  EXPECT_EQ(save(first, {"20", "30", "50"}), "完成");
  EXPECT_EQ(save(later, {"40", "40", "20"}), accounting::kSchemeChangedMessage);
  QStringList stored;
  for (const accounting::SchemeRow& row : accounting::scheme_rows(files_, "管理费用", "五三二")) stored << row.ratio;
  EXPECT_EQ(stored, (QStringList{"20", "30", "50"}));
  // The first saves again from what it wrote; the later one, shown the scheme again, too.
  EXPECT_EQ(save(first, {"30", "30", "40"}), "完成");
  show_scheme(later, 30);
  EXPECT_EQ(save(later, {"40", "40", "20"}), "完成");
}

TEST_F(AllocationSideBySideTest, ASchemeSavedInAnotherWindowIsOfferedAndUsedAsItStands) {
  choose_scheme("五三二");
  // Another allocation's 比例编辑: a new scheme, and 五三二 changed.
  accounting::SchemeWindow other(files_, "管理费用");
  other.show();
  QApplication::processEvents();
  for (const auto& [name, ratios] : {std::pair{QString("对半"), QStringList{"50", "50", ""}},
                                     {QString("五三二"), QStringList{"20", "30", "50"}}}) {
    other.编辑框1->setText(name);
    for (int i = 0; i < ratios.size(); ++i) other.方案表->set_text(i + 1, 1, ratios[i]);
    script_.press(MessageAnswer::kOk);
    other.方案编辑->click();
  }
  EXPECT_EQ(script_.shown_texts(), (QStringList{"完成", "完成"}));

  // The open allocation keeps its choice, offers the new scheme on the next
  // drop-down and spreads by the ratios stored now.
  EXPECT_EQ(allocation_->组合框1->currentText(), "五三二");
  allocation_->组合框1->showPopup();
  allocation_->组合框1->hidePopup();
  EXPECT_EQ(allocation_->组合框1->currentText(), "五三二");
  EXPECT_NE(allocation_->组合框1->findText("对半"), -1);
  allocation_->按钮1->click();
  EXPECT_EQ(rounded_shares(allocation_->parts().value_or(QList<double>{})), (QList<double>{20, 30, 50}));
  choose_scheme("对半");
  allocation_->按钮1->click();
  EXPECT_EQ(rounded_shares(allocation_->parts().value_or(QList<double>{})), (QList<double>{50, 50, 0}));
}

}  // namespace
