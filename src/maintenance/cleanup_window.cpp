/*
 * Builds the three-page cleanup form and turns its buttons into calls of the cleanup functions.
 * The constructor lays out the pages and wires the signals, and on_created then reads the
 * first-level subjects, whose current choice filters the second-level list when that one drops
 * down. The destructive actions share one path: a check where one applies, a question, the work,
 * then show_outcome with its result. The documents cleanup runs straight in its click handler,
 * while the initialisation and its undo go through run_busy with the shared timer and report
 * progress.
 */
#include "maintenance/cleanup_window.h"

#include "maintenance/cleanup.h"
#include "maintenance/window_support.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"

namespace maintenance {

using platform::ui::unit;

namespace {

// Both ends of a range start at today, so an untouched pair already lies in one year. Month and
// day show without padding: 5 March 2024 reads 2024年3月5日.
QDateEdit* make_date_box(QWidget* page, const char* name, QRect geometry) {
  auto* box = unit<QDateEdit>(page, name, geometry);
  box->setCalendarPopup(true);
  box->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  box->setDate(platform::text::today());
  return box;
}

}  // namespace

// The folder serves the subject lists alone; the password opens those tables and is also passed to
// the documents cleanup and the initialisation.
CleanupWindow::CleanupWindow(const QString& books_folder, const QString& password, QWidget* parent)
    : FormWindow(QString::fromUtf8(kCleanupTitle), QSize(626, 280), parent),
      books_folder_(books_folder),
      password_(password) {
  标签4 = make_header_label(this, "标签4", QStringLiteral("数据清理"));
  数据清理选择夹 = unit<QTabWidget>(this, "数据清理选择夹", QRect(10, 44, 606, 226));
  // The pages are made without a parent because addTab hands them to the tab widget, which then
  // owns them. The order of the addTab calls fixes the page indexes 0, 1 and 2.
  auto* initialisation = new QWidget;
  auto* vouchers = new QWidget;
  auto* documents = new QWidget;
  数据清理选择夹->addTab(initialisation, QStringLiteral("数据初始化"));
  数据清理选择夹->addTab(vouchers, QStringLiteral("清理凭证纪录"));
  数据清理选择夹->addTab(documents, QStringLiteral("清理单据纪录"));

  标签13 = unit<QLabel>(initialisation, "标签13", QRect(10, 6, 580, 130),
                        QStringLiteral("\r\n    数据清理：数据初始化是专为输入过演习数据的清理工具；运行初始化清理之后，相当于重新安装了一次本软件，"
                                       "所有的设置、在软件运行中纪录的数据将全部被清空。请谨慎使用本工具。\r\n"
                                       "    清理恢复：在上次清理数据时，系统自动备份了要清理的数据，通过清理恢复，"
                                       "可以将数据恢复到上次清理时的状态"));
  // The text breaks only between its paragraphs, so without wrapping each would run past the
  // label's 580 pixels.
  标签13->setWordWrap(true);
  标签13->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  大清理按钮 = unit<QPushButton>(initialisation, "大清理按钮", QRect(180, 148, 100, 30), QStringLiteral("执行清理"));
  按钮1 = unit<QPushButton>(initialisation, "按钮1", QRect(320, 148, 100, 30), QStringLiteral("清理恢复"));

  // Sharing the page as parent makes the three radio buttons exclude one another without a button
  // group.
  单选框5 = unit<QRadioButton>(vouchers, "单选框5", QRect(20, 12, 100, 24), QStringLiteral("按时间段"));
  单选框6 = unit<QRadioButton>(vouchers, "单选框6", QRect(200, 12, 100, 24), QStringLiteral("按科目清理"));
  单选框8 = unit<QRadioButton>(vouchers, "单选框8", QRect(380, 12, 100, 24), QStringLiteral("全部清空"));
  日期框2 = make_date_box(vouchers, "日期框2", QRect(20, 46, 150, 26));
  标签26 = unit<QLabel>(vouchers, "标签26", QRect(178, 46, 30, 26), QStringLiteral("—>"));
  日期框6 = make_date_box(vouchers, "日期框6", QRect(212, 46, 150, 26));
  标签7 = unit<QLabel>(vouchers, "标签7", QRect(20, 84, 70, 26), QStringLiteral("一级科目"));
  组合框70 = unit<QComboBox>(vouchers, "组合框70", QRect(90, 84, 170, 26));
  标签8 = unit<QLabel>(vouchers, "标签8", QRect(290, 84, 70, 26), QStringLiteral("二级科目"));
  // This box is the platform's own class because the refill below hangs on aboutToDropDown, a
  // signal QComboBox does not have.
  组合框8 = unit<platform::ui::ComboBox>(vouchers, "组合框8", QRect(360, 84, 170, 26));
  标签21 = unit<QLabel>(vouchers, "标签21", QRect(20, 120, 560, 26),
                        QStringLiteral("本工具只单独清理凭证，并不因此而清理引起凭证变化的商品单据和资金单据"));
  按钮2 = unit<QPushButton>(vouchers, "按钮2", QRect(250, 154, 100, 30), QStringLiteral("执行清理"));

  标签14 = unit<QLabel>(documents, "标签14", QRect(20, 30, 60, 26), QStringLiteral("时间段"));
  日期框3 = make_date_box(documents, "日期框3", QRect(80, 30, 160, 26));
  标签12 = unit<QLabel>(documents, "标签12", QRect(252, 30, 30, 26), QStringLiteral("到"));
  日期框4 = make_date_box(documents, "日期框4", QRect(284, 30, 160, 26));
  标签22 = unit<QLabel>(documents, "标签22", QRect(20, 80, 560, 26),
                        QStringLiteral("本工具只单独清理单据，不会同步清理由此产生的凭证、仓库、资金数据。"));
  按钮3 = unit<QPushButton>(documents, "按钮3", QRect(250, 140, 100, 30), QStringLiteral("执行清理"));
  // Not started here: initialise and undo both lend this timer to run_busy.
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  resize(design_size());

  // Choosing another first-level subject does not touch this list; it catches up when it is next
  // opened.
  connect(组合框8, &platform::ui::ComboBox::aboutToDropDown, this, &CleanupWindow::fill_detail_subjects);
  // The end is judged once the user has chosen it (Enter, a day picked, the box
  // left), never at an arrow key in its calendar or a digit of a year being typed.
  connect(platform::ui::take_dates(日期框4), &platform::ui::DateTaking::taken, this,
          [this] { keep_end_in_start_year(); });
  connect(按钮3, &QPushButton::clicked, this, &CleanupWindow::clean_documents);
  connect(大清理按钮, &QPushButton::clicked, this, &CleanupWindow::initialise);
  connect(按钮1, &QPushButton::clicked, this, &CleanupWindow::undo);
  // The voucher cleanup is not offered: the page shows its choices only.
  connect(按钮2, &QPushButton::clicked, this, [] {});
}

// A subject table that does not open leaves the first-level list empty, without a message.
void CleanupWindow::on_created() {
  set_help(platform::files::resolve_path(QString::fromUtf8(kHelpFile)), QStringLiteral("5"));
  platform::db::Table subjects;
  if (subjects.open(books_folder_ + QStringLiteral("/zzkm.edb"), password_)) {
    for (bool more = subjects.first(); more && !subjects.eof(); more = subjects.next()) {
      组合框70->addItem(subjects.text(QStringLiteral("总账科目")));
    }
  }
  数据清理选择夹->setCurrentIndex(0);
}

void CleanupWindow::fill_detail_subjects() {
  platform::db::Table details;
  // Leaving before clear() keeps the entries of the last successful fill when the table does not
  // open or is empty. A table with records but none for the chosen subject does empty the list.
  if (!details.open(books_folder_ + QStringLiteral("/slkm.edb"), password_) || details.count() == 0) return;
  组合框8->clear();
  details.for_each(platform::db::eq(QStringLiteral("总账科目"), 组合框70->currentText()),
                   [this](const platform::db::Record& record) {
                     组合框8->addItem(record.text(QStringLiteral("明细科目")));
                     return true;
                   });
}

// With a start of 10 March 2024 and an end of 20 June 2025, the warning appears, the end box moves
// to 20 June 2024 and the result is false. False therefore means the end was just changed, so a
// caller has to stop and let the user see the new range.
bool CleanupWindow::keep_end_in_start_year() {
  const QDate start = 日期框3->date();
  const QDate end = 日期框4->date();
  if (start.year() == end.year()) return true;
  platform::ui::message_box(QString::fromUtf8(kSingleYearRefusal), QString(), platform::ui::MessageIcon::kWarning);
  platform::ui::show_stored_date(日期框4, end_in_start_year(start, end));
  return false;
}

void CleanupWindow::clean_documents() {
  // The start may have moved to another year since the end was chosen.
  if (!keep_end_in_start_year()) return;
  if (platform::ui::message_box(QString::fromUtf8(kDocumentsQuestion), QString(), platform::ui::MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk) {
    return;
  }
  // The namespace must be spelled out: inside the class the member of the same name hides the
  // function that takes the dates.
  show_outcome(maintenance::clean_documents(日期框3->date(), 日期框4->date(), password_));
}

void CleanupWindow::initialise() {
  if (platform::ui::message_box(QString::fromUtf8(kInitialisationQuestion), QString(),
                                platform::ui::MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kYesNo) != platform::ui::MessageAnswer::kYes) {
    return;
  }
  // The lambda holds its own copy of the password instead of the window, so the work reads no
  // member of the form while it runs.
  show_outcome(run_busy(时钟1, this,
                        [password = password_](const Progress& progress) {
                          return initialise_data(password, progress);
                        }),
               this);
}

void CleanupWindow::undo() {
  // Asked before the question, so the user is never invited to confirm an undo that is already
  // known to be impossible; the reason is shown as a warning instead.
  const QString refusal = undo_refusal();
  if (!refusal.isEmpty()) return show_outcome(refused(refusal, Notice::kWarning));
  if (platform::ui::message_box(QString::fromUtf8(kUndoQuestion), QString(), platform::ui::MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk) {
    return;
  }
  show_outcome(run_busy(时钟1, this, [](const Progress& progress) { return undo_initialisation(progress); }), this);
}

}  // namespace maintenance
