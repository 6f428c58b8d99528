/*
 * Builds the settings window and joins its tabs for first-level subjects, first-level balances,
 * detail balances and partner units to the functions that read and write the books. The
 * constructor creates the units and their signal handlers; on_created then reads the user's rights
 * and fills the lists. Text typed but not stored is tracked per area by a RowLeave object, so a
 * move to another row first settles what was typed, and the store functions report success as a
 * bool for that purpose. The grid's current row decides which subject the detail lists and their
 * buttons act on. Many steps move a selection with signals blocked and then refresh by hand, which
 * keeps the handlers from running twice or asking again.
 */
#include "accounting/setup/accounting_settings_window.h"

#include <QPointer>
#include <array>
#include <QEvent>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTimer>
#include <tuple>

#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/multi_column_books.h"
#include "accounting/setup/partner_information.h"
#include "accounting/setup/settings_frame.h"
#include "accounting/setup/settings_import.h"
#include "accounting/setup/settings_import_window.h"
#include "accounting/setup/three_column_details.h"
#include "core/shared/busy_window.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/grid_report.h"
#include "core/shared/print_settings.h"
#include "core/shared/print_setup_window.h"
#include "platform/files/program_dir.h"
#include "platform/print/report.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace accounting {

using platform::ui::unit;

namespace {

const QString kHelpFile = QStringLiteral("软件说明\\澜禾软件说明书.hlp");
// This section name and the defaults below are used both by lay_out_subject_report and by
// open_subject_print_setup. Changing a value in only one of those places would make the setup
// window offer something other than what the report falls back on.
const QString kSubjectSection = QStringLiteral("科目表");
const QString kSubjectReportTitle = QStringLiteral("一级科目设置表");
const QString kSubjectReportJob = QStringLiteral("一级科目设置汇总表");
const QString kPaper = QStringLiteral("2");
const QString kPortrait = QStringLiteral("0");
const QString kTitleFont = QStringLiteral("黑体,12");
const QString kTableFont = QStringLiteral("宋体,11");
const QString kRowHeight = QStringLiteral("60");

QLineEdit* make_box(QWidget* parent, const char* name, QRect geometry) { return unit<QLineEdit>(parent, name, geometry); }

QPushButton* make_button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  return unit<QPushButton>(parent, name, geometry, QString::fromUtf8(caption));
}

QLabel* make_label(QWidget* parent, const char* caption, QRect geometry) {
  return unit<QLabel>(parent, "", geometry, QString::fromUtf8(caption));
}

// The period units of a balance page: the two period kinds, the year and the month.
void make_period_units(QWidget* page, const std::array<const char*, 4>& names, QRadioButton** last_year,
                       QRadioButton** this_year, QLineEdit** year, QLineEdit** month) {
  *last_year = unit<QRadioButton>(page, names[0], QRect(8, 16, 100, 22), QStringLiteral("上年结转数"));
  *this_year = unit<QRadioButton>(page, names[1], QRect(112, 16, 220, 22), QStringLiteral("本年元月-上月累计(不含上年)"));
  *year = make_box(page, names[2], QRect(340, 16, 60, 22));
  make_label(page, "年", QRect(402, 16, 20, 22));
  *month = make_box(page, names[3], QRect(424, 16, 40, 22));
  make_label(page, "月", QRect(466, 16, 20, 22));
}

}  // namespace

// An icon value outside the three tested kinds leaves kNone, so a notice built from text alone
// appears without an icon.
void show_settings_notice(const Notice& notice) {
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
  if (notice.icon == NoticeIcon::kInformation) icon = platform::ui::MessageIcon::kInformation;
  if (notice.icon == NoticeIcon::kWarning) icon = platform::ui::MessageIcon::kWarning;
  if (notice.icon == NoticeIcon::kError) icon = platform::ui::MessageIcon::kError;
  platform::ui::message_box(notice.text, QString(), icon);
}

AccountingSettingsWindow::AccountingSettingsWindow(QWidget* parent)
    : FormWindow(kAccountingSettingsTitle, QSize(800, 593), parent) {
  resize(design_size());
  // The timer's period also serves as a busy flag: save_multi_column_structure refuses to start
  // while it is not 0, and sets it back to 0 when its work is over.
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  会计设置选择夹 = unit<QTabWidget>(this, "会计设置选择夹", QRect(4, 8, 786, 560));
  // The pages must all exist before the build functions run, because these fetch their page by
  // index. The order of the captions therefore has to match the order of the four build calls.
  for (int page = 0; page < kSettingsPageCount; ++page) {
    auto* widget = new QWidget;
    widget->setObjectName(settings_page_caption(page));
    会计设置选择夹->addTab(widget, settings_page_caption(page));
  }
  build_subject_page(会计设置选择夹->widget(0));
  build_first_level_balance_page(会计设置选择夹->widget(1));
  build_detail_balance_page(会计设置选择夹->widget(2));
  build_partner_page(会计设置选择夹->widget(3));
  // Connected last on purpose: adding the first tab already makes it current and emits
  // currentChanged, and page_changed would then test rights_ before on_created has read them.
  connect(会计设置选择夹, &QTabWidget::currentChanged, this, [this](int page) { page_changed(page); });
}

void AccountingSettingsWindow::build_subject_page(QWidget* page) {
  科目表 = unit<platform::ui::Grid>(page, "科目表", QRect(64, 56, 280, 296));
  科目表->set_editable(false);
  编辑框37 = make_box(page, "编辑框37", QRect(64, 354, 104, 22));
  按钮18 = make_button(page, "按钮18", "查找", QRect(172, 353, 64, 24));
  编辑框38 = make_box(page, "编辑框38", QRect(240, 354, 104, 22));
  编辑框37->setPlaceholderText(QStringLiteral("科目名称"));
  编辑框38->setPlaceholderText(QStringLiteral("快捷方式"));

  外形框5 = unit<QGroupBox>(page, "外形框5", QRect(64, 380, 280, 148));
  make_label(外形框5, "1、科目名称：", QRect(8, 8, 88, 22));
  编辑框1 = make_box(外形框5, "编辑框1", QRect(96, 8, 176, 22));
  make_label(外形框5, "2、快捷方式：", QRect(8, 34, 88, 22));
  编辑框14 = make_box(外形框5, "编辑框14", QRect(96, 34, 176, 22));
  make_label(外形框5, "3、资金\r\n类型：", QRect(8, 58, 60, 30));
  // The two buttons share the group box as parent, so Qt keeps them exclusive: checking one
  // unchecks the other. They need no link to the period buttons on the other pages.
  单选框1 = unit<QRadioButton>(外形框5, "单选框1", QRect(96, 62, 80, 22), kAssetCaption);
  单选框2 = unit<QRadioButton>(外形框5, "单选框2", QRect(176, 62, 96, 22), kLiabilityCaption);
  按钮1 = make_button(外形框5, "按钮1", "保存", QRect(8, 92, 62, 24));
  按钮14 = make_button(外形框5, "按钮14", "修改", QRect(74, 92, 62, 24));
  按钮4 = make_button(外形框5, "按钮4", "删除", QRect(140, 92, 62, 24));
  按钮22 = make_button(外形框5, "按钮22", "导入", QRect(206, 92, 62, 24));
  按钮8 = make_button(外形框5, "按钮8", "打印设置", QRect(8, 120, 128, 24));
  按钮5 = make_button(外形框5, "按钮5", "打印", QRect(140, 120, 128, 24));

  标签10 = unit<QLabel>(page, "标签10", QRect(353, 56, 210, 22), QStringLiteral("三栏二级科目名称"));
  列表框7 = unit<platform::ui::List>(page, "列表框7", QRect(353, 80, 210, 296));
  外形框6 = unit<QGroupBox>(page, "外形框6", QRect(353, 380, 208, 148));
  make_label(外形框6, "明细科目名称", QRect(8, 12, 192, 22));
  编辑框8 = make_box(外形框6, "编辑框8", QRect(8, 40, 192, 22));
  按钮10 = make_button(外形框6, "按钮10", "保存", QRect(8, 104, 60, 24));
  按钮27 = make_button(外形框6, "按钮27", "修改", QRect(72, 104, 60, 24));
  按钮11 = make_button(外形框6, "按钮11", "删除", QRect(136, 104, 60, 24));

  标签2 = unit<QLabel>(page, "标签2", QRect(576, 56, 144, 22), QStringLiteral("多栏二级科目名称"));
  多栏列表框 = unit<platform::ui::List>(page, "多栏列表框", QRect(576, 80, 144, 296));
  超级按钮1 = unit<platform::ui::SuperButton>(page, "超级按钮1", QRect(728, 136, 48, 24), QStringLiteral("↑上移"));
  超级按钮3 = unit<platform::ui::SuperButton>(page, "超级按钮3", QRect(728, 176, 48, 24), QStringLiteral("-删除"));
  超级按钮2 = unit<platform::ui::SuperButton>(page, "超级按钮2", QRect(728, 224, 48, 24), QStringLiteral("↓下移"));
  外形框7 = unit<QGroupBox>(page, "外形框7", QRect(576, 380, 144, 148));
  make_label(外形框7, "明细科目名称", QRect(8, 12, 128, 22));
  编辑框2 = make_box(外形框7, "编辑框2", QRect(8, 40, 128, 22));
  按钮2 = make_button(外形框7, "按钮2", "添加", QRect(8, 104, 60, 24));
  按钮3 = make_button(外形框7, "按钮3", "保存", QRect(76, 104, 60, 24));

  // What is typed over a subject is 修改 of its row; typed into the emptied boxes, 保存 of a new one.
  subject_leave_ = new platform::ui::RowLeave(
      科目表, platform::ui::pending_typing_question(QStringLiteral("一级科目")),
      [this](int row) {
        // Row 0 is the header and -1 means that the boxes belong to no row, so only a row of 1 or
        // more is a change; anything else is stored as a new subject. The row current at that
        // moment is handed on so that the grid stays there after the save.
        return row >= 1 ? change_subject_at(row, 科目表->current_row()) : add_subject_at(科目表->current_row());
      },
      this);
  // textEdited reports only the user's typing, not setText. With textChanged, filling the boxes
  // from a row in show_subject_row would itself count as unsaved typing.
  for (QLineEdit* box : {编辑框1, 编辑框14})
    connect(box, &QLineEdit::textEdited, subject_leave_, &platform::ui::RowLeave::typed);
  // clicked is likewise not emitted by setChecked, so showing a subject's fund type does not mark
  // it as changed.
  for (QRadioButton* box : {单选框1, 单选框2})
    connect(box, &QRadioButton::clicked, subject_leave_, &platform::ui::RowLeave::typed);
  // A detail name typed under a subject is settled before another subject's
  // details are listed, the grid on the subject typed under while asking.
  detail_leave_ = new platform::ui::RowLeave(
      列表框7, platform::ui::pending_typing_question(QStringLiteral("明细科目")),
      [this](int row) { return row >= 0 ? rename_three_column_detail_item() : add_three_column_detail_item(); },
      this);
  detail_leave_->hold_on_record();
  // Without a current subject there is nothing a detail name could be stored under, so the typing
  // is not tracked and raises no question later.
  connect(编辑框8, &QLineEdit::textEdited, this, [this] {
    if (chosen_subject()) detail_leave_->typed();
  });
  // The multi-column list's order and a detail name typed for it are the subject's
  // too: settled before another subject's details are listed. 保存 adds the typed
  // name (添加), then stores the order (保存).
  multi_column_leave_ = new platform::ui::RowLeave(
      多栏列表框, platform::ui::pending_typing_question(QStringLiteral("多栏明细科目")),
      [this](int) {
        // A refused add ends the save here, so the order is not stored and the typed name stays in
        // its box. With a name typed and no order changed, the add alone completes the save and
        // the book structure is not rewritten.
        if (!编辑框2->text().isEmpty() && !add_multi_column_detail_item()) return false;
        return !multi_column_order_changed_ || save_multi_column_structure();
      },
      this);
  connect(编辑框2, &QLineEdit::textEdited, this, [this] {
    if (chosen_subject()) multi_column_leave_->typed();
  });
  // Runs after the grid has already moved. The questions come in a fixed order: detail name,
  // multi-column list, then the subject's own boxes. show_subject_row must come last, because it
  // refills both detail lists and would wipe out what the first two questions are about. Each
  // refusal returns before anything of the new row is shown.
  connect(科目表, &platform::ui::Grid::current_cell_changed, this, [this](int row, int column, int previous_row) {
    const auto grid_on = [this, column](int on) {
      // Without the blocker, putting the grid back on the old row while asking would call this
      // same handler again and start a second round of questions.
      const QSignalBlocker quiet(科目表);
      科目表->set_current_cell(on, column);
    };
    // Noted before the question, since the answer settles the typing and pending() could no longer
    // tell whether the box held something of the old subject.
    const bool detail_typed = detail_leave_->pending();
    if (!detail_leave_->may_leave_over([grid_on, previous_row] { grid_on(previous_row); }, [grid_on, row] { grid_on(row); })) return;
    // What was typed there went with its subject (stored or let go).
    if (detail_typed) 编辑框8->clear();
    const bool multi_column_typed = multi_column_leave_->pending();
    if (!multi_column_leave_->may_leave_over([grid_on, previous_row] { grid_on(previous_row); },
                                             [grid_on, row] { grid_on(row); }))
      return;
    if (multi_column_typed) 编辑框2->clear();
    if (subject_leave_->may_move(row, previous_row)) show_subject_row();
  });
  connect(按钮1, &QPushButton::clicked, this, [this] { add_subject(); });
  connect(按钮14, &QPushButton::clicked, this, [this] { change_subject(); });
  connect(按钮4, &QPushButton::clicked, this, [this] { delete_subject(); });
  connect(按钮18, &QPushButton::clicked, this, [this] { find_subject(); });
  connect(按钮22, &QPushButton::clicked, this, [this] { open_settings_import(); });
  connect(按钮5, &QPushButton::clicked, this, [this] { print_subjects(); });
  connect(按钮8, &QPushButton::clicked, this, [this] { open_subject_print_setup(); });
  // The chosen direction is kept in subject_direction_ beside the button state: adding and
  // renaming three-column details pass this field, while saving a subject reads the buttons
  // themselves.
  connect(单选框1, &QRadioButton::clicked, this,
          [this] { subject_direction_ = 单选框1->isChecked() ? kAssetDirection : QString(); });
  connect(单选框2, &QRadioButton::clicked, this,
          [this] { subject_direction_ = 单选框2->isChecked() ? kLiabilityDirection : QString(); });
  // The list reports only the new row, so the row being left is taken from shown_row(). A row of
  // -1, as when the last item goes, leaves the text in the box but still records that no row is
  // shown.
  connect(列表框7, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (!detail_leave_->may_move(row, detail_leave_->shown_row())) return;
    if (row >= 0) 编辑框8->setText(列表框7->item(row)->text());
    detail_leave_->shown(row);
  });
  connect(按钮10, &QPushButton::clicked, this, [this] { add_three_column_detail_item(); });
  connect(按钮27, &QPushButton::clicked, this, [this] { rename_three_column_detail_item(); });
  connect(按钮11, &QPushButton::clicked, this, [this] { delete_three_column_detail_item(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { add_multi_column_detail_item(); });
  connect(超级按钮3, &QPushButton::clicked, this, [this] { delete_multi_column_detail_item(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { save_multi_column_structure(); });
  connect(超级按钮1, &QPushButton::clicked, this, [this] { move_multi_column_item_up(); });
  connect(超级按钮2, &QPushButton::clicked, this, [this] { move_multi_column_item_down(); });
  // Each find box empties the other when it gets the focus: one criterion at a time.
  编辑框37->installEventFilter(this);
  编辑框38->installEventFilter(this);
}

void AccountingSettingsWindow::build_first_level_balance_page(QWidget* page) {
  // The names must be given in the order last-year button, this-year button, year box, month box;
  // make_period_units assigns them to the pointers by position.
  make_period_units(page, {"上总单选框", "本总单选框", "编辑框4", "编辑框5"}, &上总单选框, &本总单选框, &编辑框4, &编辑框5);
  按钮12 = make_button(page, "按钮12", "重新设置", QRect(496, 14, 70, 26));
  按钮9 = make_button(page, "按钮9", "打开", QRect(572, 14, 64, 26));
  按钮21 = make_button(page, "按钮21", "打印设置", QRect(642, 14, 70, 26));
  按钮20 = make_button(page, "按钮20", "打印", QRect(716, 14, 60, 26));
  上年借方表 = unit<platform::ui::Grid>(page, "上年借方表", QRect(8, 48, 776, 384));
  上年借方表->set_editable(false);
  build_balance_entry_units(page);
  一级核对标签 = unit<QLabel>(page, "一级核对标签", QRect(8, 514, 776, 18));
  一级核对标签->setStyleSheet(QStringLiteral("color: red"));
}

void AccountingSettingsWindow::build_detail_balance_page(QWidget* page) {
  make_period_units(page, {"上明单选框", "本明单选框", "编辑框11", "编辑框12"}, &上明单选框, &本明单选框, &编辑框11, &编辑框12);
  按钮15 = make_button(page, "按钮15", "打开", QRect(568, 14, 72, 26));
  const char* captions[] = {"一级科目", "二级科目", "借方金额", "贷方金额", "余额"};
  const char* names[] = {"总账列表框", "明细列表框", "借方列表框", "贷方列表框", "余额列表框"};
  // The lists start at y 88 and end where the units below them begin. Those of height 352 end at
  // 440, the top of the entry boxes; the last, at 328, ends at 416 and leaves room for the total
  // button and its box. A change to one height needs a matching shift below.
  const int heights[] = {376, 352, 352, 352, 328};
  platform::ui::List* lists[5];
  for (int i = 0; i < 5; ++i) {
    // Columns are 144 wide at a step of 152, which leaves a gap of 8: index 0 starts at x 16 and
    // index 4 at 624, where the third entry box also stands.
    make_label(page, captions[i], QRect(16 + i * 152, 64, 144, 22));
    lists[i] = unit<platform::ui::List>(page, names[i], QRect(16 + i * 152, 88, 144, heights[i]));
  }
  // These indexes follow the order of names and captions above; reordering one array alone would
  // put amounts under the wrong heading.
  总账列表框 = lists[0];
  明细列表框 = lists[1];
  借方列表框 = lists[2];
  贷方列表框 = lists[3];
  余额列表框 = lists[4];
  标签35 = unit<QLabel>(page, "标签35", QRect(169, 440, 144, 24), QStringLiteral("填写借贷方数"));
  编辑框51 = make_box(page, "编辑框51", QRect(320, 440, 144, 24));
  编辑框52 = make_box(page, "编辑框52", QRect(472, 440, 144, 24));
  编辑框53 = make_box(page, "编辑框53", QRect(624, 440, 144, 24));
  按钮13 = make_button(page, "按钮13", "合计", QRect(624, 416, 41, 24));
  合计编辑框 = make_box(page, "合计编辑框", QRect(665, 416, 103, 24));
  外形框2 = unit<QGroupBox>(page, "外形框2", QRect(168, 476, 456, 40));
  单选框3 = unit<QRadioButton>(外形框2, "单选框3", QRect(16, 10, 70, 20), kAssetCaption);
  单选框4 = unit<QRadioButton>(外形框2, "单选框4", QRect(88, 10, 100, 20), kLiabilityCaption);
  按钮19 = make_button(外形框2, "按钮19", "添加修改", QRect(376, 4, 72, 32));
  明细核对标签 = unit<QLabel>(page, "明细核对标签", QRect(16, 40, 760, 22));
  明细核对标签->setStyleSheet(QStringLiteral("color: red"));
  // Comes last because the units it works on must have been created first.
  connect_detail_balance_units();
}

void AccountingSettingsWindow::build_partner_page(QWidget* page) {
  make_label(page, "一级科目：", QRect(8, 56, 152, 22));
  列表框12 = unit<platform::ui::List>(page, "列表框12", QRect(8, 80, 152, 456));
  make_label(page, "单位名称：", QRect(168, 56, 328, 22));
  列表框13 = unit<platform::ui::List>(page, "列表框13", QRect(168, 80, 328, 456));
  分组框10 = unit<QGroupBox>(page, "分组框10", QRect(504, 51, 272, 485));
  // The names, captions and member pointers are parallel arrays, and their order is also that of
  // partner_boxes(). 编辑框16 is not among them, so the numbers in the names cannot be used as an
  // index.
  const char* names[] = {"编辑框15", "编辑框17", "编辑框18", "编辑框19", "编辑框20",
                         "编辑框21", "编辑框22", "编辑框23", "编辑框24", "编辑框25"};
  const char* captions[] = {"单位编码：", "单位地址：", "单位电话：", "联系人：",   "联系人电话：",
                            "联系人手机：", "开户银行1：", "开户账号1：", "开户银行2：", "开户账号2："};
  QLineEdit** boxes[] = {&编辑框15, &编辑框17, &编辑框18, &编辑框19, &编辑框20,
                         &编辑框21, &编辑框22, &编辑框23, &编辑框24, &编辑框25};
  for (int i = 0; i < 10; ++i) {
    // Rows are 30 apart: index 0 sits at y 20 and index 9 at 290, ending at 312, just above the
    // query label at 322. An eleventh row would need the query units moved down.
    make_label(分组框10, captions[i], QRect(8, 20 + i * 30, 88, 22));
    *boxes[i] = make_box(分组框10, names[i], QRect(96, 20 + i * 30, 168, 22));
  }
  make_label(分组框10, "查询条件：", QRect(8, 322, 256, 22));
  组合框1 = unit<QComboBox>(分组框10, "组合框1", QRect(8, 346, 112, 22));
  编辑框26 = make_box(分组框10, "编辑框26", QRect(124, 346, 140, 22));
  组合框2 = unit<QComboBox>(分组框10, "组合框2", QRect(8, 374, 112, 22));
  编辑框27 = make_box(分组框10, "编辑框27", QRect(124, 374, 140, 22));
  for (QComboBox* box : {组合框1, 组合框2}) {
    box->addItems(partner_query_fields());
    // With index -1 a combo box has no choice and currentText() is empty, so a query without a
    // chosen field passes an empty field name.
    box->setCurrentIndex(-1);
  }
  按钮16 = make_button(分组框10, "按钮16", "保存", QRect(8, 446, 120, 26));
  按钮17 = make_button(分组框10, "按钮17", "查询", QRect(144, 446, 120, 26));
  // The units and the record follow the current subject and unit, however the row moved.
  // Information typed for a unit is settled before another unit or subject is
  // shown, the lists on the unit typed for while asking: 保存 is the page's 保存.
  partner_leave_ = new platform::ui::RowLeave(
      列表框13, platform::ui::pending_typing_question(QStringLiteral("往来单位信息")),
      [this](int) { return save_partner_unit(); }, this);
  partner_leave_->hold_on_record();
  for (QLineEdit* box : partner_boxes()) {
    connect(box, &QLineEdit::textEdited, this, [this] {
      // Text typed with no unit current is not tracked, since there is no unit it could be saved
      // for. This leaves the boxes free to be edited before a unit is picked.
      if (列表框13->currentRow() >= 0) partner_leave_->typed();
    });
  }
  connect(列表框12, &platform::ui::List::current_item_changed, this, [this](int row) {
    const auto list_on = [this](int on) {
      // Keeps the moves made while asking from re-entering this handler, which would clear the
      // unit list under the question.
      const QSignalBlocker quiet(列表框12);
      列表框12->setCurrentRow(on);
    };
    // The signal carries only the new row, so the subject being left is remembered in
    // partner_subject_row_. It is updated only after the move is allowed; after a refusal it still
    // names the subject whose units are listed.
    const int previous = partner_subject_row_;
    if (!partner_leave_->may_leave_over([list_on, previous] { list_on(previous); }, [list_on, row] { list_on(row); })) return;
    partner_subject_row_ = row;
    if (row >= 0) choose_partner_subject();
  });
  connect(列表框13, &platform::ui::List::current_item_changed, this, [this](int row) {
    if (!partner_leave_->may_move(row, partner_leave_->shown_row())) return;
    if (row >= 0) show_partner_unit();
    partner_leave_->shown(row);
  });
  connect(按钮16, &QPushButton::clicked, this, [this] { save_partner_unit(); });
  connect(按钮17, &QPushButton::clicked, this, [this] { query_partner_unit(); });
  // The callback holds a pointer to this window, so the returned handle is kept for the destructor
  // to end the registration.
  rename_listener_ = core::listen_to_formula_renames(
      [this](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        follow_partner_rename(kind, before, after);
      });
}

AccountingSettingsWindow::~AccountingSettingsWindow() {
  // A rename reported after this point would otherwise call follow_partner_rename on a destroyed
  // window.
  core::stop_listening_to_formula_renames(rename_listener_);
}

void AccountingSettingsWindow::on_created() {
  set_help(platform::files::resolve_path(kHelpFile), QStringLiteral("711"));

  // The grid keeps one fixed header row, so subjects start at row 1. This is why the other methods
  // treat any row below 1 as no subject.
  科目表->set_row_count(1);
  科目表->set_column_count(3);
  科目表->set_fixed_rows(1);
  const char* captions[] = {"一级科目名称", "快捷方式", "资金类型"};
  for (int c = 0; c < 3; ++c) 科目表->set_text(0, c, QString::fromUtf8(captions[c]));
  科目表->set_range_bold(0, 0, 0, 2, true);
  // The order matters here and in on_size_changed: the layout gives all three columns a width
  // again, and only afterwards can the unprinted ones be set back to 0.
  layout_subject_grid();
  hide_unprinted_subject_columns();

  上年借方表->set_row_count(1);
  上年借方表->set_column_count(9);
  上年借方表->set_fixed_rows(1);
  const char* balance_captions[] = {"资产类科目", "借方额", "贷方额", "余额", "", "负债权益类科目", "借方额", "贷方额", "余额"};
  // Shares are percent of the grid's width, rounded down, and add up to 97, so the columns stay
  // narrower than the grid. At a width of 776 a name column gets 139, an amount column 77, and the
  // empty column between the asset and liability halves 7.
  const int shares[] = {18, 10, 10, 10, 1, 18, 10, 10, 10};
  for (int c = 0; c < 9; ++c) {
    上年借方表->set_text(0, c, QString::fromUtf8(balance_captions[c]));
    上年借方表->set_column_width(c, 上年借方表->width() * shares[c] / 100);
  }
  上年借方表->set_range_bold(0, 0, 0, 8, true);

  // Read before the lists are filled and before any page can be changed: page_changed and the
  // store functions decide by this copy, which is not read again here.
  rights_ = settings_rights_at_opening();
  // The import button is usable only when the mode flag is exactly 1; any other value leaves it
  // visible but disabled.
  按钮22->setEnabled(rights_.mode_flag == 1);
  fill_partner_subject_list();
  fill_subject_grid();
  会计设置选择夹->setCurrentIndex(0);
}

void AccountingSettingsWindow::on_size_changed() {
  layout_subject_grid();
  hide_unprinted_subject_columns();
}

// The balance boxes are computed at the moment they receive the focus, so they reflect the amounts
// entered up to then. The event is still passed to the base class, so the box takes the focus as
// usual.
bool AccountingSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == 编辑框37) 编辑框38->clear();
    if (watched == 编辑框38) 编辑框37->clear();
    if (watched == 编辑框6) compute_balance_box(BalanceSide::kAsset);
    if (watched == 编辑框7) compute_balance_box(BalanceSide::kLiability);
    if (watched == 编辑框53) compute_detail_balance();
  }
  return FormWindow::eventFilter(watched, event);
}

// The single source of the settings path for the hidden columns, the report and the setup window.
// They must agree on it, or a column switched off in the setup would still show in the grid.
QString AccountingSettingsWindow::subject_print_file() const { return book_file(core::kPrintSettingsFileName); }

// Integer percentages adding up to 94. For a width of 280 the columns get 126, 64 and 72, together
// 262, so 18 pixels stay uncovered. It also gives hidden columns their width back.
void AccountingSettingsWindow::layout_subject_grid() {
  const int width = 科目表->width();
  科目表->set_column_width(0, width * 45 / 100);
  科目表->set_column_width(1, width * 23 / 100);
  科目表->set_column_width(2, width * 26 / 100);
}

// Each flag belongs to the column at the same position: \"1,0,1\" hides the shortcut column.
// Without a stored value all three stay visible; flags beyond the third are ignored and missing
// ones leave their column alone. It only hides, so layout_subject_grid has to run first to bring a
// column back.
void AccountingSettingsWindow::hide_unprinted_subject_columns() {
  const QString fields =
      platform::settings::ini_read(subject_print_file(), kSubjectSection, core::kPrintKeyFields, QStringLiteral("1,1,1"));
  const QStringList flags = core::split_print_fields(fields);
  for (int i = 0; i < flags.size() && i < 3; ++i) {
    if (flags[i] == QStringLiteral("0")) 科目表->set_column_width(i, 0);
  }
}

void AccountingSettingsWindow::fill_subject_grid() {
  // Shrinking to one row drops the old subjects but keeps the header. The boxes and detail lists
  // are not touched, so a caller that refills a grid in use must call show_subject_row afterwards.
  科目表->set_row_count(1);
  for (const FirstLevelSubject& subject : read_first_level_subjects()) {
    const int row = 科目表->append_row();
    科目表->set_text(row, 0, subject.name);
    科目表->set_text(row, 1, subject.shortcut);
    科目表->set_text(row, 2, fund_type_caption(subject.direction));
  }
}

// setChecked does not emit clicked, so the handlers that normally set subject_direction_ do not
// run and the field is set here by hand. An empty caption also warns the user; an unknown
// non-empty one only clears the direction.
void AccountingSettingsWindow::show_fund_type(const QString& caption) {
  if (caption == kAssetCaption) {
    单选框1->setChecked(true);
    subject_direction_ = kAssetDirection;
  } else if (caption == kLiabilityCaption) {
    单选框2->setChecked(true);
    subject_direction_ = kLiabilityDirection;
  } else {
    // No fund type of its own: nothing is left from the subject shown before.
    subject_direction_.clear();
    if (caption.isEmpty()) platform::ui::message_box(QStringLiteral("本科目未设置资金类型，请立即修改，以免出现错误"));
  }
}

// Serves the grid's own event as well as callers that moved the grid with signals blocked. It
// overwrites the boxes and both detail lists, so typing must have been settled before it is
// called.
void AccountingSettingsWindow::show_subject_row() {
  const int row = 科目表->current_row();
  if (row >= 1) {
    编辑框1->setText(科目表->text(row, 0));
    编辑框14->setText(科目表->text(row, 1));
    show_fund_type(科目表->text(row, 2));
    // Recorded only after the boxes are filled: from here on, typing counts as a change of this
    // row and not as a new subject.
    subject_leave_->shown(row);
  }
  // With no subject current the detail lists are empty, never another subject's.
  list_multi_column_details();
  list_three_column_details();
}

void AccountingSettingsWindow::list_multi_column_details() {
  // What was ordered or typed for the subject listed before is settled by whoever moves on.
  multi_column_settled();
  多栏列表框->clear();
  // The state of the detail table's file is taken before the names are read. A change that falls
  // between the two steps then shows up as a difference at the next save instead of passing
  // unnoticed.
  multi_column_loaded_ = platform::db::LoadedCounts({book_file(kMultiColumnDetailTableName)});
  if (const std::optional<QString> subject = chosen_subject())
    多栏列表框->addItems(read_detail_names(kMultiColumnDetailTableName, *subject));
}

void AccountingSettingsWindow::list_three_column_details() {
  {
    // What was typed for the subject listed before is settled by whoever moves on.
    const QSignalBlocker quiet(列表框7);
    列表框7->clear();
    if (const std::optional<QString> subject = chosen_subject())
      列表框7->addItems(read_detail_names(core::kDetailSubjectTableName, *subject));
  }
  // The blocked signals kept the row handler from running, so the record of the shown row is reset
  // here. A name typed next is then added as a new detail and does not rename an item of the
  // former list.
  detail_leave_->shown(-1);
}

void AccountingSettingsWindow::add_subject() {
  // The subject saved becomes the current one: the details listed follow it.
  if (!detail_leave_->settle() || !multi_column_leave_->settle()) return;
  // The -1 means no row to return to, so add_subject_at makes the new row current. The result can
  // be dropped because any notice has already been shown.
  std::ignore = add_subject_at(-1);
}

// Returns false with the boxes untouched when the subject is not stored, so the user can correct
// the entry. A notice can accompany either result, so success is judged by done and not by the
// absence of a notice.
bool AccountingSettingsWindow::add_subject_at(int current) {
  const SubjectEntry entry{编辑框1->text(), 编辑框14->text(), 单选框1->isChecked(), 单选框2->isChecked()};
  const SubjectOutcome outcome = add_first_level_subject(rights_, entry);
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return false;
  const int row = 科目表->append_row();
  // A valid current row is kept, otherwise the new row becomes current. With current 4 the new
  // subject is appended and the grid stays on row 4; with -1 it moves to the appended row.
  show_saved_subject(row, entry, outcome, current >= 1 ? current : row);
  return true;
}

void AccountingSettingsWindow::show_saved_subject(int row, const SubjectEntry& entry, const SubjectOutcome& outcome,
                                                  int current) {
  // The name and direction come from the outcome, the shortcut from the entry, so a caller whose
  // stored shortcut may differ from the typed one has to update the entry first.
  科目表->set_text(row, 0, outcome.name);
  科目表->set_text(row, 1, entry.shortcut);
  科目表->set_text(row, 2, fund_type_caption(outcome.direction));
  编辑框1->clear();
  编辑框14->clear();
  // The emptied boxes now belong to no row, so what is typed next is treated as a new subject even
  // though a row is current.
  subject_leave_->shown(-1);
  {
    // The row becomes current without filling the boxes just emptied...
    const QSignalBlocker quiet(科目表);
    科目表->set_current_cell(current, 0);
  }
  // ...but the detail lists are the new current subject's: their buttons act on it.
  list_multi_column_details();
  list_three_column_details();
  编辑框1->setFocus();
}

void AccountingSettingsWindow::change_subject() {
  if (!detail_leave_->settle() || !multi_column_leave_->settle()) return;
  // After a change by the button the last row becomes current: with the header and five subjects
  // row_count() is 6, so the grid goes to row 5.
  std::ignore = change_subject_at(科目表->current_row(), 科目表->row_count() - 1);
}

bool AccountingSettingsWindow::change_subject_at(int row, int current) {
  if (rights_.may_change_settings == 0) {
    show_settings_notice({kNoPageRightMessage, NoticeIcon::kWarning});
    return false;
  }
  // The header or no row at all ends the call without a message; false tells a waiting row change
  // that nothing was stored.
  if (row < 1) return false;
  SubjectEntry entry{编辑框1->text(), 编辑框14->text(), 单选框1->isChecked(), 单选框2->isChecked()};
  // The row as this window read the subject: what was not typed over keeps what
  // another window stored since.
  const QString fund = 科目表->text(row, 2);
  // The fund type is rebuilt from the caption in the grid. A row whose caption is neither of the
  // two gives false for both flags, which stands for no type set.
  const SubjectEntry shown{科目表->text(row, 0), 科目表->text(row, 1), fund == kAssetCaption, fund == kLiabilityCaption};
  SubjectOutcome outcome;
  // If this returns false the outcome is not looked at, and the boxes keep what was typed. The
  // outcome is captured by reference, so the lambda must have finished before the lines below use
  // it, as they assume.
  if (!core::run_with_busy_window(时钟1, this,
                                  [&] { outcome = change_first_level_subject(rights_, shown.name, entry, shown); }))
    return false;
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return false;
  // show_saved_subject takes the shortcut from the entry. Without this copy the row would show the
  // typed or earlier shortcut even where the stored one differs.
  entry.shortcut = outcome.shortcut;
  show_saved_subject(row, entry, outcome, current);
  return true;
}

void AccountingSettingsWindow::delete_subject() {
  const int row = 科目表->current_row();
  // The right is tested before the row, so a user without it gets the notice even when no subject
  // is current.
  if (rights_.may_change_settings == 0) return show_settings_notice({kNoPageRightMessage, NoticeIcon::kWarning});
  if (row < 1) return;
  // The subject as the row shows it: one stored otherwise since is not deleted.
  const QString fund = 科目表->text(row, 2);
  const SubjectEntry shown{科目表->text(row, 0), 科目表->text(row, 1), fund == kAssetCaption,
                           fund == kLiabilityCaption};
  SubjectOutcome outcome;
  if (!core::run_with_busy_window(时钟1, this,
                                  [&] { outcome = delete_first_level_subject(rights_, shown.name, shown); }))
    return;
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return;
  // What was typed over the subject or its details went with it.
  subject_leave_->settled();
  // All three are settled before delete_row, because removing the row can move the grid and run
  // its handler, which would otherwise ask whether to store text for a subject that is gone.
  detail_leave_->settled();
  multi_column_leave_->settled();
  科目表->delete_row(row);
  // The row that became current showed its details (the grid's event); the boxes
  // start empty for the next entry.
  编辑框1->clear();
  编辑框14->clear();
  subject_leave_->shown(-1);
}

// Searches the rows of the grid for an exact, case-sensitive match and stops at the first. When
// both boxes hold text, the name wins. If nothing matches, the current row stays and no message
// appears.
void AccountingSettingsWindow::find_subject() {
  if (rights_.may_change_settings == 0) return show_settings_notice({kNoPageRightMessage, NoticeIcon::kWarning});
  const QString name = 编辑框37->text();
  const QString shortcut = 编辑框38->text();
  if (name.isEmpty() && shortcut.isEmpty())
    return show_settings_notice({QStringLiteral("请填写查找科目的完整名称或快捷方式")});
  // The checks stop at the first refusal, and the search is then dropped with the grid still on
  // its row. They run before the grid moves, so no question has to be asked halfway through.
  if (!subject_leave_->settle() || !detail_leave_->settle() || !multi_column_leave_->settle()) return;
  const int column = name.isEmpty() ? 1 : 0;
  const QString sought = name.isEmpty() ? shortcut : name;
  for (int row = 1; row < 科目表->row_count(); ++row) {
    if (科目表->text(row, column) != sought) continue;
    {
      // The handler is kept quiet and show_subject_row called directly. The boxes are thus
      // refreshed exactly once, even when the row found was already current and the grid would
      // have reported no change.
      const QSignalBlocker quiet(科目表);
      科目表->set_current_cell(row, 0);
    }
    show_subject_row();
    return;
  }
}

bool AccountingSettingsWindow::lay_out_subject_report(platform::print::Report* report, platform::print::PageSetup* page) {
  core::GridReportRequest request;
  request.settings_file = subject_print_file();
  request.section = kSubjectSection;
  request.title = kSubjectReportTitle;
  request.paper = kPaper;
  request.orientation = kPortrait;
  request.title_font = kTitleFont;
  request.table_font = kTableFont;
  request.row_height = kRowHeight;
  request.heading.type = 2;
  request.heading.left_text = QStringLiteral("核算单位：") + state.company_name;
  request.heading.left_end = 3;
  // The report is built from the grid as it stands, so its contents are the rows shown and not a
  // fresh reading of the books.
  return core::print_grid_report(*科目表, request, report, page);
}

void AccountingSettingsWindow::print_subjects() {
  platform::print::Report report;
  platform::print::PageSetup page;
  // A failed layout ends the printing without a message from this method; only a failure in
  // showing the report brings the error box below.
  if (!lay_out_subject_report(&report, &page)) return;
  if (!core::show_grid_report(report, page, subject_print_file(), kSubjectSection, kSubjectReportJob, this))
    platform::ui::message_box(QStringLiteral("打印失败"), QString(), platform::ui::MessageIcon::kError);
}

void AccountingSettingsWindow::open_subject_print_setup() {
  // Gives columns hidden by an earlier print setting their normal width again before the grid is
  // handed to the setup window.
  layout_subject_grid();
  core::PrintSetupJob job;
  job.grid = 科目表;
  job.settings_file = subject_print_file();
  job.window_caption = QStringLiteral("一级科目打印设置");
  job.caller_caption = kSubjectReportJob;
  job.section = kSubjectSection;
  job.defaults.title = kSubjectReportTitle;
  job.defaults.paper = kPaper;
  job.defaults.orientation = kPortrait;
  job.defaults.title_font = kTitleFont;
  job.defaults.table_font = kTableFont;
  job.defaults.row_height = kRowHeight;
  // The same default as in hide_unprinted_subject_columns: one flag per grid column, all switched
  // on. A fourth column would need both strings extended.
  job.defaults.fields = QStringLiteral("1,1,1");
  job.apply_flag = 1;
  job.caption_row = 0;
  job.title_lock = 1;
  core::print_setup_launcher(job, this);
}

void AccountingSettingsWindow::open_settings_import() {
  // The import refills the chart and its details under the boxes: what was typed
  // there is settled first, as closing would.
  if (!settle_typing()) return;
  // Typing let go (不保存) leaves the boxes: they show the subject as stored, and
  // after the import the subject of the grid's row as the chart holds it now.
  show_subject_row();
  // The callback refills the grid first and only then the boxes, because show_subject_row reads
  // the subject's text from the grid's current row. The other way round, the boxes would keep the
  // values from before the import.
  open_settings_import_window(kImportSubjects, this, [this] {
    fill_subject_grid();
    show_subject_row();
  });
}

// Works on a copy of the item texts. The function passed in rearranges that copy and returns the
// new index of the selected item, which is then selected again, so repeated clicks carry the same
// item further.
void AccountingSettingsWindow::reorder_multi_column_list(int (*reorder)(QStringList&, int)) {
  QStringList items;
  for (int i = 0; i < 多栏列表框->count(); ++i) items << 多栏列表框->item(i)->text();
  const int selected = 多栏列表框->currentRow();
  const int moved = reorder(items, selected);
  // An unchanged index means that nothing moved, for example at the end of the list. Returning
  // here avoids marking the order as changed and asking about it later.
  if (moved == selected) return;
  多栏列表框->clear();
  多栏列表框->addItems(items);
  多栏列表框->setCurrentRow(moved);
  // The order is the subject's book only once 保存 stores it.
  if (chosen_subject()) {
    // The flag tells the later save that the whole structure must be written. A pending name alone
    // does not set it, which is how the two cases are told apart.
    multi_column_order_changed_ = true;
    multi_column_leave_->typed();
  }
}

// The flag and the RowLeave state have to be reset together. A flag left set would make the next
// save of a mere typed name rewrite the subject's book as well.
void AccountingSettingsWindow::multi_column_settled() {
  multi_column_order_changed_ = false;
  multi_column_leave_->shown(-1);
}

void AccountingSettingsWindow::move_multi_column_item_up() { reorder_multi_column_list(move_item_up); }

void AccountingSettingsWindow::move_multi_column_item_down() { reorder_multi_column_list(move_item_down); }

// An absent value means that no subject row is current, which stays distinct from a subject whose
// name cell is empty.
std::optional<QString> AccountingSettingsWindow::chosen_subject() const {
  const int row = 科目表->current_row();
  if (row < 1) return std::nullopt;
  return 科目表->text(row, 0);
}

// In a Qt list an item can be current without being selected, for instance after the selection was
// cleared. Actions that store or delete use this stricter test, so they do not act on an item that
// is not highlighted; current_text serves where the current item is enough.
std::optional<QString> AccountingSettingsWindow::selected_text(QListWidget* list) const {
  const int row = list->currentRow();
  if (row < 0 || !list->item(row)->isSelected()) return std::nullopt;
  return list->item(row)->text();
}

std::optional<QString> AccountingSettingsWindow::current_text(QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  if (!item) return std::nullopt;
  return item->text();
}

// The result is also the answer given to detail_leave_ when the user moves on. A refusal leaves
// the typed name in its box, and only a stored name is appended to the list.
bool AccountingSettingsWindow::add_three_column_detail_item() {
  const DetailOutcome outcome =
      add_three_column_detail(rights_, {chosen_subject(), selected_text(列表框7), 编辑框8->text(), subject_direction_});
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return false;
  列表框7->addItem(outcome.name);
  编辑框8->clear();
  detail_leave_->settled();
  编辑框8->setFocus();
  return true;
}

bool AccountingSettingsWindow::rename_three_column_detail_item() {
  const std::optional<QString> selected = selected_text(列表框7);
  DetailOutcome outcome;
  if (!core::run_with_busy_window(时钟1, this, [&] {
        outcome = rename_three_column_detail(rights_, {chosen_subject(), selected, 编辑框8->text(), subject_direction_});
      }))
    return false;
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return false;
  // Only the text is changed in place: the item keeps its position and the current row does not
  // move, so the list's row handler does not fill the box again.
  列表框7->currentItem()->setText(outcome.name);
  编辑框8->clear();
  // No row is recorded as shown any more, so the next typed name is added as a new detail when the
  // user moves on, although the renamed item is still current.
  detail_leave_->shown(-1);
  编辑框8->setFocus();
  return true;
}

void AccountingSettingsWindow::delete_three_column_detail_item() {
  const DetailOutcome outcome = delete_three_column_detail(rights_, {chosen_subject(), selected_text(列表框7), 编辑框8->text()});
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.done) return;
  // What was typed over the detail went with it.
  detail_leave_->settled();
  // Follows the settling above because taking the item out can change the current row and run its
  // handler. takeItem hands the item over to the caller, hence the delete.
  delete 列表框7->takeItem(列表框7->currentRow());
  // The standard confirmation appears only if the outcome brought no notice of its own, so the
  // user does not get two messages.
  if (!outcome.notice) show_settings_notice(done_notice("删除完成"));
}

bool AccountingSettingsWindow::add_multi_column_detail_item() {
  // The list holds what dlkm held, and the detail added here: a change made elsewhere
  // before the add still refuses the save.
  const bool listed_current = multi_column_loaded_.unchanged();
  const BookOutcome outcome = add_multi_column_detail(rights_, chosen_subject(), 编辑框2->text());
  for (const Notice& notice : outcome.notices) show_settings_notice(notice);
  if (!outcome.done) return false;
  // The add itself changed the table, so the counts are taken anew; otherwise the next save would
  // mistake this window's own add for somebody else's change.
  if (listed_current) multi_column_loaded_.take_again();
  多栏列表框->addItem(outcome.name);
  编辑框2->clear();
  // An order changed before the add still waits for 保存.
  if (!multi_column_order_changed_) multi_column_leave_->settled();
  编辑框2->setFocus();
  return true;
}

void AccountingSettingsWindow::delete_multi_column_detail_item() {
  // Tested before the delete, for the same reason as in add_multi_column_detail_item: afterwards
  // this window's own change could not be told from one made elsewhere.
  const bool listed_current = multi_column_loaded_.unchanged();
  const std::optional<QString> selected = selected_text(多栏列表框);
  const BookOutcome outcome = delete_multi_column_detail(rights_, chosen_subject(), selected);
  for (const Notice& notice : outcome.notices) show_settings_notice(notice);
  if (!outcome.done) return;
  if (outcome.notices.isEmpty()) show_settings_notice(done_notice("删除完成"));
  // The detail leaves the list in place: an order changed and not stored yet stays
  // as the user left it.
  if (listed_current) multi_column_loaded_.take_again();
  // The item is looked up again by its exact text after the notices were shown, without relying on
  // the row. Only the first match is removed, so a second item with the same text would stay
  // listed.
  const QList<QListWidgetItem*> found = 多栏列表框->findItems(*selected, Qt::MatchExactly);
  if (!found.isEmpty()) delete 多栏列表框->takeItem(多栏列表框->row(found.first()));
  if (多栏列表框->count() > 0) 多栏列表框->setCurrentRow(0);
}

// Stores the details in the order of the list, not as last read from the table. On failure the
// list and the order flag stay as they are, so the order still counts as unsaved and can be saved
// again.
bool AccountingSettingsWindow::save_multi_column_structure() {
  QStringList details;
  for (int i = 0; i < 多栏列表框->count(); ++i) details << 多栏列表框->item(i)->text();
  BookOutcome outcome;
  // A period other than 0 means that a busy run is already under way. Events are processed during
  // the save, so this guards against a second run starting inside the first.
  if (core::timer_period(时钟1) != 0) return false;
  core::set_timer_period(时钟1, core::kBusyFlagPeriod);
  core::BusyWindow* busy = core::open_busy_window(时钟1, this);
  auto* progress = new QLabel(busy);
  progress->setGeometry(busy->rect());
  progress->setAlignment(Qt::AlignCenter);
  // A child added to a window that is already visible stays hidden until it is shown explicitly.
  // The label belongs to the busy window and is destroyed with it.
  progress->show();
  outcome = save_multi_column_book(
      rights_, chosen_subject(), details,
      [progress](int step, int steps) {
        progress->setText(QStringLiteral("正在建立多栏账簿：%1/%2").arg(step).arg(steps));
        // Lets the new step text be painted during the long run while clicks and keys are held
        // back, so the lists cannot be edited in the middle of the save.
        platform::ui::process_events_except_input();
      },
      &multi_column_loaded_);
  // Cleared before the notices and before the check for failure, so that each way out of the
  // method leaves the flag at 0. A period left set would refuse every later save.
  core::set_timer_period(时钟1, 0);
  for (const Notice& notice : outcome.notices) show_settings_notice(notice);
  if (!outcome.done) return false;
  // Reading the list again also clears the order flag and takes fresh counts of the table, so the
  // next save starts from what was just stored.
  list_multi_column_details();
  if (多栏列表框->count() > 0) 多栏列表框->setCurrentRow(多栏列表框->count() - 1);
  return true;
}

void AccountingSettingsWindow::fill_partner_subject_list() {
  列表框12->clear();
  // The units listed belong to a subject of the old list, so they are emptied along with it.
  列表框13->clear();
  列表框12->addItems(partner_subject_list(state.books_folder, state.table_password));
}

// The order is part of the record layout: the first box is the record's second field, and the
// other nine are its last nine fields in sequence. Showing and saving both rely on it.
QList<QLineEdit*> AccountingSettingsWindow::partner_boxes() const {
  return {编辑框15, 编辑框17, 编辑框18, 编辑框19, 编辑框20, 编辑框21, 编辑框22, 编辑框23, 编辑框24, 编辑框25};
}

void AccountingSettingsWindow::clear_partner_fields() {
  for (QLineEdit* box : partner_boxes()) box->clear();
  // The record a query found is forgotten together with the boxes. If it stayed, save_partner_unit
  // would compare the chosen unit with a record no longer on the screen.
  partner_found_.reset();
}

void AccountingSettingsWindow::show_partner_record(const QStringList& record) {
  // Field 2 into 编辑框15, fields 4 to 12 into 编辑框17 to 编辑框25.
  const QList<QLineEdit*> boxes = partner_boxes();
  boxes[0]->setText(record.value(1));
  // Index 1 reads value 3 and index 9 reads value 11; value 0 is the subject and value 2 the unit
  // name, which have no box here. value() gives an empty string past the end, so a short record
  // just leaves boxes empty.
  for (int i = 1; i < boxes.size(); ++i) boxes[i]->setText(record.value(i + 2));
}

void AccountingSettingsWindow::choose_partner_subject() {
  if (partner_page_refused(rights_)) return show_settings_notice({kNoPartnerRightMessage});
  clear_partner_fields();
  列表框13->clear();
  const std::optional<QString> subject = current_text(列表框12);
  if (!subject) return;
  列表框13->addItems(read_partner_units(*subject));
}

void AccountingSettingsWindow::follow_partner_rename(core::RecordKind kind, const core::RecordKey& before,
                                                     const core::RecordKey& after) {
  // Only units of the subject currently listed can need a new name. save_partner_unit takes the
  // unit from the text of the list, so an outdated item would save the record under the former
  // name.
  const std::optional<QString> subject = current_text(列表框12);
  if (!subject) return;
  for (int row = 0; row < 列表框13->count(); ++row) {
    QListWidgetItem* item = 列表框13->item(row);
    if (const std::optional<QString> now =
            partner_unit_renamed(*subject, item->text(), kind, before, after)) {
      const QSignalBlocker quiet(列表框13);
      item->setText(*now);
    }
  }
  // The record a query put into the boxes is the renamed unit's still.
  if (partner_found_ && partner_found_->value(0) == *subject) {
    if (const std::optional<QString> now =
            partner_unit_renamed(*subject, partner_found_->value(2), kind, before, after))
      (*partner_found_)[2] = *now;
  }
}

void AccountingSettingsWindow::show_partner_unit() {
  // Emptied before the search, so a unit that has no record yet shows blank boxes and not the
  // values of the unit shown before.
  clear_partner_fields();
  const std::optional<QString> subject = current_text(列表框12);
  const std::optional<QString> unit = current_text(列表框13);
  if (!subject || !unit) return;
  if (const std::optional<PartnerRecord> record = find_partner_record(*subject, *unit)) show_partner_record(*record);
}

bool AccountingSettingsWindow::save_partner_unit() {
  const std::optional<QString> subject = selected_text(列表框12);
  // The unit by the name the list shows, which follows the renames the run carried.
  const std::optional<QString> unit = selected_text(列表框13);
  // Beyond this check subject and unit are dereferenced without a further test, so it has to
  // refuse whenever either of them is absent.
  const PartnerSaveCheck check = check_partner_save(rights_, subject, unit);
  if (check.refusal) {
    show_settings_notice(*check.refusal);
    return false;
  }
  // A query shows the record found and leaves the lists where they were: its
  // values are another unit's unless the pair is the one chosen.
  if (partner_found_) {
    if (const std::optional<Notice> refusal = partner_shown_refusal(*partner_found_, *subject, {*unit})) {
      show_settings_notice(*refusal);
      return false;
    }
  }
  // Builds the twelve fields in record order: subject, code, unit name, then the nine remaining
  // boxes. The loop starts at 1 because box 0, the code, is already in second place.
  PartnerRecord values{*subject, 编辑框15->text(), *unit};
  const QList<QLineEdit*> boxes = partner_boxes();
  for (int i = 1; i < boxes.size(); ++i) values << boxes[i]->text();
  // A value the record cannot hold is refused before the question to change it.
  if (const std::optional<Notice> refusal = partner_value_refusal(values)) {
    show_settings_notice(*refusal);
    return false;
  }
  if (check.exists && platform::ui::message_box(kPartnerExistsQuestion, QString(), platform::ui::MessageIcon::kNone,
                                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk)
    return false;
  const Notice saved = save_partner_record(values);
  show_settings_notice(saved);
  // Success can be told only by the icon of the returned notice. With any other icon the typing
  // stays pending and false is returned, so the values are not lost by a move to another unit.
  if (saved.icon != NoticeIcon::kInformation) return false;
  partner_leave_->settled();
  return true;
}

void AccountingSettingsWindow::query_partner_unit() {
  // The record found takes the boxes.
  if (!partner_leave_->settle()) return;
  const PartnerQueryOutcome outcome =
      query_partner_record(rights_, 组合框1->currentText(), 编辑框26->text(), 组合框2->currentText(), 编辑框27->text());
  // A notice and a record are handled independently: without a record the boxes keep what they
  // show, whatever the notice said.
  if (outcome.notice) show_settings_notice(*outcome.notice);
  if (!outcome.record) return;
  clear_partner_fields();
  show_partner_record(*outcome.record);
  // Must follow clear_partner_fields, which resets this field. Filling the boxes with setText does
  // not count as typing, so the record found raises no question when the user moves on.
  partner_found_ = outcome.record;
}

void AccountingSettingsWindow::page_changed(int page) {
  // setCurrentIndex below emits currentChanged before it returns and so calls this method again;
  // the flag makes that inner call end at once.
  if (changing_page_) return;
  const bool balance_page =
      page == static_cast<int>(SettingsPage::kFirstLevelBalances) || page == static_cast<int>(SettingsPage::kDetailBalances);
  // Going from one balance page to the other keeps the held files; they are released on arrival at
  // a page that is neither.
  if (!balance_page) held_balance_files_.reset();
  static const char* const kTopics[] = {"711", "712", "713"};
  if (page_right(rights_, page) != 1) {
    changing_page_ = true;
    会计设置选择夹->setCurrentIndex(0);
    changing_page_ = false;
    show_settings_notice({kNoPageRightMessage, NoticeIcon::kWarning});
  }
  // There are topics for the first three pages only. The bounds test protects the array, and on a
  // later page the help stays at the topic set before.
  if (page >= 0 && page < 3) set_help(help_file(), QString::fromUtf8(kTopics[page]));
  if (page == static_cast<int>(SettingsPage::kDetailBalances)) 按钮13->setText(QStringLiteral("合计"));
}

void open_accounting_settings_window(QWidget* parent) {
  // The window rewrites the chart and the detail lists: one at a time, the open one
  // raised.
  static QPointer<AccountingSettingsWindow> open;
  // QPointer becomes null by itself when the window is destroyed, so the pointer never dangles. A
  // window that still exists but is no longer visible does not count as open, and a new one takes
  // its place.
  if (open && open->isVisible()) {
    open->raise();
    open->activateWindow();
    return;
  }
  open = new AccountingSettingsWindow(parent);
  open->open_non_modal(parent);
}

}  // namespace accounting
