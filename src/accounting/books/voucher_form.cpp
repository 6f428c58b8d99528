#include "accounting/books/voucher_form.h"

#include "core/shared/print_settings.h"
#include "platform/settings/ini_file.h"

namespace accounting {

namespace {

// "名称,大小": a text without its comma cannot be read and prints as the default.
core::PrintFont font_or_default(const QString& text, const QString& fallback) {
  const core::PrintFont fallback_font = core::parse_print_font(fallback, QString(), 0);
  if (!text.contains(u',')) return fallback_font;
  return core::parse_print_font(text, fallback_font.name, fallback_font.size);
}

// A signatory with a name prints it and six blanks; an empty one its label and 13 blanks.
QString signatory(const QString& label, const QString& name) {
  if (name.isEmpty()) return label + QString(13, u' ');
  return label + name + QString(6, u' ');
}

}  // namespace

VoucherPrintSettings read_voucher_print_settings(const QString& settings_file) {
  auto read = [&](const QString& key, const QString& fallback) {
    return platform::settings::ini_read(settings_file, kVoucherPrintSection, key, fallback);
  };
  VoucherPrintSettings s;
  s.title = read(core::kPrintKeyTitle, QStringLiteral("记帐凭证"));
  s.row_height = core::print_setting_whole(read(core::kPrintKeyRowHeight, QStringLiteral("60")));
  const core::PrintFont title_font = font_or_default(read(core::kPrintKeyTitleFont, kVoucherTitleFontDefault),
                                                     kVoucherTitleFontDefault);
  s.title_font_name = title_font.name;
  s.title_font_size = title_font.size;
  s.body_font_size =
      font_or_default(read(core::kPrintKeyTableFont, kVoucherBodyFontDefault), kVoucherBodyFontDefault).size;
  s.paper = core::print_setting_whole(read(core::kPrintKeyPaper, QStringLiteral("2")));
  s.orientation = core::print_setting_whole(read(core::kPrintKeyOrientation, QStringLiteral("0")));
  s.left = core::print_setting_whole(read(core::kPrintKeyLeft, QStringLiteral("200")));
  s.right = core::print_setting_whole(read(core::kPrintKeyRight, QStringLiteral("60")));
  s.top = core::print_setting_whole(read(core::kPrintKeyTop, QStringLiteral("100")));
  s.bottom = core::print_setting_whole(read(core::kPrintKeyBottom, QStringLiteral("100")));
  s.preview = read(core::kPrintKeyPreview, core::kPrintTrue);
  return s;
}

VoucherForm make_voucher_form(const VoucherEditorState& s, const VoucherPrintSettings& settings) {
  VoucherForm f;
  // The window's grid has two header rows above the lines.
  const int grid_rows = static_cast<int>(s.lines.size()) + kVoucherHeaderRows;
  f.rows = grid_rows + 6;
  if (f.rows < 14) {
    f.rows = 14;
    f.attachment_row = 9;
  } else {
    f.attachment_row = f.rows / 2;
  }
  const VoucherHeader& h = s.header;
  f.title = settings.title;
  f.date_text = QStringLiteral("   ") + h.year + QStringLiteral("  年  ") + h.month + QStringLiteral("  月  ") + h.day +
                QStringLiteral("  日");
  f.number_text = QStringLiteral(" 第  ") + h.number + QStringLiteral("  号    ");
  // The totals and the headers' sums of the lines as they stand: an amount typed
  // since the last 合计 prints in them, so that the form adds up.
  VoucherEditorState checked;
  checked.lines = s.lines;
  std::ignore = balance_check(checked);
  for (const VoucherEntryLine& l : checked.lines)
    f.lines.append({l[kColSummary], l[kColLedger], l[kColDetail], l[kColDebit], l[kColCredit]});
  f.debit_total = checked.debit_total;
  f.credit_total = checked.credit_total;
  f.attachments = h.attachments;
  f.signatories = signatory(QStringLiteral("会计主管："), h.chief) + signatory(QStringLiteral("出纳："), h.cashier) +
                  signatory(QStringLiteral("审核："), h.reviewer) + QStringLiteral(" 制单：") + h.maker;
  const int H = settings.row_height;
  f.title_height = 2 * H;
  f.separator_height = 3 * H / 4;
  f.date_height = H;
  f.header_height = 8 * H / 10;
  f.line_height = H;
  f.signature_height = 12 * H / 10;
  f.title_font_size = 4 * settings.title_font_size;
  f.header_font_size = 24 * settings.body_font_size / 10;
  f.line_font_size = 3 * settings.body_font_size;
  return f;
}

}  // namespace accounting
