/*
 * Turns the voucher on screen into a printed report and opens the window for its print settings.
 * Printing runs one way: the settings are read, the form is worked out from them and the editor
 * state, the form is laid into a report and page, and the preview setting picks where both go. The
 * layout step takes its texts and sizes ready-made and does no accounting. Settings are read
 * afresh for each printout, so none are kept between calls.
 */
#include "accounting/books/voucher_print.h"

#include "core/shared/print_setup_window.h"
#include "platform/print/printing.h"
#include "platform/ui/grid.h"

namespace accounting {

using platform::print::points_from_units;

namespace {

const QString kJobName = QStringLiteral("记帐凭证");

}  // namespace

void lay_out_voucher_report(const VoucherForm& f, const VoucherPrintSettings& settings,
                            platform::print::Report* report, platform::print::PageSetup* page) {
  platform::print::Report& r = *report;
  const int R = f.rows;
  const int T = f.attachment_row;
  // Replaces whatever the caller's report held. Cell ranges below are given as first row, first
  // column, row count, column count.
  r = platform::print::Report(R, 7);
  r.merge(1, 1, 2, 7);
  r.merge(3, 1, 1, 7);
  r.merge(4, 2, 1, 3);
  r.merge(4, 5, 1, 2);
  r.set_text(1, 1, f.title);
  r.set_font_name(1, 1, 1, 1, settings.title_font_name);
  r.set_text(3, 1, QString(36, u'='));
  r.set_text(4, 2, f.date_text);
  r.set_text(4, 5, f.number_text);
  r.set_alignment(1, 1, 2, 7, 8);
  r.set_alignment(3, 1, 1, 7, 2);
  r.set_alignment(4, 2, 1, 1, 7);
  r.set_alignment(4, 5, 1, 1, 6);

  r.merge(5, 1, 2, 1);
  r.set_text(5, 1, QStringLiteral("摘要"));
  r.merge(5, 2, 1, 2);
  r.set_text(5, 2, QStringLiteral("会计科目"));
  r.set_text(6, 2, QStringLiteral("总账科目"));
  r.set_text(6, 3, QStringLiteral("明细科目"));
  r.merge(5, 4, 2, 1);
  r.set_text(5, 4, QStringLiteral("借方金额"));
  r.merge(5, 5, 2, 1);
  r.set_text(5, 5, QStringLiteral("贷方金额"));
  r.merge(5, 6, 2, 1);
  r.set_text(5, 6, QStringLiteral("记账"));
  r.set_alignment(5, 1, 2, 6, 5);
  r.set_bold(5, 1, 2, 6, true);
  r.set_bold(1, 1, 1, 1, true);
  r.set_bold(3, 1, 1, 7, true);

  r.set_text(R - 1, 4, f.debit_total);
  r.set_text(R - 1, 5, f.credit_total);
  // The four cells run from T - 2 to T + 1: rows 7 to 10 in a 14-row form, where T is 9.
  r.set_text(T - 2, 7, QStringLiteral("附"));
  r.set_text(T - 1, 7, QStringLiteral("件"));
  r.set_text(T, 7, f.attachments);
  r.set_text(T + 1, 7, QStringLiteral("张"));
  r.set_alignment(6, 7, R - 5, 1, 5);

  // Column 6 stays blank. With 4 lines the form has 14 rows: lines in 7 to 10, 11 and 12 empty,
  // totals in 13. With 8 it has 16, and the lines end at row 14, just above the totals.
  for (int i = 0; i < f.lines.size(); ++i) {
    for (int c = 0; c < f.lines[i].size(); ++c) r.set_text(7 + i, 1 + c, f.lines[i][c]);
  }

  r.merge(R, 1, 1, 7);
  r.set_text(R, 1, f.signatories);
  r.merge(R - 1, 1, 1, 3);
  r.set_text(R - 1, 1, QStringLiteral("金  额  合  计"));
  r.set_alignment(R - 1, 1, 1, 7, 5);
  r.set_alignment(R, 1, 1, 7, 8);
  // Rows 5 to R - 1, columns 1 to 6: the attachment column and the signatories stay outside the
  // frame.
  r.set_borders(5, 1, R - 5, 6, platform::print::kBorderAll);

  platform::print::PageSetup p;
  p.paper = settings.paper;
  p.orientation = settings.orientation == 1 ? platform::print::Orientation::kLandscape
                                            : platform::print::Orientation::kPortrait;
  p.left = settings.left;
  p.top = settings.top;
  p.right = settings.right;
  p.bottom = settings.bottom;
  *page = p;

  // Needs the paper, orientation and margins set above. The shares add up to 1 and each width is
  // truncated, so the columns never exceed the page: 1845 units give 608, 221, 332, 221, 221, 147
  // and 92, together 1842.
  const int width = p.printable_width();
  const double shares[] = {0.33, 0.12, 0.18, 0.12, 0.12, 0.08, 0.05};
  for (int c = 0; c < 7; ++c) r.set_column_width(c + 1, 1, static_cast<int>(width * shares[c]));
  r.set_row_height(1, 1, f.title_height);
  r.set_row_height(3, 1, f.separator_height);
  r.set_row_height(4, 1, f.date_height);
  r.set_row_height(5, 2, f.header_height);
  r.set_row_height(7, 8, f.line_height);
  // Must follow the line rows: in a 14-row form row 14 is also the last of those eight, and would
  // otherwise keep the line height.
  r.set_row_height(R, 1, f.signature_height);
  r.set_font_size(1, 1, 1, 7, points_from_units(f.title_font_size));
  r.set_font_size(5, 1, 2, 6, points_from_units(f.header_font_size));
  r.set_font_size(7, 1, 6, 7, points_from_units(f.line_font_size));
  r.set_font_size(R - 1, 1, 2, 7, points_from_units(f.header_font_size));
  r.set_bold(R - 1, 1, 2, 7, true);
}

bool print_voucher(const VoucherEditorState& s, QWidget* parent) {
  const VoucherPrintSettings settings = read_voucher_print_settings(s.files.print_settings());
  platform::print::Report report;
  platform::print::PageSetup page;
  lay_out_voucher_report(make_voucher_form(s, settings), settings, &report, &page);
  if (settings.preview == QStringLiteral("真")) return platform::print::preview(report, page, parent, kJobName);
  if (settings.preview == QStringLiteral("假")) return platform::print::print_now(report, page, kJobName);
  // Printing nothing is no failure, so the caller gets true here as well.
  return true;
}

void voucher_print_setup(platform::ui::Grid* grid, const QString& settings_file, QWidget* opener) {
  core::PrintSetupJob job;
  job.grid = grid;
  job.settings_file = settings_file;
  job.window_caption = QStringLiteral("会计凭证打印设置");
  job.caller_caption = kJobName;
  job.section = kVoucherPrintSection;
  // These repeat the fallbacks in read_voucher_print_settings; change both together.
  job.defaults.title = QStringLiteral("记帐凭证");
  job.defaults.paper = QStringLiteral("2");
  job.defaults.orientation = QStringLiteral("0");
  job.defaults.title_font = kVoucherTitleFontDefault;
  job.defaults.table_font = kVoucherBodyFontDefault;
  job.defaults.row_height = QStringLiteral("60");
  core::print_setup_launcher(job, opener);
}

}  // namespace accounting
