/*
 * Builds the print set-up window of finance documents and runs its editing. The constructor
 * creates the boxes, on_created fills them from the settings file, and settings() reads them back
 * as texts. shown_ keeps what the boxes gave right after loading or after the last successful
 * save; unsaved typing is whatever differs from it. The save button and the question on closing
 * both store through store_settings, so the same checks apply to either way out.
 */
#include "accounting/finance_docs/finance_print_setup_window.h"

#include <QLabel>

#include "core/shared/font_box.h"
#include "documents/printing/print_setup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::unit;

FinancePrintSetupWindow::FinancePrintSetupWindow(const QString& settings_file, QWidget* parent)
    : FormWindow(QStringLiteral("打印设置"), QSize(454, 305), parent), settings_file_(settings_file) {
  resize(design_size());
  auto label = [](QWidget* owner, const char* name, QRect geometry, const char* text) {
    return unit<QLabel>(owner, name, geometry, QString::fromUtf8(text));
  };
  label(this, "标签2", QRect(12, 12, 90, 22), "纸张设置");
  纸张组合框 = unit<QComboBox>(this, "纸张组合框", QRect(104, 12, 220, 22));
  纸张组合框->addItems(finance_paper_items());
  label(this, "标签28", QRect(12, 42, 90, 22), "打印方向");
  方向组合框 = unit<QComboBox>(this, "方向组合框", QRect(104, 42, 120, 22));
  方向组合框->addItems(documents::bill_orientation_items());
  label(this, "标签7", QRect(12, 72, 90, 22), "标题字体字号");
  标题字体框 = unit<QLineEdit>(this, "标题字体框", QRect(104, 72, 140, 22));
  标题字体按钮 = unit<QPushButton>(this, "标题字体按钮", QRect(248, 72, 30, 22), QStringLiteral("…"));
  label(this, "标签9", QRect(12, 102, 90, 22), "表格字体字号");
  表格字体框 = unit<QLineEdit>(this, "表格字体框", QRect(104, 102, 140, 22));
  表格字体按钮 = unit<QPushButton>(this, "表格字体按钮", QRect(248, 102, 30, 22), QStringLiteral("…"));
  label(this, "标签32", QRect(12, 132, 90, 22), "表格每页行数");
  行数框 = unit<QLineEdit>(this, "行数框", QRect(104, 132, 60, 22));
  label(this, "标签14", QRect(12, 162, 90, 22), "打印份数");
  份数框 = unit<QLineEdit>(this, "份数框", QRect(104, 162, 60, 22));
  label(this, "标签33", QRect(12, 192, 90, 22), "表格行高");
  行高框 = unit<QLineEdit>(this, "行高框", QRect(104, 192, 60, 22));
  立即打印单选框 = unit<QCheckBox>(this, "立即打印单选框", QRect(12, 222, 200, 22), QStringLiteral("是否保存时立即打印"));
  图片框1 = unit<QWidget>(this, "图片框1", QRect(300, 132, 140, 130));
  int top = 4;
  // The tuples hold the addresses of the member pointers, so the loop sets 上框 to 右框 themselves.
  // Each margin sits 30 below the one before: 4, 34, 64, 94.
  for (auto [box, name, caption] : {std::tuple{&上框, "上框", "上"}, std::tuple{&下框, "下框", "下"},
                                    std::tuple{&左框, "左框", "左"}, std::tuple{&右框, "右框", "右"}}) {
    unit<QLabel>(图片框1, "", QRect(4, top, 20, 22), QString::fromUtf8(caption));
    *box = unit<QLineEdit>(图片框1, name, QRect(28, top, 60, 22));
    unit<QLabel>(图片框1, "", QRect(92, top, 30, 22), QStringLiteral("mm"));
    top += 30;
  }
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(120, 262, 90, 30), QStringLiteral("保存设置"));
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(240, 262, 90, 30), QStringLiteral("退出"));
  connect(标题字体按钮, &QPushButton::clicked, this, [this] { core::pick_font_into_box(标题字体框, QStringLiteral("宋体,12")); });
  connect(表格字体按钮, &QPushButton::clicked, this, [this] { core::pick_font_into_box(表格字体框, QStringLiteral("宋体,11")); });
  connect(按钮1, &QPushButton::clicked, this, [this] { save_settings(); });
  connect(按钮2, &QPushButton::clicked, this, [this] { close(); });
}

void FinancePrintSetupWindow::on_created() {
  const FinancePrintSettings stored = read_finance_print_settings(settings_file_);
  // A paper without an item selects A4, so this list is never left without a choice.
  纸张组合框->setCurrentIndex(finance_paper_item_index(stored.paper));
  方向组合框->setCurrentIndex(documents::bill_orientation_item_index(stored.orientation));
  标题字体框->setText(stored.title_font);
  表格字体框->setText(stored.table_font);
  立即打印单选框->setChecked(stored.print_at_once == QStringLiteral("是"));
  行高框->setText(stored.row_height);
  上框->setText(stored.top);
  下框->setText(stored.bottom);
  左框->setText(stored.left);
  右框->setText(stored.right);
  行数框->setText(stored.rows);
  份数框->setText(stored.copies);
  // Taken from the boxes and not from `stored`, because the lists and the tick box can change a
  // value by showing it: a stored paper "17" reads back as "2". Measured against `stored`, the
  // window would seem edited before anyone typed.
  shown_ = settings();
}

FinancePrintSettings FinancePrintSetupWindow::settings() const {
  FinancePrintSettings s;
  s.title_font = 标题字体框->text();
  s.table_font = 表格字体框->text();
  s.row_height = 行高框->text();
  s.rows = 行数框->text();
  s.copies = 份数框->text();
  // Stores the code at the start of the item and not its whole text: the A4 item gives "2".
  s.paper = finance_paper_of_item(纸张组合框->currentText());
  s.orientation = documents::bill_orientation_of_item(方向组合框->currentText());
  s.top = 上框->text();
  s.bottom = 下框->text();
  s.left = 左框->text();
  s.right = 右框->text();
  s.print_at_once = 立即打印单选框->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
  return s;
}

// By the time close() runs, store_settings has renewed shown_, so may_close finds nothing pending
// and asks no question.
void FinancePrintSetupWindow::save_settings() {
  // Closing after a refused save would look like a save: the window stays.
  if (store_settings()) close();
}

bool FinancePrintSetupWindow::store_settings() {
  const FinancePrintSettings s = settings();
  // Judged before anything is written, so a refusal leaves the file as it was and the typing in
  // the boxes.
  if (const QString refusal = finance_print_settings_refusal(s, &shown_); !refusal.isEmpty()) {
    platform::ui::message_box(refusal);
    return false;
  }
  QString error;
  // Also fails when another window has meanwhile stored a different value for a key changed here.
  // The boxes and shown_ stay as they are, so the edits still count as unsaved.
  if (!write_finance_print_settings(settings_file_, shown_, s, &error)) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  // The stored values become the new base. Without this, may_close would take them for unsaved
  // typing, and a second save would be compared with outdated values.
  shown_ = s;
  return true;
}

bool FinancePrintSetupWindow::may_close() {
  // Compares the texts exactly, so a box typed over and then put back to its old text raises no
  // question.
  if (settings() == shown_) return true;
  // Choosing to save runs the same checks and write as the button, and the callback's result
  // reports whether that worked.
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                            [this] { return store_settings(); });
}

}  // namespace accounting
