#pragma once

// The paper of a finance document: section 财务单据设置 of <run>\dycc.ini as the
// print set-up window shows and keeps it, the printed titles of the types, and the
// layout the print takes from the settings (row heights, font sizes, paper). The
// report itself is built in finance_print.h.

#include <QString>
#include <QStringList>

#include "accounting/finance_docs/finance_documents.h"

namespace accounting {

inline const QString kFinancePrintSection = QStringLiteral("财务单据设置");
inline const QString kFinancePrintAtOnceKey = QStringLiteral("立即打印");

// Every key of the section as a text; the defaults are the readers'.
struct FinancePrintSettings {
  QString paper = QStringLiteral("2");
  QString orientation = QStringLiteral("0");
  QString title_font = QStringLiteral("黑体,14");
  QString table_font = QStringLiteral("宋体,11");
  QString row_height = QStringLiteral("80");
  QString rows = QStringLiteral("9");
  QString copies = QStringLiteral("1");
  QString top = QStringLiteral("100");
  QString bottom = QStringLiteral("120");
  QString left = QStringLiteral("120");
  QString right = QStringLiteral("120");
  QString print_at_once = QStringLiteral("否");
  friend bool operator==(const FinancePrintSettings&, const FinancePrintSettings&) = default;
};

FinancePrintSettings read_finance_print_settings(const QString& file);
inline const QString kFinancePrintChangedMessage =
    QStringLiteral("财务单据打印设置已在别处修改，请关闭本窗口后重新打开");
// Writes the keys whose values differ from `shown` (what the set-up window showed
// when it opened), in one replacement of the file as it is now: what another
// window stored meanwhile, in this section or another, stays. A key changed here
// that another window stored otherwise since refuses the whole save with
// kFinancePrintChangedMessage. False with the reason (nothing written).
[[nodiscard]] bool write_finance_print_settings(const QString& file, const FinancePrintSettings& shown,
                                                const FinancePrintSettings& settings, QString* error);
// Why the set-up window may not store `settings`: 行高 and 份数 must be whole
// numbers of at least 1, the margins whole numbers of at least 0. The message
// names the box; empty when they may be stored. With `shown` (the settings as the
// window showed them), only the boxes typed over are judged: a value still as
// shown is the file's and passes as stored.
QString finance_print_settings_refusal(const FinancePrintSettings& settings,
                                       const FinancePrintSettings* shown = nullptr);

// The seventeen paper items ("1   ：#A3纸(297x420毫米)" … "1086: 205x90").
QStringList finance_paper_items();
// The item a stored 纸张 shows: empty the A4 item, a text longer than three
// characters the last item, a number 1 to 16 its item, anything else A4.
int finance_paper_item_index(const QString& paper);
// What an item stores: its first four characters, trimmed.
QString finance_paper_of_item(const QString& item);

// The printed title and counterpart caption of a type; a text that names no type
// leaves both as they were.
struct FinancePrintTitles {
  QString title;
  QString counterpart_caption;
};
void set_finance_print_titles(FinancePrintTitles& titles, const QString& type_text);

// What the print takes from the settings. Heights and font sizes are in the
// report's units (tenths of a millimetre; font sizes as heights).
struct FinancePrintLayout {
  int title_row_height = 0;   // 2h
  int body_row_height = 0;    // h: rows 3 to 11
  int spacer_row_height = 0;  // h / 3: row 2
  QString title_font;
  int title_font_size = 0;  // title size × 5
  QString table_font;
  int body_font_size = 0;  // table size × 4
  int note_font_size = 0;  // table size × 2.5: row 12
  int paper = 2;
  int orientation = 0;
  int copies = 1;
  int top = 100, bottom = 120, left = 120, right = 120;
};
FinancePrintLayout finance_print_layout(const FinancePrintSettings& settings);

// The texts of the printed document, cell by cell.
struct FinancePrintContent {
  QString heading;       // company name + title
  QString counterpart;   // caption：name
  QString date;          // 日期：Y年M月D日
  QString number;        // 单据编号：…
  QString statement;     // trimmed
  QString handler;       // 经手人：…
  QString payer;         // 收款人： (付货款) or 交款人：
  QString maker;         // 制单人：…
  QString note;          // 备注：…
};
FinancePrintContent finance_print_content(const FinanceDraft& draft, const FinancePrintTitles& titles,
                                          const QString& company_name);

}  // namespace accounting
