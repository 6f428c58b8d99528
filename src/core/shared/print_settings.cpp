/*
 * Reads and writes one section of a print settings file as texts, and turns those texts into paper
 * codes, whole numbers, fonts and field flags. Both section readers go through read_section and
 * differ in their margin defaults and in how they treat empty texts. Both writers go through
 * print_values, so they store the same keys. The text helpers keep no state and answer unusable
 * input with a default, a limit, 0 or -1.
 */
#include "core/shared/print_settings.h"

#include <limits>
#include <utility>

#include "platform/settings/ini_file.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace core {
namespace {

using platform::settings::ini_read;

// Filled by position in the braces of the two readers below, so the order of these members
// matters: {"100", "120", "200", "30"} is top 100, bottom 120, left 200, right 30.
struct MarginDefaults {
  const char* top;
  const char* bottom;
  const char* left;
  const char* right;
};

// A new setting needs a line here, a member in PrintSettings, an entry in print_values and a line
// in the window's boxes_settings; without the entry in print_values it would be read but not
// saved.
PrintSettings read_section(const QString& file, const QString& section, const PrintSettingsDefaults& d,
                           const MarginDefaults& margins) {
  auto read = [&](const QString& key, const QString& fallback) {
    return ini_read(file, section, key, fallback);
  };
  PrintSettings s;
  s.preview = read(kPrintKeyPreview, kPrintTrue);
  s.title = read(kPrintKeyTitle, d.title);
  s.title_font = read(kPrintKeyTitleFont, d.title_font);
  s.table_font = read(kPrintKeyTableFont, d.table_font);
  s.paper = read(kPrintKeyPaper, d.paper);
  s.orientation = read(kPrintKeyOrientation, d.orientation);
  s.rows = read(kPrintKeyRows, d.rows);
  s.line_style = read(kPrintKeyLineStyle, QStringLiteral("1"));
  s.serial = read(kPrintKeySerial, kPrintFalse);
  s.row_height = read(kPrintKeyRowHeight, d.row_height);
  s.top = read(kPrintKeyTop, QString::fromUtf8(margins.top));
  s.bottom = read(kPrintKeyBottom, QString::fromUtf8(margins.bottom));
  s.left = read(kPrintKeyLeft, QString::fromUtf8(margins.left));
  s.right = read(kPrintKeyRight, QString::fromUtf8(margins.right));
  s.fields = read(kPrintKeyFields, d.fields);
  s.select_all = read(kPrintKeySelectAll, kPrintFalse);
  return s;
}

}  // namespace

// The order is part of the file format: an entry's position plus one is its stored code, except
// for the last, which stores 1086. paper_text_of_position and paper_position_of_text rely on it.
QStringList print_paper_entries() {
  return {QStringLiteral("#A3纸"),   QStringLiteral("#A4纸"),     QStringLiteral("#A5纸"),
          QStringLiteral("#B4纸"),   QStringLiteral("#B5纸"),     QStringLiteral("#四开"),
          QStringLiteral("#十六开"), QStringLiteral("#三十二开"), QStringLiteral("1086")};
}

QStringList print_orientation_entries() { return {QStringLiteral("#纵向"), QStringLiteral("#横向")}; }

// Position 0 gives "1", position 7 gives "8", position 8 gives "1086", and a combo box's -1 for no
// selection gives "0".
QString paper_text_of_position(int position) {
  if (position == 8) return QString::number(kPaperCodeA4Third);
  return QString::number(position + 1);
}

// Works on the code, so "9" and "1086" both give position 8, while "3" gives 2 and "0" gives -1,
// which selects nothing in a combo box.
int paper_position_of_text(const QString& paper) {
  const int code = paper_code_of_text(paper);
  if (code == kPaperCodeA4Third) return 8;
  if (code >= 1 && code <= 8) return code - 1;
  return -1;
}

int paper_code_of_text(const QString& paper) {
  // Clamping to the range of int comes before the comparison, so a huge stored number cannot
  // overflow the conversion.
  const int code = platform::text::clamped_whole(platform::text::to_number(paper), std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max());
  return code == 9 ? kPaperCodeA4Third : code;
}

PrintSettings read_print_settings_for_window(const QString& file, const QString& section,
                                             const PrintSettingsDefaults& defaults) {
  return read_section(file, section, defaults, {"100", "120", "200", "30"});
}

PrintSettings read_print_settings_for_report(const QString& file, const QString& section,
                                             const PrintSettingsDefaults& defaults) {
  PrintSettings s = read_section(file, section, defaults, {"200", "120", "200", "100"});
  // The defaults inside read_section serve missing keys; these lines serve keys that are stored
  // but empty. The title takes the caller's default, the two fonts take fixed ones instead of the
  // caller's.
  if (s.title.isEmpty()) s.title = defaults.title;
  if (s.title_font.isEmpty()) s.title_font = QStringLiteral("黑体,14");
  if (s.table_font.isEmpty()) s.table_font = QStringLiteral("宋体,11");
  return s;
}

namespace {

// Every key the window saves, in the window's order, with 保存配置 "真".
platform::settings::KeyValues print_values(const PrintSettings& s) {
  // Each value is paired with its key by name, so the order here need not follow the struct.
  return {{kPrintKeyPreview, s.preview},     {kPrintKeyTitle, s.title},         {kPrintKeyFields, s.fields},
          {kPrintKeyTitleFont, s.title_font}, {kPrintKeyPaper, s.paper},         {kPrintKeyOrientation, s.orientation},
          {kPrintKeyRows, s.rows},           {kPrintKeyLineStyle, s.line_style}, {kPrintKeyTableFont, s.table_font},
          {kPrintKeySerial, s.serial},       {kPrintKeySaved, kPrintTrue},      {kPrintKeySelectAll, s.select_all},
          {kPrintKeyTop, s.top},             {kPrintKeyBottom, s.bottom},       {kPrintKeyLeft, s.left},
          {kPrintKeyRight, s.right},         {kPrintKeyRowHeight, s.row_height}};
}

}  // namespace

bool write_print_settings(const QString& file, const QString& section, const PrintSettings& s, QString* error) {
  const platform::settings::SectionSave saved = platform::settings::write_section(file, section, print_values(s));
  // `error` is touched only on failure and may be null.
  if (!saved.ok && error) *error = saved.message;
  return saved.ok;
}

platform::settings::SectionSave save_print_settings(const QString& file, const QString& section,
                                                    const PrintSettingsDefaults& defaults,
                                                    const PrintSettings& loaded, const PrintSettings& shown,
                                                    const PrintSettings& typed) {
  // The section is read again with the window's reader because `loaded` came from it. With the
  // report's margins, a missing top margin would read 200 against a loaded 100 and look like a
  // change made elsewhere.
  return platform::settings::save_section_edits<PrintSettings>(
      file, section, loaded, shown, typed, print_values,
      [&] { return read_print_settings_for_window(file, section, defaults); },
      platform::settings::LeftKeys::kStoreShown, kPrintSetupChangedMessage);
}

QString read_print_preview_flag(const QString& file, const QString& section) {
  // Takes the same default as read_section, so the window and this caller agree about a section
  // without the key.
  return ini_read(file, section, kPrintKeyPreview, kPrintTrue);
}

int print_setting_whole(double value) {
  // For example 2500000 becomes 1000000, and -2500000 becomes -1000000.
  return platform::text::clamped_whole(value, -kLargestPrintSetting, kLargestPrintSetting);
}
int print_setting_whole(const QString& text) { return print_setting_whole(platform::text::to_number(text)); }

// Starts from both defaults and replaces each part only by a usable one. With defaults 宋体 and 11,
// ",14" gives 宋体 14, "黑体" gives 黑体 11 and "黑体,900" gives 黑体 11.
PrintFont parse_print_font(const QString& text, const QString& default_name, int default_size) {
  PrintFont font{default_name, default_size};
  if (text.trimmed().isEmpty()) return font;
  const QStringList parts = text.split(u',');
  if (!parts[0].trimmed().isEmpty()) font.name = parts[0].trimmed();
  if (parts.size() > 1) {
    // A size beyond any font's is no size: the default stands, as for none.
    const double size = platform::text::to_number(parts[1]);
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined.
    if (size >= 1 && size <= kLargestFontSize) font.size = static_cast<int>(size);
  }
  return font;
}

QStringList split_print_fields(const QString& text) {
  // Splitting an empty QString yields one empty part, which would count as one column; callers
  // compare the number of parts with their columns.
  if (text.isEmpty()) return {};
  return text.split(u',');
}

namespace {

// The size part of a font text; 0 when it holds no size a font can have.
int font_size_of(const QString& size_text) {
  const double size = platform::text::to_number(size_text);
  return size >= 1 && size <= kLargestFontSize ? static_cast<int>(size) : 0;
}

}  // namespace

// Unlike parse_print_font, a text without a comma loses its name too: "宋体" with the default
// "黑体,14" gives 黑体 14, while "宋体,900" keeps its name and gives 宋体 14.
FontText font_of_box_text(const QString& text, const QString& default_text) {
  QStringList parts = text.split(u',');
  const QStringList defaults = default_text.split(u',');
  if (parts.size() < 2) parts = defaults;
  // A size no font has would start the dialog, and come back into the box when it
  // is cancelled: the default's size stands instead.
  int size = font_size_of(parts.value(1));
  if (size == 0) size = font_size_of(defaults.value(1));
  return {parts.value(0), size};
}

QString font_box_text(const QString& name, int size) { return name + u',' + QString::number(size); }

QString plain_font_text(const QString& typed) {
  QString text = typed.trimmed();
  // Must come before the search for the comma, or a name and size parted by a full-width comma
  // would pass as a name alone.
  text.replace(QChar(0xFF0C), u',');  // the full-width comma of an input method
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) return text;
  return text.left(comma).trimmed() + u',' +
         platform::text::plain_number(text.mid(comma + 1), platform::text::ExponentForm::kKeptAsTyped);
}

// "黑体" and "黑体," both give an empty text, so a caller cannot tell a missing comma from a missing
// size.
QString font_size_part(const QString& text) {
  const qsizetype comma = text.indexOf(u',');
  return comma < 0 ? QString() : text.mid(comma + 1);
}

}  // namespace core
