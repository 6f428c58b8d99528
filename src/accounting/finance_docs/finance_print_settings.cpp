/*
 * Carries the print settings of finance documents between the ini section, the set-up window and
 * the printed page. They stay texts throughout, and one key table drives both reading and writing.
 * The window reads them, has its boxes judged and then writes the changes; the print reads them
 * and turns them into numbers and cell texts. Reading takes a stored text as it is, so a value the
 * print cannot use is replaced only when the layout is made.
 */
#include "accounting/finance_docs/finance_print_settings.h"

#include <cmath>

#include "core/shared/print_settings.h"
#include "documents/printing/document_print_settings.h"
#include "documents/printing/print_setup.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/section_edits.h"
#include "platform/text/numbers.h"

namespace accounting {

namespace {

// Ties an ini key to the member holding its text, so that one loop can read or write the whole
// struct. A setting without an entry in the table below is neither read nor saved.
struct KeyOf {
  const char* key;
  QString FinancePrintSettings::*value;
};

// The keys in the order the set-up window writes them.
const KeyOf kKeys[] = {
    {"标题字体", &FinancePrintSettings::title_font}, {"表格字体", &FinancePrintSettings::table_font},
    {"行高", &FinancePrintSettings::row_height},     {"行数", &FinancePrintSettings::rows},
    {"份数", &FinancePrintSettings::copies},         {"纸张", &FinancePrintSettings::paper},
    {"方向", &FinancePrintSettings::orientation},    {"上", &FinancePrintSettings::top},
    {"下", &FinancePrintSettings::bottom},           {"左", &FinancePrintSettings::left},
    {"右", &FinancePrintSettings::right},            {"立即打印", &FinancePrintSettings::print_at_once},
};

// The same texts as the defaults in FinancePrintSettings; keep the two in step.
const QString kDefaultTitleFont = QStringLiteral("黑体,14");
const QString kDefaultTableFont = QStringLiteral("宋体,11");

// A whole number of at least `low`, or nothing.
std::optional<int> whole_number(const QString& text, int low) {
  // The window's check and the layout both come through here with the same lower bounds, so a
  // typed number passes the check exactly when the layout would take it rather than its fallback.
  const std::optional<double> value = platform::text::parse_number(text);
  if (!value) return std::nullopt;
  return platform::text::exact_whole(*value, low, 100000);
}

// Refuses nothing: a 行高 of "abc" simply prints with the fallback 80.
int stored_whole(const QString& text, int low, int fallback) { return whole_number(text, low).value_or(fallback); }

}  // namespace

FinancePrintSettings read_finance_print_settings(const QString& file) {
  FinancePrintSettings s;
  for (const KeyOf& k : kKeys) {
    // The member still holds its default here and is passed as the value for a missing key.
    s.*k.value = platform::settings::ini_read(file, kFinancePrintSection, QString::fromUtf8(k.key), s.*k.value);
  }
  return s;
}

namespace {

// The settings as the set-up window shows them: the paper and direction as their
// lists offer them, 立即打印 as its box ticks it.
FinancePrintSettings as_shown(FinancePrintSettings s) {
  // Goes to the list item and back, as the window does: a stored "17" has no item, shows as A4 and
  // comes back as "2".
  s.paper = finance_paper_of_item(finance_paper_items().value(finance_paper_item_index(s.paper)));
  const int direction = documents::bill_orientation_item_index(s.orientation);
  if (direction >= 0) s.orientation = documents::bill_orientation_of_item(documents::bill_orientation_items().value(direction));
  s.print_at_once = s.print_at_once == QStringLiteral("是") ? QStringLiteral("是") : QStringLiteral("否");
  return s;
}

// Flattens the settings into key and text pairs, the form in which save_section_edits gets them
// for comparing and writing.
platform::settings::KeyValues finance_print_values(const FinancePrintSettings& s) {
  platform::settings::KeyValues values;
  for (const KeyOf& k : kKeys) values.append({QString::fromUtf8(k.key), s.*k.value});
  return values;
}

}  // namespace

// The file's present state goes through as_shown because `shown` was read from the boxes. Compared
// raw, a stored paper "17" would differ from the shown "2" and look like a change made by another
// window.
bool write_finance_print_settings(const QString& file, const FinancePrintSettings& shown,
                                  const FinancePrintSettings& s, QString* error) {
  // Every reader takes the same default for a key the file lacks: a key left as
  // shown is not written. The window compares what it showed with the file as it
  // would show it now.
  const platform::settings::SectionSave saved = platform::settings::save_section_edits<FinancePrintSettings>(
      file, kFinancePrintSection, shown, shown, s, finance_print_values,
      [&] { return as_shown(read_finance_print_settings(file)); }, platform::settings::LeftKeys::kKeep,
      kFinancePrintChangedMessage);
  // `error` may be null, and it is left untouched when the save succeeds.
  if (!saved.ok && error) *error = saved.message;
  return saved.ok;
}

QString finance_print_settings_refusal(const FinancePrintSettings& s, const FinancePrintSettings* shown) {
  // A value still as the window showed it is the file's, whatever its form: the
  // readers take it as they always have, and it blocks no save of another box.
  const auto typed = [shown, &s](QString FinancePrintSettings::*value) {
    // Without `shown` every box counts as typed over, so all of them are judged.
    return !shown || s.*value != shown->*value;
  };
  if (typed(&FinancePrintSettings::row_height) && !whole_number(s.row_height, 1))
    return QStringLiteral("表格行高必须是不小于1的整数");
  if (typed(&FinancePrintSettings::copies) && !whole_number(s.copies, 1))
    return QStringLiteral("打印份数必须是不小于1的整数");
  const std::pair<QString FinancePrintSettings::*, const char*> margins[] = {{&FinancePrintSettings::top, "上"},
                                                                            {&FinancePrintSettings::bottom, "下"},
                                                                            {&FinancePrintSettings::left, "左"},
                                                                            {&FinancePrintSettings::right, "右"}};
  // The first box that fails gives the message, in the order top, bottom, left, right; "-1" in the
  // left box yields 左边距必须是不小于0的整数.
  for (const auto& [value, name] : margins) {
    if (typed(value) && !whole_number(s.*value, 0))
      return QString::fromUtf8(name) + QStringLiteral("边距必须是不小于0的整数");
  }
  return QString();
}

// The order matters, as items are addressed by position. So does the padding: the first four
// characters are what gets stored, so "1   " gives "1" and "1086" is kept whole.
QStringList finance_paper_items() {
  return {QStringLiteral("1   ：#A3纸(297x420毫米)"),      QStringLiteral("2   ：#A4纸(210x297毫米)"),
          QStringLiteral("3   ：#A5纸(148x210毫米)"),      QStringLiteral("4   ：#B4纸(250x354毫米) "),
          QStringLiteral("5   ：#B5纸(182x257毫米)"),      QStringLiteral("6   ：#四开(215x275毫米)"),
          QStringLiteral("7   ：#十六开(146x215毫米)"),    QStringLiteral("8   ：#三十二开(97x151毫米)"),
          QStringLiteral("9   ：#信纸(216x279毫米)"),      QStringLiteral("10  ：#法律用纸(216x355毫米)"),
          QStringLiteral("11  ：#行政用纸(184x266毫米)"),  QStringLiteral("12  ：#声明(140x216毫米)；"),
          QStringLiteral("13  ：#小报(279x432毫米)"),      QStringLiteral("14  ：#笔记(216x279毫米)"),
          QStringLiteral("15  ：#帐本(432x279毫米)"),      QStringLiteral("16  ：#对开纸(216x330毫米)"),
          QStringLiteral("1086: 205x90")};
}

int finance_paper_item_index(const QString& paper) {
  // A number no item has ("0", "17", "abc") shows A4, as the print takes it.
  const int index = documents::bill_paper_item_index(paper);
  // Positions count from 0, so 1 is the A4 item.
  return index < 0 ? 1 : index;
}

QString finance_paper_of_item(const QString& item) { return documents::bill_paper_of_item(item); }

void set_finance_print_titles(FinancePrintTitles& titles, const QString& type_text) {
  const FinanceType* type = finance_type_named(type_text);
  if (!type) return;
  titles.title = type->print_title;
  titles.counterpart_caption = type->print_caption;
}

// Every measure has a fallback, so a damaged setting still prints. With the default settings h is
// 80: the title row is 160, the body rows 80 and the spacer 26 (80 / 3 without the remainder); the
// font sizes are 14 × 5 = 70, 11 × 4 = 44 and 11 × 2.5 = 27, the half cut off.
FinancePrintLayout finance_print_layout(const FinancePrintSettings& s) {
  FinancePrintLayout l;
  const FinancePrintSettings defaults;
  const int h = stored_whole(s.row_height, 1, 80);
  l.title_row_height = 2 * h;
  l.body_row_height = h;
  l.spacer_row_height = h / 3;
  const core::FontText title = core::font_of_box_text(s.title_font, kDefaultTitleFont);
  const core::FontText table = core::font_of_box_text(s.table_font, kDefaultTableFont);
  l.title_font = title.name;
  l.title_font_size = title.size * 5;
  l.table_font = table.name;
  l.body_font_size = table.size * 4;
  l.note_font_size = static_cast<int>(table.size * 2.5);
  const int paper = documents::bill_paper_code(s.paper);
  // Accepts just the codes that have an item in finance_paper_items; another code prints on 2, the
  // A4 item the window would show for it.
  l.paper = (paper >= 1 && paper <= 16) || paper == 1086 ? paper : 2;
  // Any text but "1" means portrait when the report is built.
  l.orientation = s.orientation.trimmed() == QStringLiteral("1") ? 1 : 0;
  l.copies = stored_whole(s.copies, 1, 1);
  // The margin fallbacks repeat the defaults of FinancePrintSettings, so an unreadable margin
  // prints like a missing one.
  l.top = stored_whole(s.top, 0, 100);
  l.bottom = stored_whole(s.bottom, 0, 120);
  l.left = stored_whole(s.left, 0, 120);
  l.right = stored_whole(s.right, 0, 120);
  return l;
}

FinancePrintContent finance_print_content(const FinanceDraft& d, const FinancePrintTitles& titles,
                                          const QString& company_name) {
  FinancePrintContent c;
  const QDate day = d.date.date();
  c.heading = company_name + titles.title;
  c.counterpart = titles.counterpart_caption + QStringLiteral("：") + d.counterpart_name;
  // Month and day get no leading zeros: 5 March 2024 prints as 2024年3月5日. An invalid date prints
  // zeros, as QDate returns 0 for its parts.
  c.date = QStringLiteral("日期：%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
  c.number = QStringLiteral("单据编号：") + d.number;
  c.statement = d.statement.trimmed();
  c.handler = QStringLiteral("经手人：") + d.handler;
  // A payment names the receiver and every other type the payer; the caption is printed without a
  // name.
  c.payer = d.type_index == kFinancePayment ? QStringLiteral("收款人：") : QStringLiteral("交款人：");
  c.maker = QStringLiteral("制单人：") + d.maker;
  c.note = QStringLiteral("备注：") + d.note;
  return c;
}

}  // namespace accounting
