#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

#include <QWidget>

class QDateEdit;

#include "core/shared/session.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/program_dir_fixture.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << '[' << s.join(" | ").toStdString() << ']'; }

namespace statistics_test {

// The shipped tables' password, so that the sample goods table opens with it too.
inline QString password() { return platform::settings::table_password(); }

// One posted document line: the fields the statistics read.
struct Line {
  QDateTime date;
  QString number;  // 单据号
  double quantity = 1;
  double amount = 10;
  double profit = 2;
  QString goods = QStringLiteral("A001");
  QString partner = QStringLiteral("张三");
  QString goods_class = QStringLiteral("服装");  // 分类
  QString colour = QStringLiteral("红");
  QString size = QStringLiteral("M");
};

// A program directory with the sales and purchase folders; the per-year line
// tables are made from the document line layout and filled directly.
class StatisticsTablesTest : public tessaro_test::ProgramDirTest {
 protected:
  void SetUp() override;

  QString sales_folder() const { return path("xsk"); }
  QString purchase_folder() const { return path("cgk"); }
  // The empty header and line tables of a year in `folder`.
  void make_year_tables(const QString& folder, int year);
  // spk\spkc.edb with two goods: B002 长裤 of one barcode "777", and A001 衬衫 with a
  // barcode matrix (红 6901/6902, 白 6911/6912, 黑 6921/6922 for M/L).
  void write_two_goods();
  // Appends the lines to the line table of their year in `folder` (made when missing).
  void post(const QString& folder, const QList<Line>& lines);
  // Appends the lines to a table of the document line layout (made when missing).
  void append_lines(const QString& table_path, const QList<Line>& lines);
  // "单据号 数量 金额 利润" of every record of a table, in record order.
  QStringList rows(const QString& table_path) const;
  QString work() const { return path("lsk/sjk.edb"); }
  QString full_copy() const { return path("lsk/ysmxk.edb"); }
  QString returns() const { return path("lsk/fhsjk.edb"); }
};

// The end of a window test: every window still open is closed, the clock runs on.
void close_test_windows();

QDateTime at(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);

// A date box of an open window: its calendar opened by a click on its arrow, a few
// arrow keys inside, then Escape. The date the box shows afterwards.
QDate arrows_then_escape(QDateEdit* box);

// A test of statistics windows: the clock on 31 March 2026 at 9:00, a host window,
// a session and the script of message boxes; at its end every window still open
// is closed and no message box came unasked.
class WindowTest : public StatisticsTablesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  QWidget host_;
  platform::ui::DialogScript script_;
  core::Session session_;
};

}  // namespace statistics_test
