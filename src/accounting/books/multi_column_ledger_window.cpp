/*
 * Fills a grid with one month of a chosen subject, one column per detail subject, and hands that
 * grid to printing. A choice in the combo box re-reads the subject's direction, holds its book
 * open, has build_multi_column_page compute the page and copies the cells across. The widths and
 * print flags that come with the page are kept for later layout and print set-up. page_subject_
 * names the subject in the grid and selects the print section, so it is emptied along with the
 * page when a build fails.
 */
#include "accounting/books/multi_column_ledger_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

constexpr int kMultiColumnRed = 255;
const QString kMultiColumnPeriodRefusal = QStringLiteral("请填写会计期间");

}  // namespace

MultiColumnLedgerWindow::MultiColumnLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent)
    : LedgerWindow(kMultiColumnLedgerTitle, files, company, "多栏高级表", "多栏标题", parent) {
  多栏标题 = title_label();
  多栏高级表 = grid();
  // No panel "上月参考" on this page: the choices live in the right-hand panel.
  上月图片框->hide();
  上月标签->hide();
  名称列表->hide();
  标签2 = platform::ui::unit<QLabel>(外形框1, "标签2", QRect(8, 66, 170, 20), QStringLiteral("选择一级科目"));
  组合框1->setGeometry(8, 88, kRightPanelWidth - 16, 22);
  三栏打印按钮1 = platform::ui::unit<QPushButton>(外形框1, "三栏打印按钮1", QRect(96, 540, 84, 28),
                                                   QStringLiteral("打印设置"));
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QString::number(kLedgerHelpTopic));
  // `activated` fires on a user's choice only, so filling the box or setting its index to -1 from
  // code builds no page.
  connect(组合框1, &QComboBox::activated, this, [this](int index) { choose_ledger_subject(index); });
  connect(三栏打印按钮, &QPushButton::clicked, this, [this] { print_multi_column_ledger(); });
  connect(三栏打印按钮1, &QPushButton::clicked, this, [this] { open_ledger_print_setup(); });
}

void MultiColumnLedgerWindow::on_created() {
  maximise();
  多栏高级表->set_row_count(1);
  subjects_ = read_multi_column_subjects(files().books_folder, files().password);
  // Items go in with the order of subjects_, as choose_ledger_subject uses the box's index to look
  // up that list.
  for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
  // Qt selects the first item added to an empty box; -1 takes that back, so the window opens with
  // no subject chosen.
  组合框1->setCurrentIndex(-1);
  start_period();
}

void MultiColumnLedgerWindow::on_size_changed() {
  lay_out_frame();
  // Keeps both buttons 4 above the panel's lower edge: in a panel 600 high, a button 28 high goes
  // to y = 568. lay_out_frame runs first so that the height read is the new one.
  for (QPushButton* b : {三栏打印按钮, 三栏打印按钮1}) b->move(b->x(), 外形框1->height() - b->height() - 4);
}

void MultiColumnLedgerWindow::year_switched() {
  组合框1->setCurrentIndex(-1);
  page_subject_.clear();
}

void MultiColumnLedgerWindow::choose_ledger_subject(int index) {
  if (year_switch_asked() || busy() || index < 0 || index >= subjects_.size()) return;
  chosen_direction_ = subjects_[index].direction;
  build_multi_column_ledger();
  apply_ledger_print_flags();
}

// A missing period or subject returns before anything is touched, leaving the previous page and
// title in place; failures after that clear the page.
void MultiColumnLedgerWindow::build_multi_column_ledger() {
  const std::optional<LedgerPeriod> period = period_or_refusal(kMultiColumnPeriodRefusal);
  if (!period) return;
  const QString subject = 组合框1->currentText();
  if (subject.isEmpty()) {
    platform::ui::message_box(QStringLiteral("请填写科目名称"), QString(), platform::ui::MessageIcon::kWarning);
    return;
  }
  // The subject as dlkm holds it now: renamed or deleted by another window since the
  // list was read, it has no book under the old name.
  const std::optional<LedgerSubject> now =
      multi_column_subject_of_now(files().books_folder, files().password, subject);
  if (!now) {
    clear_page();
    page_subject_.clear();
    subject_gone(subject);
    return;
  }
  // The direction sets the sign of the amounts: debit 100 and credit 30 count as 70 for "真" and as
  // -70 otherwise.
  chosen_direction_ = now->direction;
  多栏标题->setText(subject + QStringLiteral("多栏明细账"));
  // Compared with the held subject, not page_subject_, which a failed build empties while the book
  // is still held.
  if (subject != held_book_subject_) {
    held_book_ = hold_multi_column_book(files(), subject);
    held_book_subject_ = subject;
  }
  MultiColumnBuild built;
  run_busy([&] { built = build_multi_column_page(files(), subject, chosen_direction_, *period); });
  if (!built.page) {
    // The title names the subject chosen: the figures of the one shown before must
    // not stand (nor print) under it.
    clear_page();
    page_subject_.clear();
    platform::ui::message_box(built.message, QString(), platform::ui::MessageIcon::kWarning);
    return;
  }
  const MultiColumnPage& page = *built.page;
  platform::ui::Grid* g = 多栏高级表;
  g->begin_update();
  g->set_row_count(1);
  g->set_column_count(static_cast<int>(page.captions.size()));
  for (int c = 0; c < page.captions.size(); ++c) g->set_text(0, c, page.captions[c]);
  g->set_range_bold(0, 0, 0, g->column_count() - 1, true);
  for (const QStringList& cells : page.rows) {
    const int r = g->append_row();
    for (int c = 0; c < cells.size(); ++c) g->set_text(r, c, cells[c]);
  }
  const int last = g->row_count() - 1;
  const int columns = g->column_count() - 1;
  g->set_range_alignment(0, 0, 0, columns, platform::ui::kAlignCentre);
  // The page ends in two total rows, so `last` is 2 for a month without entries and the entry
  // range 1 to last - 2 would be empty. One entry makes it 3, and the range is row 1 alone.
  if (last >= 3) {
    g->set_range_alignment(1, 0, last - 2, 3, platform::ui::kAlignCentre);
    g->set_range_alignment(1, 4, last - 2, 4, platform::ui::kAlignLeft);
  }
  g->set_range_alignment(1, 5, last, columns, platform::ui::kAlignRight);
  g->set_range_alignment(last - 1, 4, last, 4, platform::ui::kAlignCentre);
  g->set_range_text_colour(last - 1, 4, last, 4, kMultiColumnRed);
  g->end_update();
  // Must be stored before restore_ledger_column_widths, which reads them.
  width_percents_ = page.width_percents;
  print_flags_ = page.print_flags;
  page_subject_ = subject;
  set_page_year(period->year);
  restore_ledger_column_widths();
}

// Replaces the list and the box together so their indexes stay in step. The grid is left alone,
// and page_subject_ goes on naming its page.
void MultiColumnLedgerWindow::reread_subjects() {
  subjects_ = read_multi_column_subjects(files().books_folder, files().password);
  组合框1->clear();
  for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
  组合框1->setCurrentIndex(-1);
}

void MultiColumnLedgerWindow::restore_ledger_column_widths() {
  const int width = 多栏高级表->width();
  // Fractions of a pixel are dropped: with four details each gets 47 / 4 = 11.75 percent, or 117
  // of a grid 1000 wide. From ten details on each takes 8 percent, and the columns together run
  // wider than the grid.
  for (int c = 0; c < width_percents_.size(); ++c)
    多栏高级表->set_column_width(c, static_cast<int>(width * width_percents_[c] / 100));
}

// The settings of the subject whose page the grid shows.
QString MultiColumnLedgerWindow::section() const { return page_subject_ + QStringLiteral("多栏表"); }

void MultiColumnLedgerWindow::apply_ledger_print_flags() { hide_unprinted_columns(section(), print_flags_); }

void MultiColumnLedgerWindow::print_multi_column_ledger() {
  print_report({多栏标题->text(), QStringLiteral("核算年度：") + page_year() + QStringLiteral("年"), section(),
                QStringLiteral("2"), 8, 8, 多栏高级表->column_count()});
}

void MultiColumnLedgerWindow::open_ledger_print_setup() {
  // Without a page, section() would be the bare suffix "多栏表" and the settings would belong to no
  // subject.
  if (page_subject_.isEmpty()) {
    platform::ui::message_box(QStringLiteral("请选择对应科目"), QString(), platform::ui::MessageIcon::kWarning);
    return;
  }
  restore_ledger_column_widths();
  open_print_setup(QStringLiteral("多栏账簿打印设置"), section(), print_flags_, QStringLiteral("60"));
}

}  // namespace accounting
