/*
 * Shows the print and hot-key settings of one settings file on six tab pages, lets the user edit
 * them and stores them page by page. The constructor only creates the units; on_created() then
 * fills them through the load functions. Each load keeps a pair of what the file held and what the
 * boxes gave back. A save hands the current boxes and that pair to the page's write function, and
 * reloads the page when the write succeeds. The hot keys differ: they live in keys_, which the key
 * event filter works on, and the boxes only display them. On closing, the boxes are compared with
 * the pairs to find the pages still to be saved.
 */
#include "documents/printing/document_setup_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/shared/font_box.h"
#include "documents/editor/documents_state.h"
#include "documents/printing/handler_filter.h"
#include "documents/printing/handler_filter_window.h"
#include "documents/printing/print_setup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace documents {

using platform::ui::unit;

namespace {

constexpr int kLabelWidth = 96;
// Row n of the bill and statement pages lies at 12 + n * kRowStep, so row 4 starts at y = 132.
constexpr int kRowStep = 30;

QLabel* label_at(QWidget* page, int x, int y, const QString& text, int width = kLabelWidth) {
  auto* label = new QLabel(text, page);
  label->setGeometry(x, y, width, 22);
  return label;
}

// Returning a reference is sound because both texts are namespace constants that outlive every
// caller.
const QString& yes_no(bool on) { return on ? kSettingYes : kSettingNo; }

// Anything other than 是, an empty text included, unticks the box. The caption is set here as well
// because setChecked() does not emit clicked, the signal that changes the caption when the user
// clicks.
void set_yes_no_box(QCheckBox* box, const QString& value) {
  box->setChecked(value == kSettingYes);
  box->setText(box->isChecked() ? kSettingYes : kSettingNo);
}

}  // namespace

// Builds the pages without reading the settings file, so the boxes hold no stored values until
// on_created() has run.
DocumentSetupWindow::DocumentSetupWindow(const DocumentSetupJob& job, QWidget* parent)
    : FormWindow(QStringLiteral("打印设置"), QSize(496, 432), parent), job_(job) {
  setFixedSize(496, 432);
  标题标签 = unit<QLabel>(this, "标题标签", QRect(4, 4, 488, 28), QStringLiteral("商品单据设置"));
  标题标签->setAlignment(Qt::AlignCenter);
  QFont title_font = 标题标签->font();
  title_font.setPointSize(title_font.pointSize() + 4);
  title_font.setBold(true);
  标题标签->setFont(title_font);
  高级选择夹1 = unit<QTabWidget>(this, "高级选择夹1", QRect(4, 40, 488, 344));
  // All six page names fit in one row without scroll buttons.
  高级选择夹1->setUsesScrollButtons(false);
  高级选择夹1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 5px 7px; }"));
  // The order here fixes the tab numbers used elsewhere: save_bill_pages() returns to tab 0 for a
  // refused row count, and on_created() switches tab 5 by document family. A page moved in this
  // list needs both places changed.
  const char* const pages[] = {"单据打印设置", "对账信息设置", "用户信息", "小票打印设置", "快捷方式设置", "其他设置"};
  QWidget* page_units[6];
  for (int i = 0; i < 6; ++i) {
    // Created without a parent because addTab() takes the page over; the tab widget then deletes
    // it.
    page_units[i] = new QWidget;
    高级选择夹1->addTab(page_units[i], QString::fromUtf8(pages[i]));
  }
  build_bill_page(page_units[0]);
  build_statement_page(page_units[1]);
  build_company_page(page_units[2]);
  build_receipt_page(page_units[3]);
  build_key_page(page_units[4]);
  build_other_page(page_units[5]);
}

void DocumentSetupWindow::build_bill_page(QWidget* page) {
  label_at(page, 12, 12, QStringLiteral("打印纸张："));
  纸张组合框 = unit<QComboBox>(page, "纸张组合框", QRect(108, 12, 250, 24));
  纸张组合框->addItems(bill_paper_items());
  label_at(page, 12, 12 + kRowStep, QStringLiteral("打印方向："));
  方向组合框 = unit<QComboBox>(page, "方向组合框", QRect(108, 12 + kRowStep, 120, 24));
  方向组合框->addItems(bill_orientation_items());
  label_at(page, 12, 12 + 2 * kRowStep, QStringLiteral("标题字体："));
  标题字体框 = unit<QLineEdit>(page, "标题字体框", QRect(108, 12 + 2 * kRowStep, 180, 24));
  标题字体按钮 = unit<QPushButton>(page, "标题字体按钮", QRect(294, 12 + 2 * kRowStep, 64, 24), QStringLiteral("字体"));
  label_at(page, 12, 12 + 3 * kRowStep, QStringLiteral("表格字体："));
  表格字体框 = unit<QLineEdit>(page, "表格字体框", QRect(108, 12 + 3 * kRowStep, 180, 24));
  表格字体按钮 = unit<QPushButton>(page, "表格字体按钮", QRect(294, 12 + 3 * kRowStep, 64, 24), QStringLiteral("字体"));
  const int y = 12 + 4 * kRowStep;
  label_at(page, 12, y, QStringLiteral("每页行数："));
  行数框 = unit<QLineEdit>(page, "行数框", QRect(108, y, 60, 24));
  label_at(page, 182, y, QStringLiteral("份数："), 50);
  份数框 = unit<QLineEdit>(page, "份数框", QRect(232, y, 40, 24));
  label_at(page, 286, y, QStringLiteral("行高："), 50);
  行高框 = unit<QLineEdit>(page, "行高框", QRect(336, y, 50, 24));
  立即打印单选框 = unit<QCheckBox>(page, "立即打印单选框", QRect(12, y + kRowStep, 300, 24),
                                   QStringLiteral("是否保存时立即打印"));
  // With y = 132 the margin row comes to 192, leaving row 5 at 162 to the print-at-once box.
  const int m = y + 2 * kRowStep;
  label_at(page, 12, m, QStringLiteral("页边距："));
  const char* const margin_names[] = {"上框", "下框", "左框", "右框"};
  const char* const margin_labels[] = {"上", "下", "左", "右"};
  // Addresses of the member pointers, so that the loop can fill the members themselves. The three
  // arrays run in step: entry i of each belongs to the same margin.
  QLineEdit** margins[] = {&上框, &下框, &左框, &右框};
  for (int i = 0; i < 4; ++i) {
    label_at(page, 108 + i * 84, m, QString::fromUtf8(margin_labels[i]), 20);
    *margins[i] = unit<QLineEdit>(page, margin_names[i], QRect(128 + i * 84, m, 50, 24));
  }
  打印设置按钮 = unit<QPushButton>(page, "打印设置按钮", QRect(376, 278, 96, 28), QStringLiteral("保存设置"));
  connect(标题字体按钮, &QPushButton::clicked, this, [this] { core::pick_font_into_box(标题字体框, QStringLiteral("宋体,14")); });
  connect(表格字体按钮, &QPushButton::clicked, this, [this] { core::pick_font_into_box(表格字体框, QStringLiteral("宋体,12")); });
  // The save button of the statement page leads to the same function, since both pages share one
  // BillSettings. Either button therefore stores what was typed on both pages.
  connect(打印设置按钮, &QPushButton::clicked, this, &DocumentSetupWindow::save_bill_pages);
}

void DocumentSetupWindow::build_statement_page(QWidget* page) {
  对账信息选择框 = unit<QCheckBox>(page, "对账信息选择框", QRect(12, 12, 200, 24), QStringLiteral("是否打印对账信息"));
  label_at(page, 12, 12 + kRowStep, QStringLiteral("对账字体："));
  对账字体框 = unit<QLineEdit>(page, "对账字体框", QRect(108, 12 + kRowStep, 180, 24));
  按钮8 = unit<QPushButton>(page, "按钮8", QRect(294, 12 + kRowStep, 64, 24), QStringLiteral("字体"));
  label_at(page, 12, 12 + 2 * kRowStep, QStringLiteral("信息标题："));
  对账标题框 = unit<QLineEdit>(page, "对账标题框", QRect(108, 12 + 2 * kRowStep, 250, 24));
  const char* const labels[] = {"是否打印上次单据编号：", "是否打印上次往来余额：", "是否打印累计余额："};
  const char* const names[] = {"上次编号选择框", "往来余额选择框", "目前余额选择框"};
  QCheckBox** boxes[] = {&上次编号选择框, &往来余额选择框, &目前余额选择框};
  for (int i = 0; i < 3; ++i) {
    const int y = 12 + (3 + i) * kRowStep;
    label_at(page, 12, y, QString::fromUtf8(labels[i]), 170);
    *boxes[i] = unit<QCheckBox>(page, names[i], QRect(188, y, 80, 24), kSettingNo);
    // The lambda captures this copy of the pointer by value; the array boxes is gone by the time
    // the user clicks.
    QCheckBox* box = *boxes[i];
    connect(box, &QCheckBox::clicked, this, [box](bool on) { box->setText(yes_no(on)); });
  }
  // Only a click changes this caption. Loading sets just the tick, so the question text stays
  // until the user first clicks the box.
  connect(对账信息选择框, &QCheckBox::clicked, this, [this](bool on) {
    对账信息选择框->setText(on ? QStringLiteral("打印") : QStringLiteral("不打印"));
  });
  对账信息按钮 = unit<QPushButton>(page, "对账信息按钮", QRect(376, 278, 96, 28), QStringLiteral("保存设置"));
  connect(按钮8, &QPushButton::clicked, this, [this] { core::pick_font_into_box(对账字体框, QStringLiteral("宋体,10")); });
  connect(对账信息按钮, &QPushButton::clicked, this, &DocumentSetupWindow::save_bill_pages);
}

// The boxes in the top line are part 1 of the company block, its switch and its font. The eight
// rows below are parts 2 to 9.
void DocumentSetupWindow::build_company_page(QWidget* page) {
  用户信息选择框 = unit<QCheckBox>(page, "用户信息选择框", QRect(12, 8, 160, 24), QStringLiteral("是否打印用户信息"));
  label_at(page, 180, 8, QStringLiteral("字体："), 44);
  用户字体框 = unit<QLineEdit>(page, "用户字体框", QRect(224, 8, 140, 24));
  按钮1 = unit<QPushButton>(page, "按钮1", QRect(370, 8, 64, 24), QStringLiteral("字体"));
  const char* const captions[] = {"单位名称", "单位地址", "单位网址", "联系电话",
                                  "联系手机", "传真号码", "联系邮箱", "联系MSN/QQ"};
  const char* const box_names[] = {"用户名框",   "用户地址框", "用户网址框", "用户电话框",
                                   "用户手机框", "用户传真框", "用户邮箱框", "用户QQ框"};
  const char* const text_names[] = {"用户名文框",   "用户地址文框", "用户网址文框", "用户电话文框",
                                    "用户手机文框", "用户传真文框", "用户邮箱文框", "用户qq文框"};
  // The append order gives the boxes their meaning: row i of company_boxes and company_texts is
  // part i + 2 when loading, and index i + 1 of the stored arrays when saving. The last row lies
  // at 40 + 7 * 29 = 243 and ends at 267, just above the save button at 278.
  for (int i = 0; i < 8; ++i) {
    const int y = 40 + i * 29;
    company_boxes << unit<QCheckBox>(page, box_names[i], QRect(12, y, 110, 24), QString::fromUtf8(captions[i]));
    company_texts << unit<QLineEdit>(page, text_names[i], QRect(128, y, 340, 24));
  }
  对账信息按钮1 = unit<QPushButton>(page, "对账信息按钮1", QRect(376, 278, 96, 28), QStringLiteral("保存设置"));
  connect(按钮1, &QPushButton::clicked, this, [this] { core::pick_font_into_box(用户字体框, kDefaultCompanyFont); });
  connect(对账信息按钮1, &QPushButton::clicked, this, &DocumentSetupWindow::save_company_page);
}

void DocumentSetupWindow::build_receipt_page(QWidget* page) {
  label_at(page, 12, 10, QStringLiteral("小票标题："), 70);
  小票标题 = unit<QLineEdit>(page, "小票标题", QRect(82, 10, 180, 24));
  label_at(page, 12, 40, QStringLiteral("打印方向："), 70);
  小票方向 = unit<QComboBox>(page, "小票方向", QRect(82, 40, 80, 24));
  小票方向->addItems(receipt_orientation_items());
  label_at(page, 172, 40, QStringLiteral("份数："), 40);
  小票分数 = unit<QLineEdit>(page, "小票分数", QRect(212, 40, 50, 24));
  label_at(page, 12, 70, QStringLiteral("页脚一："), 70);
  小票页脚1 = unit<QLineEdit>(page, "小票页脚1", QRect(82, 70, 180, 24));
  label_at(page, 12, 100, QStringLiteral("页脚二："), 70);
  小票页脚2 = unit<QLineEdit>(page, "小票页脚2", QRect(82, 100, 180, 24));
  label_at(page, 12, 130, QStringLiteral("小票纸张："), 70);
  小票纸张 = unit<QComboBox>(page, "小票纸张", QRect(82, 130, 180, 24));
  小票纸张->addItems(receipt_paper_items());
  // Holds the six size and margin boxes so that they can be shown or hidden together. Hidden boxes
  // keep their texts, and receipt_boxes() reads them whatever paper is chosen, so choosing another
  // paper does not empty the sizes.
  图片框2 = unit<QWidget>(page, "图片框2", QRect(8, 160, 260, 96));
  const char* const names[] = {"小票宽", "小票高", "小票左", "小票右", "小票上", "小票下"};
  const char* const labels[] = {"宽度：", "高度：", "左边：", "右边：", "上边：", "下边："};
  QLineEdit** boxes[] = {&小票宽, &小票高, &小票左, &小票右, &小票上, &小票下};
  for (int i = 0; i < 6; ++i) {
    // Two columns and three rows, filled row by row: i = 3 gives x = 4 + 128 = 132 and y = 4 + 30
    // = 34, the right margin beside the left one.
    const int x = 4 + (i % 2) * 128;
    const int y = 4 + (i / 2) * 30;
    label_at(图片框2, x, y, QString::fromUtf8(labels[i]), 50);
    *boxes[i] = unit<QLineEdit>(图片框2, names[i], QRect(x + 50, y, 66, 24));
  }
  图片框2->hide();
  label_at(page, 284, 10, QStringLiteral("打印项目："), 90);
  小票项目 = unit<platform::ui::CheckList>(page, "小票项目", QRect(284, 34, 188, 232));
  // Row i of this list must stay switch i of receipt_line_switches(), because loading and saving
  // pair the two by position alone.
  for (const QString& item : receipt_item_keys()) 小票项目->add_item(item);
  小票设置按钮 = unit<QPushButton>(page, "小票设置按钮", QRect(376, 278, 96, 28), QStringLiteral("保存设置"));
  // activated is emitted for a choice by the user, not for setCurrentIndex() in the code.
  connect(小票纸张, &QComboBox::activated, this,
          [this](int index) { 图片框2->setVisible(index == kReceiptCustomPaperItem); });
  connect(小票设置按钮, &QPushButton::clicked, this, &DocumentSetupWindow::save_receipt_page);
}

void DocumentSetupWindow::build_key_page(QWidget* page) {
  const char* const actions[] = {"单据类别",     "客户名称",     "经手提成员工", "对应仓库", "商品明细", "预定",
                                 "结账",         "打印",         "分类筛选商品", "商品明细导航", "商品编辑表",
                                 "条码框",       "快捷框",       "名称框",       "编号框",   "保存"};
  label_at(page, 12, 6, QStringLiteral("单据窗口快捷键"), 200);
  label_at(page, 244, 6, QStringLiteral("商品明细窗口快捷键"), 200);
  // Boxes are numbered from 1; the first kShortcutCount belong to the document window, the rest to
  // the detail window. Box 11 gives column 10 / 8 = 1 and row 10 % 8 = 2, so it stands at x = 244,
  // y = 88 with the caption 商品编辑表.
  for (int n = 1; n <= kKeyBoxes; ++n) {
    const int column = (n - 1) / kShortcutCount;
    const int row = (n - 1) % kShortcutCount;
    const int x = 12 + column * 232;
    const int y = 32 + row * 28;
    label_at(page, x, y, QString::fromUtf8(actions[n - 1]), 92);
    const QByteArray name = "名框" + QByteArray::number(n);
    auto* box = unit<QLineEdit>(page, name.constData(), QRect(x + 96, y, 110, 24));
    // A disabled box cannot take the focus, so the user cannot type a key into it.
    box->setEnabled(key_box_takes_keys(n));
    box->installEventFilter(this);
    // eventFilter() works out the box number from the position in this list, so the boxes have to
    // be appended in the order of their numbers.
    key_boxes << box;
  }
  auto* note = label_at(page, 12, 260, QStringLiteral("说明：同一个窗口快捷键不能相同，不同窗口可以采用相同快捷键"), 460);
  note->setStyleSheet(QStringLiteral("color: #a03020;"));
  按钮6 = unit<QPushButton>(page, "按钮6", QRect(270, 284, 96, 28), QStringLiteral("恢复默认"));
  快捷设置按钮 = unit<QPushButton>(page, "快捷设置按钮", QRect(376, 284, 96, 28), QStringLiteral("保存设置"));
  connect(按钮6, &QPushButton::clicked, this, &DocumentSetupWindow::restore_default_keys);
  connect(快捷设置按钮, &QPushButton::clicked, this, &DocumentSetupWindow::save_key_page);
}

// Holds two unrelated things: the approval cell, stored by its own save button, and the button
// that opens the handler filter window, which takes no part in this window's saving.
void DocumentSetupWindow::build_other_page(QWidget* page) {
  label_at(page, 12, 20, QStringLiteral("单据打印审核栏更名："), 150);
  编辑框1 = unit<QLineEdit>(page, "编辑框1", QRect(164, 20, 180, 24));
  label_at(page, 12, 56, QStringLiteral("对应填列数据："), 150);
  组合框1 = unit<QComboBox>(page, "组合框1", QRect(164, 56, 180, 24));
  组合框1->addItems(approval_kind_items());
  对账信息按钮2 = unit<QPushButton>(page, "对账信息按钮2", QRect(352, 56, 96, 26), QStringLiteral("保存设置"));
  label_at(page, 12, 110, QStringLiteral("设置经手员工"), 150);
  设置经手按钮 = unit<QPushButton>(page, "设置经手按钮", QRect(164, 108, 80, 26), QStringLiteral("设置"));
  connect(对账信息按钮2, &QPushButton::clicked, this, &DocumentSetupWindow::save_other_page);
  connect(设置经手按钮, &QPushButton::clicked, this, &DocumentSetupWindow::open_handler_filter);
}

// The last page is loaded even where its tab is disabled. Otherwise its boxes would differ from
// the empty approval_screen_, and may_close() would find a change the user never made.
void DocumentSetupWindow::on_created() {
  load_bill_pages();
  load_receipt_page();
  load_key_page();
  load_company_page();
  load_other_page();
  高级选择夹1->setTabEnabled(5, job_.sales_family);
}

// Fills the bill page and the statement page together, also after a successful save, when it
// brings in what another window has stored in the meantime.
void DocumentSetupWindow::load_bill_pages() {
  const BillSettings bill = read_bill_settings(job_.settings_file, SettingsReader::kSetupWindow);
  纸张组合框->setCurrentIndex(bill_paper_item_index(bill.paper));
  方向组合框->setCurrentIndex(bill_orientation_item_index(bill.orientation));
  标题字体框->setText(bill.title_font);
  表格字体框->setText(bill.table_font);
  对账字体框->setText(bill.statement_font);
  对账信息选择框->setChecked(bill.statement_block == kSettingYes);
  立即打印单选框->setChecked(bill.print_at_once == kSettingYes);
  行高框->setText(bill.row_height);
  上框->setText(bill.top);
  下框->setText(bill.bottom);
  左框->setText(bill.left);
  右框->setText(bill.right);
  行数框->setText(bill.rows);
  份数框->setText(bill.copies);
  对账标题框->setText(bill.hint_title);
  set_yes_no_box(上次编号选择框, bill.hint_last_number);
  set_yes_no_box(往来余额选择框, bill.hint_last_balance);
  set_yes_no_box(目前余额选择框, bill.hint_new_balance);
  // Has to come last, as it reads the boxes back. The two halves can differ without any typing: a
  // flag stored as "1" loads as "1" but is shown as 否. Comparing later with the shown half keeps
  // that from counting as a change by the user.
  bill_screen_ = {bill, bill_boxes()};
}

void DocumentSetupWindow::load_receipt_page() {
  const ReceiptSettings receipt = read_receipt_settings(job_.settings_file, SettingsReader::kSetupWindow);
  小票标题->setText(receipt.title);
  小票页脚1->setText(receipt.footer1);
  小票页脚2->setText(receipt.footer2);
  小票分数->setText(receipt.copies);
  // receipt_line_switches() needs a changeable object and returns pointers into it, so it gets a
  // copy that lives as long as the pointers are used. Its twelfth switch, 应收金额, has no row in the
  // list and is not shown.
  ReceiptSettings shown = receipt;
  const auto switches = receipt_line_switches(shown);
  for (int i = 0; i < 小票项目->count(); ++i) 小票项目->set_checked(i, *switches[static_cast<size_t>(i)] == kSettingTrue);
  小票宽->setText(receipt.width);
  小票高->setText(receipt.height);
  小票左->setText(receipt.left);
  小票右->setText(receipt.right);
  小票上->setText(receipt.top);
  小票下->setText(receipt.bottom);
  小票方向->setCurrentIndex(receipt_item_index(receipt.orientation, 小票方向->count()));
  小票纸张->setCurrentIndex(receipt_item_index(receipt.paper, 小票纸张->count()));
  receipt_screen_ = {receipt, receipt_boxes()};
}

// Both halves of the pair are the same here because the keys are compared and written from keys_
// and never read back from the boxes. Reloading drops any captured keys not yet saved.
void DocumentSetupWindow::load_key_page() {
  keys_ = read_shortcut_settings(job_.settings_file);
  key_screen_ = {keys_, keys_};
  show_key_boxes();
}

void DocumentSetupWindow::load_company_page() {
  const CompanySettings company = read_company_settings(job_.settings_file);
  用户信息选择框->setChecked(company.flag_on(1));
  用户字体框->setText(company.text(1));
  // Part 1 is the block itself, so row 0 shows part 2 (单位名称) and row 7 shows part 9 (联系MSN/QQ).
  for (int i = 0; i < 8; ++i) {
    company_boxes[i]->setChecked(company.flag_on(i + 2));
    company_texts[i]->setText(company.text(i + 2));
  }
  company_screen_ = {company, company_boxes_settings()};
}

void DocumentSetupWindow::load_other_page() {
  const ApprovalSettings approval = read_approval_settings(job_.settings_file, SettingsReader::kSetupWindow);
  编辑框1->setText(approval.caption);
  组合框1->setCurrentIndex(approval_kind_index(approval.kind));
  approval_screen_ = {approval, approval_boxes()};
}

// Collects both bill pages with the texts exactly as typed, so even an added space makes
// may_close() see a change. hint_end has no box and stays empty here; the write leaves 信息结尾 alone.
BillSettings DocumentSetupWindow::bill_boxes() const {
  BillSettings s;
  s.title_font = 标题字体框->text();
  s.table_font = 表格字体框->text();
  s.statement_font = 对账字体框->text();
  s.row_height = 行高框->text();
  s.rows = 行数框->text();
  s.copies = 份数框->text();
  s.paper = bill_paper_of_item(纸张组合框->currentText());
  s.orientation = bill_orientation_of_item(方向组合框->currentText());
  s.top = 上框->text();
  s.bottom = 下框->text();
  s.left = 左框->text();
  s.right = 右框->text();
  s.statement_block = yes_no(对账信息选择框->isChecked());
  s.hint_title = 对账标题框->text();
  s.hint_last_number = yes_no(上次编号选择框->isChecked());
  s.hint_last_balance = yes_no(往来余额选择框->isChecked());
  s.hint_new_balance = yes_no(目前余额选择框->isChecked());
  s.print_at_once = yes_no(立即打印单选框->isChecked());
  return s;
}

ReceiptSettings DocumentSetupWindow::receipt_boxes() const {
  ReceiptSettings s;
  s.title = 小票标题->text();
  s.width = 小票宽->text();
  s.height = 小票高->text();
  s.top = 小票上->text();
  s.bottom = 小票下->text();
  s.left = 小票左->text();
  s.right = 小票右->text();
  s.footer1 = 小票页脚1->text();
  s.footer2 = 小票页脚2->text();
  // Direction and paper are stored as the number of the chosen item, counted from 0; the third
  // paper item gives "2". The order of the item lists is thus part of the file format.
  s.orientation = QString::number(小票方向->currentIndex());
  s.paper = QString::number(小票纸张->currentIndex());
  s.copies = 小票分数->text();
  // The pointers lead into s, so setting them fills its switch fields. amount_due has no row and
  // stays empty both here and in the kept pair, so it never counts as changed.
  const auto switches = receipt_line_switches(s);
  for (int i = 0; i < 小票项目->count(); ++i)
    *switches[static_cast<size_t>(i)] = 小票项目->is_checked(i) ? kSettingTrue : kSettingFalse;
  return s;
}

// text_stored is left at false throughout, since boxes cannot tell whether a text was in the file;
// may_close() therefore compares only flags and texts.
CompanySettings DocumentSetupWindow::company_boxes_settings() const {
  CompanySettings s;
  s.flags[0] = 用户信息选择框->isChecked() ? kCompanyFlagOn : kCompanyFlagOff;
  s.texts[0] = 用户字体框->text();
  for (int i = 0; i < 8; ++i) {
    s.flags[i + 1] = company_boxes[i]->isChecked() ? kCompanyFlagOn : kCompanyFlagOff;
    s.texts[i + 1] = company_texts[i]->text();
  }
  return s;
}

// The kind is the item number as text. With no item chosen currentIndex() is -1, which gives "-1",
// the stored form of no kind.
ApprovalSettings DocumentSetupWindow::approval_boxes() const {
  return {编辑框1->text(), QString::number(组合框1->currentIndex())};
}

void DocumentSetupWindow::show_key_boxes() {
  const QStringList names = key_box_names(keys_);
  // value() gives an empty text when there are fewer names than boxes, where indexing would run
  // past the end.
  for (int i = 0; i < key_boxes.size(); ++i) key_boxes[i]->setText(names.value(i));
}

// Turns a key press in a hot-key box into a captured key instead of typed text. A watched object
// that is no key box gives index -1, so box becomes 0 and the event goes on to the base class.
bool DocumentSetupWindow::eventFilter(QObject* watched, QEvent* event) {
  const int box = static_cast<int>(key_boxes.indexOf(qobject_cast<QLineEdit*>(watched))) + 1;
  if (box < 1 || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
    return FormWindow::eventFilter(watched, event);
  // Every key goes into the box, Tab and Enter included, so it is taken here.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt send the key on as an ordinary key press. Without it, a
    // shortcut bound to the same key would fire and the box would never get it.
    event->accept();
    return true;
  }
  // The stored lists hold Windows key codes, 112 for F1 for example, while Qt numbers its keys
  // differently.
  const int code = platform::ui::windows_key_code(static_cast<QKeyEvent*>(event)->key());
  const QString name = capture_key(keys_, box, code);
  // An empty name leaves the box as it was. The key is swallowed all the same, so Tab cannot move
  // the focus and no letter lands in the box.
  if (!name.isEmpty()) {
    QLineEdit* edit = key_boxes[box - 1];
    edit->setText(name);
    edit->setCursorPosition(static_cast<int>(name.size()));
  }
  return true;
}

// The title is used for the success message only; an error always appears under 提示.
void DocumentSetupWindow::report_save(bool saved, const QString& error, const QString& title) {
  if (!saved) {
    platform::ui::message_box(error, QStringLiteral("提示"), platform::ui::MessageIcon::kWarning);
    return;
  }
  platform::ui::message_box(QStringLiteral("完成"), title, platform::ui::MessageIcon::kInformation);
}

// On success the reload renews bill_screen_, so the next save is measured against the file as it
// now stands. On failure the boxes and the pair stay as they are, and the user can correct the
// input and save again.
bool DocumentSetupWindow::save_bill_pages() {
  QString error;
  const bool saved = write_bill_settings(job_.settings_file, bill_boxes(), &error, &bill_screen_);
  report_save(saved, error, QStringLiteral("提示"));
  if (saved) load_bill_pages();
  // The save may have been started from the statement page or while closing, so the page with the
  // row count is brought to the front before the box gets the focus.
  if (!saved && error == kBillRowsRefusal) {
    高级选择夹1->setCurrentIndex(0);
    行数框->setFocus();
  }
  return saved;
}

bool DocumentSetupWindow::save_company_page() {
  QString error;
  const bool saved = write_company_settings(job_.settings_file, company_boxes_settings(), &error, &company_screen_);
  report_save(saved, error, QStringLiteral("提示"));
  if (saved) load_company_page();
  return saved;
}

bool DocumentSetupWindow::save_receipt_page() {
  QString error;
  const bool saved = write_receipt_settings(job_.settings_file, receipt_boxes(), &error, &receipt_screen_);
  report_save(saved, error, QStringLiteral("提示"));
  if (saved) load_receipt_page();
  return saved;
}

// Writes keys_, not the box texts. The callback runs only after a successful write, because the
// hot-key readers take the lists from the file, and only if one was given, since calling an empty
// std::function throws.
bool DocumentSetupWindow::save_key_page() {
  QString error;
  const bool saved = write_shortcut_settings(job_.settings_file, keys_, &error, &key_screen_);
  if (saved && job_.shortcut_names_changed) job_.shortcut_names_changed();
  report_save(saved, error, QStringLiteral("提示"));
  if (saved) load_key_page();
  return saved;
}

// Stores the defaults at once, without a click on the save button. No pair is passed, so all four
// lists are written over whatever the file holds, including keys another window has saved. On
// failure the boxes keep the keys they showed.
void DocumentSetupWindow::restore_default_keys() {
  QString error;
  if (!write_shortcut_settings(job_.settings_file, default_shortcut_settings(), &error)) {
    platform::ui::message_box(error, QStringLiteral("提示"), platform::ui::MessageIcon::kWarning);
    return;
  }
  load_key_page();
  if (job_.shortcut_names_changed) job_.shortcut_names_changed();
}

bool DocumentSetupWindow::save_other_page() {
  QString error;
  const bool saved = write_approval_settings(job_.settings_file, approval_boxes(), &error, &approval_screen_);
  report_save(saved, error, QString());
  if (saved) load_other_page();
  return saved;
}

// Opens the window for choosing the handlers, with its two file paths taken from the staff folder.
// may_close() does not look at it, so nothing done there counts as unsaved typing here.
void DocumentSetupWindow::open_handler_filter() {
  HandlerFilterJob job;
  job.title = kHandlerFilterMode;
  job.roster_path = in_folder(job_.staff_folder, kStaffRosterName);
  job.list_path = in_folder(job_.staff_folder, kHandlerListName);
  job.table_password = job_.table_password;
  job.sales_entry_flag = job_.sales_entry_flag;
  auto* window = new HandlerFilterWindow(job);
  window->open_non_modal(this);
}

// Compares the boxes with what was shown after the last load, not with what the file held, so a
// value that was merely displayed differently raises no question. With copies shown as "1" and "2"
// typed, only the bill part is pending.
bool DocumentSetupWindow::may_close() {
  const CompanySettings company = company_boxes_settings();
  const bool bill = bill_boxes() != bill_screen_.shown;
  const bool receipt = receipt_boxes() != receipt_screen_.shown;
  const bool keys = keys_ != key_screen_.shown;
  const bool company_page =
      company.flags != company_screen_.shown.flags || company.texts != company_screen_.shown.texts;
  const bool other = approval_boxes() != approval_screen_.shown;
  if (!bill && !receipt && !keys && !company_page && !other) return true;
  return platform::ui::settle_pending_typing(
      platform::ui::pending_typing_question(windowTitle()), QString(), [&] {
        // Each page typed over is saved in turn; one refused keeps the window.
        return (!bill || save_bill_pages()) && (!company_page || save_company_page()) &&
               (!receipt || save_receipt_page()) && (!keys || save_key_page()) && (!other || save_other_page());
      });
}

void DocumentSetupWindow::on_about_to_destroy() {
  if (job_.closed) job_.closed();
}

// Takes what the window needs out of the state. The settings file is worked out once, here, so all
// later loads and saves of this window go to the same file. Both callbacks may be left empty, as
// they are tested before each call.
DocumentSetupWindow* open_document_setup_window(const DocumentsState& state, std::function<void()> shortcut_names_changed,
                                                std::function<void()> closed) {
  DocumentSetupJob job;
  job.settings_file = document_print_settings_file(state.document_folder);
  job.sales_family = state.family == core::DocumentFamily::kSales;
  job.staff_folder = state.staff_folder;
  job.table_password = state.table_password;
  job.sales_entry_flag = state.sales_entry_flag;
  job.shortcut_names_changed = std::move(shortcut_names_changed);
  job.closed = std::move(closed);
  auto* window = new DocumentSetupWindow(job);
  window->open_non_modal(nullptr);
  return window;
}

}  // namespace documents
