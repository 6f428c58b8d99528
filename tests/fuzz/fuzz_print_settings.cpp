// dycc.ini, the print and hot-key settings of goods documents: any file reads as
// settings, and the values the readers take apart (paper codes, rows, copies,
// list indexes, fonts, the company lists and the hot-key lists) give what the
// printers and the set-up window count on; what the set-up window stores into
// such a file reads back as stored.
#include "core/shared/print_settings.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/print_setup.h"
#include "fuzz_support.h"

namespace {

using namespace documents;
using core::font_box_text;
using core::font_of_box_text;
using core::FontText;

void check_font(const QString& text) {
  const core::PrintFont font = core::parse_print_font(text, QStringLiteral("宋体"), 10);
  FUZZ_CHECK(font.size >= 1 && font.size <= core::kLargestFontSize);
  const FontText box = font_of_box_text(text, QStringLiteral("宋体,11"));
  FUZZ_CHECK(box.size >= 0 && box.size <= core::kLargestFontSize);
}

void check_whole_numbers(const QString& text) {
  const int rows = bill_rows_per_page(text);
  FUZZ_CHECK(rows >= 1 && rows <= kMostBillRows);
  FUZZ_CHECK(bill_page_count(1000, rows) >= 1 && bill_page_count(1000, rows) * rows >= 1000);
  const int copies = receipt_copies(text);
  FUZZ_CHECK(copies >= 1 && copies <= kMostReceiptCopies);
  const int whole = setting_whole_number(text, -5, 5, 99);
  FUZZ_CHECK(whole == 99 || (whole >= -5 && whole <= 5));
  bill_paper_code(text);
  const int paper = bill_paper_item_index(text);
  FUZZ_CHECK(paper >= -1 && paper < bill_paper_items().size());
  const int receipt = receipt_item_index(text, 4);
  FUZZ_CHECK(receipt >= -1 && receipt < 4);
  const int kind = approval_kind_index(text);
  FUZZ_CHECK(kind >= -1 && kind < approval_kind_items().size());
  FUZZ_CHECK(bill_orientation_item_index(text) == 0 || bill_orientation_item_index(text) == 1);
}

void check_lists(const QString& flags, const QString& texts) {
  const CompanySettings company = company_settings_from_lists(flags, texts);
  FUZZ_CHECK(!company.texts[0].trimmed().isEmpty());
  const QStringList parts = texts.split(u'|');
  for (int i = 1; i < kCompanyParts; ++i) {
    FUZZ_CHECK(company.text_stored[i] == (i < parts.size()));
    FUZZ_CHECK(company.text(i + 1) == (i < parts.size() ? parts[i] : QString()));
  }
  const QStringList keys = split_shortcut_list(texts, kDefaultShortcutNames);
  FUZZ_CHECK(keys.size() == kShortcutCount);
  const QStringList stored = texts.split(u'/');
  for (int i = 0; i < kShortcutCount && i < stored.size(); ++i) FUZZ_CHECK(keys[i] == stored[i]);
}

// Each reader's settings, stored into a copy of the file, read back the same (or
// the store is refused with a message). A store syncs to disk, so one kind per
// input, picked by its length.
void check_stored(const QByteArray& bytes, const QString& file) {
  const QString copy = fuzz::scratch_file(bytes, "dycc-copy.ini");
  QString error;
  switch (bytes.size() % 5) {
    case 0: {
      const BillSettings s = read_bill_settings(file);
      if (write_bill_settings(copy, s, &error)) FUZZ_CHECK(read_bill_settings(copy) == s);
      break;
    }
    case 1: {
      const ReceiptSettings s = read_receipt_settings(file);
      if (write_receipt_settings(copy, s, &error)) FUZZ_CHECK(read_receipt_settings(copy) == s);
      break;
    }
    case 2: {
      const ApprovalSettings s = read_approval_settings(file);
      if (write_approval_settings(copy, s, &error)) FUZZ_CHECK(read_approval_settings(copy) == s);
      break;
    }
    case 3: {
      const CompanySettings s = read_company_settings(file);
      if (write_company_settings(copy, s, &error)) {
        const CompanySettings back = read_company_settings(copy);
        FUZZ_CHECK(back.flags == s.flags && back.texts == s.texts);
      }
      break;
    }
    default: {
      const ShortcutSettings s = read_shortcut_settings(file);
      if (write_shortcut_settings(copy, s, &error)) FUZZ_CHECK(read_shortcut_settings(copy) == s);
      break;
    }
  }
  if (!error.isEmpty()) FUZZ_CHECK(!error.trimmed().isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input as the file itself.
  const QString file = fuzz::scratch_file(fuzz::bytes(data, size), "dycc.ini");
  const BillSettings bill = read_bill_settings(file);
  for (const QString& font : {bill.title_font, bill.table_font, bill.statement_font}) check_font(font);
  for (const QString& number : {bill.paper, bill.rows, bill.copies, bill.orientation}) check_whole_numbers(number);
  const ReceiptSettings receipt = read_receipt_settings(file);
  for (const QString& number : {receipt.paper, receipt.orientation, receipt.copies}) check_whole_numbers(number);
  check_whole_numbers(read_approval_settings(file).kind);
  const CompanySettings company = read_company_settings(file);
  check_font(company.text(1));
  const ShortcutSettings keys = read_shortcut_settings(file);
  for (const QStringList* list : {&keys.document_names, &keys.document_codes, &keys.detail_names, &keys.detail_codes})
    FUZZ_CHECK(list->size() == kShortcutCount);

  // The input as one value, and its first line against the rest as two lists.
  const QString value = fuzz::text(data, size);
  check_font(value);
  check_whole_numbers(value);
  const qsizetype newline = value.indexOf(u'\n');
  check_lists(newline < 0 ? value : value.left(newline), newline < 0 ? value : value.mid(newline + 1));
  check_stored(fuzz::bytes(data, size), file);
  return 0;
}
