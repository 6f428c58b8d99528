/*
 * Shows one voucher held in state_ and turns clicks and keys into changes of it. A handler closes
 * the cell being typed in and reads the header boxes into state_ where it needs them, calls an
 * editor routine on state_, then redraws the parts affected from state_. While drawing_ is set,
 * the handlers that test it ignore signals caused by the redraw itself. Steps that would replace
 * the voucher ask may_leave_voucher first and fall back to stay_on_voucher; loading and storing go
 * through run_busy.
 */
#include "accounting/books/voucher_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "accounting/books/allocation_window.h"
#include "accounting/books/voucher_print.h"
#include "core/shared/busy_window.h"
#include "core/shared/references.h"
#include "platform/print/printing.h"
#include "platform/process/process.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/number_box.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace accounting {

using platform::ui::Grid;

namespace {

const QString kHelpCommand = QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/72.htm");

// Toolbar entries (places on the bar) that are buttons, in order: the ToolBar
// counts buttons only.
constexpr int kToolButtons[] = {kToolNew,   kToolInsert, kToolDelete,     kToolSave, kToolModify,
                                kToolTotals, kToolPrint, kToolPrintSetup, kToolHelp};

// Turns a place on the bar, where separators count, into the ToolBar's own index. kToolDelete is
// third in the table and gives 2; a place that is no button gives -1.
int button_of_entry(int entry) {
  for (int i = 0; i < static_cast<int>(std::size(kToolButtons)); ++i) {
    if (kToolButtons[i] == entry) return i;
  }
  return -1;
}

// Sizes in pixels that lay_out_voucher_window stacks the panels with. The top block and footer
// heights also size the inner frames made in the constructor, so both uses must keep the same
// constants.
constexpr int kVoucherBannerHeight = 40;
constexpr int kToolStripHeight = 30;
constexpr int kFooterHeight = 34;
constexpr int kTopBlockHeight = 84;
constexpr int kTotalsHeight = 26;
constexpr int kAttachmentWidth = 44;
constexpr int kNavigationWidth = 170;
constexpr int kPictureColumnWidth = 32;

// The 分摊 picture of a multi-column line.
QImage make_allocation_picture() {
  QImage image(20, 20, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the corners outside the rounded square have to be
  // cleared.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(144, 0, 255));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("分"));
  return image;
}

// Sets the width alone; the caller moves the box to its place.
QLineEdit* box(QWidget* parent, const char* name, int width) {
  auto* b = platform::ui::unit<QLineEdit>(parent, name, QRect());
  b->setFixedWidth(width);
  return b;
}

}  // namespace

// QSpinBox calls this for the arrows, the step keys and the wheel. The signal follows the step, so
// a listener reads the new year, and a setValue from show_header or year_spun does not raise it.
void YearSpinBox::stepBy(int steps) {
  QSpinBox::stepBy(steps);
  emit spun();
}

// Builds the units and connects them, but loads nothing: state_ is filled in on_created. The
// handlers are connected last, after the lists and boxes have their first contents.
VoucherWindow::VoucherWindow(const VoucherFiles& files, const QString& operator_name, QWidget* parent)
    : FormWindow(kVoucherWindowTitle, QSize(1000, 640), parent),
      files_(files),
      operator_name_(operator_name),
      allocation_picture_(make_allocation_picture()) {
  菜单条 = new QMenuBar(this);
  菜单条->setObjectName(QStringLiteral("菜单条"));
  QMenu* keys = 菜单条->addMenu(QStringLiteral("功能键"));
  keys->setObjectName(QStringLiteral("功能键"));
  // The menu entries are not greyed with the toolbar by show_buttons, so run_modify and
  // run_delete_line test their flags themselves, and run_insert_line relies on the negative line
  // it gets back.
  platform::ui::add_action(keys, QStringLiteral("&新建"), this, [this] { run_new_voucher(); });
  platform::ui::add_action(keys, QStringLiteral("&插入"), this, [this] { run_insert_line(); });
  platform::ui::add_action(keys, QStringLiteral("&删除"), this, [this] { run_delete_line(); });
  platform::ui::add_action(keys, QStringLiteral("&打印"), this, [this] { run_print(); });
  platform::ui::add_action(keys, QStringLiteral("&修改"), this, [this] { run_modify(); });
  // Saving is the toolbar's: the menu's entry stays in its place, disabled.
  platform::ui::leave_without_action(keys->addAction(QStringLiteral("&保存")));

  欢迎图片框 = platform::ui::unit<QLabel>(this, "欢迎图片框", QRect());
  欢迎图片框->setAutoFillBackground(true);
  欢迎图片框->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                           "stop:0 #1d4f91, stop:1 #6fa3d8); color: white; padding-left: 16px;"));
  欢迎图片框->setText(QStringLiteral("澜禾财务  ·  记账凭证"));

  // Date and number block with the title.
  顶框底板 = platform::ui::unit<QFrame>(this, "顶框底板", QRect());
  顶框 = platform::ui::unit<QFrame>(顶框底板, "顶框", QRect(0, 0, 620, kTopBlockHeight));
  标签3 = platform::ui::unit<QLabel>(顶框, "标签3", QRect(0, 2, 620, 40), QStringLiteral("记 账 凭 证"));
  标签3->setAlignment(Qt::AlignCenter);
  QFont title_font = 标签3->font();
  title_font.setPointSize(20);
  title_font.setBold(true);
  标签3->setFont(title_font);
  auto* date_caption = platform::ui::unit<QLabel>(顶框, "日期标签", QRect(10, 50, 40, 24), QStringLiteral("日期"));
  Q_UNUSED(date_caption);
  电子年框 = platform::ui::unit<YearSpinBox>(顶框, "电子年框", QRect(50, 50, 70, 24));
  电子年框->setRange(2000, 3000);
  platform::ui::unit<QLabel>(顶框, "年标签", QRect(122, 50, 18, 24), QStringLiteral("年"));
  电子月框 = platform::ui::unit<QLineEdit>(顶框, "电子月框", QRect(142, 50, 48, 24));
  // A month or day is taken from the list only: a key that only moves over the
  // closed box would load another month or change the voucher's day.
  auto* months = platform::ui::unit<platform::ui::ComboBox>(顶框, "月组合框", QRect(142, 50, 48, 24));
  months->take_choices_only_from_list();
  月组合框 = months;
  // The entries are plain numbers without a leading zero, because show_header looks the month up
  // by its exact text: "3" is found, "03" is not.
  for (int m = 1; m <= 12; ++m) 月组合框->addItem(QString::number(m));
  platform::ui::unit<QLabel>(顶框, "月标签", QRect(192, 50, 18, 24), QStringLiteral("月"));
  电子日框 = platform::ui::unit<QLineEdit>(顶框, "电子日框", QRect(212, 50, 48, 24));
  auto* days = platform::ui::unit<platform::ui::ComboBox>(顶框, "日组合框", QRect(212, 50, 48, 24));
  days->take_choices_only_from_list();
  日组合框 = days;
  for (int d = 1; d <= 31; ++d) 日组合框->addItem(QString::number(d));
  platform::ui::unit<QLabel>(顶框, "日标签", QRect(262, 50, 18, 24), QStringLiteral("日"));
  platform::ui::unit<QLabel>(顶框, "号标签1", QRect(470, 50, 18, 24), QStringLiteral("第"));
  电子号框 = platform::ui::unit<QSpinBox>(顶框, "电子号框", QRect(490, 50, 80, 24));
  // Postings number a voucher per sale, so a month may pass 1000 vouchers: a box
  // that cut the number would save or modify another number than the one shown.
  电子号框->setRange(0, 999999);
  // At its minimum, 0, the box shows a blank in place of a number, and read_header takes that
  // value as a voucher without a number.
  电子号框->setSpecialValueText(QStringLiteral(" "));
  platform::ui::unit<QLabel>(顶框, "号标签2", QRect(574, 50, 18, 24), QStringLiteral("号"));
  // The combo boxes lie over their boxes: what is chosen is what the box holds.
  月组合框->raise();
  日组合框->raise();

  凭证表 = platform::ui::unit<Grid>(this, "凭证表", QRect());
  合计表 = platform::ui::unit<Grid>(this, "合计表", QRect());
  附件底板框 = platform::ui::unit<QFrame>(this, "附件底板框", QRect());
  附件底板框->setFrameShape(QFrame::StyledPanel);
  附件标签 = platform::ui::unit<QLabel>(附件底板框, "附件标签", QRect(), QStringLiteral("附\n件"));
  附件标签->setAlignment(Qt::AlignCenter);
  附件框 = platform::ui::unit<QLineEdit>(附件底板框, "附件框", QRect());
  附件框->setAlignment(Qt::AlignCenter);
  // A count: a key no whole number takes is refused as it is typed, the tip saying why.
  platform::ui::take_whole_numbers_only(附件框, QStringLiteral("附件"));

  表尾底板框 = platform::ui::unit<QFrame>(this, "表尾底板框", QRect());
  表尾框 = platform::ui::unit<QFrame>(表尾底板框, "表尾框", QRect(0, 0, 640, kFooterHeight));
  int x = 0;
  // The tuple carries the address of the member, so the loop itself fills the four fields. A step
  // is 160 wide: a caption of 70, a gap of 2 and a box of 86 end at 158, and four steps fill the
  // 640 of 表尾框.
  for (auto [caption, edit, name] : {std::tuple{"会计主管", &电子主管框, "电子主管框"},
                                     std::tuple{"出纳", &电子出纳框, "电子出纳框"},
                                     std::tuple{"审核", &电子审核框, "电子审核框"},
                                     std::tuple{"制单", &电子制单框, "电子制单框"}}) {
    auto* label = new QLabel(QString::fromUtf8(caption) + QStringLiteral("："), 表尾框);
    label->setGeometry(x, 5, 70, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *edit = box(表尾框, name, 86);
    (*edit)->move(x + 72, 5);
    x += 160;
  }

  导航底框 = platform::ui::unit<QFrame>(this, "导航底框", QRect());
  导航底框->setFrameShape(QFrame::StyledPanel);
  platform::ui::unit<QLabel>(导航底框, "月标签2", QRect(6, 4, 60, 20), QStringLiteral("月"));
  platform::ui::unit<QLabel>(导航底框, "凭证号标签", QRect(70, 4, 90, 20), QStringLiteral("凭证号"));
  电子月列表框 = platform::ui::unit<QListWidget>(导航底框, "电子月列表框", QRect());
  // Row m - 1 stands for month m; show_numbers and month_list_selected convert with the same
  // offset.
  for (int m = 1; m <= 12; ++m) 电子月列表框->addItem(QString::number(m));
  电子号列表框 = platform::ui::unit<platform::ui::List>(导航底框, "电子号列表框", QRect());
  查询编辑框 = platform::ui::unit<QLineEdit>(导航底框, "查询编辑框", QRect());
  查询按钮 = platform::ui::unit<QPushButton>(导航底框, "查询按钮", QRect(), QStringLiteral("查询"));
  平衡编辑框 = platform::ui::unit<QLabel>(导航底框, "平衡编辑框", QRect());
  平衡编辑框->setAlignment(Qt::AlignCenter);
  平衡编辑框->setAutoFillBackground(true);

  工具条底框 = platform::ui::unit<QFrame>(this, "工具条底框", QRect());
  工具条1 = platform::ui::unit<platform::ui::ToolBar>(工具条底框, "工具条1", QRect());
  工具条1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // An empty caption makes a separator. The other captions must keep the order of kToolButtons,
  // because the index add_button returns is later looked up there to choose the action.
  for (const char* caption : {"新建凭证", "", "插入行", "删除行", "", "保存", "修改", "", "合计", "", "打印",
                              "打印设置", "", "帮助"}) {
    if (*caption == '\0') {
      工具条1->addSeparator();
    } else {
      const int index = 工具条1->add_button(QString::fromUtf8(caption));
      工具条1->set_handler(index, [this, index] { tool_clicked(index); });
    }
  }

  // Not started or connected here; run_busy hands it to the busy window.
  电子时钟 = new QTimer(this);
  电子时钟->setObjectName(QStringLiteral("电子时钟"));

  跟随框 = platform::ui::unit<QLineEdit>(this, "跟随框", QRect());
  跟随框->hide();
  // Enter and the arrows in this box have to reach eventFilter before the line edit uses them.
  跟随框->installEventFilter(this);
  科目列表框 = platform::ui::unit<QListWidget>(this, "科目列表框", QRect());
  科目列表框->hide();
  科目列表框->installEventFilter(this);
  // Filled beside the subject list by show_subject_list, which does not show it.
  方向列表框 = platform::ui::unit<QListWidget>(this, "方向列表框", QRect());
  方向列表框->hide();

  set_up_voucher_grid();

  // A click on the month already selected chooses it again (after a change of the
  // year box that asks the year question); a new row is chosen once.
  connect(电子月列表框, &QListWidget::currentRowChanged, this, [this](int row) {
    // The current row changes before the press is reported, so the flag tells the next handler
    // that this press has been dealt with. When a key moved the row no press follows, and the
    // timer drops the flag instead.
    if (drawing_ || row < 0) return;
    month_row_changed_ = true;
    QTimer::singleShot(0, this, [this] { month_row_changed_ = false; });
    month_list_selected(row);
  });
  // A press that moved the row was handled above (it may have stayed on the month shown).
  connect(电子月列表框, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    // The exchange reads the flag and clears it in one step. The second test skips a press whose
    // row was put back because the user stayed on the voucher.
    if (!std::exchange(month_row_changed_, false) && 电子月列表框->currentItem() == item)
      month_list_selected(电子月列表框->row(item));
  });
  // activated comes from a choice by the user; the setCurrentIndex calls in show_header do not
  // raise it.
  connect(月组合框, &QComboBox::activated, this, [this](int index) { month_combo_selected(index); });
  // A day chosen (a click or Enter in its list) is typing of the voucher, as a day typed would be.
  connect(日组合框, &QComboBox::activated, this, [this](int) {
    // Choosing the day already held changes nothing, so it must not mark the voucher as typed.
    if (电子日框->text() == 日组合框->currentText()) return;
    电子日框->setText(日组合框->currentText());
    if (!drawing_) state_.typed = true;
  });
  connect(电子年框, &YearSpinBox::spun, this, [this] { year_spun(); });
  // Raised once the list has settled: a click's row is selected by then, so staying
  // on the voucher shown can put the list back.
  connect(电子号列表框, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (!drawing_ && row >= 0) number_list_selected(row);
  });
  // A header box typed in is typing of the voucher too.
  for (QLineEdit* header_box : {电子日框, 附件框, 电子主管框, 电子出纳框, 电子审核框, 电子制单框}) {
    // textEdited is raised by keys and not by setText, so filling the boxes from state_ does not
    // count as typing.
    connect(header_box, &QLineEdit::textEdited, this, [this] {
      if (!drawing_) state_.typed = true;
    });
  }
  connect(查询按钮, &QPushButton::clicked, this, [this] { find_number(); });
  connect(凭证表, &Grid::double_clicked, this, [this](int row, int column) { cell_action(row, column); });
  connect(凭证表, &Grid::character, this, [this](int code) {
    // 13 is the Enter key: on a cell it does what a double click does.
    if (code == 13) cell_action(凭证表->current_row(), 凭证表->current_column());
  });
  connect(凭证表, &Grid::end_edit, this, [this](int row, int column, bool accepted) {
    cell_edited(row, column, accepted);
  });
  connect(凭证表, &Grid::current_cell_changed, this,
          [this](int row, int column, int, int) { cursor_moved(row, column); });
  connect(跟随框, &QLineEdit::textEdited, this, [this](const QString& text) { follow_box_changed(text); });
  connect(科目列表框, &QListWidget::itemDoubleClicked, this, [this] { subject_picked(); });
  // The listener holds a pointer to this window, so its handle is kept for the destructor to end
  // it with.
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        follow_rename_heard(kind, before, after);
      });
}

// Without this a later rename would call into a window that no longer exists.
VoucherWindow::~VoucherWindow() { core::stop_listening_to_formula_renames(rename_listener_); }

// A subject renamed elsewhere is carried into state_ by follow_rename, which returns the lines it
// changed. Just their three subject cells are rewritten, so the cursor and the other cells are
// left as they are.
void VoucherWindow::follow_rename_heard(core::RecordKind kind, const core::RecordKey& before,
                                        const core::RecordKey& after) {
  const QList<int> changed = follow_rename(state_, kind, before, after);
  drawing_ = true;
  for (const int line : changed) {
    for (const int column : {kColLedger, kColAccount, kColDetail})
      凭证表->set_text(row_of_line(line), column, state_.lines[static_cast<size_t>(line)][column]);
  }
  // With equal counts the entries match one to one and are renamed in place, which keeps the
  // list's current row; filling the list again would lose it.
  if (科目列表框->count() == state_.list.items.size()) {
    for (int i = 0; i < 科目列表框->count(); ++i) {
      if (科目列表框->item(i)->text() != state_.list.items[i]) 科目列表框->item(i)->setText(state_.list.items[i]);
    }
  }
  drawing_ = false;
}

// Lays out the two heading rows and the totals row. Headings with no second level are merged over
// both rows, while 会计科目 spans the subject columns in row 0 above 总账科目 and 明细科目 in row 1. The row
// and column counts come first, since the texts and merges need existing cells.
void VoucherWindow::set_up_voucher_grid() {
  Grid* g = 凭证表;
  g->begin_update();
  g->clear_grid();
  g->set_column_count(kVoucherGridColumns);
  g->set_row_count(kVoucherHeaderRows);
  g->set_fixed_rows(kVoucherHeaderRows);
  g->set_text(0, kColSummary, QStringLiteral("摘        要"));
  g->merge(0, kColSummary, 1, kColSummary);
  g->set_text(0, kColLedger, QStringLiteral("会 计 科 目"));
  g->merge(0, kColLedger, 0, kColDetail);
  g->set_text(1, kColLedger, QStringLiteral("总账科目"));
  g->set_text(1, kColDetail, QStringLiteral("明细科目"));
  g->set_text(0, kColDebit, QStringLiteral("借方金额"));
  g->merge(0, kColDebit, 1, kColDebit);
  g->set_text(0, kColCredit, QStringLiteral("贷方金额"));
  g->merge(0, kColCredit, 1, kColCredit);
  g->set_text(0, kColAllocation, QStringLiteral("分摊"));
  g->merge(0, kColAllocation, 1, kColAllocation);
  g->set_range_alignment(0, 0, 1, kVoucherGridColumns - 1, platform::ui::kAlignCentre);
  g->set_column_kind(kColDebit, platform::ui::CellKind::kNumber);
  g->set_column_kind(kColCredit, platform::ui::CellKind::kNumber);
  g->set_column_kind(kColSummary, platform::ui::CellKind::kText);
  g->end_update();

  合计表->clear_grid();
  合计表->set_column_count(4);
  合计表->set_row_count(1);
  合计表->set_editable(false);
  合计表->set_text(0, 0, QStringLiteral("合计"));
  合计表->set_range_caption(0, 0, 0, 2, true);
  合计表->set_range_alignment(0, 0, 0, 2, platform::ui::kAlignCentre);
}

void VoucherWindow::on_created() {
  maximise();
  const QDate today = platform::text::today();
  VoucherMessages messages;
  // The editor is opened under the busy window, and its messages are held back until the voucher
  // is drawn behind them.
  run_busy([&] { messages = open_voucher_editor(state_, files_, operator_name_, today); });
  show_voucher();
  show_messages(messages);
}

// The work may therefore not run at all. A caller that depends on it gives its result a starting
// value that means nothing happened, such as found = -1 in find_number or ran = false in
// store_voucher.
void VoucherWindow::run_busy(const std::function<void()>& work) {
  // A step already running keeps the flag: the handlers that start one do nothing.
  std::ignore = core::run_with_busy_window(电子时钟, this, work);
}

// --- drawing ---

void VoucherWindow::show_voucher() {
  show_header();
  show_numbers();
  show_lines();
  show_totals();
  show_buttons();
}

// Copies the header from state_ into the boxes; read_header is the way back. Anything typed in the
// boxes and not yet read is overwritten.
void VoucherWindow::show_header() {
  drawing_ = true;
  const VoucherHeader& h = state_.header;
  电子年框->setValue(platform::text::clamped_whole(h.year.toDouble()));
  电子月框->setText(h.month);
  电子日框->setText(h.day);
  // The combo boxes lie over the boxes: they show what the boxes hold.
  月组合框->setCurrentIndex(月组合框->findText(h.month));
  日组合框->setCurrentIndex(日组合框->findText(h.day));
  if (h.number.isEmpty()) {
    // clear empties the text but leaves the value, so the value goes to the minimum first;
    // otherwise read_header would bring back the number of the voucher shown before.
    电子号框->setValue(电子号框->minimum());
    电子号框->clear();
  } else {
    电子号框->setValue(h.number.toInt());
  }
  附件框->setText(h.attachments);
  电子主管框->setText(h.chief);
  电子出纳框->setText(h.cashier);
  电子审核框->setText(h.reviewer);
  电子制单框->setText(h.maker);
  drawing_ = false;
}

// Has to run before a routine that uses the header in state_. The month and day come from the
// plain boxes, not from the combo boxes lying over them, so a combo choice must be copied into its
// box first.
void VoucherWindow::read_header() {
  VoucherHeader& h = state_.header;
  h.year = 电子年框->text().trimmed();
  h.month = 电子月框->text().trimmed();
  h.day = 电子日框->text().trimmed();
  // The minimum, 0, stands for no number and becomes an empty text.
  h.number = 电子号框->value() == 电子号框->minimum() ? QString() : QString::number(电子号框->value());
  h.attachments = 附件框->text().trimmed();
  h.chief = 电子主管框->text();
  h.cashier = 电子出纳框->text();
  h.reviewer = 电子审核框->text();
  h.maker = 电子制单框->text();
}

void VoucherWindow::show_numbers() {
  drawing_ = true;
  // Month 0 means none is selected and gives row -1; the next line also takes away the highlight.
  // drawing_ keeps the month list from choosing the month again.
  电子月列表框->setCurrentRow(state_.month - 1);
  if (state_.month == 0) 电子月列表框->clearSelection();
  电子号列表框->clear();
  电子号列表框->addItems(state_.numbers);
  电子号列表框->setCurrentRow(state_.number_index);
  drawing_ = false;
}

// Writes one line into its grid row. Grid column c holds voucher field c, and fields whose columns
// lay_out_voucher_window leaves at width 0 are written as well.
void VoucherWindow::show_line(int line) {
  Grid* g = 凭证表;
  const int row = row_of_line(line);
  const VoucherEntryLine& l = state_.lines[static_cast<size_t>(line)];
  for (int c = 0; c < kVoucherFields; ++c) {
    if (c == kColSystemMade) {
      g->set_check_cell(row, c, l.system_made());
    } else {
      g->set_text(row, c, l[c]);
    }
  }
  const LineKind kind = l.kind();
  g->set_range_text_colour(row, kColDebit, row, kColCredit, kind_colour(kind));
  // An empty image takes away the picture of a line that is no longer multi-column.
  g->set_picture(row, kColAllocation, kind == LineKind::kMultiColumn ? allocation_picture_ : QImage());
  g->set_range_alignment(row, kColSummary, row, kColDetail, platform::ui::kAlignLeft);
  g->set_range_alignment(row, kColDebit, row, kColCredit, platform::ui::kAlignRight);
  // Only the summary and the amounts are typed; the subjects come from the list.
  g->set_range_read_only(row, 0, row, kVoucherGridColumns - 1, true);
  // These follow the locking of the whole row, which would close the three cells again if it came
  // last.
  g->set_read_only(row, kColSummary, false);
  g->set_range_read_only(row, kColDebit, row, kColCredit, false);
}

void VoucherWindow::show_lines() {
  drawing_ = true;
  Grid* g = 凭证表;
  g->begin_update();
  // Cutting the grid back to its headings drops the old rows, so nothing of a former line remains
  // in a new one. Rows come and go here, so drawing_ holds off cursor_moved.
  g->set_row_count(kVoucherHeaderRows);
  g->set_row_count(kVoucherHeaderRows + static_cast<int>(state_.lines.size()));
  for (int i = 0; i < static_cast<int>(state_.lines.size()); ++i) show_line(i);
  g->end_update();
  show_subject_list();
  drawing_ = false;
}

void VoucherWindow::show_totals() {
  合计表->set_text(0, 1, state_.debit_total);
  合计表->set_text(0, 2, state_.credit_total);
  平衡编辑框->setText(state_.balance_caption);
  QPalette p = 平衡编辑框->palette();
  // A balanced voucher, or one not checked yet and so without a caption, has the window's own
  // background; an unbalanced one is written in red on white.
  p.setColor(QPalette::Window, state_.balanced || state_.balance_caption.isEmpty() ? palette().color(QPalette::Window)
                                                                                   : QColor(255, 255, 255));
  p.setColor(QPalette::WindowText, state_.balanced ? QColor(0, 0, 0) : QColor(200, 0, 0));
  平衡编辑框->setPalette(p);
}

// The state decides over these four buttons alone; the others are not touched.
void VoucherWindow::show_buttons() {
  const VoucherButtons& b = state_.buttons;
  工具条1->set_button_enabled(button_of_entry(kToolInsert), b.insert);
  工具条1->set_button_enabled(button_of_entry(kToolDelete), b.remove);
  工具条1->set_button_enabled(button_of_entry(kToolSave), b.save);
  工具条1->set_button_enabled(button_of_entry(kToolModify), b.modify);
}

// Places the typing box over the ledger cell of the current row and the subject list under the
// cell it serves, both filled from state_.list. Neither appears while the cursor is on a heading
// row or nowhere. The list is emptied and filled again, so a caller that wants an entry selected
// must select it afterwards.
void VoucherWindow::show_subject_list() {
  const int row = 凭证表->current_row();
  const int height = row >= 0 ? 凭证表->row_height(row) : 24;
  auto cell_rect = [&](int column) {
    // The row is raised to 0 when there is no current cell, so that the index is valid. The
    // rectangle is in viewport coordinates, while the boxes are children of the window, hence the
    // mapping.
    const QRect r = 凭证表->visualRect(凭证表->model()->index(std::max(row, 0), column));
    return QRect(凭证表->viewport()->mapTo(this, r.topLeft()), r.size());
  };
  if (state_.follow_box_visible && row >= kVoucherHeaderRows) {
    跟随框->setGeometry(cell_rect(kColLedger));
    跟随框->show();
    跟随框->raise();
  } else {
    跟随框->hide();
  }
  科目列表框->clear();
  方向列表框->clear();
  科目列表框->addItems(state_.list.items);
  方向列表框->addItems(state_.list.directions);
  if (state_.list.visible && row >= kVoucherHeaderRows) {
    const QRect cell = cell_rect(state_.list.purpose == SubjectList::Purpose::kDetail ? kColDetail : kColLedger);
    // The list is at least 3 entries and at most 240 pixels high. With a font height of 16, two
    // entries give 3 * 20 + 6 = 66, and twenty would give 406 and are cut to 240.
    const int rows = std::max(static_cast<int>(state_.list.items.size()), 3);
    科目列表框->setGeometry(cell.left(), cell.top() + height, std::max(cell.width(), 120),
                            std::min(rows * (科目列表框->fontMetrics().height() + 4) + 6, 240));
    科目列表框->show();
    科目列表框->raise();
  } else {
    科目列表框->hide();
  }
}

void VoucherWindow::show_messages(const VoucherMessages& messages) {
  // The boxes appear one after another in list order, the beep before its own message.
  for (const VoucherMessage& m : messages) {
    if (m.beep) QApplication::beep();
    platform::ui::message_box(m.text, QString(),
                              m.style == VoucherMessage::Style::kError  ? platform::ui::MessageIcon::kError
                              : m.style == VoucherMessage::Style::kDone ? platform::ui::MessageIcon::kInformation
                                                                        : platform::ui::MessageIcon::kWarning);
  }
}

// --- layout ---

void VoucherWindow::on_size_changed() { lay_out_voucher_window(); }

// Works from the bottom up and gives the grid what is left, so the order matters: later lines read
// positions set by earlier ones. With a window of 1000 by 640 and a menu 20 high, the strip starts
// at 610, the footer at 560 and the totals at 534; the grid begins at 144 and is 390 high.
void VoucherWindow::lay_out_voucher_window() {
  const int menu = 菜单条->sizeHint().height();
  菜单条->setGeometry(0, 0, width(), menu);
  const int w = width();
  const int h = height();
  欢迎图片框->setGeometry(0, menu, w, kVoucherBannerHeight);
  工具条底框->setGeometry(0, h - kToolStripHeight, w, kToolStripHeight);
  工具条1->setGeometry(0, 0, w, 26);
  // 1000 wide leaves 1000 - 32 - 170 = 798. The lower bound keeps the widths positive in a very
  // narrow window.
  const int inner = std::max(w - 32 - kNavigationWidth, 200);
  表尾底板框->setGeometry(16, 工具条底框->y() - kFooterHeight - 16, inner, kFooterHeight);
  顶框底板->setGeometry(16, menu + kVoucherBannerHeight, inner, kTopBlockHeight);
  合计表->setGeometry(16, 表尾底板框->y() - kTotalsHeight, inner - kAttachmentWidth, kTotalsHeight);
  const int grid_top = 顶框底板->y() + kTopBlockHeight;
  凭证表->setGeometry(16, grid_top, 合计表->width(), std::max(合计表->y() - grid_top, 60));
  附件底板框->setGeometry(凭证表->x() + 凭证表->width(), grid_top, kAttachmentWidth,
                          凭证表->height() + kTotalsHeight);
  const int middle = 附件底板框->height() / 2;
  附件标签->setGeometry(0, middle - 50, kAttachmentWidth, 44);
  附件框->setGeometry(4, middle - 4, kAttachmentWidth - 8, 24);
  // Reaches from the top block to the lower edge of the footer: in the example 416 + 34 + 84 = 534
  // from 60, ending at 594 as the footer does.
  导航底框->setGeometry(w - kNavigationWidth, 顶框底板->y(), kNavigationWidth - 4,
                        附件底板框->height() + kFooterHeight + kTopBlockHeight);
  const int nh = 导航底框->height();
  // This panel is stacked from its bottom too: the balance caption, the search box above it, and
  // the two lists down to list_bottom.
  平衡编辑框->setGeometry(4, nh - 30, kNavigationWidth - 12, 26);
  查询编辑框->setGeometry(4, 平衡编辑框->y() - 4 - 26, kNavigationWidth - 70, 26);
  查询按钮->setGeometry(kNavigationWidth - 64, 查询编辑框->y(), 56, 26);
  const int list_bottom = 查询编辑框->y() - 4;
  电子月列表框->setGeometry(4, 26, 60, list_bottom - 26);
  电子号列表框->setGeometry(68, 26, kNavigationWidth - 76, list_bottom - 26);
  // The inner frames keep their fixed width and are centred. 798 gives the footer (798 - 640) / 2
  // = 79 on the left; a narrower panel gives a negative place and cuts both ends.
  表尾框->move((表尾底板框->width() - 表尾框->width()) / 2, 0);
  顶框->move((顶框底板->width() - 顶框->width()) / 2, 0);

  const int gw = 凭证表->viewport()->width() > 0 ? 凭证表->width() - 4 : 凭证表->width();
  // Every column is closed first, so those not named below stay hidden. The five shares add up to
  // 0.91 of the width, and the picture column of 32 comes out of the remaining 0.09.
  for (int c = 0; c < kVoucherGridColumns; ++c) 凭证表->set_column_width(c, 0);
  凭证表->set_column_width(kColSummary, static_cast<int>(gw * 0.36));
  凭证表->set_column_width(kColLedger, static_cast<int>(gw * 0.12));
  凭证表->set_column_width(kColDetail, static_cast<int>(gw * 0.19));
  凭证表->set_column_width(kColDebit, static_cast<int>(gw * 0.12));
  凭证表->set_column_width(kColCredit, static_cast<int>(gw * 0.12));
  凭证表->set_column_width(kColAllocation, kPictureColumnWidth);
  合计表->set_column_width(0, static_cast<int>(gw * 0.69));
  合计表->set_column_width(1, static_cast<int>(gw * 0.14));
  合计表->set_column_width(2, static_cast<int>(gw * 0.14));
  合计表->set_column_width(3, 0);
  // The cells have moved, so the typing box and the list must follow them.
  show_subject_list();
}

// --- the navigation panel ---

void VoucherWindow::month_list_selected(int row) {
  // A redraw also moves the row, and -1 means no row; neither is a choice of a month.
  if (drawing_ || row < 0) return;
  if (!may_leave_voucher()) return stay_on_voucher();
  read_header();
  VoucherMessages messages;
  MonthChoice choice = MonthChoice::kLoaded;
  const int month = row + 1;
  // The year is compared as text with the year now open. When they differ no month is loaded
  // before the user has answered; select_month can return the same question itself.
  if (state_.header.year != state_.accounting_year) {
    choice = MonthChoice::kYearQuestion;
  } else {
    // Disabled so that no second month can be clicked while this one loads.
    电子月列表框->setEnabled(false);
    run_busy([&] { choice = select_month(state_, month, &messages); });
    电子月列表框->setEnabled(true);
  }
  if (choice == MonthChoice::kYearQuestion) {
    const auto answer = platform::ui::message_box(year_switch_question(state_), QStringLiteral("询问?"),
                                                  platform::ui::MessageIcon::kQuestion,
                                                  platform::ui::MessageButtons::kYesNo);
    const bool yes = answer == platform::ui::MessageAnswer::kYes;
    if (yes) {
      // Yes goes through the busy window, No is applied directly. After either answer the header,
      // numbers and lines are redrawn, so the boxes show the year and month state_ settled on.
      run_busy([&] { switch_year(state_, true, &messages); });
    } else {
      switch_year(state_, false, &messages);
    }
  }
  show_header();
  show_numbers();
  show_lines();
  show_messages(messages);
}

void VoucherWindow::month_combo_selected(int index) {
  // read_header takes the month from this box, so it is set before anything reads the header.
  电子月框->setText(月组合框->currentText());
  drawing_ = true;
  // The list row is moved silently and the handler then called directly, so the month is chosen
  // once. drawing_ must be off again by then, or month_list_selected would return at once.
  电子月列表框->setCurrentRow(index);
  drawing_ = false;
  month_list_selected(index);
}

void VoucherWindow::year_spun() {
  // The spin leaves the month the voucher being typed is saved under: asked about
  // first, over the voucher's own year, as another month would be.
  if (state_.typed) {
    // The box already holds the new year, while may_leave_voucher reads the header and may store
    // it. From 2024 spun to 2025, the box goes back to 2024 for the question and to 2025
    // afterwards; if the user stays, it remains on 2024.
    const int spun_to = 电子年框->value();
    drawing_ = true;
    电子年框->setValue(platform::text::clamped_whole(state_.header.year.toDouble()));
    drawing_ = false;
    if (!may_leave_voucher()) return stay_on_voucher();
    // Dropped: the lines go with the month, as when another month is chosen.
    if (state_.typed) {
      state_.lines.clear();
      state_.typed = false;
      show_lines();
    }
    drawing_ = true;
    电子年框->setValue(spun_to);
    drawing_ = false;
  }
  // Brings the spun year into state_ before the reset works on it.
  read_header();
  reset_after_year_spin(state_);
  show_numbers();
  电子号框->clear();
}

void VoucherWindow::number_list_selected(int row) {
  if (!may_leave_voucher()) return stay_on_voucher();
  VoucherMessages messages;
  // The row is a place in the list and not a voucher number: with 1, 2 and 5 listed, row 2 loads
  // voucher 5.
  run_busy([&] { load_voucher(state_, row, &messages); });
  show_header();
  // A save on leaving the voucher before redrew the list on the voucher saved.
  if (电子号列表框->currentRow() != state_.number_index) show_numbers();
  show_lines();
  show_totals();
  show_buttons();
  show_messages(messages);
}

void VoucherWindow::find_number() {
  // The question about unsaved typing comes up just when the number is in the list; a number that
  // is not found leaves the voucher alone.
  if (voucher_number_index(state_, 查询编辑框->text()) >= 0 && !may_leave_voucher()) return stay_on_voucher();
  VoucherMessages messages;
  int found = -1;
  run_busy([&] { found = find_voucher_number(state_, 查询编辑框->text(), &messages); });
  if (found < 0) return;
  show_voucher();
  show_messages(messages);
}

// --- the toolbar and the menu ---

void VoucherWindow::press_tool(int entry) {
  const int button = button_of_entry(entry);
  if (button >= 0) tool_clicked(button);
}

bool VoucherWindow::tool_enabled(int entry) const {
  const int button = button_of_entry(entry);
  // The index is tested first because a separator's place gives -1.
  return button >= 0 && 工具条1->is_button_enabled(button);
}

// Clicks on the bar and press_tool both arrive here with a button index, which kToolButtons turns
// back into the entry.
void VoucherWindow::tool_clicked(int button_index) {
  if (button_index < 0 || button_index >= static_cast<int>(std::size(kToolButtons))) return;
  // A disabled button does nothing (the actions below test their own flag too).
  if (!工具条1->is_button_enabled(button_index)) return;
  switch (kToolButtons[button_index]) {
    case kToolNew:
      run_new_voucher();
      break;
    case kToolInsert:
      run_insert_line();
      break;
    case kToolDelete:
      run_delete_line();
      break;
    case kToolSave:
      run_save();
      break;
    case kToolModify:
      run_modify();
      break;
    case kToolTotals:
      run_balance_check();
      break;
    case kToolPrint:
      run_print();
      break;
    case kToolPrintSetup:
      run_print_setup();
      break;
    case kToolHelp:
      platform::process::run_program(kHelpCommand);
      break;
    default:
      break;
  }
}

void VoucherWindow::run_new_voucher() {
  if (!may_leave_voucher()) return stay_on_voucher();
  read_header();
  platform::ui::set_wait_cursor();
  const VoucherMessages messages = new_voucher(state_, platform::text::today());
  platform::ui::set_normal_cursor();
  // When no month is selected and there is something to report, the window stays as drawn.
  if (!messages.isEmpty() && state_.month == 0) {
    show_messages(messages);
    return;
  }
  show_header();
  show_lines();
  show_totals();
  show_buttons();
  // Row 1 is a heading row, so after this no voucher line is current, and the handlers that need
  // one do nothing until the cursor moves.
  凭证表->set_current_cell(1, 0);
  show_messages(messages);
}

void VoucherWindow::run_insert_line() {
  // The cell being typed in is taken over while its row number still fits its line; after the
  // insertion the same row may show another line.
  凭证表->finish_edit(true);
  const int line = insert_voucher_line(state_);
  if (line < 0) return;
  show_lines();
  凭证表->setFocus();
  凭证表->set_current_cell(row_of_line(line), kColSummary);
}

void VoucherWindow::run_delete_line() {
  凭证表->finish_edit(true);
  const int row = 凭证表->current_row();
  if (row < kVoucherHeaderRows || !state_.buttons.remove) return;
  VoucherMessages messages;
  if (!delete_voucher_line(state_, row - kVoucherHeaderRows, &messages)) {
    show_messages(messages);
    return;
  }
  show_lines();
  show_messages(messages);
}

void VoucherWindow::run_balance_check() {
  // Closing the edit first lets an amount still being typed count in the totals.
  凭证表->finish_edit(true);
  const VoucherMessages messages = balance_check(state_);
  show_lines();
  show_totals();
  show_messages(messages);
}

void VoucherWindow::run_save() {
  if (!state_.buttons.save) return;
  store_voucher(&save_voucher);
}

void VoucherWindow::run_modify() {
  if (!state_.buttons.modify) return;
  store_voucher(&modify_voucher);
}

// The common course of 保存 and 修改, with how as the routine that stores. Returns true when the
// voucher was stored, which may_leave_voucher uses to decide whether the user may go on.
bool VoucherWindow::store_voucher(SaveOutcome (*how)(VoucherEditorState&)) {
  // What is being typed belongs to the voucher.
  凭证表->finish_edit(true);
  read_header();
  SaveOutcome out;
  bool ran = false;
  run_busy([&] {
    out = how(state_);
    ran = true;
  });
  // The busy window was already in use and nothing was tried, so this counts as not saved and the
  // screen stays untouched.
  if (!ran) return false;
  // Redrawn after a refusal too, since the routine works on state_ itself.
  show_voucher();
  show_messages(out.messages);
  return out.saved;
}

// The gate before every step that replaces or closes the voucher: true at once when nothing was
// typed, otherwise as the user's answer and a save it asks for turn out. It may therefore store
// and redraw the voucher, so callers go on from state_ as it is afterwards.
bool VoucherWindow::may_leave_voucher() {
  // What is being typed belongs to the voucher.
  凭证表->finish_edit(true);
  read_header();
  // Tested after the edit is closed, because the last cell may be the first thing typed.
  if (!state_.typed) return true;
  return platform::ui::settle_pending_typing(kKeepTypingQuestion, kTypingQuestionTitle, [this] {
    // With 保存 disabled the voucher is stored by 修改; the routine tests its own button too.
    return store_voucher(state_.buttons.save ? &save_voucher : &modify_voucher);
  });
}

// Puts the boxes and lists back to what state_ holds after the user chose to stay, as the click or
// key has already moved them.
void VoucherWindow::stay_on_voucher() {
  show_header();
  show_numbers();
  // A click on the month list selects its row after this handler: put it back then too.
  QTimer::singleShot(0, this, [this] { show_numbers(); });
}

bool VoucherWindow::may_close() { return may_leave_voucher(); }

void VoucherWindow::run_print() {
  // Printing works from state_ and not from the boxes, so an open cell and the header are taken
  // over first.
  凭证表->finish_edit(true);
  read_header();
  // The form prints the totals of the lines as they stand: the window shows them too.
  std::ignore = balance_check(state_);
  show_lines();
  show_totals();
  if (!print_voucher(state_, this)) platform::ui::message_box(platform::print::last_error());
}

void VoucherWindow::run_print_setup() { voucher_print_setup(凭证表, files_.print_settings(), this); }

void VoucherWindow::run_allocation(int line) {
  read_header();
  const AllocationStart start = start_allocation(state_, line);
  // No line means the allocation cannot start; the reason is shown if there is one, otherwise the
  // click has no effect.
  if (!start.line) {
    if (!start.message.isEmpty()) platform::ui::message_box(start.message, start.title);
    return;
  }
  // The window works on the voucher on screen: modal over it.
  AllocationWindow window(files_, *start.line, this);
  // The window is a local object, so it lives just as long as this modal call.
  window.open_modal(this);
}

// --- the grid ---

void VoucherWindow::cell_action(int row, int column) {
  if (row < kVoucherHeaderRows) return;
  const int line = row - kVoucherHeaderRows;
  // The editor routine judges from the line and column what the cell opens. For anything but the
  // allocation the line is redrawn from state_, which that call may have changed.
  const CellAction action = voucher_cell_action(state_, line, column);
  if (action == CellAction::kAllocation) {
    run_allocation(line);
    return;
  }
  show_line(line);
  if (action == CellAction::kFollowBox) {
    // clear does not raise textEdited, so emptying the box does not start the filter.
    跟随框->clear();
    show_subject_list();
    跟随框->setFocus();
  } else if (action == CellAction::kDetailList) {
    show_subject_list();
    科目列表框->setFocus();
    // Selecting the first entry lets Enter pick it without an arrow key.
    科目列表框->setCurrentRow(0);
  } else {
    show_subject_list();
  }
}

void VoucherWindow::cell_edited(int row, int column, bool accepted) {
  if (!accepted || row < kVoucherHeaderRows) return;
  const int line = row - kVoucherHeaderRows;
  // The edit may end after its line has gone, and columns past the voucher's fields have no cell
  // in state_; both would reach outside the arrays.
  if (line >= static_cast<int>(state_.lines.size()) || column < 0 || column >= kVoucherFields) return;
  const VoucherMessages messages = enter_voucher_cell(state_, line, column, 凭证表->text(row, column));
  // An amount shows as it was read (and will be stored); a refused one keeps its text.
  if (column == kColDebit || column == kColCredit) show_line(line);
  show_messages(messages);
}

void VoucherWindow::cursor_moved(int row, int column) {
  // The row is not needed here, because show_subject_list asks the grid for the current row
  // itself.
  Q_UNUSED(row);
  if (drawing_) return;
  // The allocation cell holds a picture, so it takes no text; Enter or a double click there goes
  // to cell_action.
  凭证表->set_editable(column != kColAllocation);
  voucher_cursor_moved(state_, column);
  show_subject_list();
}

void VoucherWindow::follow_box_changed(const QString& text) {
  const int row = 凭证表->current_row();
  if (row < kVoucherHeaderRows) return;
  filter_first_level_list(state_, row - kVoucherHeaderRows, text);
  // Rebuilding the list shows and raises it, so the focus is set back to the box for the next key.
  show_subject_list();
  跟随框->setFocus();
}

void VoucherWindow::follow_box_entered() {
  const int row = 凭证表->current_row();
  if (row < kVoucherHeaderRows) return;
  // False leaves the focus in the box. Otherwise it moves to the list, where eventFilter makes the
  // next Enter pick the selected subject.
  if (!follow_box_enter(state_, row - kVoucherHeaderRows)) return;
  show_subject_list();
  科目列表框->setFocus();
  科目列表框->setCurrentRow(0);
}

void VoucherWindow::subject_picked() {
  const int row = 凭证表->current_row();
  if (row < kVoucherHeaderRows) return;
  const int line = row - kVoucherHeaderRows;
  VoucherMessages messages;
  // When the subject is refused, the box and the list stay as they are for another choice, and
  // just the messages are shown.
  if (pick_subject(state_, line, 凭证表->current_column(), 科目列表框->currentRow(), &messages)) {
    跟随框->clear();
    if (line > 0) show_line(line - 1);
    show_line(line);
    show_subject_list();
    凭证表->setFocus();
  }
  show_messages(messages);
}

// Sees the keys of the typing box and the subject list before they do. Returning true swallows the
// key; all the rest goes on to FormWindow.
bool VoucherWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == 跟随框) {
      if (enter) {
        follow_box_entered();
        return true;
      }
      const int code = platform::ui::windows_key_code(key->key());
      const std::optional<GridCell> to =
          follow_box_key(state_, 凭证表->current_row(), code, 凭证表->row_count());
      // The key leads out of the box: its text is dropped, the grid cursor moves to the cell
      // given, and the focus goes to the grid so that further keys act there.
      if (to) {
        跟随框->clear();
        凭证表->set_current_cell(to->row, to->column);
        凭证表->setFocus();
        show_subject_list();
        return true;
      }
      // Left, up, right and down with no cell to go to are swallowed, so they do not move the text
      // cursor in the box.
      if (code == 37 || code == 38 || code == 39 || code == 40) return true;
    } else if (watched == 科目列表框 && enter) {
      subject_picked();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

}  // namespace accounting
