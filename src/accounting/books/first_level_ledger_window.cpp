/*
 * Shows, builds and prints the ledger page of one first-level subject. A subject can be picked
 * from the list, from the drop-down list, or by typing its shortcut to narrow the list; each way
 * ends in choose_subject_row, which remembers the row and builds the page. As the visible list may
 * be filtered, the hidden 数组列表 keeps the matching row number in subjects_ beside each entry. The
 * flag filling_ keeps the window's own changes to the list from choosing a subject.
 */
#include "accounting/books/first_level_ledger_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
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

constexpr int kFirstLevelColumnPercents[kLedgerColumns] = {4, 4, 6, 41, 14, 14, 14};
const QString kAllColumns = QStringLiteral("1,1,1,1,1,1,1");
const QString kFirstLevelPeriodRefusal = QStringLiteral("请填写会计期间");

}  // namespace

FirstLevelLedgerWindow::FirstLevelLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent)
    : LedgerWindow(kFirstLevelLedgerTitle, files, company, "总账高级表", "总账标题", parent) {
  总账标题 = title_label();
  总账标题->setText(QStringLiteral("一级科目总分类账"));
  总账高级表 = grid();
  数组列表 = platform::ui::unit<QListWidget>(外形框1, "数组列表", QRect());
  数组列表->hide();
  打印框 = platform::ui::unit<QFrame>(外形框1, "打印框", QRect(0, 480, kRightPanelWidth, 96));
  标签6 = platform::ui::unit<QLabel>(打印框, "标签6", QRect(8, 8, 120, 20), QStringLiteral("快捷输入"));
  // Qt hides a widget when its parent is changed, so this list and the print button below each
  // need a show() after the move.
  组合框1->setParent(打印框);
  组合框1->setGeometry(8, 32, kRightPanelWidth - 16, 22);
  组合框1->show();
  // The box lies over the drop-down list: only the list's button shows beside it.
  编辑框4 = platform::ui::unit<QLineEdit>(打印框, "编辑框4", QRect(8, 32, kRightPanelWidth - 40, 22));
  三栏打印按钮->setParent(打印框);
  三栏打印按钮->setGeometry(8, 62, 84, 28);
  三栏打印按钮->show();
  三栏打印按钮1 = platform::ui::unit<QPushButton>(打印框, "三栏打印按钮1", QRect(96, 62, 84, 28),
                                                   QStringLiteral("打印设置"));
  名称列表->setGeometry(8, 70, kRightPanelWidth - 16, 400);
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QString::number(kLedgerHelpTopic));

  // The page follows the current subject however the row moved; a press on the
  // current subject or Enter builds it again.
  connect(名称列表, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (row >= 0) choose_listed_subject();
  });
  connect(名称列表, &platform::ui::List::current_item_pressed, this, [this] { choose_listed_subject(); });
  // The filter catches Enter in the list and, for 编辑框4, Enter and mouse presses; see eventFilter.
  名称列表->installEventFilter(this);
  connect(组合框1, &QComboBox::activated, this, [this](int index) { choose_dropdown_subject(index); });
  connect(编辑框4, &QLineEdit::textEdited, this, [this](const QString& text) { filter_subjects_by_shortcut(text); });
  编辑框4->installEventFilter(this);
  connect(三栏打印按钮, &QPushButton::clicked, this, [this] { print_first_level_ledger(); });
  connect(三栏打印按钮1, &QPushButton::clicked, this, [this] { open_ledger_print_setup(); });
}

void FirstLevelLedgerWindow::on_created() {
  maximise();
  subjects_ = read_first_level_subjects(files().books_folder, files().password);
  filling_ = true;
  for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
  组合框1->setCurrentIndex(-1);
  list_all_subjects();
  // list_all_subjects has lowered the flag again on its way through list_subjects, so it must be
  // raised once more before the first row is highlighted. Otherwise the page would be asked for
  // before start_period has run.
  filling_ = true;
  if (名称列表->count() > 0) 名称列表->setCurrentRow(0);
  filling_ = false;
  reset_ledger_column_widths();
  apply_ledger_print_flags();
  start_period();
  // The subject the list highlights is the one the grid shows: with the period set,
  // its page is built at once.
  if (!ledger_year().isEmpty() && 名称列表->currentRow() >= 0) choose_listed_subject();
}

void FirstLevelLedgerWindow::on_size_changed() {
  lay_out_frame();
  // The print frame keeps its height and sticks to the bottom of the panel; the list takes the
  // space above it, less 4 pixels, and never gets a negative height.
  打印框->setGeometry(0, 外形框1->height() - 打印框->height(), kRightPanelWidth, 打印框->height());
  名称列表->setGeometry(名称列表->x(), 名称列表->y(), 名称列表->width(),
                        std::max(0, 打印框->y() - 名称列表->y() - 4));
  // Widths first, then the hiding: setting the widths brings every column back into view, which
  // open_ledger_print_setup makes use of.
  reset_ledger_column_widths();
  apply_ledger_print_flags();
}

// Enter in the list builds the current subject's page. Enter in the box only moves the focus to
// the list and highlights its first row without building, so a second Enter confirms it. Both are
// swallowed here.
bool FirstLevelLedgerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == 名称列表) {
      choose_entered_subject();
      return true;
    }
    if (enter && watched == 编辑框4) {
      名称列表->setFocus();
      filling_ = true;
      if (名称列表->count() > 0) 名称列表->setCurrentRow(0);
      filling_ = false;
      return true;
    }
  }
  // A press in the box starts a new search: the full list returns with no row selected, which
  // filter_subjects_by_shortcut requires. The press is still passed on, so the cursor is placed as
  // usual.
  if (event->type() == QEvent::MouseButtonPress && watched == 编辑框4) list_all_subjects();
  return LedgerWindow::eventFilter(watched, event);
}

void FirstLevelLedgerWindow::year_switched() {
  filling_ = true;
  编辑框4->clear();
  名称列表->setCurrentRow(-1);
  filling_ = false;
}

// Fills the visible and the hidden list in step. For rows {2, 5} the hidden texts are "3" and "6";
// picking the second entry reads "6" and subtracts 1, giving row 5 of subjects_ again. Changing
// one list without the other would open the wrong subject. filling_ is false on return, whatever
// it was before.
void FirstLevelLedgerWindow::list_subjects(const QList<int>& rows) {
  filling_ = true;
  名称列表->clear();
  数组列表->clear();
  for (int row : rows) {
    名称列表->addItem(subjects_[row].name);
    数组列表->addItem(QString::number(row + 1));
  }
  名称列表->setCurrentRow(-1);
  filling_ = false;
}

void FirstLevelLedgerWindow::list_all_subjects() {
  QList<int> all;
  for (int i = 0; i < subjects_.size(); ++i) all << i;
  list_subjects(all);
  // Clearing by code does not emit textEdited, so the list just filled is not filtered again.
  编辑框4->clear();
  编辑框4->setFocus();
}

void FirstLevelLedgerWindow::filter_subjects_by_shortcut(const QString& text) {
  // While a row is selected the box holds a chosen subject's name rather than a shortcut, so
  // typing does not filter. An empty text leaves the list as it stands.
  if (!名称列表->selectedItems().isEmpty() || text.isEmpty() || busy()) return;
  list_subjects(subjects_by_shortcut(subjects_, text));
}

void FirstLevelLedgerWindow::choose_listed_subject() {
  // filling_ is tested first, so the window's own row changes never reach year_switch_asked.
  if (filling_ || year_switch_asked()) return;
  if (busy() || 名称列表->currentRow() < 0) return;
  choose_subject_row(数组列表->item(名称列表->currentRow())->text().toInt() - 1);
}

void FirstLevelLedgerWindow::choose_entered_subject() {
  const int index = 名称列表->currentRow();
  if (index < 0 || year_switch_asked()) return;
  choose_subject_row(数组列表->item(index)->text().toInt() - 1);
}

// The drop-down list always holds the whole of subjects_ in order, so its index is the row itself
// and needs no look-up in 数组列表.
void FirstLevelLedgerWindow::choose_dropdown_subject(int index) {
  if (index < 0 || year_switch_asked()) return;
  choose_subject_row(index);
}

void FirstLevelLedgerWindow::choose_subject_row(int row) {
  if (row < 0 || row >= subjects_.size()) return;
  chosen_row_ = row;
  编辑框4->setText(subjects_[row].name);
  build_first_level_ledger();
}

void FirstLevelLedgerWindow::build_first_level_ledger() {
  clear_page();
  const std::optional<LedgerPeriod> period = period_or_refusal(kFirstLevelPeriodRefusal);
  if (!period || chosen_row_ < 0) return;
  // The subject as the chart holds it now: renamed or deleted by another window
  // since the list was read, its page would be empty under the old name.
  const std::optional<LedgerSubject> now =
      first_level_subject_of_now(files().books_folder, files().password, subjects_[chosen_row_].name);
  if (!now) {
    // The name is copied and the row dropped before subject_gone is called: reread_subjects
    // replaces subjects_, after which the old index could point at another subject or past the
    // end.
    const QString gone = subjects_[chosen_row_].name;
    chosen_row_ = -1;
    subject_gone(gone);
    return;
  }
  const LedgerSubject& subject = *now;
  总账标题->setText(subject.name + QStringLiteral("明细账"));
  std::optional<LedgerPage> page;
  QString error;
  run_busy([&] { page = build_first_level_page(files(), subject.name, subject.direction, *period, &error, held_sources()); });
  if (!page) {
    if (!error.isEmpty()) show_error(error);
    return;
  }
  show_page(*page, true);
  // Recorded only once the page is shown. The printout takes its year from here, so it names the
  // year of the figures on show even if the boxes have been edited since.
  set_page_year(period->year);
}

// Subjects may have moved to other rows, so the drop-down list and, through list_all_subjects,
// both parallel lists are rebuilt from the new table, and any filter is dropped.
void FirstLevelLedgerWindow::reread_subjects() {
  subjects_ = read_first_level_subjects(files().books_folder, files().password);
  filling_ = true;
  组合框1->clear();
  for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
  组合框1->setCurrentIndex(-1);
  filling_ = false;
  list_all_subjects();
}

void FirstLevelLedgerWindow::reset_ledger_column_widths() { set_column_widths(kFirstLevelColumnPercents); }

void FirstLevelLedgerWindow::apply_ledger_print_flags() {
  hide_unprinted_columns(kLedgerPrintSection, kAllColumns);
}

void FirstLevelLedgerWindow::print_first_level_ledger() {
  print_page(总账标题->text(), QStringLiteral("年度：") + page_year() + QStringLiteral("年"));
}

void FirstLevelLedgerWindow::open_ledger_print_setup() {
  // The settings window lists the columns it sees: all of them, while it is open.
  reset_ledger_column_widths();
  open_print_setup(QStringLiteral("一级科目账簿打印设置"), kLedgerPrintSection, kAllColumns);
}

}  // namespace accounting
