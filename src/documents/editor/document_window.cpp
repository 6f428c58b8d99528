/*
 * Builds the main window for goods documents and ties its controls to the shared module state
 * `documents`. Handlers change that state or call the document routines, and draw_form then writes
 * the state back into the controls, so a value set only in a widget is lost at the next redraw.
 * While a child window holds the document, input handlers stop at document_held. Leaving a
 * document goes through may_leave_document, which can save header choices first. The constructor
 * only creates units; on_created opens the state and fills the lists, and on_size_changed gives
 * most units their places.
 */
#include "documents/editor/document_window.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <tuple>

#include "documents/editor/deposit_entries.h"
#include "documents/editor/detail_entry_window.h"
#include "documents/editor/document_hot_keys.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_lists_view.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/line_commission.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/checkout_window.h"
#include "documents/printing/bill_report.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/document_setup_window.h"
#include "documents/printing/document_summary_window.h"
#include "documents/printing/receipt_print.h"
#include "platform/process/process.h"
#include "platform/text/dates.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"
#include "platform/ui/actions.h"
#include "platform/print/printing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"

namespace documents {

using platform::ui::Grid;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

// Layout measures in pixels. The toolbar takes the lower half of the banner, and the tab area
// starts directly below it, so a change of kBannerHeight moves everything underneath.
constexpr int kBannerHeight = 56;
constexpr int kSplitterHeight = 5;
constexpr int kHeaderRowHeight = 24;
constexpr int kPickerButtonWidth = 22;
constexpr int kDocumentPanelWidth = 180;
// The system's toolbar indexes count the separators (2, 6, 9); ToolBar counts buttons.
constexpr int kToolbarIndex[kToolbarButtons] = {0, 1, -1, 2, 3, 4, -1, 5, 6, -1, 7, 8};
// The way back from a button's number to its index with separators counted. It has to stay the
// inverse of kToolbarIndex: button 2 has index 3 here, and kToolbarIndex[3] is 2.
constexpr int kSystemIndex[] = {0, 1, 3, 4, 5, 7, 8, 10, 11};

// Draws the stamp instead of loading a picture. kNone gives a null pixmap, which clears a label
// that showed a stamp before, so draw_form can set all three labels without asking which ones
// apply.
QPixmap stamp_picture(Stamp stamp) {
  const char* text = nullptr;
  switch (stamp) {
    case Stamp::kNone:
      return QPixmap();
    case Stamp::kFinancePending:
      text = "财务待审";
      break;
    case Stamp::kWarehousePending:
      text = "仓库待验";
      break;
    case Stamp::kWarehouseChecked:
      text = "仓库验毕";
      break;
    case Stamp::kExecuting:
      text = "正在执行";
      break;
    case Stamp::kExecuted:
      text = "执行完毕";
      break;
  }
  // The same 96 by 26 pixels as the stamp labels in place_header_buttons. The frame is inset by
  // one pixel so that its two-pixel pen stays inside the picture.
  QPixmap picture(96, 26);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor red(0xd0, 0x10, 0x10);
  painter.setPen(QPen(red, 2));
  painter.drawRoundedRect(QRectF(1, 1, 94, 24), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 96, 26), Qt::AlignCenter, QString::fromUtf8(text));
  return picture;
}

// The two-value grids of the header: captions in the even columns.
void setup_pair_grid(Grid* grid, int rows, int columns) {
  grid->set_column_count(columns);
  grid->set_row_count(rows);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r < rows; ++r) grid->set_row_height(r, kHeaderRowHeight);
  for (int c = 0; c < columns; c += 2) {
    grid->set_range_caption(0, c, rows - 1, c, true);
    grid->set_range_read_only(0, c, rows - 1, c, true);
    grid->set_range_alignment(0, c, rows - 1, c, 2);
  }
  // The grid as a whole takes typing while the caption columns stay read-only; the begin_edit
  // handlers of the header and bottom grids then decide for each remaining cell.
  grid->set_editable(true);
}

// Height that shows every row without scrolling: the frame on both edges plus the rows. For 窗底表
// the rows give 30 + 3 × 24 = 102 pixels. Column headers are not counted, as the pair grids hide
// theirs.
int grid_height(const Grid* grid) {
  int height = 2 * grid->frameWidth();
  for (int r = 0; r < grid->row_count(); ++r) height += grid->rowHeight(r);
  return height;
}

}  // namespace

// A bar dragged up and down that moves only itself while the mouse is held. The window hears of it
// through `moved` on release, so the other units are laid out once for each drag. A negative
// grab_offset_ means that no drag is running.
SplitterBar::SplitterBar(QWidget* parent) : QFrame(parent) {
  setCursor(Qt::SizeVerCursor);
  setFrameShape(QFrame::StyledPanel);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) { grab_offset_ = qRound(event->position().y()); }

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
  if (grab_offset_ < 0) return;
  // The pointer is mapped into the parent first, because its position in the bar shifts as the bar
  // moves. Grabbed 2 pixels below its top with the pointer at 300 in the parent, the bar goes to
  // 298.
  move(x(), mapToParent(event->position().toPoint()).y() - grab_offset_);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
  if (grab_offset_ < 0) return;
  grab_offset_ = -1;
  // The pointer's place within the bar cancels out of the two terms, so the value sent is the
  // bar's present top in the parent, which is what splitter_moved expects.
  emit moved(mapToParent(event->position().toPoint()).y() - qRound(event->position().y()));
}

// Row 0 holds the captions, so a row count of 1 means a document without lines, and line i of the
// form stands in grid row i + 1.
void setup_line_grid(Grid* grid) {
  grid->set_fixed_rows(1);
  grid->set_fixed_columns(0);
  grid->set_column_count(kLineColumns);
  grid->set_row_count(1);
  const QStringList captions = line_column_captions();
  for (int c = 0; c < kLineColumns; ++c) grid->set_text(0, c, captions.value(c));
}

void layout_line_grid_columns(Grid* grid) {
  // Hundredths of the viewport width for the nine visible columns. They add up to 97, which leaves
  // a little room at the right; at 1000 pixels the goods number gets 140.
  static const int kShares[] = {14, 18, 11, 11, 8, 8, 7, 10, 10};
  const int width = grid->viewport()->width();
  // Everything is collapsed first. Columns from the tenth on keep the width 0: they still hold
  // their cells, but the user does not see them.
  for (int c = 0; c < grid->column_count(); ++c) grid->set_column_width(c, 0);
  for (int c = 0; c < 9 && c < grid->column_count(); ++c) grid->set_column_width(c, width * kShares[c] / 100);
  // The captions of colour and size come from the state and are set at each layout, so a change
  // there shows at the next resize. An empty caption falls back to the built-in word.
  grid->set_text(0, 2, documents.matrix_row_caption.isEmpty() ? QStringLiteral("颜色") : documents.matrix_row_caption);
  grid->set_text(0, 3,
                 documents.matrix_column_caption.isEmpty() ? QStringLiteral("尺码") : documents.matrix_column_caption);
  grid->set_range_alignment(0, 0, 0, grid->column_count() - 1, 2);
}

DocumentWindow::DocumentWindow(const core::Host& host)
    : FormWindow(QStringLiteral("商品单据"), QSize(1024, 700)), host_(host) {
  setObjectName(QStringLiteral("商品单据"));
  欢迎图片框 = unit<QLabel>(this, "欢迎图片框", QRect(0, 0, 1024, kBannerHeight));
  欢迎图片框->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d3f6e, stop:1 #6f9bcf);"
      " color: white; font-size: 17pt; font-weight: bold; padding-left: 16px; padding-top: 14px; }"));
  欢迎图片框->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  单据工具条 = unit<platform::ui::ToolBar>(this, "单据工具条", QRect());
  单据工具条->setToolButtonStyle(Qt::ToolButtonTextOnly);
  单据工具条->setStyleSheet(QStringLiteral(
      "QToolBar { background: transparent; border: none; spacing: 2px; }"
      "QToolButton { color: white; font-weight: bold; padding: 3px 6px; }"
      "QToolButton:hover { background: rgba(255,255,255,60); }"
      "QToolButton:disabled { color: #c8d4e4; }"));
  for (int index = 0; index < kToolbarButtons; ++index) {
    // The loop runs over indexes that count separators, as kBillButton does, while add_button
    // returns the plain button number. The handler turns that number back through kSystemIndex
    // because document_toolbar_clicked switches on the separator-counting indexes.
    if (kToolbarIndex[index] < 0) {
      单据工具条->addSeparator();
      continue;
    }
    const int button = 单据工具条->add_button(QString(), QIcon(), index == kBillButton);
    单据工具条->set_handler(button, [this, button] { document_toolbar_clicked(kSystemIndex[button]); });
  }

  // Has to follow the toolbar loop, since it hangs the print entries under the bill button, which
  // must exist by then.
  build_menus();

  综合选择夹 = unit<QTabWidget>(this, "综合选择夹", QRect());
  build_header_page();
  build_member_page();
  build_lists_pages();

  分隔条1 = unit<SplitterBar>(this, "分隔条1", QRect());
  connect(分隔条1, &SplitterBar::moved, this, &DocumentWindow::splitter_moved);

  物流高级表 = unit<Grid>(this, "物流高级表", QRect());
  物流高级表->verticalHeader()->hide();
  物流高级表->horizontalHeader()->hide();
  setup_line_grid(物流高级表);
  物流高级表->set_editable(false);
  // A double click does not pass through the toolbar, so it asks for itself whether the detail
  // button is enabled. More than one row means that there is at least one line under the captions.
  connect(物流高级表, &Grid::double_clicked, this, [this](int, int) {
    if (!document_held() && 物流高级表->row_count() > 1 && 单据工具条->is_button_enabled(kToolbarIndex[kDetailButton])) open_detail();
  });

  窗底表 = unit<Grid>(this, "窗底表", QRect());
  setup_pair_grid(窗底表, 4, 6);
  窗底表->set_row_height(0, 30);
  窗底表->merge(2, 1, 2, 5);
  窗底表->merge(3, 3, 3, 5);
  窗底表->set_cell_font(3, 3, QString(), 8);
  窗底表->set_text_colour(0, 1, platform::ui::colour_number(QColor(Qt::red)));
  窗底表->set_text_colour(0, 3, platform::ui::colour_number(QColor(Qt::red)));
  // With these cells closed, typing is left to (1,1), (1,3) and (3,1): the deposit, the discount
  // and the note, which are the cells bottom_end_edit handles. A further editable cell needs a
  // branch there too, or its text is dropped by the redraw.
  for (auto [r, c] : {std::pair{0, 1}, {0, 3}, {0, 5}, {1, 5}, {2, 1}, {3, 3}}) 窗底表->set_read_only(r, c, true);
  connect(窗底表, &Grid::begin_edit, this, &DocumentWindow::bottom_begin_edit);
  connect(窗底表, &Grid::end_edit, this, [this](int r, int c, bool) { bottom_end_edit(r, c); });

  货币单位框 = unit<platform::ui::ComboBox>(this, "货币单位框", QRect());
  // `activated` comes only from the user's choice. draw_form may therefore set the current entry
  // without starting choose_currency again.
  connect(货币单位框, &QComboBox::activated, this, &DocumentWindow::choose_currency);

  build_side_panel();

  热键标签 = unit<QLabel>(this, "热键标签", QRect());
  热键标签->hide();
  // Working boxes other units read; not shown.
  for (auto [box, name] : {std::pair{&原始金额, "原始金额"}, {&库存成本框, "库存成本框"}, {&毛利润框, "毛利润框"},
                           {&提成总数, "提成总数"}, {&年编辑框, "年编辑框"}, {&月编辑框, "月编辑框"},
                           {&日编辑框, "日编辑框"}}) {
    *box = unit<QLineEdit>(this, name, QRect());
    (*box)->hide();
  }
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (auto* button = qobject_cast<QPushButton*>(watched); button && enter) {
      // Enter presses the focused picker button, so the header can be filled from the keyboard.
      // Returning true ends the key here and the dialog does not act on it as well.
      button->click();
      return true;
    }
    if (watched == 变动列表选择) {
      // Escape closes the list and chooses nothing; Enter takes the row the arrows
      // reached (in the link list too); the person list takes a name on a character
      // typed as well, never on a key that only moves or edits (Tab, Backspace,
      // Delete, the arrows).
      if (key->key() == Qt::Key_Escape) {
        变动列表选择->hide();
        return true;
      }
      const int mode = documents.picker_mode;
      const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
      if (((mode == 1 || mode == 2 || mode == 4) && enter) || (mode == 3 && (enter || typed))) {
        apply_picker_choice();
        return true;
      }
    }
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == 单位名称框1) {
    // A double click on the search box gives up the search: box and list close together, and the
    // partner in the header stays as it was.
    单位名称框1->hide();
    变动列表选择->hide();
    return true;
  }
  return FormWindow::eventFilter(watched, event);
}

void DocumentWindow::build_menus() {
  菜单条 = unit<QMenuBar>(this, "菜单条", QRect());
  菜单条->setStyleSheet(QStringLiteral(
      "QMenuBar { background: transparent; color: white; } QMenuBar::item:selected { background: rgba(255,255,255,60); }"));
  打印操作 = 菜单条->addMenu(QStringLiteral("打印操作"));
  打印操作->setObjectName(QStringLiteral("打印操作"));
  platform::ui::add_action(打印操作, QStringLiteral("账单打印"), this, [this] { print_bill(); });
  platform::ui::add_action(打印操作, QStringLiteral("小票打印"), this, [this] { print_document_receipt(); });
  主要操作 = 菜单条->addMenu(QStringLiteral("主要操作"));
  主要操作->setObjectName(QStringLiteral("主要操作"));
  // The test for a holding child stands in the entry itself here and in the help entry, because
  // they call functions outside this class. The other entries call methods that begin with the
  // same test.
  checkout_action_ = platform::ui::add_action(主要操作, QStringLiteral("结账"), this, [this] {
    if (!document_held()) check_and_open_checkout(this);
  });
  platform::ui::add_action(主要操作, QStringLiteral("预定"), this, [this] { workflow_button(); });
  platform::ui::add_action(主要操作, QStringLiteral("明细"), this, [this] { open_detail(); });
  platform::ui::add_action(主要操作, QStringLiteral("综合设置"), this, [this] { open_settings(); });
  platform::ui::add_action(主要操作, QStringLiteral("帮助"), this, [this] {
    if (!document_held()) platform::process::run_program(QStringLiteral("hh.exe 软件说明\\物流说明.chm"));
  });
  // The same action objects serve the menu and the drop-down of the bill button, so an entry added
  // to 打印操作 above this line appears in both.
  单据工具条->drop_down_menu(kToolbarIndex[kBillButton])->addActions(打印操作->actions());
}

void DocumentWindow::build_header_page() {
  单据项目页 = new QWidget;
  综合选择夹->addTab(单据项目页, QStringLiteral("单据项目"));
  外形框1 = unit<QFrame>(单据项目页, "外形框1", QRect());
  外形框1->setFrameShape(QFrame::HLine);
  外形框1->setStyleSheet(QStringLiteral("color: #6f9bcf;"));
  外形框2 = unit<QFrame>(单据项目页, "外形框2", QRect());
  外形框2->setFrameShape(QFrame::HLine);
  外形框2->setStyleSheet(QStringLiteral("color: #1d3f6e;"));
  基本表 = unit<Grid>(单据项目页, "基本表", QRect());
  setup_pair_grid(基本表, 3, 6);
  connect(基本表, &Grid::begin_edit, this, &DocumentWindow::header_begin_edit);
  connect(基本表, &Grid::end_edit, this, [this](int r, int c, bool) { header_end_edit(r, c); });

  auto make_button = [this](const char* name, void (DocumentWindow::*action)()) {
    auto* button = unit<QPushButton>(单据项目页, name, QRect(), QStringLiteral("…"));
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QPushButton::clicked, this, action);
    return button;
  };
  类别按钮 = make_button("类别按钮", &DocumentWindow::toggle_type_list);
  单位按钮 = make_button("单位按钮", &DocumentWindow::open_unit_picker);
  仓库按钮 = make_button("仓库按钮", &DocumentWindow::open_warehouse_picker);
  经手按钮 = make_button("经手按钮", &DocumentWindow::open_person_picker);
  关联按钮 = make_button("关联按钮", &DocumentWindow::open_link_picker);
  for (QPushButton* b : {类别按钮, 单位按钮, 仓库按钮, 经手按钮}) b->installEventFilter(this);

  单位名称框1 = unit<QLineEdit>(单据项目页, "单位名称框1", QRect());
  单位名称框1->hide();
  单位名称框1->installEventFilter(this);
  connect(单位名称框1, &QLineEdit::textChanged, this, &DocumentWindow::search_units_by_shortcut);
  // Enter in the search box only moves the focus to the first match. A second Enter, now caught by
  // eventFilter on the list, takes it.
  connect(单位名称框1, &QLineEdit::returnPressed, this, [this] {
    if (!变动列表选择->isVisible()) return;
    变动列表选择->setFocus();
    变动列表选择->setCurrentRow(0);
  });

  定金标签 = unit<QLabel>(单据项目页, "定金标签", QRect(), QStringLiteral("定金金额"));
  定金金额框 = unit<QLineEdit>(单据项目页, "定金金额框", QRect());
  platform::ui::take_money_only(定金金额框, kDepositCaption, platform::text::MoneySign::kNotNegative);
  // `textEdited` reports typing but not setText, so draw_form does not come back through here.
  // Refused typing is undone at once from the state.
  connect(定金金额框, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (header_input_refused()) {
      定金金额框->setText(documents.form.deposit_box);
      return;
    }
    documents.form.deposit_box = text;
  });
  connect(定金金额框, &QLineEdit::editingFinished, this, [this] {
    DocumentsState& s = documents;
    const QString refused = deposit_typed(s) ? deposit_refusal(s.form.deposit_box) : QString();
    if (refused.isEmpty()) return;
    // Back to the deposit of the footer cell, the last one taken.
    s.form.deposit_box = converted_deposit(s.form.bottom[1][1], s.currency_list, std::max(0, 货币单位框->currentIndex()));
    // The state is put right before the message opens. The message takes the focus, which can
    // raise editingFinished once more, and that second pass must judge the restored amount and not
    // the refused one.
    platform::ui::message_box(refused, QString(), MessageIcon::kWarning);
    draw_form();
  });
  编辑单据标签 = unit<QLabel>(单据项目页, "编辑单据标签", QRect(), QStringLiteral("正在编辑"));
  正在编辑单据框 = unit<QLineEdit>(单据项目页, "正在编辑单据框", QRect());
  正在编辑单据框->setReadOnly(true);
  财务图章 = unit<QLabel>(单据项目页, "财务图章", QRect());
  仓库图章 = unit<QLabel>(单据项目页, "仓库图章", QRect());
  执行图章 = unit<QLabel>(单据项目页, "执行图章", QRect());

  // The lists drop over the lines, so they belong to the window.
  单据类型选择 = unit<QListWidget>(this, "单据类型选择", QRect());
  单据类型选择->hide();
  auto choose_type = [this](QListWidgetItem* item) {
    if (document_held()) return;
    if (!may_leave_document()) {
      // Closed in the form too: a redraw would show the list again over the lines.
      documents.form.type_list_visible = false;
      单据类型选择->hide();
      return;
    }
    // The row is the position in the family's type list, which works because on_created adds the
    // names in the order of family_type_names. apply_document_type reads the position from the
    // state, so it has to be stored first.
    documents.form.type_position = 单据类型选择->row(item);
    apply_document_type(documents);
    draw_form();
    单位按钮->setFocus();
  };
  connect(单据类型选择, &QListWidget::itemClicked, this, choose_type);
  connect(单据类型选择, &QListWidget::itemActivated, this, choose_type);
  变动列表选择 = unit<QListWidget>(this, "变动列表选择", QRect());
  变动列表选择->hide();
  变动列表选择->installEventFilter(this);
  connect(变动列表选择, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { apply_picker_choice(); });
}

// Registers the label in labels_, where draw_form looks it up by object name. A label created
// without this step would not receive its value from the member panel.
QLabel* DocumentWindow::member_label(QWidget* page, const char* name) {
  auto* label = unit<QLabel>(page, name, QRect());
  labels_.append(label);
  return label;
}

void DocumentWindow::build_member_page() {
  auto* page = new QWidget;
  综合选择夹->addTab(page, QStringLiteral("基本情况"));
  查询表 = unit<Grid>(page, "查询表", QRect());
  setup_pair_grid(查询表, 3, 12);
  查询表->set_editable(false);
  // The panel's labels record the partner for the checkout, posting and printing; the
  // grid shows the same facts, so they stay out of sight.
  for (const char* name : {"单位编号标签", "区域标签", "客户级别标签", "累计积分标签", "卡号标签", "储值卡余额标签",
                           "可否积分标签", "可否挂帐标签", "可否免单标签", "可否折扣标签", "折扣比例标签", "积分开始标签",
                           "积分结束标签", "可抵现金标签", "元", "分", "到元", "到分"})
    member_label(page, name)->hide();

  // These four values are visible, unlike the hidden labels of the member page, but draw_form
  // fills them through the same name table. The pairs stand 180 pixels apart: at 12, 192, 372 and
  // 552.
  auto* credit = new QWidget;
  综合选择夹->addTab(credit, QStringLiteral("挂帐查询"));
  int left = 12;
  for (auto [caption, name] : {std::pair{"上次单号", "上次单据框"}, {"联系电话", "电话标签"},
                               {"挂账限额", "最高限额标签"}, {"目前挂账", "已挂金额标签"}}) {
    unit<QLabel>(credit, "", QRect(left, 14, 70, 22), QString::fromUtf8(caption));
    QLabel* value = member_label(credit, name);
    value->setGeometry(left, 40, 150, 24);
    value->setFrameShape(QFrame::StyledPanel);
    left += 180;
  }
}

void DocumentWindow::build_lists_pages() {
  // Makes a six-column grid with its captions in row 0. `headers` must hold at least six texts
  // parted by "/", since they are taken by index without a range test.
  auto list_grid = [](QWidget* page, const char* name, const char* headers) {
    auto* grid = unit<Grid>(page, name, QRect());
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->hide();
    grid->set_fixed_rows(1);
    grid->set_column_count(6);
    grid->set_row_count(1);
    const QStringList texts = QString::fromUtf8(headers).split(u'/');
    for (int c = 0; c < 6; ++c) grid->set_text(0, c, texts[c]);
    grid->set_editable(false);
    return grid;
  };
  auto strip = [](QWidget* page, const char* name, const char* text) {
    auto* label = unit<QLabel>(page, name, QRect(), QString::fromUtf8(text));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f3; color: #1d3f6e; }"));
    return label;
  };
  auto* orders = new QWidget;
  综合选择夹->addTab(orders, QStringLiteral("预定查询"));
  期内表格 = list_grid(orders, "期内表格", "序号/单据编号/开单日期/到期日期/定金/到计天");
  过期标签 = strip(orders, "过期标签", "过\n期\n订\n单");
  过期表格 = list_grid(orders, "过期表格", "序号/单据编号/开单日期/到期日期/定金/过期天");
  auto* inspection = new QWidget;
  综合选择夹->addTab(inspection, QStringLiteral("仓库待验"));
  待验表格 = list_grid(inspection, "待验表格", "序号/单据编号/单位名称/提交日期/提示/仓库意见");
  退回标签 = strip(inspection, "退回标签", "退\n回\n单\n据");
  退回表格 = list_grid(inspection, "退回表格", "序号/单据编号/单位名称/提交日期/提示/仓库意见");

  auto* payment = new QWidget;
  综合选择夹->addTab(payment, QStringLiteral("结账查询"));
  int left = 12;
  // Each name serves both as the object name of the box and as the caption above it, so renaming
  // one changes the other.
  for (auto [box, name] : {std::pair{&应收金额, "应收金额"}, {&现收金额, "现收金额"}, {&挂账金额, "挂账金额"},
                           {&储卡金额, "储卡金额"}, {&积分金额, "积分金额"}, {&赠送金额, "赠送金额"}}) {
    unit<QLabel>(payment, "", QRect(left, 14, 100, 22), QString::fromUtf8(name));
    *box = unit<QLineEdit>(payment, name, QRect(left, 40, 100, 24));
    left += 112;
  }
}

void DocumentWindow::build_side_panel() {
  处理面板 = unit<QTabWidget>(this, "处理面板", QRect());
  // The retained documents are the drafts; the posted ones are found by type within
  // the two dates, which stand on their own page.
  auto* retained = new QWidget;
  处理面板->addTab(retained, kRetainedPageCaption);
  查询条件框 = unit<platform::ui::CheckList>(retained, "查询条件框", QRect(4, 4, 172, 96));
  历史单据组合框 = unit<QListWidget>(retained, "历史单据组合框", QRect());
  auto* results = new QWidget;
  处理面板->addTab(results, kPostedPageCaption);
  日期框1 = unit<QDateEdit>(results, "日期框1", QRect(4, 4, 84, 24));
  日期框2 = unit<QDateEdit>(results, "日期框2", QRect(92, 4, 84, 24));
  for (QDateEdit* box : {日期框1, 日期框2}) {
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Both dates start at today, and on_created passes the first one to open_document_state as the
    // date to open with.
    box->setDate(platform::text::today());
  }
  草稿类别选择框 = unit<platform::ui::CheckList>(results, "草稿类别选择框", QRect(4, 32, 172, 96));
  导入图片 = unit<QLabel>(results, "导入图片", QRect(4, 132, 172, 22), QStringLiteral("单据列表"));
  导入图片->setAlignment(Qt::AlignCenter);
  导入图片->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f3; color: #1d3f6e; }"));
  查询结果框 = unit<platform::ui::CheckList>(results, "查询结果框", QRect());
  批量按钮 = unit<QPushButton>(results, "批量按钮", QRect(), QStringLiteral("批量汇总"));
  connect(批量按钮, &QPushButton::clicked, this, &DocumentWindow::open_summary_window);
  选择框1 = unit<QCheckBox>(results, "选择框1", QRect(), QStringLiteral("全选"));
  // The fold button belongs to the window and not to the panel, so it remains reachable when the
  // panel is folded to zero width. Its arrow is also what toggle_side_panel reads to know the
  // present state.
  收啦按钮 = unit<QPushButton>(this, "收啦按钮", QRect(), QStringLiteral("》"));
  connect(收啦按钮, &QPushButton::clicked, this, &DocumentWindow::toggle_side_panel);
}

void DocumentWindow::on_created() {
  set_hotkey_target(this, [this](int id) { dispatch_shortcut_key(id); });
  Notices notices;
  const bool opened = open_document_state(documents, 日期框1->date(), &notices);
  show_notices(notices);
  // A failed opening leaves the window empty and lists_view_ not created, which is why draw_form
  // and workflow_button test that pointer before using it.
  if (!opened) return;
  maximise();
  load_shortcut_keys(1);
  set_help(QStringLiteral("软件说明\\物流说明.hlp"), QStringLiteral("10"));
  const QStringList names = family_type_names(documents);
  单据类型选择->addItems(names);
  for (const QString& name : names) {
    草稿类别选择框->add_item(name);
    查询条件框->add_item(name);
  }
  // Entries are added in the order of currency_list, so the index chosen in the box is also the
  // index into that list when the deposit is converted.
  for (const QStringList& currency : documents.currency_list) 货币单位框->addItem(currency.value(0));
  const core::DocumentFamily family = documents.family;
  // Tab numbers follow the order in which the build methods added the pages: 0 单据项目, 1 基本情况, 2
  // 挂帐查询, 3 预定查询, 4 仓库待验, 5 结账查询. Page 5 is hidden for every family, yet its boxes still carry
  // amounts. Inserting a page shifts the numbers used here.
  综合选择夹->setTabVisible(5, false);
  综合选择夹->setTabVisible(1, family == core::DocumentFamily::kSales);
  综合选择夹->setTabVisible(2, family == core::DocumentFamily::kPurchase);
  综合选择夹->setTabVisible(4, family != core::DocumentFamily::kSales);
  综合选择夹->setCurrentIndex(0);
  欢迎图片框->setText(family == core::DocumentFamily::kSales      ? QStringLiteral("商品销售")
                     : family == core::DocumentFamily::kPurchase ? QStringLiteral("商品采购")
                                                                 : QStringLiteral("商品仓储"));
  // The lists view works on controls this window owns and reaches back only through the four
  // callbacks: redraw, print the bill, ask whether a child holds the document, and ask whether it
  // may be left. The type check lists are filled above, before fill() runs.
  lists_view_ = new DocumentListsView(
      this,
      {期内表格, 过期表格, 待验表格, 退回表格, 查询条件框, 历史单据组合框, 日期框1, 日期框2, 草稿类别选择框, 查询结果框,
       选择框1, 挂账金额, 储卡金额, 积分金额, 赠送金额},
      [this] { draw_form(); }, [this] { print_bill(); }, [this] { return document_held(); },
      [this] { return may_leave_document(); });
  lists_view_->fill();
  draw_form();
  类别按钮->setFocus();
}

// `documents` outlives the window, so the arrays read for this opening are emptied here. The keys
// are released and the target cleared, so no key press reaches a window that is being destroyed.
void DocumentWindow::on_about_to_destroy() {
  release_shortcut_keys();
  set_hotkey_target(nullptr, {});
  documents.expansion_flags.clear();
  documents.document_types.clear();
  documents.currency_list.clear();
}

// One message box for each notice, in order. `done` decides the icon before `question` does, and a
// notice with neither is shown as a warning.
void DocumentWindow::show_notices(const Notices& notices) {
  for (const Notice& n : notices)
    platform::ui::message_box(n.text, n.title,
                              n.done       ? MessageIcon::kInformation
                              : n.question ? MessageIcon::kQuestion
                                           : MessageIcon::kWarning);
}

void DocumentWindow::draw_form() {
  // Stays set for the whole redraw, so that a text change raised by these writes does not start a
  // partner search in search_units_by_shortcut.
  drawing_ = true;
  if (lists_view_) lists_view_->draw();
  const DocumentForm& f = documents.form;
  setWindowTitle(f.window_caption.isEmpty() ? QStringLiteral("商品单据") : f.window_caption);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) 基本表->set_text(r, c, f.header[r][c]);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) 窗底表->set_text(r, c, f.bottom[r][c]);
  // The maker as the document will be saved under (the operator may have renamed himself).
  窗底表->set_text(1, 5, document_maker(f));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 12; ++c) 查询表->set_text(r, c, f.member_grid[r][c]);
  const MemberPanel& p = f.panel;
  const std::pair<const char*, const QString*> labels[] = {
      {"单位编号标签", &p.partner_number}, {"区域标签", &p.area},         {"电话标签", &p.phone},
      {"客户级别标签", &p.level},          {"累计积分标签", &p.points},   {"卡号标签", &p.card_number},
      {"储值卡余额标签", &p.card_balance}, {"上次单据框", &p.last_number}, {"已挂金额标签", &p.owed},
      {"可否积分标签", &p.may_points},     {"可否挂帐标签", &p.may_credit}, {"可否免单标签", &p.may_waive},
      {"可否折扣标签", &p.may_discount},   {"折扣比例标签", &p.discount_ratio}, {"最高限额标签", &p.credit_limit},
      {"积分开始标签", &p.points_start},   {"积分结束标签", &p.points_end}, {"可抵现金标签", &p.points_cash},
      {"元", &p.rule_amount},              {"分", &p.rule_points},        {"到元", &p.rule_to_amount},
      {"到分", &p.rule_to_points}};
  // Each value goes to the label whose object name matches; a name without a label is passed over
  // silently. The names here must therefore equal those given to member_label, character for
  // character.
  for (const auto& [name, value] : labels) {
    for (QLabel* label : labels_)
      if (label->objectName() == QString::fromUtf8(name)) label->setText(*value);
  }
  正在编辑单据框->setText(f.editing_number);
  定金金额框->setText(f.deposit_box);
  定金金额框->setEnabled(f.deposit_box_enabled);
  // findText gives -1 for a currency that the list does not hold, and the box then keeps its
  // present entry.
  const int currency = 货币单位框->findText(f.currency_text);
  if (currency >= 0) 货币单位框->setCurrentIndex(currency);
  for (int index = 0; index < kToolbarButtons; ++index) {
    // The toolbar texts in the form also carry the enabled state: a text equal to kUnavailable
    // disables the button. The handlers for workflow, modify and delete compare with the same
    // text, as keys and menus reach them without the button.
    if (kToolbarIndex[index] < 0) continue;
    单据工具条->set_button_text(kToolbarIndex[index], f.toolbar[index]);
    单据工具条->set_button_enabled(kToolbarIndex[index], f.toolbar[index] != kUnavailable);
  }
  // The menu entry starts the checkout directly and does not look at the toolbar text, so it has
  // to be disabled along with the button.
  checkout_action_->setEnabled(f.toolbar[kCheckoutButton] != kUnavailable);
  单位按钮->setEnabled(f.unit_button_enabled);
  仓库按钮->setEnabled(f.warehouse_button_enabled);
  仓库按钮->setToolTip(f.warehouse_button_tip);
  关联按钮->setEnabled(f.link_button_enabled);
  // Only sales documents have a commission link: elsewhere its cell has no caption either.
  关联按钮->setVisible(f.link_button_enabled);
  财务图章->setPixmap(stamp_picture(f.finance_stamp));
  仓库图章->setPixmap(stamp_picture(f.warehouse_stamp));
  执行图章->setPixmap(stamp_picture(f.execution_stamp));
  物流高级表->begin_update();
  // One row more than the lines, for the captions. Lines shorter than the grid are filled with
  // empty cells through value(c), so no text of an earlier document is left behind.
  物流高级表->set_row_count(1 + static_cast<int>(f.lines.size()));
  for (int r = 0; r < f.lines.size(); ++r)
    for (int c = 0; c < kLineColumns; ++c) 物流高级表->set_text(r + 1, c, f.lines[r].value(c));
  物流高级表->end_update();
  原始金额->setText(f.original_amount);
  库存成本框->setText(f.stock_cost);
  毛利润框->setText(f.gross_profit);
  应收金额->setText(f.amount_due);
  现收金额->setText(f.amount_received);
  年编辑框->setText(f.year_box);
  月编辑框->setText(f.month_box);
  日编辑框->setText(f.day_box);
  if (f.type_list_visible != 单据类型选择->isVisible()) 单据类型选择->setVisible(f.type_list_visible);
  // Captions change with the type: the columns follow them.
  layout_header_grid_columns();
  // Buttons, search box and currency box sit on column edges, so they are placed after the columns
  // have their new widths.
  place_header_buttons();
  drawing_ = false;
}

void DocumentWindow::document_toolbar_clicked(int index) {
  if (document_held()) return;
  switch (index) {
    case kWorkflowButton:
      workflow_button();
      break;
    case kCheckoutButton:
      check_and_open_checkout(this);
      break;
    case kDetailButton:
      open_detail();
      break;
    case kBillButton:
      print_bill();
      break;
    case kReceiptButton:
      print_document_receipt();
      break;
    case kModifyButton:
      modify_button();
      break;
    case kDeleteButton:
      delete_button();
      break;
    case kSettingsButton:
      open_settings();
      break;
    case kHelpButton:
      platform::process::run_program(QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/52.htm"));
      break;
    default:
      break;
  }
}

void DocumentWindow::dispatch_shortcut_key(int id) {
  if (document_held()) return;
  // An id that is not in the list gives -1 and so key 0, which does nothing. The fifth code, at
  // index 4, gives key 5 and opens the detail window. With a code entered twice, the first
  // position wins.
  const int key = static_cast<int>(documents.shortcut_key_codes.indexOf(id)) + 1;
  switch (key) {
    case 1:
      toggle_type_list();
      break;
    case 2:
      open_unit_picker();
      break;
    case 3:
      open_person_picker();
      break;
    case 4:
      open_warehouse_picker();
      break;
    case 5:
      open_detail();
      break;
    case 6:
      workflow_button();
      break;
    case 7:
      check_and_open_checkout(this);
      break;
    case 8:
      print_bill();
      break;
    default:
      break;
  }
}

void DocumentWindow::print_bill() {
  if (document_held()) return;
  const DocumentPrintSnapshot document = print_snapshot_of_now(documents);
  // The window shows the names the bill prints.
  draw_form();
  // A busy snapshot ends the command here, without printing and without a message from this
  // method.
  if (document.busy) return;
  // A printout that cannot be made is said, never left for the user to wait for.
  if (!print_bill_command(document, document_print_settings_file(documents.document_folder), this))
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
}

void DocumentWindow::print_document_receipt() {
  if (document_held()) return;
  const DocumentPrintSnapshot document = print_snapshot_of_now(documents);
  draw_form();
  if (!print_receipt(document, document_print_settings_file(documents.document_folder)))
    platform::ui::message_box(platform::print::last_error(), QString(), MessageIcon::kError);
}

void DocumentWindow::open_detail() {
  if (document_held()) return;
  // The lines are kept with the header: never under a warehouse other than the one chosen.
  if (const std::optional<Notice> refused = take_warehouses_of_now(documents)) {
    show_notices({*refused});
    draw_form();
    return;
  }
  DetailWindowHost host;
  host.window = this;
  // The detail window covers the lines and the totals under them.
  const QRect lines = 物流高级表->geometry().united(窗底表->geometry());
  // The detail window is placed in screen coordinates, while the two grids lie in this window's,
  // hence the mapping of the corner.
  host.area = QRect(mapToGlobal(lines.topLeft()), lines.size());
  host.current_row = 物流高级表->current_row();
  host.redraw_document = [this] { draw_form(); };
  // The factory may give no window. Then the shortcut keys stay with this window and only the
  // redraw below happens. Otherwise the keys are released before the window opens and loaded again
  // when it finishes.
  if (DetailEntryWindow* detail = make_detail_entry(host)) {
    // The eight keys are the detail window's while it is open.
    release_shortcut_keys();
    connect(detail, &QDialog::finished, this, [] { load_shortcut_keys(1); });
    hold_document(detail);
  }
  draw_form();
}

// An empty holder_ and a child that is merely hidden both count as not held, so the document
// becomes usable again even before a closed child is destroyed.
bool DocumentWindow::document_held() const { return !holder_.isNull() && holder_->isVisible(); }

// Stricter than document_held: a posted document shown for viewing also refuses header input,
// although commands such as printing remain available for it.
bool DocumentWindow::header_input_refused() const { return document_held() || documents.form.posted_view; }

void DocumentWindow::hold_document(platform::ui::FormWindow* child) {
  holder_ = child;
  // The units take input again however the child goes (closed, hidden, destroyed,
  // its opening failed), and not before the last child holding them has gone.
  platform::ui::disable_while_open({综合选择夹, 单据工具条, 菜单条, 处理面板, 窗底表, 货币单位框}, child);
  // Compared as the widget it was when it opened: a child being destroyed is no
  // longer a FormWindow, and taking it as one is undefined.
  auto release = [this, widget = static_cast<QWidget*>(child)] {
    // Cleared only if the departing child is still the holder. A child destroyed late, after
    // another was opened, would otherwise release the document under the newer one.
    if (holder_.data() == widget) holder_.clear();
  };
  // Both signals are needed: `finished` comes when the dialog closes, `destroyed` also when it is
  // deleted without closing. If both arrive, the second finds nothing to clear.
  connect(child, &QDialog::finished, this, release);
  connect(child, &QObject::destroyed, this, release);
  child->open_window_modal(this);
}

void DocumentWindow::toggle_type_list() {
  if (document_held()) return;
  if (!类别按钮->isEnabled()) return;
  DocumentForm& f = documents.form;
  // The flag is taken from the list's real visibility and then shown or hidden to match. draw_form
  // follows the flag, so changing the widget alone would be undone at the next redraw.
  f.type_list_visible = !单据类型选择->isVisible();
  if (f.type_list_visible) {
    单据类型选择->setCurrentRow(0);
    单据类型选择->raise();
    单据类型选择->show();
    单据类型选择->setFocus();
  } else {
    单据类型选择->hide();
  }
  变动列表选择->hide();
}

void DocumentWindow::open_picker(QPushButton* button, int value_column, const QStringList& entries) {
  const int width = 基本表->columnWidth(value_column);
  const QPoint bottom_right = button->mapTo(this, QPoint(button->width(), button->height()));
  // The list's right edge lines up with the button's, and it is as wide as the value column: with
  // the button ending at 400 and a column of 150 it spans 250 to 400.
  变动列表选择->setGeometry(bottom_right.x() - width, bottom_right.y(), width, 280);
  变动列表选择->clear();
  变动列表选择->addItems(entries);
  变动列表选择->setCurrentRow(0);
  变动列表选择->raise();
  // One list serves all the picker buttons, so a press while it is open closes it, whichever
  // button opened it. An empty list has no current row, and apply_picker_choice then works with an
  // empty text.
  变动列表选择->setVisible(!变动列表选择->isVisible());
  if (变动列表选择->isVisible()) 变动列表选择->setFocus();
}

void DocumentWindow::open_unit_picker() {
  if (header_input_refused()) return;
  if (documents.form.header[0][1].isEmpty()) {
    platform::ui::message_box(QStringLiteral("请选择单据类别"), QString(), MessageIcon::kWarning);
    return;
  }
  open_picker(单位按钮, 1, unit_picker_entries(documents));
}

void DocumentWindow::open_warehouse_picker() {
  if (header_input_refused()) return;
  if (!仓库按钮->isEnabled() || documents.form.header[0][1].isEmpty()) return;
  open_picker(仓库按钮, 1, warehouse_picker_entries(documents));
}

void DocumentWindow::open_person_picker() {
  if (header_input_refused()) return;
  if (!经手按钮->isEnabled()) return;
  const Notice refusal = person_picker_refusal(documents);
  if (!refusal.text.isEmpty()) {
    show_notices({refusal});
    return;
  }
  // Tells eventFilter which keys take a row and apply_picker_choice which header cell the choice
  // belongs to. It has to be set before the list can be used, since the list itself does not know
  // what it holds.
  documents.picker_mode = 3;
  open_picker(经手按钮, 3, staff_names(documents));
}

void DocumentWindow::open_link_picker() {
  if (header_input_refused()) return;
  if (!关联按钮->isEnabled()) return;
  // Read again at each opening, so that the entries built below come from the links as they are
  // now and not from those of the window's opening.
  reload_commission_lookups(documents);
  QStringList entries;
  if (const std::optional<Notice> refusal = link_picker_entries(documents, &entries)) {
    platform::ui::message_box(refusal->text, QString(), MessageIcon::kWarning);
    return;
  }
  // No refusal and no entries simply leaves the list closed, without a message.
  if (entries.isEmpty()) return;
  documents.picker_mode = 4;
  open_picker(关联按钮, 3, entries);
}

void DocumentWindow::apply_picker_choice() {
  if (document_held()) return;
  const int index = 变动列表选择->currentRow();
  // Read before the list is hidden. With no current row the text is empty and the index -1, so the
  // branches and the routines they call have to cope with both.
  const QString text = index >= 0 ? 变动列表选择->item(index)->text() : QString();
  DocumentsState& s = documents;
  switch (s.picker_mode) {
    case 1:
      变动列表选择->hide();
      if (text.isEmpty()) return;
      if (const std::optional<Notice> refused = apply_unit_choice(s, index, text)) {
        单位名称框1->hide();
        show_notices({*refused});
        return;
      }
      // The focus walks on after each choice, from the type to the partner, the warehouse and then
      // the handler, so that the header can be filled with Enter and the arrow keys.
      仓库按钮->setFocus();
      // A sales document that already has lines is saved at once with its new partner. In
      // commission mode "2" its lines are then rated by the partner's area; without an area the
      // rating is skipped.
      if (s.family == core::DocumentFamily::kSales && !s.form.lines.isEmpty()) {
        show_notices(save_retained_document(s));
        if (commission_mode(s) == QStringLiteral("2") && !s.form.panel.area.isEmpty() && !rate_lines_by_area(s))
          show_notices({Notice{kSaveFailedMessage, QString(), true}});
      }
      单位名称框1->hide();
      break;
    case 2:
      变动列表选择->hide();
      if (const std::optional<Notice> refused = apply_warehouse_choice(s, index, text)) {
        show_notices({*refused});
        break;
      }
      经手按钮->setFocus();
      break;
    case 3:
      变动列表选择->hide();
      if (const std::optional<Notice> refused = apply_person_choice(s, text)) show_notices({*refused});
      break;
    case 4:
      变动列表选择->hide();
      if (const std::optional<Notice> refused = apply_link_choice(s, index, 变动列表选择->count(), text))
        show_notices({*refused});
      break;
    default:
      break;
  }
  draw_form();
}

void DocumentWindow::search_units_by_shortcut(const QString& text) {
  // Runs at each text change of the search box. Changes made while redrawing, while header input
  // is refused or while the box is hidden are not typing and start nothing.
  if (drawing_ || header_input_refused() || !单位名称框1->isVisible()) return;
  if (documents.form.header[0][1].isEmpty()) {
    platform::ui::message_box(QStringLiteral("请选择单据类别"), QString(), MessageIcon::kWarning);
    return;
  }
  if (text.isEmpty()) return;
  const QStringList entries = shortcut_search_entries(documents, text);
  const int width = 基本表->columnWidth(1);
  const QPoint bottom_right = 单位按钮->mapTo(this, QPoint(单位按钮->width(), 单位按钮->height()));
  变动列表选择->setGeometry(bottom_right.x() - width, bottom_right.y(), width, 280);
  变动列表选择->clear();
  变动列表选择->addItems(entries);
  变动列表选择->raise();
  // Shown without taking the focus, so the user can go on typing and the list narrows with each
  // character. Unlike open_picker it does not toggle, or every second character would close it.
  变动列表选择->show();
  变动列表选择->setCurrentRow(0);
}

void DocumentWindow::header_begin_edit(int row, int column, bool* allow) {
  *allow = !document_held() && header_cell_editable(documents, row, column);
  if (!*allow) return;
  if (row == 1 && column == 1) {
    // The partner is typed as its shortcut in the search box over the cell.
    *allow = false;
    // Cleared before it is shown, so the text change finds the box hidden or the text empty and no
    // partner list opens yet.
    单位名称框1->clear();
    单位名称框1->raise();
    单位名称框1->show();
    单位名称框1->setFocus();
    变动列表选择->hide();
  }
}

void DocumentWindow::header_end_edit(int row, int column) {
  if (document_held()) {
    // Typing that ends while a child holds the document is dropped: the state is untouched, and
    // the redraw puts its value back into the cell. The refusals below work the same way.
    draw_form();
    return;
  }
  DocumentForm& f = documents.form;
  const QString text = 基本表->text(row, column);
  if (row == 0 && column == 3) {
    const QString refused = separator_refusal(text, QStringLiteral("单据编号"));
    if (!refused.isEmpty()) {
      platform::ui::message_box(refused, QString(), MessageIcon::kWarning);
      draw_form();
      return;
    }
  }
  // Cell (2,5) is emptied whatever was typed into it; every other cell takes its text, and a typed
  // date is replaced by its plain form further down.
  QString taken = row == 2 && column == 5 ? QString() : text;
  // A date is judged only as typed: one shown as stored passes as it is.
  const bool date_typed = column == 5 && row <= 1 && text != f.header[row][column];
  // The date in row 0 is required, so an empty one is sent on to be judged; the one in row 1 may
  // be left empty.
  if (date_typed && (row == 0 || !text.isEmpty())) {
    const TypedDate date = read_typed_date(text);
    if (!date.refusal.isEmpty()) {
      platform::ui::message_box(date.refusal, QString(), MessageIcon::kWarning);
      draw_form();
      return;
    }
    taken = date.plain;
  }
  f.header[row][column] = taken;
  // The paths of the yearly tables are worked out from the state, so they are set again only once
  // the new date stands in the header.
  if (row == 0 && column == 5) set_year_table_paths(documents);
  draw_form();
}

void DocumentWindow::bottom_begin_edit(int row, int column, bool* allow) {
  *allow = !document_held() && bottom_cell_editable(documents, row, column);
  // Remembers the discount as a number before editing, for bottom_end_edit to tell a real change
  // from a mere rewriting.
  if (*allow && row == 1 && column == 3) documents.discount_before_edit = platform::text::to_number(窗底表->text(1, 3));
}

void DocumentWindow::bottom_end_edit(int row, int column) {
  if (document_held()) {
    draw_form();
    return;
  }
  DocumentsState& s = documents;
  const QString shown = 窗底表->text(row, column);
  // A number as people type it ("０.８" from the input method, " 0.8 ", a pasted
  // "1,000") in its plain form; what the cell showed as stored is left as it is.
  const bool kept = shown == s.form.bottom[row][column];
  const bool numeric = row == 1 && (column == 1 || column == 3);
  // Money refuses an exponent, naming the box; a discount of "8e-1" is 0.8.
  const auto exponent =
      column == 1 ? platform::text::ExponentForm::kKeptAsTyped : platform::text::ExponentForm::kRead;
  const QString text = numeric && !kept ? platform::text::plain_number(shown, exponent) : shown;
  if (row == 1 && column == 3) {
    const QString refused = kept ? QString() : discount_refusal(text);
    if (!refused.isEmpty()) {
      platform::ui::message_box(refused, QString(), MessageIcon::kWarning);
      draw_form();
      return;
    }
    // The lines are saved again only when the number differs: 0.80 typed over 0.8 changes nothing
    // and writes nothing. Documents without lines and those outside the sales family just keep the
    // value in the form.
    s.form.bottom[1][3] = accept_discount(text);
    if (s.family == core::DocumentFamily::kSales && !s.form.lines.isEmpty() &&
        !platform::text::num_equal(platform::text::to_number(s.form.bottom[1][3]), s.discount_before_edit))
      show_notices(save_retained_document(s));
  } else if (row == 3 && column == 1) {
    // The note becomes one part of the packed header text, so a separator typed into it would
    // shift the parts that follow.
    const QString refused = separator_refusal(text, QStringLiteral("备注"));
    if (!refused.isEmpty()) {
      platform::ui::message_box(refused, QString(), MessageIcon::kWarning);
      draw_form();
      return;
    }
    s.form.bottom[3][1] = text;
  } else if (row == 1 && column == 1 && !kept) {
    if (const QString refused = deposit_refusal(text); !refused.isEmpty()) {
      platform::ui::message_box(refused, QString(), MessageIcon::kWarning);
      draw_form();
      return;
    }
    s.form.bottom[1][1] = text;
    // The footer cell and the deposit box show the same deposit, the box converted for the chosen
    // currency. An empty currency box reports -1, which is raised to 0 and so means the first
    // currency.
    s.form.deposit_box = converted_deposit(text, s.currency_list, std::max(0, 货币单位框->currentIndex()));
  }
  draw_form();
}

void DocumentWindow::choose_currency(int index) {
  if (header_input_refused()) return;
  choose_document_currency(documents, index);
  draw_form();
}

void DocumentWindow::workflow_button() {
  if (document_held()) return;
  DocumentsState& s = documents;
  // The shortcut key and the menu entry reach this method even when the toolbar button is
  // disabled, so the state is tested again.
  if (s.form.toolbar[kWorkflowButton] == kUnavailable) return;
  // The step books an executed order's deposit itself, with the state.
  s.step_ok = lists_view_ && lists_view_->run_workflow_step();
  draw_form();
}

// Takes the numbers from column 1 of the grid as it is shown, skipping the caption row. The result
// is therefore only as fresh as the last time the lists view filled that grid.
QStringList DocumentWindow::executed_order_numbers() const {
  QStringList numbers;
  for (int r = 1; r < 期内表格->row_count(); ++r) numbers.append(期内表格->text(r, 1));
  return numbers;
}

bool DocumentWindow::may_leave_document() {
  // Cells still open for typing are closed first, which runs their end_edit handlers. Otherwise
  // the last text typed would be missing from the comparison with the kept header.
  基本表->finish_edit(true);
  窗底表->finish_edit(true);
  DocumentsState& s = documents;
  // Header choices the 修改 button could save, and only those, are asked about.
  if (s.form.toolbar[kModifyButton] == kUnavailable || !retained_header_unsaved(s)) return true;
  return platform::ui::settle_pending_typing(kDocumentUnsavedQuestion, QString(), [this] {
    // The result tells the question whether the save went through: there must be no refusal and
    // step_ok must be set. A refusal has shown its own message, so the general failure text is
    // kept for a failure without one.
    DocumentsState& st = documents;
    const Notices refused = modify_retained_document(st, executed_order_numbers());
    show_notices(refused);
    if (refused.isEmpty() && !st.step_ok)
      platform::ui::message_box(QStringLiteral("数据库操作失败"), QString(), MessageIcon::kError);
    draw_form();
    return refused.isEmpty() && st.step_ok;
  });
}

// With a child window holding the document no question is asked here and the close goes on;
// otherwise the answer is that of may_leave_document.
bool DocumentWindow::may_close() { return document_held() || may_leave_document(); }

void DocumentWindow::modify_button() {
  if (document_held()) return;
  DocumentsState& s = documents;
  if (s.form.toolbar[kModifyButton] == kUnavailable) return;
  // The same save as in may_leave_document, but started by the user, so success is reported as
  // well.
  const Notices refused = modify_retained_document(s, executed_order_numbers());
  show_notices(refused);
  // A refusal (or the save's own failure message) has said why: once is enough.
  if (!refused.isEmpty()) {
    draw_form();
    return;
  }
  platform::ui::message_box(s.step_ok ? QStringLiteral("修改成功") : QStringLiteral("数据库操作失败"), QString(),
                            s.step_ok ? MessageIcon::kInformation : MessageIcon::kError);
  draw_form();
}

void DocumentWindow::delete_button() {
  if (document_held()) return;
  DocumentsState& s = documents;
  if (s.form.toolbar[kDeleteButton] == kUnavailable || s.form.header[0][1].isEmpty()) return;
  // Copied first, because delete_retained_document works on the same state in which the number
  // stands.
  const QString number = s.form.editing_number;
  bool deleted = false;
  if (s.retained_loaded &&
      platform::ui::message_box(QStringLiteral("即将删除单据，请确认"), QString(), MessageIcon::kQuestion,
                                MessageButtons::kOkCancel) == MessageAnswer::kOk) {
    QString refusal;
    deleted = delete_retained_document(s, number, &refusal);
    // Changed elsewhere since it was shown: the document stays on screen as shown,
    // for the user to open it again.
    if (!refusal.isEmpty()) {
      platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
      return;
    }
    platform::ui::message_box(s.step_ok ? QStringLiteral("处理成功") : QStringLiteral("单据处理失败"), QString(),
                              s.step_ok ? MessageIcon::kInformation : MessageIcon::kError);
  }
  // Not deleted (cancelled, or the deletion failed), the document is left as any
  // other leaving leaves it: typing over it not saved yet is asked about first.
  if (s.retained_loaded && !deleted && !may_leave_document()) {
    draw_form();
    return;
  }
  // Reached after a deletion, after a cancelled or failed one once may_leave_document agrees, and
  // directly when no retained document is loaded. Cancelling the question thus still clears the
  // window; only a refusal with a text keeps the document on screen.
  reset_document_form(s, false);
  s.retained_loaded = false;
  draw_form();
}

// The summary of the documents ticked in the history query, over the line grid; it
// reads the header table the listed numbers came from.
void DocumentWindow::open_summary_window() {
  if (document_held()) return;
  // The job takes the ticked numbers and the dates as they are at this moment. The summary opens
  // beside this window without holding the document, so the user can go on working and ticking.
  DocumentSummaryJob job;
  for (const int index : 查询结果框->checked_indexes()) job.numbers << 查询结果框->item_text(index);
  job.from = 日期框1->date();
  job.to = 日期框2->date();
  job.header_table_path = listed_header_table_path(documents);
  job.table_password = documents.table_password;
  job.settings_file = document_print_settings_file(documents.document_folder);
  auto* summary = new DocumentSummaryWindow(job);
  summary->setGeometry(QRect(物流高级表->mapToGlobal(QPoint(0, 0)), 物流高级表->size()));
  summary->open_non_modal(this);
}

void DocumentWindow::open_settings() {
  if (document_held()) return;
  // The keys are free while the set-up window is open, so they can be pressed into it.
  release_shortcut_keys();
  // This window may be closed while the set-up window is still open, and the callbacks would then
  // touch a destroyed object. The guarded pointer becomes null in that case and they return at
  // once.
  QPointer<DocumentWindow> self(this);
  open_document_setup_window(
      documents,
      [self] {
        if (!self) return;
        // Cell (3,3) shows the shortcut names from the settings file; they are read again because
        // the set-up window may have changed them.
        documents.form.bottom[3][3] = load_shortcut_names(documents);
        self->draw_form();
      },
      [self] {
        if (!self) return;
        // What the file holds now: saved keys take effect, unsaved captures are lost.
        set_hotkey_target(self, [self](int id) {
          if (self) self->dispatch_shortcut_key(id);
        });
        load_shortcut_keys(1);
      });
}

void DocumentWindow::on_size_changed() {
  const int cw = width();
  const int ch = height();
  欢迎图片框->setGeometry(0, 0, cw, kBannerHeight);
  菜单条->adjustSize();
  菜单条->move(cw - 单据工具条->sizeHint().width() - 菜单条->width() - 8, 2);
  单据工具条->adjustSize();
  // The toolbar is as wide as its buttons need and stands at the right end of the banner's lower
  // half, with the menu bar above and to the left of it.
  单据工具条->setGeometry(cw - 单据工具条->sizeHint().width(), kBannerHeight / 2,
                          单据工具条->sizeHint().width(), kBannerHeight / 2);
  综合选择夹->setGeometry(0, kBannerHeight, cw - 2, 126);
  // A resize puts the bar back to its first place, 126 pixels below the banner; a position the
  // user dragged it to is not kept.
  分隔条1->setGeometry(0, kBannerHeight + 126, cw, kSplitterHeight);
  const int bottom_height = grid_height(窗底表);
  const int below_splitter = 分隔条1->y() + kSplitterHeight;
  if (side_panel_shown()) {
    // The bottom grid hangs on the window's lower edge and the line grid fills what is left up to
    // the splitter. At a width of 1024 both are 828 wide and end at 836, and the panel runs from
    // 842 to 1022.
    窗底表->setGeometry(8, ch - bottom_height, cw - 196, bottom_height);
    处理面板->setGeometry(cw - 182, below_splitter, kDocumentPanelWidth, ch - below_splitter);
    物流高级表->setGeometry(8, below_splitter, 窗底表->width(), 窗底表->y() - below_splitter);
    收啦按钮->setText(QStringLiteral("》"));
    收啦按钮->setGeometry(处理面板->x() - 2 - 20, 处理面板->y(), 20, 22);
  } else {
    窗底表->setGeometry(8, ch - bottom_height, cw - 8, bottom_height);
    物流高级表->setGeometry(8, below_splitter, 窗底表->width(), 窗底表->y() - below_splitter);
    // Folded, the panel is moved to the right edge with no width instead of being hidden, so the
    // later layout steps can still read its position.
    处理面板->setGeometry(cw, 物流高级表->y(), 0, ch - 物流高级表->y());
    收啦按钮->setText(QStringLiteral("《"));
    收啦按钮->setGeometry(cw - 20, 处理面板->y(), 20, 22);
  }
  // The fold button lies over the corner of the line grid and would be covered without this.
  收啦按钮->raise();
  layout_line_grid_columns(物流高级表);
  layout_list_grids();
  基本表->setGeometry(8, 4, 窗底表->width(), grid_height(基本表));
  // The member grid has its page to itself: it takes the page's width.
  查询表->setGeometry(8, 4, 综合选择夹->width() - 20, grid_height(查询表));
  layout_header_grid_columns();
  place_header_buttons();
}

void DocumentWindow::layout_list_grids() {
  const int page_height = 综合选择夹->height() - 综合选择夹->tabBar()->height() - 4;
  const int half = width() / 2;
  const int strip = 24;
  const int list_height = page_height - 8;
  // Two grids with a narrow label strip between them. At a window width of 1024 the left grid
  // spans 4 to 512, the strip 512 to 536 and the right grid 536 to 1008.
  期内表格->setGeometry(4, 4, half - 4, list_height);
  过期标签->setGeometry(期内表格->x() + 期内表格->width(), 4, strip, list_height);
  过期表格->setGeometry(过期标签->x() + strip, 4, 期内表格->width() - strip - 12, list_height);
  待验表格->setGeometry(4, 4, half - 4, list_height);
  退回标签->setGeometry(待验表格->x() + 待验表格->width(), 4, strip, list_height);
  退回表格->setGeometry(退回标签->x() + strip, 4, 过期表格->width(), list_height);
  // Parts of the viewport width for the six columns. Each row adds up to a little under 1, so the
  // columns fit without a scroll bar; every row must have six values, as the loop below reads six.
  static const double kOrders[] = {0.08, 0.26, 0.2, 0.2, 0.1, 0.1};
  static const double kPending[] = {0.07, 0.23, 0.21, 0.2, 0.08, 0.17};
  static const double kReturned[] = {0.07, 0.23, 0.21, 0.18, 0.12, 0.15};
  for (auto [grid, shares] : {std::pair{期内表格, kOrders}, {过期表格, kOrders}, {待验表格, kPending}, {退回表格, kReturned}})
    for (int c = 0; c < 6; ++c) grid->set_column_width(c, static_cast<int>(grid->viewport()->width() * shares[c]));

  const int panel_height = 处理面板->height() - 处理面板->tabBar()->height() - 6;
  // In a low window the subtraction can go below zero, so the height is held at 0. The result list
  // further down does the same and keeps 30 pixels for the button row beneath it.
  历史单据组合框->setGeometry(4, 查询条件框->y() + 查询条件框->height() + 2, 172,
                              std::max(0, panel_height - 查询条件框->y() - 查询条件框->height() - 2 - 28 + 26));
  查询结果框->setGeometry(4, 导入图片->y() + 导入图片->height() + 2, 172,
                          std::max(0, panel_height - 导入图片->y() - 导入图片->height() - 2 - 30));
  批量按钮->setGeometry(4, 查询结果框->y() + 查询结果框->height() + 4, 84, 22);
  选择框1->setGeometry(96, 批量按钮->y(), 76, 22);
}

namespace {

// The width the captions of a pair grid need (its even columns), drawn whole.
int caption_width(const Grid* grid) {
  int widest = 0;
  for (int r = 0; r < grid->row_count(); ++r)
    for (int c = 0; c < grid->column_count(); c += 2)
      widest = std::max(widest, grid->fontMetrics().horizontalAdvance(grid->text(r, c)));
  // A margin of 14 pixels around the widest caption, so the text does not touch the cell borders.
  return widest + 14;
}

// Caption columns of a twelfth of the width (12.4 parts), never narrower than their
// captions; the value columns share the rest.
void layout_pair_columns(const std::vector<Grid*>& grids, int pairs, int captions_needed) {
  // All widths come from the first grid, so grids passed together line up column by column. The
  // list must not be empty.
  Grid* first = grids.front();
  const int width = first->viewport()->width();
  const int caption = std::max(static_cast<int>(width / 12.4), captions_needed);
  // At a width of 1000 with three pairs and short captions, a caption column gets 80 pixels and a
  // value column (1000 - 240) / 3 = 253. Captions too wide for the grid leave the value columns 0
  // and not a negative width.
  const int value = std::max(0, (width - pairs * caption) / pairs);
  for (Grid* grid : grids)
    for (int c = 0; c < 2 * pairs; ++c) grid->set_column_width(c, c % 2 == 0 ? caption : value);
}

}  // namespace

void DocumentWindow::layout_header_grid_columns() {
  // The header and bottom grids share one call and the wider caption need of the two, so their
  // columns stand exactly under each other. The member grid has six pairs and is laid out by
  // itself.
  layout_pair_columns({基本表, 窗底表}, 3, std::max(caption_width(基本表), caption_width(窗底表)));
  layout_pair_columns({查询表}, 6, caption_width(查询表));
}

void DocumentWindow::place_header_buttons() {
  const int top = 基本表->y() + 基本表->frameWidth();
  const int left = 基本表->x() + 基本表->frameWidth();
  // Right edge of a column, as the sum of the widths up to and including it. Called with 0 it
  // gives the left edge of the first value column, where the search box starts.
  auto column_right = [this, left](int column) {
    int x = left;
    for (int c = 0; c <= column; ++c) x += 基本表->columnWidth(c);
    return x;
  };
  const int h = kHeaderRowHeight - 2;
  const int right1 = column_right(1);
  const int right3 = column_right(3);
  // Each button covers the right end of its value cell, with the row's top worked out from
  // kHeaderRowHeight. This holds because setup_pair_grid gives all rows of 基本表 that height; a
  // taller row would leave the buttons behind.
  类别按钮->setGeometry(right1 - kPickerButtonWidth - 1, top + 1, kPickerButtonWidth, h);
  单位按钮->setGeometry(right1 - kPickerButtonWidth - 1, top + kHeaderRowHeight + 1, kPickerButtonWidth, h);
  仓库按钮->setGeometry(right1 - kPickerButtonWidth - 1, top + 2 * kHeaderRowHeight + 1, kPickerButtonWidth, h);
  经手按钮->setGeometry(right3 - kPickerButtonWidth - 1, top + kHeaderRowHeight + 1, kPickerButtonWidth, h);
  关联按钮->setGeometry(right3 - kPickerButtonWidth - 1, top + 2 * kHeaderRowHeight + 1, kPickerButtonWidth, h);
  单位名称框1->setGeometry(column_right(0), top + kHeaderRowHeight, 基本表->columnWidth(1) - kPickerButtonWidth - 1,
                           kHeaderRowHeight);
  // The type list is a child of the window and the button a child of the page, so the position is
  // mapped. Its height follows the entries, 22 pixels each plus 6: five give 116, and from nine on
  // the limit of 200 applies.
  const QPoint below_type = 类别按钮->mapTo(this, QPoint(类别按钮->width(), 类别按钮->height()));
  单据类型选择->setGeometry(below_type.x() - 基本表->columnWidth(1), below_type.y(), 基本表->columnWidth(1),
                            qMin(200, 单据类型选择->count() * 22 + 6));
  const QPoint bottom_cell = 窗底表->mapTo(this, QPoint(窗底表->frameWidth(), 窗底表->frameWidth()));
  int currency_left = bottom_cell.x();
  // The widths of the first five columns lead to cell (0,5), which the currency box covers
  // completely. That cell is read-only, so the box is the only way to change it.
  for (int c = 0; c < 5; ++c) currency_left += 窗底表->columnWidth(c);
  货币单位框->setGeometry(currency_left, bottom_cell.y(), 窗底表->columnWidth(5), 窗底表->rowHeight(0));
  货币单位框->raise();
  外形框1->setGeometry(基本表->x(), 1, 3 * (窗底表->columnWidth(0) + 窗底表->columnWidth(1)), 2);
  // A thinner and slightly shorter line in a second colour over the same place, which gives the
  // rule above the grid its two tones.
  外形框2->setGeometry(基本表->x(), 1, 外形框1->width() - 2, 1);
  // The stamps, the deposit and the number being edited stand right of the grid.
  const int strip = std::max(基本表->x() + 基本表->width() + 8, 单据项目页->width() - 180);
  // The stamps stand one below the other in the first 96 pixels of the strip. The deposit and the
  // edited number begin at 100 and end at 174, inside the 180 pixels kept for the strip.
  财务图章->setGeometry(strip, 4, 96, 26);
  仓库图章->setGeometry(strip, 32, 96, 26);
  执行图章->setGeometry(strip, 60, 96, 26);
  定金标签->setGeometry(strip + 100, 2, 74, 16);
  定金金额框->setGeometry(strip + 100, 18, 74, 22);
  编辑单据标签->setGeometry(strip + 100, 42, 74, 16);
  正在编辑单据框->setGeometry(strip + 100, 58, 74, 22);
}

void DocumentWindow::splitter_moved(int position) {
  // A bar dropped above 196 snaps back to its first place at 182, so the tab area cannot be
  // squeezed: 190 becomes 182, while 200 stays.
  if (platform::text::num_less(position, kBannerHeight + 140)) position = kBannerHeight + 126;
  const int cw = width();
  const int ch = height();
  分隔条1->setGeometry(0, position, cw, kSplitterHeight);
  const int lines_top = position + kSplitterHeight;
  物流高级表->setGeometry(物流高级表->x(), lines_top, 物流高级表->width(), 窗底表->y() - lines_top - 4);
  综合选择夹->resize(综合选择夹->width(), position - 综合选择夹->y());
  layout_list_grids();
  处理面板->setGeometry(处理面板->x(), lines_top, 处理面板->width(), ch - lines_top);
  收啦按钮->move(收啦按钮->x(), lines_top);
  // Needed after the panel has its new height, since the lists in the panel are measured from it;
  // the call above still saw the old one.
  layout_list_grids();
}

void DocumentWindow::toggle_side_panel() {
  const bool fold = 收啦按钮->text() == QStringLiteral("》");
  // The panel's state is remembered for the next opening; a failed write costs only that.
  std::ignore = remember_side_panel(!fold);
  // The layout reads the panel's state back through side_panel_shown, so the new state has to be
  // written before this call.
  on_size_changed();
}

}  // namespace documents
