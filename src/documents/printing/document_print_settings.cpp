/*
 * Loads and saves the print settings of the documents, one section of an ini file for each page of
 * settings. Values stay texts all the way: reading only fills in defaults for missing keys, and
 * the number helpers at the end bound a text when printing needs a number. The defaults depend on
 * the reader, as the set-up window and the printers do not start from the same ones. Writers that
 * check their input do so before calling write_page, so a refused value leaves the file as it was.
 * write_page is shared and gets a function listing the keys of the page and one reading it afresh.
 */
#include "documents/printing/document_print_settings.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "documents/editor/document_texts.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/section_edits.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using platform::settings::ini_read;

using platform::settings::KeyValues;

// Writes the keys of one page in one replacement of the file, or nothing. Given the
// page as the set-up window loaded and showed it, only what its user changed (and
// the keys the file still lacks, as shown: the window's defaults are not the
// printers'); else every key of the page.
template <class Settings>
bool write_page(const QString& file, const QString& section, const Settings& settings, QString* error,
                const SettingsOnScreen<Settings>* on_screen, KeyValues (*values)(const Settings&),
                const std::function<Settings()>& read_now) {
  // The current settings are passed as a function rather than a value, so that the file can be
  // read at the time of saving and not when the window was opened.
  const platform::settings::SectionSave saved =
      on_screen ? platform::settings::save_section_edits(file, section, on_screen->loaded, on_screen->shown,
                                                         settings, values, read_now,
                                                         platform::settings::LeftKeys::kAddMissing,
                                                         kPrintSettingsChangedMessage)
                : platform::settings::write_section(file, section, values(settings));
  // The caller may pass no error pointer; the result alone then tells whether the page was saved.
  if (!saved.ok && error) *error = saved.message;
  return saved.ok;
}

bool setup(SettingsReader reader) { return reader == SettingsReader::kSetupWindow; }

// A stored list joins its parts with `separator`: a part holding it would shift
// every part after it when the list is read again.
bool refuse_separator(const QStringList& parts, QChar separator, const QString& entry, QString* error) {
  // Returns true on a refusal, the reverse of take_typed_whole, where true means the value may be
  // stored. With "/" as separator, a part "A/B" would come back as two parts.
  for (const QString& part : parts) {
    if (!part.contains(separator)) continue;
    if (error) *error = QStringLiteral("%1不能含有“%2”，请修改").arg(entry, separator);
    return true;
  }
  return false;
}

// A number box of a page and the bounds its printer reads it within.
struct WholeBox {
  // Names the box in the refusal. The row count leaves it empty because its caller puts a message
  // of its own in place.
  QString caption;
  int low = 0;
  int high = 0;
  bool may_be_empty = false;  // empty: the printer's own value
};
// The same limit that bill_page_setup cuts the copies to, so a number accepted here is printed
// unchanged.
constexpr int kMostCopies = 99;
constexpr int kMostLength = 10000;     // tenths of a millimetre: a margin, a row
constexpr int kMostPaperSide = 100000;

// A number box the user typed in is stored as the whole number it shows, in its
// plain form ("１００", " 1,000 " → "1000"), or refused naming the box; the
// printers would otherwise read another number, or none, without a word. A box
// still showing what was stored passes as stored, whatever its form.
bool take_typed_whole(QString* text, const QString* shown, const WholeBox& box, QString* error) {
  // Without a window state `shown` is null and every text is checked. Passing an untouched text
  // lets the user save other changes even when an old stored value would be refused today.
  if (shown && *text == *shown) return true;
  const QString plain = platform::text::plain_number_text(*text);
  // Blanks alone count as empty and are stored as an empty text, which leaves the choice to the
  // printer.
  if (plain.trimmed().isEmpty() && box.may_be_empty) {
    text->clear();
    return true;
  }
  // The text is replaced only after a successful reading; on a refusal it stays as typed.
  const platform::text::WholeEntry entry = platform::text::read_whole(plain, box.caption, box.low, box.high, false);
  if (!entry.number) {
    if (error) *error = entry.refusal;
    return false;
  }
  *text = QString::number(*entry.number);
  return true;
}

// Placeholder company texts a new installation shows until the shop enters its own.
const QStringList kSampleCompanyTexts = {
    QStringLiteral("本店名称"),       QStringLiteral("本店地址"),      QStringLiteral("www.example.com"),
    QStringLiteral("0000-00000000"), QStringLiteral("13000000000"),  QStringLiteral("0000-00000001"),
    QStringLiteral("shop@example.com"), QStringLiteral("10000"),
};

}  // namespace

QString document_print_settings_file(const QString& document_folder) {
  return QDir(document_folder).filePath(kDocumentPrintSettingsFileName);
}

// Only the table font differs between the readers: 11 points for the set-up window, 10 for
// printing. The numbers are kept as texts because they stand in for stored texts.
BillSettings bill_settings_defaults(SettingsReader reader) {
  BillSettings d;
  d.paper = QString();
  d.orientation = QStringLiteral("0");
  d.title_font = QStringLiteral("黑体,18");
  d.table_font = setup(reader) ? QStringLiteral("宋体,11") : QStringLiteral("宋体,10");
  d.statement_font = QStringLiteral("宋体,9");
  d.rows = QStringLiteral("6");
  d.row_height = QStringLiteral("60");
  d.copies = QStringLiteral("1");
  d.top = QStringLiteral("100");
  d.bottom = QStringLiteral("100");
  d.left = QStringLiteral("120");
  d.right = QStringLiteral("120");
  d.print_at_once = kSettingNo;
  d.statement_block = kSettingYes;
  d.hint_title = QString();
  d.hint_last_number = kSettingYes;
  d.hint_last_balance = kSettingYes;
  d.hint_new_balance = kSettingYes;
  d.hint_end = QString();
  return d;
}

// Each key falls back on its own, so a partly filled section gives a mix of stored and default
// values. Nothing is checked here: a value edited by hand in the file comes back as it is, and the
// printing code has to bound it.
BillSettings read_bill_settings(const QString& file, SettingsReader reader) {
  using namespace bill_keys;
  const BillSettings d = bill_settings_defaults(reader);
  auto read = [&](const QString& key, const QString& fallback) { return ini_read(file, kBillSection, key, fallback); };
  BillSettings s;
  s.paper = read(kPaper, d.paper);
  s.orientation = read(kOrientation, d.orientation);
  s.title_font = read(kTitleFont, d.title_font);
  s.table_font = read(kTableFont, d.table_font);
  s.statement_font = read(kStatementFont, d.statement_font);
  s.rows = read(kRows, d.rows);
  s.row_height = read(kRowHeight, d.row_height);
  s.copies = read(kCopies, d.copies);
  s.top = read(kTop, d.top);
  s.bottom = read(kBottom, d.bottom);
  s.left = read(kLeft, d.left);
  s.right = read(kRight, d.right);
  s.print_at_once = read(kPrintAtOnce, d.print_at_once);
  s.statement_block = read(kStatementBlock, d.statement_block);
  s.hint_title = read(kHintTitle, d.hint_title);
  s.hint_last_number = read(kHintLastNumber, d.hint_last_number);
  s.hint_last_balance = read(kHintLastBalance, d.hint_last_balance);
  s.hint_new_balance = read(kHintNewBalance, d.hint_new_balance);
  s.hint_end = read(kHintEnd, d.hint_end);
  return s;
}

namespace {

// Lists what saving the bill page writes. A new field needs an entry here as well as in
// read_bill_settings and the defaults. hint_end is read but not in this list, so this page does
// not write it.
KeyValues bill_values(const BillSettings& s) {
  using namespace bill_keys;
  return {{kTitleFont, s.title_font},
          {kTableFont, s.table_font},
          {kStatementFont, s.statement_font},
          {kRowHeight, s.row_height},
          {kRows, s.rows},
          {kCopies, s.copies},
          {kPaper, s.paper},
          {kOrientation, s.orientation},
          {kTop, s.top},
          {kBottom, s.bottom},
          {kLeft, s.left},
          {kRight, s.right},
          {kStatementBlock, s.statement_block},
          {kHintTitle, s.hint_title},
          {kHintLastNumber, s.hint_last_number},
          {kHintLastBalance, s.hint_last_balance},
          {kHintNewBalance, s.hint_new_balance},
          {kPrintAtOnce, s.print_at_once}};
}

}  // namespace

bool write_bill_settings(const QString& file, const BillSettings& typed, QString* error,
                         const SettingsOnScreen<BillSettings>* on_screen) {
  // The checks below put numbers into their plain form, so they work on a copy and the caller's
  // settings stay as typed.
  BillSettings s = typed;
  // A count is the whole number the box shows: "1e1" is no 10.
  if (!take_typed_whole(&s.rows, on_screen ? &on_screen->shown.rows : nullptr,
                        {QString(), 1, kMostBillRows, false}, nullptr)) {
    // The general refusal is dropped by passing no error pointer above, and the row count reports
    // its own message instead.
    if (error) *error = kBillRowsRefusal;
    return false;
  }
  // Copies and row height must hold a number of at least 1. The margins may be 0 or empty; for an
  // empty one the printing code uses its default.
  const std::initializer_list<std::tuple<QString BillSettings::*, WholeBox>> boxes = {
      {&BillSettings::copies, {QStringLiteral("份数"), 1, kMostCopies, false}},
      {&BillSettings::row_height, {QStringLiteral("行高"), 1, kMostLength, false}},
      {&BillSettings::top, {QStringLiteral("上边距"), 0, kMostLength, true}},
      {&BillSettings::bottom, {QStringLiteral("下边距"), 0, kMostLength, true}},
      {&BillSettings::left, {QStringLiteral("左边距"), 0, kMostLength, true}},
      {&BillSettings::right, {QStringLiteral("右边距"), 0, kMostLength, true}}};
  // Each entry names a field by member pointer, so the same field can be taken from the typed
  // settings and from those the window showed. The first refusal ends the save, which makes the
  // order of the list the order in which errors are reported.
  for (const auto& [field, box] : boxes) {
    if (!take_typed_whole(&(s.*field), on_screen ? &(on_screen->shown.*field) : nullptr, box, error)) return false;
  }
  // The title opens the statement hint, which the posted document keeps among
  // its "$"-separated parts.
  if (const QString refused = separator_refusal(s.hint_title, QStringLiteral("信息标题")); !refused.isEmpty()) {
    if (error) *error = refused;
    return false;
  }
  // The file is read again with the set-up window's defaults, the ones the window itself started
  // from. With the printers' defaults a missing table font would read "宋体,10" instead of "宋体,11"
  // and look like a change.
  return write_page<BillSettings>(file, kBillSection, s, error, on_screen, bill_values,
                                  [&] { return read_bill_settings(file, SettingsReader::kSetupWindow); });
}

// These are the ini keys of the receipt lines. Their order must match the first eleven entries of
// receipt_line_switches, as the two are paired by position.
QStringList receipt_item_keys() {
  return {QStringLiteral("日期"),     QStringLiteral("客户姓名"), QStringLiteral("客户级别"),
          QStringLiteral("折扣比例"), QStringLiteral("折扣金额"), QStringLiteral("现收金额"),
          QStringLiteral("挂账金额"), QStringLiteral("赠送金额"), QStringLiteral("卡抵金额"),
          QStringLiteral("分抵金额"), QStringLiteral("备注")};
}

// Returns pointers into `s`, so they are valid only as long as that object lives, and writing
// through them changes it. The twelfth entry, amount_due, has no key in receipt_item_keys.
std::array<QString*, 12> receipt_line_switches(ReceiptSettings& s) {
  return {&s.date, &s.customer_name, &s.customer_level, &s.discount_ratio, &s.discount_amount, &s.cash,
          &s.credit, &s.gift, &s.card, &s.points, &s.comment, &s.amount_due};
}

// The readers differ in paper, height, both footer lines and the comment line. The set-up window
// thus offers footer texts that a receipt does not print until they have been saved.
ReceiptSettings receipt_settings_defaults(SettingsReader reader) {
  ReceiptSettings d;
  d.title = kDefaultReceiptTitle;
  d.paper = setup(reader) ? kReceiptPaperA4 : kReceiptPaperRoll;
  d.orientation = QStringLiteral("1");
  d.width = QStringLiteral("2100");
  d.height = setup(reader) ? QStringLiteral("2900") : QStringLiteral("2970");
  d.top = d.bottom = d.left = d.right = QStringLiteral("50");
  d.footer1 = setup(reader) ? QStringLiteral("欢迎光临") : QString();
  d.footer2 = setup(reader) ? QStringLiteral("谢谢惠顾") : QString();
  d.copies = QStringLiteral("1");
  // Switches on all twelve lines at once; the comment line is cleared afterwards for the printers,
  // so that step has to stay below this one.
  for (QString* item : receipt_line_switches(d)) *item = kSettingTrue;
  // No 备注 line unless the set-up window switched it on.
  if (!setup(reader)) d.comment = QString();
  return d;
}

ReceiptSettings read_receipt_settings(const QString& file, SettingsReader reader) {
  using namespace receipt_keys;
  // Not const, because receipt_line_switches hands out pointers that can write.
  ReceiptSettings d = receipt_settings_defaults(reader);
  auto read = [&](const QString& key, const QString& fallback) {
    return ini_read(file, kReceiptSection, key, fallback);
  };
  ReceiptSettings s;
  s.title = read(kTitle, d.title);
  s.paper = read(kPaper, d.paper);
  s.orientation = read(kOrientation, d.orientation);
  s.width = read(kWidth, d.width);
  s.height = read(kHeight, d.height);
  s.top = read(kTop, d.top);
  s.bottom = read(kBottom, d.bottom);
  s.left = read(kLeft, d.left);
  s.right = read(kRight, d.right);
  s.footer1 = read(kFooter1, d.footer1);
  s.footer2 = read(kFooter2, d.footer2);
  s.copies = read(kCopies, d.copies);
  QStringList keys = receipt_item_keys();
  // Brings the keys up to twelve, the length of the switch arrays; the loop below would otherwise
  // index past the end of the list.
  keys << kAmountDue;
  const auto defaults = receipt_line_switches(d);
  const auto values = receipt_line_switches(s);
  // Key, default and target share one index: i = 0 reads "日期" into date, and i = 11 reads
  // kAmountDue into amount_due.
  for (size_t i = 0; i < values.size(); ++i) *values[i] = read(keys[static_cast<int>(i)], *defaults[i]);
  return s;
}

namespace {

KeyValues receipt_values(const ReceiptSettings& settings) {
  using namespace receipt_keys;
  // A copy is needed because receipt_line_switches takes a reference it may write through.
  ReceiptSettings s = settings;
  KeyValues values = {{kTitle, s.title},     {kWidth, s.width},     {kHeight, s.height},
                      {kTop, s.top},         {kBottom, s.bottom},   {kLeft, s.left},
                      {kRight, s.right},     {kFooter1, s.footer1}, {kFooter2, s.footer2},
                      {kOrientation, s.orientation}, {kPaper, s.paper}, {kCopies, s.copies}};
  const QStringList keys = receipt_item_keys();
  const auto switches = receipt_line_switches(s);
  // Runs over the eleven item keys, not the twelve switches, so amount_due is read from the file
  // but not written by this page.
  for (int i = 0; i < keys.size(); ++i) values.append({keys[i], *switches[static_cast<size_t>(i)]});
  return values;
}

}  // namespace

bool write_receipt_settings(const QString& file, const ReceiptSettings& typed, QString* error,
                            const SettingsOnScreen<ReceiptSettings>* on_screen) {
  ReceiptSettings settings = typed;
  // Only the copies must be filled in. A paper side may be empty but not 0, while a margin may be
  // either.
  const std::initializer_list<std::tuple<QString ReceiptSettings::*, WholeBox>> boxes = {
      {&ReceiptSettings::copies, {QStringLiteral("份数"), 1, kMostReceiptCopies, false}},
      {&ReceiptSettings::width, {QStringLiteral("宽度"), 1, kMostPaperSide, true}},
      {&ReceiptSettings::height, {QStringLiteral("高度"), 1, kMostPaperSide, true}},
      {&ReceiptSettings::left, {QStringLiteral("左边"), 0, kMostLength, true}},
      {&ReceiptSettings::right, {QStringLiteral("右边"), 0, kMostLength, true}},
      {&ReceiptSettings::top, {QStringLiteral("上边"), 0, kMostLength, true}},
      {&ReceiptSettings::bottom, {QStringLiteral("下边"), 0, kMostLength, true}}};
  for (const auto& [field, box] : boxes) {
    if (!take_typed_whole(&(settings.*field), on_screen ? &(on_screen->shown.*field) : nullptr, box, error))
      return false;
  }
  return write_page<ReceiptSettings>(file, kReceiptSection, settings, error, on_screen, receipt_values,
                                     [&] { return read_receipt_settings(file, SettingsReader::kSetupWindow); });
}

// The printers get an empty kind, which bill_approval_cell treats like "-1". With nothing stored,
// the bill therefore prints the same cell as with the set-up window's defaults saved.
ApprovalSettings approval_settings_defaults(SettingsReader reader) {
  if (setup(reader)) return {QStringLiteral("审核"), QStringLiteral("-1")};
  return {};
}

ApprovalSettings read_approval_settings(const QString& file, SettingsReader reader) {
  const ApprovalSettings d = approval_settings_defaults(reader);
  return {ini_read(file, kApprovalSection, approval_keys::kCaption, d.caption),
          ini_read(file, kApprovalSection, approval_keys::kKind, d.kind)};
}

namespace {

KeyValues approval_values(const ApprovalSettings& s) {
  return {{approval_keys::kCaption, s.caption}, {approval_keys::kKind, s.kind}};
}

}  // namespace

// Nothing is checked here, so any kind is stored as given; one that bill_approval_cell does not
// know prints as an empty cell.
bool write_approval_settings(const QString& file, const ApprovalSettings& s, QString* error,
                             const SettingsOnScreen<ApprovalSettings>* on_screen) {
  return write_page<ApprovalSettings>(file, kApprovalSection, s, error, on_screen, approval_values,
                                      [&] { return read_approval_settings(file, SettingsReader::kSetupWindow); });
}

// One flag for each part, all on. The first is the switch of the whole company block, the others
// belong to its pieces.
QString default_company_flags() {
  QStringList flags;
  for (int i = 0; i < kCompanyParts; ++i) flags << kCompanyFlagOn;
  return flags.join(u'|');
}

// The font comes first and the sample texts follow in the order of the pieces in
// bill_company_block. Parts are known by their place alone, so a text added in the middle would
// shift all after it.
QString default_company_texts() { return (QStringList{kDefaultCompanyFont} + kSampleCompanyTexts).join(u'|'); }

// Either list may be shorter than kCompanyParts: a missing flag counts as on, and a missing text
// is empty and marked as not stored. With the texts "宋体,9|小店", parts 1 and 2 are stored; part 3 is
// on by its flag, yet bill_company_block leaves it out because its text is not stored. Parts
// beyond kCompanyParts are dropped.
CompanySettings company_settings_from_lists(const QString& flags, const QString& texts) {
  CompanySettings s;
  const QStringList flag_parts = flags.split(u'|');
  const QStringList text_parts = texts.split(u'|');
  for (int i = 0; i < kCompanyParts; ++i) {
    s.flags[i] = i < flag_parts.size() ? flag_parts[i] : kCompanyFlagOn;
    s.text_stored[i] = i < text_parts.size();
    s.texts[i] = s.text_stored[i] ? text_parts[i] : QString();
  }
  // Part 1 is the font of the block, so a blank one is replaced to keep the block printable.
  if (s.texts[0].trimmed().isEmpty()) s.texts[0] = kDefaultCompanyFont;
  return s;
}

// A missing key and a short list are different cases. Without the key the whole sample list
// applies and every sample counts as stored; a short list leaves its missing parts unstored.
CompanySettings read_company_settings(const QString& file) {
  return company_settings_from_lists(ini_read(file, kCompanySection, company_keys::kFlags, default_company_flags()),
                                     ini_read(file, kCompanySection, company_keys::kTexts, default_company_texts()));
}

namespace {

KeyValues company_values(const CompanySettings& s) {
  QStringList flags, texts;
  // Writes every part, empty ones too, to keep the places fixed. After a save all texts therefore
  // count as stored on the next read, even those that an older, shorter list did not reach.
  for (int i = 0; i < kCompanyParts; ++i) {
    flags << s.flags[i];
    // A blank at either end of a part would be lost at the ends of the value.
    texts << s.texts[i].trimmed();
  }
  return {{company_keys::kFlags, flags.join(u'|')}, {company_keys::kTexts, texts.join(u'|')}};
}

}  // namespace

bool write_company_settings(const QString& file, const CompanySettings& s, QString* error,
                            const SettingsOnScreen<CompanySettings>* on_screen) {
  QStringList parts;
  // Flags and texts go into the check in the trimmed form in which company_values writes them.
  for (int i = 0; i < kCompanyParts; ++i) parts << s.flags[i] << s.texts[i].trimmed();
  if (refuse_separator(parts, u'|', QStringLiteral("用户信息"), error)) return false;
  return write_page<CompanySettings>(file, kCompanySection, s, error, on_screen, company_values,
                                     [&] { return read_company_settings(file); });
}

// Always gives kShortcutCount parts: extra ones are cut off and missing ones come from the same
// place in the default list. A stored "A/B" keeps its two parts, and the third is the third
// default. An empty part between two separators counts as present and is not replaced.
QStringList split_shortcut_list(const QString& stored, const QString& default_list) {
  QStringList parts = stored.split(u'/');
  const QStringList defaults = default_list.split(u'/');
  if (parts.size() > kShortcutCount) parts = parts.mid(0, kShortcutCount);
  while (parts.size() < kShortcutCount) parts << defaults.value(parts.size());
  return parts;
}

// The document and detail lists are stored apart but start from the same default names and codes.
// The fallback is used twice: for a missing key and to fill up a short list.
ShortcutSettings read_shortcut_settings(const QString& file) {
  auto list = [&](const QString& key, const QString& fallback) {
    return split_shortcut_list(ini_read(file, kShortcutSection, key, fallback), fallback);
  };
  ShortcutSettings s;
  s.document_names = list(shortcut_keys::kDocumentNames, kDefaultShortcutNames);
  s.document_codes = list(shortcut_keys::kDocumentCodes, kDefaultShortcutCodes);
  s.detail_names = list(shortcut_keys::kDetailNames, kDefaultShortcutNames);
  s.detail_codes = list(shortcut_keys::kDetailCodes, kDefaultShortcutCodes);
  return s;
}

// The order follows the fields: document names and codes, then detail names and codes. The default
// lists are taken as they are, without the filling up that split_shortcut_list does.
ShortcutSettings default_shortcut_settings() {
  const QStringList names = kDefaultShortcutNames.split(u'/');
  const QStringList codes = kDefaultShortcutCodes.split(u'/');
  return {names, codes, names, codes};
}

namespace {

KeyValues shortcut_values(const ShortcutSettings& s) {
  using namespace shortcut_keys;
  return {{kDocumentNames, s.document_names.join(u'/')},
          {kDocumentCodes, s.document_codes.join(u'/')},
          {kDetailNames, s.detail_names.join(u'/')},
          {kDetailCodes, s.detail_codes.join(u'/')}};
}

}  // namespace

bool write_shortcut_settings(const QString& file, const ShortcutSettings& s, QString* error,
                             const SettingsOnScreen<ShortcutSettings>* on_screen) {
  // All four lists are checked together, so the refusal names the shortcuts as a whole and not the
  // list at fault.
  if (refuse_separator(s.document_names + s.document_codes + s.detail_names + s.detail_codes, u'/',
                       QStringLiteral("快捷键"), error))
    return false;
  return write_page<ShortcutSettings>(file, kShortcutSection, s, error, on_screen, shortcut_values,
                                      [&] { return read_shortcut_settings(file); });
}

// The code is expected within the first four characters, and what follows is ignored: "256 x"
// gives 256. An empty setting means code 2.
int bill_paper_code(const QString& paper) {
  if (paper.isEmpty()) return 2;
  return platform::text::clamped_whole(platform::text::to_number(paper.left(4).trimmed()), -1, 99999);
}

// The two bounds work differently: a number below `low` is replaced by the fallback, one above
// `high` is cut to `high`. With bounds 1 to 99 and fallback 1, "200" gives 99, while "0" and a
// text that is no number give 1. The lower bound is tested on the number rounded down, so "0.5"
// also counts as below 1.
int setting_whole_number(const QString& text, int low, int high, int fallback) {
  const std::optional<double> value = platform::text::parse_number(text);
  if (!value || std::floor(*value) < low) return fallback;
  return platform::text::clamped_whole(*value, low, high);
}

int bill_rows_per_page(const QString& rows) { return setting_whole_number(rows, 1, kMostBillRows, kDefaultBillRows); }

// Division rounded up: 14 lines at 6 a page give 19 / 6 = 3 pages, and 12 lines give 17 / 6 = 2.
// The first test avoids a division by zero and gives a document without lines its one page.
int bill_page_count(int lines, int rows_per_page) {
  if (rows_per_page < 1 || lines < 1) return 1;
  return (lines + rows_per_page - 1) / rows_per_page;
}

// Unreadable texts and numbers below 1 print one copy; larger numbers stop at kMostReceiptCopies,
// the limit write_receipt_settings also uses when it checks the box.
int receipt_copies(const QString& copies) {
  const std::optional<double> value = platform::text::parse_number(copies);
  if (!value || *value < 1) return 1;
  return platform::text::clamped_whole(*value, 1, kMostReceiptCopies);
}

}  // namespace documents
