/*
 * Edits the allocation schemes of one subject: a list of scheme names beside a grid of detail
 * subjects and their ratios. Selecting a name loads that scheme into the boxes, and saving passes
 * the boxes to save_scheme. shown_name_, shown_rows_ and boxes_as_shown_ record what was last
 * loaded or saved; comparing the boxes with that record tells whether typing is pending, which
 * RowLeave needs to know before the row changes or the window closes.
 */
#include "accounting/books/scheme_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "accounting/books/allocation_schemes.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

namespace accounting {

namespace {

constexpr int kSchemeHelpTopic = 728;

}  // namespace

SchemeWindow::SchemeWindow(const VoucherFiles& files, const QString& subject, QWidget* parent)
    : FormWindow(kSchemeWindowTitle, QSize(385, 290), parent), files_(files), subject_(subject) {
  标签1 = platform::ui::unit<QLabel>(this, "标签1", QRect(8, 6, 369, 36),
                                     QStringLiteral("新建分配方案请填写一个方案名称，打开一个分配方案请选择一个方案名称"));
  标签1->setWordWrap(true);
  编辑框1 = platform::ui::unit<QLineEdit>(this, "编辑框1", QRect(8, 46, 270, 24));
  编辑框1->installEventFilter(this);
  方案编辑 = platform::ui::unit<QPushButton>(this, "方案编辑", QRect(290, 44, 87, 28), QStringLiteral("保存"));
  方案表 = platform::ui::unit<platform::ui::Grid>(this, "方案表", QRect(8, 80, 250, 200));
  auto* schemes = platform::ui::unit<platform::ui::List>(this, "列表框1", QRect(266, 80, 111, 200));
  列表框1 = schemes;
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"), QString::number(kSchemeHelpTopic));
  // A save made while leaving a row goes through store_scheme(false), so success is silent, and
  // its result tells RowLeave whether the save succeeded.
  leave_ = new platform::ui::RowLeave(
      schemes, platform::ui::pending_typing_question(QStringLiteral("分配方案")),
      [this](int) { return store_scheme(false); }, this);
  // textEdited reports the user's typing but not setText, so loading a scheme does not count as an
  // edit.
  connect(编辑框1, &QLineEdit::textEdited, this, [this] { note_typing(); });
  connect(方案表, &platform::ui::Grid::end_edit, this, [this](int, int, bool accepted) {
    if (accepted) note_typing();
  });
  // The name and ratios shown are the current scheme's, however the row moved; a
  // move off ratios typed and not saved asks first.
  connect(schemes, &platform::ui::List::current_item_changed, this, [this](int row) {
    // The question has to come before open_scheme, which overwrites the typed name and ratios.
    if (row < 0 || !leave_->may_move(row, leave_->shown_row())) return;
    open_scheme();
    leave_->shown(row);
  });
  connect(方案编辑, &QPushButton::clicked, this, [this] { save_scheme_rows(); });
}

void SchemeWindow::on_created() {
  const std::optional<QStringList> details = scheme_details(files_, subject_);
  if (!details) {
    platform::ui::message_box(QStringLiteral("尚未创建多栏账户明细科目或该科目不是多栏科目"));
    // Closed once it has opened: a window cannot close while it is being shown.
    QTimer::singleShot(0, this, [this] { force_close(); });
    return;
  }
  方案表->set_fixed_rows(1);
  方案表->set_fixed_columns(0);
  方案表->set_column_count(2);
  方案表->set_row_count(1);
  方案表->set_text(0, 0, QStringLiteral("科目名称"));
  方案表->set_text(0, 1, QStringLiteral("分配比例"));
  方案表->set_range_alignment(0, 0, 0, 1, platform::ui::kAlignCentre);
  // Two columns of 46 percent: a grid 250 wide gives each 115 and leaves 20 over.
  for (int c = 0; c < 2; ++c) 方案表->set_column_width(c, 方案表->width() * 46 / 100);
  for (const QString& detail : *details) 方案表->set_text(方案表->append_row(), 0, detail);
  方案表->set_range_read_only(1, 0, 方案表->row_count() - 1, 0, true);
  list_schemes();
  // Taken once the detail rows are in, so the blank form is the baseline and typing that is
  // deleted again leaves nothing pending.
  boxes_as_shown_ = shown_boxes();
  leave_->shown(-1);
}

// The name comes first, then one ratio per row; the detail names are read-only and need no
// comparing.
QStringList SchemeWindow::shown_boxes() const {
  QStringList boxes{编辑框1->text()};
  for (int r = 1; r < 方案表->row_count(); ++r) boxes << 方案表->text(r, 1);
  return boxes;
}

void SchemeWindow::note_typing() {
  // Compares texts, not numbers: a ratio changed from 0.3 to 0.5 is pending, typing 0.3 again
  // settles it, and 0.30 would still count as a change.
  if (shown_boxes() == boxes_as_shown_) {
    leave_->settled();
  } else {
    leave_->typed();
  }
}

bool SchemeWindow::may_close() {
  // Ends an edit still open in a cell, so that its ratio is counted before settle() decides
  // whether to ask.
  方案表->finish_edit(true);
  return leave_->settle();
}

bool SchemeWindow::eventFilter(QObject* watched, QEvent* event) {
  // Entering the box empties the name of the scheme shown, for a new one to be
  // typed; a name the user typed stays, however the box is entered again.
  if (watched == 编辑框1 && event->type() == QEvent::FocusIn && 编辑框1->text() == shown_name_) 编辑框1->clear();
  // The event still goes on to the base class, as the filter only watches the focus and does not
  // consume it.
  return FormWindow::eventFilter(watched, event);
}

void SchemeWindow::list_schemes() {
  列表框1->clear();
  列表框1->addItems(scheme_names(files_, subject_));
}

void SchemeWindow::open_scheme() {
  if (!列表框1->currentItem()) return;
  编辑框1->setText(列表框1->currentItem()->text());
  // Cuts the grid back to its header; the rows that follow come from the scheme read, not from the
  // detail list on_created put there.
  方案表->set_row_count(1);
  shown_name_ = 编辑框1->text();
  shown_rows_ = scheme_rows(files_, subject_, shown_name_);
  for (const SchemeRow& row : shown_rows_) {
    const int r = 方案表->append_row();
    方案表->set_text(r, 0, row.detail);
    方案表->set_text(r, 1, row.ratio);
  }
  方案表->set_range_read_only(1, 0, 方案表->row_count() - 1, 0, true);
  // Has to come last, when the name and all ratios are in place, or the loaded scheme would itself
  // look like typing.
  boxes_as_shown_ = shown_boxes();
}

void SchemeWindow::save_scheme_rows() { std::ignore = store_scheme(true); }

bool SchemeWindow::store_scheme(bool say_done) {
  // Without this a ratio still being typed would be missing from the rows gathered below.
  方案表->finish_edit(true);
  QList<SchemeRow> rows;
  for (int r = 1; r < 方案表->row_count(); ++r) rows.append({方案表->text(r, 0), 方案表->text(r, 1)});
  const QString typed = 编辑框1->text();
  // The scheme shown when the name typed is its name, blanks around it or not.
  const bool as_shown = scheme_name_to_store(files_, subject_, typed) == shown_name_;
  // The rows as read go along only when the name is still that of the scheme shown; with "A" shown
  // and "B" typed, the save carries no earlier rows.
  const SchemeSave saved =
      save_scheme(files_, subject_, typed, rows, as_shown ? std::optional(shown_rows_) : std::nullopt);
  if (saved.saved) {
    编辑框1->setText(saved.name);
    shown_name_ = saved.name;
    // Read again after the save so the next save under this name starts from the rows now stored.
    // A refused save skips this block, and the typing stays pending.
    shown_rows_ = scheme_rows(files_, subject_, saved.name);
    boxes_as_shown_ = shown_boxes();
    leave_->settled();
  }
  // Saving over a scheme already listed must not add its name a second time.
  if (saved.saved && 列表框1->findItems(saved.name, Qt::MatchExactly).isEmpty()) 列表框1->addItem(saved.name);
  if (!saved.saved || say_done)
    platform::ui::message_box(saved.message, QString(),
                              saved.saved ? platform::ui::MessageIcon::kInformation : platform::ui::MessageIcon::kWarning);
  return saved.saved;
}

}  // namespace accounting
