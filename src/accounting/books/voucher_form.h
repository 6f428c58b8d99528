#pragma once

// The voucher printed on one page like a paper voucher: what goes where and in
// which sizes, worked out from what the voucher window shows and from section
// "记帐凭证" of the books folder's dycc.ini. voucher_print.h lays it into a report.
//
// The form is a table of 7 columns and `rows` rows (from 1): title (rows 1-2), a
// separator (3), date and number (4), two header rows (5-6), the lines from row 7,
// the totals (rows - 1) and the signatories (rows). Column 7 holds the attachment
// count around row `attachment_row`. Sizes are in the report's units (tenths of a
// millimetre), truncated as the settings give them.

#include <QList>
#include <QString>
#include <QStringList>

#include "accounting/books/voucher_editor.h"

namespace accounting {

inline const QString kVoucherPrintSection = QStringLiteral("记帐凭证");
inline const QString kVoucherTitleFontDefault = QStringLiteral("黑体,14");
inline const QString kVoucherBodyFontDefault = QStringLiteral("宋体,12");

struct VoucherPrintSettings {
  QString title;
  int row_height = 60;  // H
  QString title_font_name;
  int title_font_size = 14;  // S
  int body_font_size = 12;   // B: only the size of 字体大小 is used
  int paper = 2;
  int orientation = 0;
  int left = 200;
  int right = 60;
  int top = 100;
  int bottom = 100;
  QString preview;  // "真" preview, "假" print at once, anything else neither
};

VoucherPrintSettings read_voucher_print_settings(const QString& settings_file);

struct VoucherForm {
  int rows = 14;
  int attachment_row = 9;
  QString title;
  QString date_text;    // cell (4, 2)
  QString number_text;  // cell (4, 5)
  QList<QStringList> lines;  // from row 7: 摘要, 总账科目, 明细科目, 借方金额, 贷方金额
  QString debit_total;
  QString credit_total;
  QString attachments;
  QString signatories;  // row `rows`
  // Sizes in report units.
  int title_height = 120;      // row 1: 2 H
  int separator_height = 45;   // row 3: 3 H / 4
  int date_height = 60;        // row 4: H
  int header_height = 48;      // rows 5 and 6: 0.8 H
  int line_height = 60;        // rows 7 to 14: H
  int signature_height = 72;   // last row: 1.2 H
  int title_font_size = 56;    // 4 S
  int header_font_size = 28;   // 2.4 B: header rows and the last two
  int line_font_size = 36;     // 3 B: rows 7 to 12
};

// The form of the voucher the state holds.
VoucherForm make_voucher_form(const VoucherEditorState& s, const VoucherPrintSettings& settings);

}  // namespace accounting
