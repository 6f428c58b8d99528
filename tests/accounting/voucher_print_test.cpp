/*
 * Checks how a voucher becomes paper: from an editor state to a form, from the form to a report
 * with its page, and from there to a PDF or a preview. The first tests build states in memory and
 * compare the form's texts, rows and totals. Those on the fixture read their print settings from
 * the books' ini file, mostly after writing to it, and pass them on to the form. The last one goes
 * through print_voucher as a whole and sets print hooks that outlast the call, which it has to put
 * back.
 */
#include "accounting/books/voucher_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "platform/print/printing.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/screenshot.h"
#include "voucher_test_support.h"

namespace {

using accounting::VoucherEditorState;
using accounting::VoucherForm;
using platform::print::points_from_units;

// Line n has the debit n, so the lines add up to n(n+1)/2: 8 lines give 36. No line has a credit,
// which a form accepts although such a voucher does not balance.
VoucherEditorState voucher_of(int lines) {
  VoucherEditorState s;
  // The order matters: year, month, day, number and attachment count come first, the cashier is
  // seventh and the maker ninth.
  s.header = {"2026", "3", "10", "7", "2", "", "王出纳", "", "李会计"};
  for (int i = 0; i < lines; ++i) {
    accounting::VoucherEntryLine l;
    l[accounting::kColSummary] = QStringLiteral("摘要%1").arg(i + 1);
    l[accounting::kColLedger] = QStringLiteral("现金");
    l.set_amount(accounting::kColDebit, QString::number(i + 1));
    s.lines.push_back(l);
  }
  return s;
}

// The totals and a header's sum are those of the lines printed, also when an
// amount was typed after the last 合计.
TEST(VoucherForm, TotalsAreThoseOfTheLinesPrinted) {
  VoucherEditorState s;
  s.header = {"2026", "3", "10", "7", "", "", "", "", "李会计"};
  const auto add = [&s](const char* kind, const char* ledger, const char* detail, const char* debit,
                        const char* credit) {
    accounting::VoucherEntryLine l;
    l[accounting::kColKind] = QString::fromUtf8(kind);
    l[accounting::kColLedger] = QString::fromUtf8(ledger);
    l[accounting::kColDetail] = QString::fromUtf8(detail);
    l.set_amount(accounting::kColDebit, debit);
    l.set_amount(accounting::kColCredit, credit);
    s.lines.push_back(l);
  };
  add("真", "银行存款", "", "", "");
  add("假", "", "工商银行", "60", "");
  add("假", "", "建设银行", "40", "");
  add("假", "现金", "", "", "100");
  // The check puts 60 + 40 = 100 into the header line. After the two edits below that sum no
  // longer fits the details, and the form has to show 60 + 45 = 105.
  EXPECT_TRUE(accounting::balance_check(s).isEmpty());
  // Corrected after the check: 40 was 45, and the cash line with it.
  EXPECT_TRUE(accounting::enter_voucher_cell(s, 2, accounting::kColDebit, "45").isEmpty());
  EXPECT_TRUE(accounting::enter_voucher_cell(s, 3, accounting::kColCredit, "105").isEmpty());
  const VoucherForm f = accounting::make_voucher_form(s, accounting::VoucherPrintSettings{});
  EXPECT_EQ(f.debit_total, "105");
  EXPECT_EQ(f.credit_total, "105");
  ASSERT_EQ(f.lines.size(), 4);
  // The header's unused side is 0 because its sum is worked out for both sides; a typed line
  // without a credit keeps that cell empty.
  EXPECT_EQ(f.lines[0], (QStringList{"", "银行存款", "", "105", "0"}));
}

TEST(VoucherForm, RowsAndTheAttachmentRowFollowTheLines) {
  struct Case {
    int lines;
    int rows;
    int attachment_row;
  };
  // The expected rows are the lines plus 8, but at least 14: 6 lines just reach that floor and 9
  // give 17. The attachment row is 9 for the short vouchers, 7 at 6 lines and 8 for the longer
  // ones.
  for (const Case c : {Case{6, 14, 7}, Case{5, 14, 9}, Case{0, 14, 9}, Case{8, 16, 8}, Case{9, 17, 8}}) {
    const VoucherForm f = accounting::make_voucher_form(voucher_of(c.lines), accounting::VoucherPrintSettings{});
    EXPECT_EQ(f.rows, c.rows) << c.lines;
    EXPECT_EQ(f.attachment_row, c.attachment_row) << c.lines;
  }
}

TEST(VoucherForm, SignatoriesDateAndNumber) {
  const VoucherForm f = accounting::make_voucher_form(voucher_of(1), accounting::VoucherPrintSettings{});
  // Compared with its padding, because the spaces place the names on the printed line; a missing
  // name leaves its gap.
  EXPECT_EQ(f.signatories, "会计主管：             出纳：王出纳      审核：              制单：李会计");
  EXPECT_EQ(f.date_text, "   2026  年  3  月  10  日");
  EXPECT_EQ(f.number_text, " 第  7  号    ");
  ASSERT_EQ(f.lines.size(), 1);
  EXPECT_EQ(f.lines[0], (QStringList{"摘要1", "现金", "", "1", ""}));
}

class VoucherPrintTest : public voucher_test::BooksTest {};

TEST_F(VoucherPrintTest, DefaultsGiveTheFormsSizes) {
  const accounting::VoucherPrintSettings settings = accounting::read_voucher_print_settings(files_.print_settings());
  EXPECT_EQ(settings.title, "记帐凭证");
  EXPECT_EQ(settings.title_font_name, "黑体");
  EXPECT_EQ(settings.preview, "真");
  const VoucherForm f = accounting::make_voucher_form(voucher_of(8), settings);
  EXPECT_EQ(f.title_font_size, 56);
  EXPECT_EQ(f.header_font_size, 28);
  EXPECT_EQ(f.line_font_size, 36);
  platform::print::Report r;
  platform::print::PageSetup page;
  accounting::lay_out_voucher_report(f, settings, &r, &page);
  ASSERT_EQ(r.row_count(), 16);
  ASSERT_EQ(r.column_count(), 7);
  // With a base row height of 60 the title row is 2 x 60 = 120 and the signature row 12 x 60 / 10
  // = 72. The totals row, 15 here, stays at the report's default.
  const QList<std::pair<int, int>> heights = {{1, 120}, {3, 45}, {4, 60}, {5, 48}, {6, 48}, {7, 60},
                                              {14, 60}, {16, 72}, {15, platform::print::Report::kDefaultRowHeight}};
  for (const auto& [row, height] : heights) EXPECT_EQ(r.row_height(row), height) << row;
  // The form holds font sizes in units and the report in points, so the expected size is converted
  // first.
  EXPECT_DOUBLE_EQ(r.cell(1, 1).font_size, points_from_units(56));
  EXPECT_TRUE(r.cell(1, 1).bold);
  EXPECT_EQ(r.cell(1, 1).font_name, "黑体");
  EXPECT_DOUBLE_EQ(r.cell(5, 1).font_size, points_from_units(28));
  EXPECT_DOUBLE_EQ(r.cell(12, 1).font_size, points_from_units(36));
  // Lines past row 12 keep the report's own size.
  EXPECT_DOUBLE_EQ(r.cell(13, 1).font_size, 0);
  EXPECT_DOUBLE_EQ(r.cell(15, 1).font_size, points_from_units(28));
  EXPECT_EQ(r.text(7, 1), "摘要1");
  EXPECT_EQ(r.text(14, 4), "8");
  EXPECT_EQ(r.text(15, 1), "金  额  合  计");
  EXPECT_EQ(r.text(15, 4), "36");
  // The count stands at the form's attachment row, 8 for eight lines, with 张 in the row below it.
  EXPECT_EQ(r.text(8, 7), "2");
  EXPECT_EQ(r.text(9, 7), "张");
  EXPECT_EQ(r.text(6, 7), "附");
  EXPECT_EQ(page.paper, 2);
  EXPECT_EQ(page.left, 200);
  EXPECT_EQ(page.right, 60);
  // The product is cut to a whole number, not rounded, so the same cast is needed for equality.
  EXPECT_EQ(r.column_width(1), static_cast<int>(page.printable_width() * 0.33));
}

// Sizes and margins typed or stored beyond any page are held to a page's scale, so
// neither their reading nor the form's sizes (twice the row height ...) overflow.
TEST_F(VoucherPrintTest, SettingsBeyondAnyPageAreHeld) {
  const QString file = files_.print_settings();
  struct Case {
    const char* text;
    int whole;
  };
  // 1e20 and 3000000000 are above the largest int, 2147483647, and -2147483649 is one below the
  // smallest. They must be limited before conversion, as C++ leaves converting a double outside
  // int's range undefined. 77.9 just loses its fraction.
  for (const Case& c : {Case{"1e20", 1000000}, Case{"-1e20", -1000000}, Case{"3000000000", 1000000},
                        Case{"-2147483649", -1000000}, Case{"77.9", 77}}) {
    for (const char* key : {"行高", "纸型", "打印方向", "左", "右", "上", "下"})
      ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", key, c.text));
    const accounting::VoucherPrintSettings s = accounting::read_voucher_print_settings(file);
    for (int value : {s.row_height, s.paper, s.orientation, s.left, s.right, s.top, s.bottom})
      EXPECT_EQ(value, c.whole) << c.text;
    const VoucherForm f = accounting::make_voucher_form(voucher_of(3), s);
    // At the limit these are 2000000 and, by way of 12000000, 1200000, all well inside an int. For
    // 77 they are 154 and 924 / 10 = 92 by integer division.
    EXPECT_EQ(f.title_height, 2 * c.whole) << c.text;
    EXPECT_EQ(f.signature_height, 12 * c.whole / 10) << c.text;
  }
}

TEST_F(VoucherPrintTest, FontsWithoutTheirCommaPrintAsTheDefault) {
  const QString file = files_.print_settings();
  // A font entry is a name and a size joined by a comma. Without the comma the whole entry falls
  // back, so 楷体 is dropped and 20 is not taken as a size. The row height of 50 shows that the file
  // itself was read.
  ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", "字体", "楷体"));
  ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", "字体大小", "20"));
  ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", "行高", "50.9"));
  const accounting::VoucherPrintSettings s = accounting::read_voucher_print_settings(file);
  EXPECT_EQ(s.title_font_name, "黑体");
  EXPECT_EQ(s.title_font_size, 14);
  EXPECT_EQ(s.body_font_size, 12);
  EXPECT_EQ(s.row_height, 50);
  ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", "字体", "楷体,10"));
  ASSERT_TRUE(platform::settings::ini_write(file, "记帐凭证", "字体大小", "任意,10"));
  const accounting::VoucherPrintSettings t = accounting::read_voucher_print_settings(file);
  EXPECT_EQ(t.title_font_name, "楷体");
  EXPECT_EQ(t.title_font_size, 10);
  EXPECT_EQ(t.body_font_size, 10);
}

TEST_F(VoucherPrintTest, PrintsAtOnceOrPreviews) {
  VoucherEditorState s = voucher_of(6);
  // voucher_of leaves the paths unset, and the state is what tells print_voucher whose settings to
  // read.
  s.files = files_;
  ASSERT_TRUE(platform::settings::ini_write(files_.print_settings(), "记帐凭证", "预览", "假"));
  platform::print::set_fallback_pdf_folder(path("pdf"));
  ASSERT_TRUE(accounting::print_voucher(s, nullptr));
  const QString pdf = platform::print::last_output_pdf();
  EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  const QString keep = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
  if (!keep.isEmpty()) {
    // QFile::copy does not overwrite, so a copy kept from an earlier run has to go first.
    QFile::remove(keep + "/voucher.pdf");
    QFile::copy(pdf, keep + "/voucher.pdf");
  }
  platform::print::set_fallback_pdf_folder(QString());

  ASSERT_TRUE(platform::settings::ini_write(files_.print_settings(), "记帐凭证", "预览", "真"));
  bool previewed = false;
  // The runner takes the place of the dialog's own loop and returns at once, so nobody has to
  // close it. It captures locals by reference and therefore must be cleared before this function
  // ends.
  platform::print::set_preview_runner([&](QPrintPreviewDialog* dialog) {
    auto* widget = dialog->findChild<QPrintPreviewWidget*>();
    // Without the widget previewed stays false, so the last expectation fails and no null pointer
    // is used.
    if (!widget) return 0;
    dialog->resize(900, 1000);
    dialog->show();
    // The page count means something only once the preview is rendered, hence the update and the
    // event processing before it is read.
    widget->updatePreview();
    widget->fitInView();
    QApplication::processEvents();
    previewed = widget->pageCount() == 1;
    EXPECT_TRUE(screenshot(dialog, "voucher_preview.png"));
    return 0;
  });
  EXPECT_TRUE(accounting::print_voucher(s, nullptr));
  platform::print::set_preview_runner({});
  EXPECT_TRUE(previewed);
}

}  // namespace
