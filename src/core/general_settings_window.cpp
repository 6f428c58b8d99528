/*
 * Shows the shop's general settings on four tabs and saves them one tab at a time. The settings
 * read from the file stay in shown_; a show routine fills a tab from it, then records what the
 * boxes hold. A save passes the boxes together with shown_ to the core routines, which write the
 * differences, and on success that tab's part of shown_ is read again and the tab redrawn. Closing
 * compares the boxes with those records to find unsaved typing. The shared settings object must be
 * filled before the window reads, which the opening function at the end does.
 */
#include "core/general_settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>

#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace core {
namespace {

using platform::ui::CheckList;
using platform::ui::Grid;

using platform::ui::unit;

QPushButton* save_button(QWidget* page, const char* name) {
  auto* b = unit<QPushButton>(page, name, QRect(372, 188, 100, 30), QStringLiteral("保存设置"));
  // In a dialog, Enter can press an auto-default button; with this off, Enter typed in a box does
  // not start a save.
  b->setAutoDefault(false);
  return b;
}

// Text can be typed freely, but NoInsert keeps it out of the drop-down list. The name and number
// lists are matched by index, so an item added to one of them alone would pair names with the
// wrong numbers.
QComboBox* combo(QWidget* parent, const char* name, QRect geometry) {
  auto* c = unit<QComboBox>(parent, name, geometry);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

// Deselecting does not touch the line when the index is already -1, as after typing a text that is
// not in the list, so the text is emptied separately.
void clear_combo(QComboBox* c) {
  c->setCurrentIndex(-1);
  c->setEditText(QString());
}

// A text missing from the list gives index -1 and is still shown as it stands, so a stored
// warehouse that was since renamed or deleted stays visible. The text is set last because a change
// of index replaces it.
void set_combo_text(QComboBox* c, const QString& text) {
  c->setCurrentIndex(c->findText(text));
  c->setEditText(text);
}

// The position of the first ticked item, 0 when none is ticked.
int first_ticked(const CheckList* list) {
  const QList<int> ticked = list->checked_indexes();
  return ticked.isEmpty() ? 0 : ticked.first();
}

// Sets the ticks one by one: index 2 of four items gives off, off, on, off.
void tick_only(CheckList* list, int index) {
  for (int i = 0; i < list->count(); ++i) list->set_checked(i, i == index);
}

void show_message(const SettingsMessage& m) { platform::ui::message_box(m.text, m.title, m.icon, m.buttons); }

// Success is told by the text alone, because title, icon and buttons differ between the pages'
// success messages. A save routine that ended with another text would be taken here as failed.
bool settings_saved(const SettingsMessage& m) { return m.text == QStringLiteral("完成"); }

}  // namespace

GeneralSettingsWindow::GeneralSettingsWindow(QWidget* parent)
    : FormWindow(QStringLiteral("综合设置"), QSize(496, 351), parent) {
  setObjectName(QStringLiteral("综合设置"));
  setFixedSize(design_size());

  标签4 = unit<QLabel>(this, "标签4", QRect(16, 8, 400, 32), QStringLiteral("商品单据综合设置"));
  QFont header = 标签4->font();
  header.setPointSize(14);
  header.setBold(true);
  标签4->setFont(header);
  图片框3 = unit<QPushButton>(this, "图片框3", QRect(452, 8, 32, 32));
  图片框3->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  图片框3->setIconSize(QSize(24, 24));
  图片框3->setFlat(true);
  图片框3->setAutoDefault(false);

  高级选择夹1 = unit<QTabWidget>(this, "高级选择夹1", QRect(4, 48, 488, 256));
  // The pages are made without a parent; addTab hands them to the tab widget, which then deletes
  // them with itself.
  auto* warehouses = new QWidget;
  auto* documents = new QWidget;
  auto* currencies = new QWidget;
  auto* prices = new QWidget;
  高级选择夹1->addTab(warehouses, QStringLiteral("出货仓库设置"));
  高级选择夹1->addTab(documents, QStringLiteral("单据综合设置"));
  高级选择夹1->addTab(currencies, QStringLiteral("货币单位设置"));
  高级选择夹1->addTab(prices, QStringLiteral("销售价格模式"));

  // Warehouses.
  确定仓库选择框 = unit<QCheckBox>(warehouses, "确定仓库选择框", QRect(16, 14, 300, 24),
                                        QStringLiteral("销售时是否固定出货仓库"));
  确定仓库选择框->setToolTip(QStringLiteral(
      "本项选择，在零售窗口开单时，将不能任意选择出货仓库，本项选择后，必须在其后选择一个仓库名称，"
      "以便所有的零售单据从本仓库出货。"));
  标签68 =
      unit<QLabel>(warehouses, "标签68", QRect(36, 46, 136, 24), QStringLiteral("确定销售出货仓库名"));
  仓库名称组合框 = combo(warehouses, "仓库名称组合框", QRect(176, 46, 170, 26));
  仓库编号组合框 = combo(warehouses, "仓库编号组合框", QRect(352, 46, 80, 26));
  确定仓库选择框1 = unit<QCheckBox>(warehouses, "确定仓库选择框1", QRect(16, 96, 300, 24),
                                         QStringLiteral("采购时是否固定入货仓库"));
  标签8 =
      unit<QLabel>(warehouses, "标签8", QRect(36, 128, 136, 24), QStringLiteral("确定采购入库仓库名"));
  仓库名称组合框1 = combo(warehouses, "仓库名称组合框1", QRect(176, 128, 170, 26));
  仓库编号组合框1 = combo(warehouses, "仓库编号组合框1", QRect(352, 128, 80, 26));
  零售设置按钮 = save_button(warehouses, "零售设置按钮");

  // Documents: the switches and captions on the left, the default types on the right.
  标签70 =
      unit<QLabel>(documents, "标签70", QRect(8, 8, 150, 24), QStringLiteral("采购是否可以直接入库"));
  直接入库选择框 = unit<QCheckBox>(documents, "直接入库选择框", QRect(160, 8, 24, 24));
  标签71 =
      unit<QLabel>(documents, "标签71", QRect(8, 36, 150, 24), QStringLiteral("仓库是否可以直接开单"));
  仓库开单选择框 = unit<QCheckBox>(documents, "仓库开单选择框", QRect(160, 36, 24, 24));
  标签72 = unit<QLabel>(documents, "标签72", QRect(8, 66, 104, 24), QStringLiteral("赠送与抹尾限额"));
  抹尾框 = unit<QLineEdit>(documents, "抹尾框", QRect(112, 66, 96, 24));
  标签74 = unit<QLabel>(documents, "标签74", QRect(212, 66, 20, 24), QStringLiteral("元"));
  标签7 = unit<QLabel>(documents, "标签7", QRect(8, 96, 90, 24), QStringLiteral("编号方式——>"));
  // Made without a caption: numbering_clicked writes it according to the tick.
  单据编号方式 = unit<QCheckBox>(documents, "单据编号方式", QRect(100, 96, 130, 24));
  标签1 =
      unit<QLabel>(documents, "标签1", QRect(8, 126, 150, 24), QStringLiteral("仓库表格横向参数命名"));
  横向编辑框 = unit<QLineEdit>(documents, "横向编辑框", QRect(160, 126, 72, 24));
  标签2 =
      unit<QLabel>(documents, "标签2", QRect(8, 156, 150, 24), QStringLiteral("仓库表格纵向参数命名"));
  纵向编辑框 = unit<QLineEdit>(documents, "纵向编辑框", QRect(160, 156, 72, 24));
  // Captions narrow enough to break into two lines of four characters.
  auto type_label = [documents](const char* name, int x, const QString& caption) {
    auto* l = unit<QLabel>(documents, name, QRect(x + 10, 2, 56, 38), caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  auto type_list = [documents](const char* name, int x, const QStringList& items) {
    auto* list = unit<CheckList>(documents, name, QRect(x, 42, 76, 136));
    for (const QString& item : items) list->add_item(item);
    return list;
  };
  标签9 = type_label("标签9", 244, QStringLiteral("销售默认开单类型"));
  // The file stores the position in these lists, so 1 here means 商品批发. Inserting or reordering
  // items would change the meaning of numbers already saved.
  选择列表框1 = type_list("选择列表框1", 244, {"商品零售", "商品批发", "商品订货", "商品退货"});
  标签10 = type_label("标签10", 324, QStringLiteral("采购默认开单类型"));
  选择列表框2 = type_list("选择列表框2", 324, {"商品采购", "采购订货", "只能补货"});
  标签11 = type_label("标签11", 404, QStringLiteral("仓储默认开单类型"));
  选择列表框3 = type_list("选择列表框3", 404, {"商品入库", "入库退货", "商品调拨", "商品报损", "商品报溢"});
  其他设置按钮 = save_button(documents, "其他设置按钮");

  // Currencies.
  货币表格 = unit<Grid>(currencies, "货币表格", QRect(8, 8, 300, 210));
  货币表格->set_column_count(2);
  货币表格->set_row_count(1);
  // Row 0 is the heading, so currencies start at row 1; reading and deleting rows both go by
  // fixed_rows.
  货币表格->set_fixed_rows(1);
  货币表格->set_column_width(0, 147);
  货币表格->set_column_width(1, 147);
  按钮9 = unit<QPushButton>(currencies, "按钮9", QRect(324, 8, 100, 30), QStringLiteral("添加行"));
  按钮11 = unit<QPushButton>(currencies, "按钮11", QRect(324, 46, 100, 30), QStringLiteral("删除行"));
  for (QPushButton* b : {按钮9, 按钮11}) b->setAutoDefault(false);
  其他设置按钮1 = save_button(currencies, "其他设置按钮1");

  // Price modes.
  标签12 = unit<QLabel>(prices, "标签12", QRect(16, 20, 24, 24), QStringLiteral("1："));
  单选框1 = unit<QRadioButton>(prices, "单选框1", QRect(40, 20, 430, 24),
                                    QStringLiteral("默认定价（标签价格+客户级别折扣+收银员权限控制）"));
  标签13 = unit<QLabel>(prices, "标签13", QRect(16, 60, 24, 24), QStringLiteral("2："));
  单选框2 = unit<QRadioButton>(prices, "单选框2", QRect(40, 60, 430, 24),
                                    QStringLiteral("简单定价（标签价格）"));
  标签14 = unit<QLabel>(prices, "标签14", QRect(16, 100, 24, 24), QStringLiteral("3："));
  单选框3 = unit<QRadioButton>(prices, "单选框3", QRect(40, 100, 430, 24),
                                    QStringLiteral("手工输入（自定单价+自定折扣）"));
  其他设置按钮2 = save_button(prices, "其他设置按钮2");

  // The signal is clicked, not toggled, so that setChecked while the page is being filled does not
  // empty the boxes. After a click, a side that is fixed needs a warehouse chosen anew, while an
  // unfixed one saved with empty boxes keeps the names in the file.
  connect(确定仓库选择框, &QCheckBox::clicked, this, [this] {
    clear_combo(仓库名称组合框);
    clear_combo(仓库编号组合框);
  });
  connect(确定仓库选择框1, &QCheckBox::clicked, this, [this] {
    clear_combo(仓库名称组合框1);
    clear_combo(仓库编号组合框1);
  });
  // Sent when the user picks an item, not when code sets one. Both lists are filled in the same
  // order, so the third name, index 2, brings the number at index 2. Picking a number does not
  // change the name; the check before saving compares the two for a fixed side.
  connect(仓库名称组合框, &QComboBox::activated, this,
          [this](int index) { set_combo_text(仓库编号组合框, 仓库编号组合框->itemText(index)); });
  connect(仓库名称组合框1, &QComboBox::activated, this,
          [this](int index) { set_combo_text(仓库编号组合框1, 仓库编号组合框1->itemText(index)); });
  connect(单据编号方式, &QCheckBox::clicked, this, &GeneralSettingsWindow::numbering_clicked);
  // Each list names one default type: ticking an item unticks the others, and the
  // one ticked stays ticked until another is.
  for (CheckList* list : {选择列表框1, 选择列表框2, 选择列表框3}) {
    connect(list, &CheckList::checkChanged, this, [list](int index, bool ticked) {
      // Ticks changed inside this handler must not call it again, hence the block until it
      // returns.
      const QSignalBlocker quiet(list);
      if (ticked) {
        tick_only(list, index);
      } else if (list->checked_indexes().isEmpty()) {
        list->set_checked(index, true);
      }
    });
  }
  connect(按钮9, &QPushButton::clicked, this, &GeneralSettingsWindow::add_currency_row);
  connect(按钮11, &QPushButton::clicked, this, &GeneralSettingsWindow::delete_currency_row);
  connect(零售设置按钮, &QPushButton::clicked, this, &GeneralSettingsWindow::save_warehouse_page);
  connect(其他设置按钮, &QPushButton::clicked, this, &GeneralSettingsWindow::save_document_page);
  connect(其他设置按钮1, &QPushButton::clicked, this, &GeneralSettingsWindow::save_currency_page);
  connect(其他设置按钮2, &QPushButton::clicked, this, &GeneralSettingsWindow::save_price_page);
  connect(图片框3, &QPushButton::clicked, this, [] {
    // The part after "::" is the page inside the compiled help file that the viewer opens.
    platform::process::run_program(QStringLiteral("hh.exe 软件说明\\澜禾软件说明书.chm::/51.htm"));
  });
}

void GeneralSettingsWindow::on_created() { show_general_settings(); }

void GeneralSettingsWindow::show_general_settings() {
  // Read once for the four pages, before any is filled, so that they show one reading of the file
  // and the saves have it to compare with.
  shown_ = read_general_settings();
  show_warehouse_page();
  show_document_page();
  show_currency_page();
  show_price_page();
}

void GeneralSettingsWindow::show_warehouse_page() {
  const GeneralSettings& s = shown_;
  // The lists are refilled after each warehouse save too, so the old items must go first.
  for (QComboBox* c : {仓库名称组合框, 仓库编号组合框, 仓库名称组合框1, 仓库编号组合框1}) c->clear();
  for (const WarehouseOption& w : s.warehouses) {
    仓库名称组合框->addItem(w.name);
    仓库编号组合框->addItem(w.code);
    仓库名称组合框1->addItem(w.name);
    仓库编号组合框1->addItem(w.code);
  }
  确定仓库选择框->setChecked(s.retail.fixed);
  // Must follow the filling: the first item added to an empty combo box becomes its current one
  // and would replace the stored text.
  set_combo_text(仓库名称组合框, s.retail.name);
  set_combo_text(仓库编号组合框, s.retail.code);
  确定仓库选择框1->setChecked(s.purchase.fixed);
  set_combo_text(仓库名称组合框1, s.purchase.name);
  set_combo_text(仓库编号组合框1, s.purchase.code);
  // Recorded from the boxes and not from shown_, so that closing compares like with like: a stored
  // value that a box cannot show exactly is not mistaken for typing.
  warehouse_shown_ = warehouse_boxes();
}

void GeneralSettingsWindow::show_document_page() {
  const DocumentSettings& d = shown_.documents;
  直接入库选择框->setChecked(d.direct_stock);
  仓库开单选择框->setChecked(d.direct_stock_in);
  横向编辑框->setText(d.column_caption);
  纵向编辑框->setText(d.row_caption);
  单据编号方式->setChecked(d.automatic_numbers);
  // setChecked does not send clicked, so the caption is brought up to date by hand.
  numbering_clicked();
  tick_only(选择列表框1, d.sales_type);
  tick_only(选择列表框2, d.purchase_type);
  tick_only(选择列表框3, d.storage_type);
  抹尾框->setText(d.write_off_limit);
  documents_shown_ = document_boxes();
}

void GeneralSettingsWindow::show_currency_page() {
  const GeneralSettings& s = shown_;
  // Drops the currency rows of an earlier showing and leaves the heading row.
  货币表格->set_row_count(1);
  货币表格->set_text(0, 0, QStringLiteral("货币名称"));
  货币表格->set_text(0, 1, QStringLiteral("兑换比例"));
  货币表格->set_range_alignment(0, 0, 0, 1, platform::ui::kAlignCentre);
  for (qsizetype i = 0; i < s.currency_names.size(); ++i) {
    const int row = 货币表格->append_row();
    货币表格->set_text(row, 0, s.currency_names[i]);
    货币表格->set_text(row, 1, s.currency_ratios.value(i));
  }
  // The limit box sits on the documents page, but the currency save writes it as well, so its
  // stored form is put back here. The other boxes of that page are left alone and keep whatever is
  // typed in them.
  抹尾框->setText(s.documents.write_off_limit);
  currencies_shown_ = currency_rows();
  // The limit, a box of the documents' page, is shown as stored now.
  documents_shown_.write_off_limit = 抹尾框->text();
}

void GeneralSettingsWindow::show_price_page() {
  // An exclusive radio button that is checked cannot be unchecked by code. A stored mode that is
  // none of "1", "2" and "3" must leave the three unchecked, so exclusiveness is lifted while they
  // are set and restored afterwards.
  单选框1->setAutoExclusive(false);
  单选框2->setAutoExclusive(false);
  单选框3->setAutoExclusive(false);
  单选框1->setChecked(shown_.price_mode == "1");
  单选框2->setChecked(shown_.price_mode == "2");
  单选框3->setChecked(shown_.price_mode == "3");
  for (QRadioButton* r : {单选框1, 单选框2, 单选框3}) r->setAutoExclusive(true);
  price_shown_ = price_box();
}

// Serves to compare the page with its record; the "1" and "0" here are not the words written to
// the file.
QStringList GeneralSettingsWindow::warehouse_boxes() const {
  return {确定仓库选择框->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), 仓库名称组合框->currentText(),
          仓库编号组合框->currentText(),
          确定仓库选择框1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), 仓库名称组合框1->currentText(),
          仓库编号组合框1->currentText()};
}

// Gives both the record to compare with and the values to save. A list without a tick counts as
// position 0, so a stored position beyond the list reads back as 0.
DocumentSettings GeneralSettingsWindow::document_boxes() const {
  DocumentSettings d;
  d.direct_stock = 直接入库选择框->isChecked();
  d.direct_stock_in = 仓库开单选择框->isChecked();
  d.column_caption = 横向编辑框->text();
  d.row_caption = 纵向编辑框->text();
  d.write_off_limit = 抹尾框->text();
  d.automatic_numbers = 单据编号方式->isChecked();
  d.sales_type = first_ticked(选择列表框1);
  d.purchase_type = first_ticked(选择列表框2);
  d.storage_type = first_ticked(选择列表框3);
  return d;
}

// Returns two lists of equal length, names at [0] and ratios at [1], matched by row. A row added
// and left blank is not skipped: it counts as typing and goes to the checks as an empty name with
// an empty ratio.
QList<QStringList> GeneralSettingsWindow::currency_rows() const {
  QStringList names;
  QStringList ratios;
  for (int row = 货币表格->fixed_rows(); row < 货币表格->row_count(); ++row) {
    names << 货币表格->text(row, 0);
    ratios << 货币表格->text(row, 1);
  }
  return {names, ratios};
}

// Empty when no button is checked, which price_mode_refusal turns down on a save.
QString GeneralSettingsWindow::price_box() const {
  return 单选框1->isChecked()   ? QStringLiteral("1")
         : 单选框2->isChecked() ? QStringLiteral("2")
         : 单选框3->isChecked() ? QStringLiteral("3")
                                : QString();
}

bool GeneralSettingsWindow::may_close() {
  // A currency cell still being typed is typing too.
  货币表格->finish_edit(true);
  // Taken once, before anything is saved. The saves below redraw their own page, and these flags
  // still tell which pages had typing when closing began.
  const bool warehouses = warehouse_boxes() != warehouse_shown_;
  const bool documents = document_boxes() != documents_shown_;
  const bool currencies = currency_rows() != currencies_shown_;
  const bool prices = price_box() != price_shown_;
  if (!warehouses && !documents && !currencies && !prices) return true;
  return platform::ui::settle_pending_typing(
      platform::ui::pending_typing_question(windowTitle()), QString(), [&] {
        // Every page typed over is checked before any is written: a page refused
        // keeps the window with nothing of the others stored.
        const WarehouseChoice retail{确定仓库选择框->isChecked(), 仓库名称组合框->currentText(),
                                     仓库编号组合框->currentText()};
        const WarehouseChoice purchase{确定仓库选择框1->isChecked(), 仓库名称组合框1->currentText(),
                                       仓库编号组合框1->currentText()};
        const QList<QStringList> rows = currency_rows();
        std::optional<SettingsMessage> refused;
        // The first refusal ends the checks, so one message appears even if several pages are
        // wrong. With shown_ passed along, values left as they were shown are not judged.
        if (warehouses) refused = warehouse_settings_refusal(retail, purchase, &shown_);
        if (!refused && documents) refused = document_settings_refusal(document_boxes(), &shown_);
        // A changed limit also marks the documents page as typed over. That page is then saved
        // first and refreshes the limit in shown_, so the currency save finds it unchanged.
        if (!refused && currencies) refused = currency_settings_refusal(rows[0], rows[1], 抹尾框->text(), &shown_);
        if (!refused && prices) refused = price_mode_refusal(price_box());
        if (refused) {
          show_message(*refused);
          return false;
        }
        // Each page saved in turn; a write that fails all the same keeps the window.
        return (!warehouses || save_warehouse_page()) && (!documents || save_document_page()) &&
               (!currencies || save_currency_page()) && (!prices || save_price_page());
      });
}

void GeneralSettingsWindow::numbering_clicked() {
  单据编号方式->setText(单据编号方式->isChecked() ? QStringLiteral("单据自动编号")
                                                  : QStringLiteral("单据手工编号"));
}

void GeneralSettingsWindow::add_currency_row() { 货币表格->append_row(); }

void GeneralSettingsWindow::delete_currency_row() {
  const int row = 货币表格->current_row();
  // Covers the heading row, and a negative row if the grid has no current cell.
  if (row < 货币表格->fixed_rows()) return;
  货币表格->delete_row(row);
  // The row below has moved up into this place and is selected, so that repeated deleting works
  // downwards. With rows 0 to 3, deleting 2 selects the former 3; deleting the last row leaves
  // nothing to move up, and the selection is not set.
  if (row < 货币表格->row_count()) 货币表格->set_current_cell(row, 0);
}

bool GeneralSettingsWindow::save_warehouse_page() {
  const SettingsMessage m = save_warehouse_settings(
      {确定仓库选择框->isChecked(), 仓库名称组合框->currentText(), 仓库编号组合框->currentText()},
      {确定仓库选择框1->isChecked(), 仓库名称组合框1->currentText(), 仓库编号组合框1->currentText()}, &shown_);
  // Shown for success and refusal alike. On a refusal the boxes and shown_ stay untouched, so the
  // user can correct the entry and save again.
  show_message(m);
  // The page shows what is stored now, the ground of its next save.
  if (!settings_saved(m)) return false;
  // Read back because the stored values can differ from the boxes, such as a warehouse stored
  // under its present name. Only this page's fields go into shown_. If the price mode was shown as
  // "1" and another window has stored "2", shown_ keeps "1", so a later save of "3" here is
  // refused instead of overwriting it.
  const GeneralSettings now = read_general_settings();
  shown_.warehouses = now.warehouses;
  shown_.retail = now.retail;
  shown_.purchase = now.purchase;
  show_warehouse_page();
  return true;
}

bool GeneralSettingsWindow::save_document_page() {
  const SettingsMessage m = save_document_settings(document_boxes(), &shown_);
  show_message(m);
  if (!settings_saved(m)) return false;
  // Takes in the limit too, which the currency save compares with. The captions for the caller
  // were already updated by the save routine.
  shown_.documents = read_general_settings().documents;
  show_document_page();
  return true;
}

bool GeneralSettingsWindow::save_currency_page() {
  const QList<QStringList> rows = currency_rows();
  const SettingsMessage m = save_currency_settings(rows[0], rows[1], 抹尾框->text(), &shown_);
  show_message(m);
  if (!settings_saved(m)) return false;
  // The grid can change after a save: a typed ratio "1.0" comes back as "1", and a list with its
  // rows all deleted comes back as the default currency.
  const GeneralSettings now = read_general_settings();
  shown_.currency_names = now.currency_names;
  shown_.currency_ratios = now.currency_ratios;
  shown_.documents.write_off_limit = now.documents.write_off_limit;
  show_currency_page();
  return true;
}

bool GeneralSettingsWindow::save_price_page() {
  const SettingsMessage m = save_price_mode(price_box(), &shown_);
  show_message(m);
  if (!settings_saved(m)) return false;
  shown_.price_mode = read_general_settings().price_mode;
  show_price_page();
  return true;
}

GeneralSettingsResult open_general_settings(const Session& session, const Host& host) {
  // The object outlives the window, so values of an earlier opening are cleared first. Reading the
  // settings takes the file name and passwords from it, so it is filled before the window exists.
  settings.reset();
  settings.table_password = session.table_password;
  settings.settings_base_name = session.settings_name;
  settings.settings_password = session.settings_password;
  settings.matrix_column_caption = session.matrix_column_caption;
  settings.matrix_row_caption = session.matrix_row_caption;
  GeneralSettingsWindow window(host.window);
  window.open_modal(host.window);
  // A successful save of the documents page replaces these captions; without one, the session's
  // own captions go back unchanged.
  return {settings.matrix_column_caption, settings.matrix_row_caption};
}

}  // namespace core
