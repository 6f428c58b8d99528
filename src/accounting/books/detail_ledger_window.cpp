/*
 * Shows, builds and prints the ledger page of one detail subject. Picking a first-level subject in
 * the drop-down list fills the detail list, and picking a detail there builds the page for the
 * year and month in the boxes. Before building, the subject and detail are looked up again in the
 * table, so a stale list cannot lead to an empty page. The flag filling_ is raised while the
 * window refills its own lists, so that those changes are not taken for the user's choice.
 */
#include "accounting/books/detail_ledger_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/files/program_dir.h"
#include "platform/print/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

// In grid order: month, day, number, summary, debit, credit, balance. The shares add up to 96, not
// 100.
constexpr int kColumnPercents[kLedgerColumns] = {4, 4, 6, 40, 14, 14, 14};
const QString kPeriodRefusal = QStringLiteral("请填写会计时间");
const QString kNoSubjectRefusal = QStringLiteral("请选择会计科目");
const QString kNoSubjectsMessage = QStringLiteral("尚未设置相应科目");
// The report's sub-heading row and the alignment code of the detail's cell.
constexpr int kSubHeadingRow = 4;
constexpr int kRightMiddleAlignment = 6;

}  // namespace

// Blanks the whole row before merging, so no earlier cell text is left under the merged areas. The
// arguments of merge are row, first column, number of rows, number of columns: (4, 6, 1, 2) joins
// columns 6 and 7 of row 4.
void name_detail_in_heading(platform::print::Report& report, const QString& unit, const QString& detail) {
  for (int c = 1; c <= report.column_count(); ++c) report.set_text(kSubHeadingRow, c, QString());
  report.merge(kSubHeadingRow, 1, 1, 5);
  report.set_text(kSubHeadingRow, 1, unit);
  report.merge(kSubHeadingRow, 6, 1, 2);
  report.set_text(kSubHeadingRow, 6, detail);
  report.set_alignment(kSubHeadingRow, 6, 1, 2, kRightMiddleAlignment);
}

DetailLedgerWindow::DetailLedgerWindow(const LedgerFiles& files, const QString& company, QWidget* parent)
    : LedgerWindow(kDetailLedgerTitle, files, company, "三栏表", "多栏标题", parent) {
  // The title and the grid are the base window's own widgets, kept here under this window's names;
  // no second pair is made.
  多栏标题 = title_label();
  三栏表 = grid();
  透明标签1 = platform::ui::unit<QLabel>(上月框, "透明标签1", QRect(8, 3, 300, 24), QStringLiteral("明细科目："));
  标签8 = platform::ui::unit<QLabel>(外形框1, "标签8", QRect(8, 66, 170, 20), QStringLiteral("选择一级科目："));
  组合框1->setGeometry(8, 88, kRightPanelWidth - 16, 22);
  标签9 = platform::ui::unit<QLabel>(外形框1, "标签9", QRect(8, 116, 170, 20), QStringLiteral("选择二级科目："));
  名称列表->setGeometry(8, 138, kRightPanelWidth - 16, 360);
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QString::number(kLedgerHelpTopic));

  connect(组合框1, &QComboBox::activated, this, [this](int index) { choose_first_level(index); });
  // currentRowChanged also fires when the code clears or refills the list, and with -1 when no row
  // is current; both cases must not build a page.
  connect(名称列表, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_ && row >= 0) choose_detail();
  });
  connect(三栏打印按钮, &QPushButton::clicked, this, [this] { print_detail_ledger(); });
}

void DetailLedgerWindow::on_created() {
  maximise();
  for (QLineEdit* box : {编辑框2, 编辑框3, 编辑框7}) box->clear();
  set_column_widths(kColumnPercents);
  // No value means that the table file does not exist, and only that brings the message; an
  // existing table without subjects just leaves the drop-down list empty. The period is started in
  // either case.
  if (const auto subjects = read_three_column_subjects(files().books_folder, files().password)) {
    subjects_ = *subjects;
    filling_ = true;
    for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
    // A drop-down list makes its first added item current by itself; -1 undoes this, so that no
    // subject counts as chosen until the user picks one.
    组合框1->setCurrentIndex(-1);
    filling_ = false;
  } else {
    platform::ui::message_box(kNoSubjectsMessage, QString(), platform::ui::MessageIcon::kWarning);
  }
  start_period();
}

void DetailLedgerWindow::on_size_changed() {
  lay_out_frame();
  // Goes by the height of 外形框1, so the frame is laid out first. The list is then stretched to end
  // 4 pixels above the button: with the button at y = 500 and the list at 138 its height is 358.
  // In a very low window it stops at 0 instead of going negative.
  三栏打印按钮->move(三栏打印按钮->x(), 外形框1->height() - 三栏打印按钮->height() - 4);
  名称列表->setGeometry(名称列表->x(), 名称列表->y(), 名称列表->width(),
                        std::max(0, 三栏打印按钮->y() - 名称列表->y() - 4));
  set_column_widths(kColumnPercents);
}

// `index` serves for both the drop-down list and subjects_, which are filled together in the same
// order. Only the detail list changes here: the page on show and chosen_detail_ stay as they are
// until a detail is picked.
void DetailLedgerWindow::choose_first_level(int index) {
  if (index < 0 || index >= subjects_.size()) return;
  chosen_direction_ = subjects_[index].direction;
  filling_ = true;
  名称列表->clear();
  名称列表->addItems(read_three_column_details(files().books_folder, files().password, subjects_[index].name));
  名称列表->setCurrentRow(-1);
  filling_ = false;
}

void DetailLedgerWindow::choose_detail() {
  if (busy() || year_switch_asked()) return;
  chosen_detail_ = 名称列表->currentItem() ? 名称列表->currentItem()->text() : QString();
  透明标签1->setText(QStringLiteral("明细科目：") + chosen_detail_);
  build_detail_ledger();
}

// The title is set and the old page cleared before anything is checked, so a refusal or failure
// leaves an empty grid rather than figures of another subject.
void DetailLedgerWindow::build_detail_ledger() {
  const QString subject = 组合框1->currentText();
  多栏标题->setText(编辑框5->text() + QStringLiteral("年") + 编辑框6->text() + QStringLiteral("月") + subject +
                    QStringLiteral("明细账"));
  clear_page();
  const std::optional<LedgerPeriod> period = period_or_refusal(kPeriodRefusal);
  if (!period) return;
  if (subject.isEmpty()) {
    platform::ui::message_box(kNoSubjectRefusal, QString(), platform::ui::MessageIcon::kWarning);
    return;
  }
  // The subject and detail as slkm holds them now: renamed or deleted by another
  // window since the lists were read, the page would be empty under the old names.
  const std::optional<QString> direction =
      three_column_direction_of_now(files().books_folder, files().password, subject, chosen_detail_);
  if (!direction) {
    subject_gone(chosen_detail_.isEmpty() ? subject : subject + u'/' + chosen_detail_);
    return;
  }
  // The direction just read replaces the one remembered from choose_first_level, since the page's
  // balances are worked out from it and it may have been changed in the meantime.
  chosen_direction_ = *direction;
  std::optional<LedgerPage> page;
  QString error;
  run_busy([&] { page = build_detail_page(files(), subject, chosen_detail_, chosen_direction_, *period, &error, held_sources()); });
  // Without a page there is nothing to show, and a message appears only if the builder gave a
  // reason.
  if (!page) {
    if (!error.isEmpty()) show_error(error);
    return;
  }
  show_page(*page, false);
}

// Refills subjects_ and the drop-down list together, which choose_first_level relies on. A table
// that has disappeared counts as an empty list here, without a message. The detail is forgotten
// too, as the list it came from is emptied.
void DetailLedgerWindow::reread_subjects() {
  subjects_ =
      read_three_column_subjects(files().books_folder, files().password).value_or(QList<LedgerSubject>());
  filling_ = true;
  组合框1->clear();
  for (const LedgerSubject& s : subjects_) 组合框1->addItem(s.name);
  组合框1->setCurrentIndex(-1);
  名称列表->clear();
  filling_ = false;
  chosen_detail_.clear();
}

// The detail comes from chosen_detail_, not from the list's current row, so the heading agrees
// with the label above the grid.
void DetailLedgerWindow::print_detail_ledger() {
  const QString unit = unit_text();
  const QString detail = QStringLiteral("明细科目：") + chosen_detail_;
  print_page(多栏标题->text(), QStringLiteral("核算时间：") + 编辑框5->text() + QStringLiteral("年"),
             [&](platform::print::Report& report) { name_detail_in_heading(report, unit, detail); });
}

}  // namespace accounting
