#pragma once

// The keys of a grid-report section of a print settings file "dycc.ini" (each
// module keeps one file in its data folder, one section per printable report).
// The print settings window writes them; the grid report printer reads them.
// Every value is a text; numbers are stored as typed and converted by the reader.

#include <QString>
#include <QStringList>

#include "platform/settings/section_edits.h"

namespace core {

inline const QString kPrintSettingsFileName = QStringLiteral("dycc.ini");

inline const QString kPrintKeyPreview = QStringLiteral("预览");
inline const QString kPrintKeyTitle = QStringLiteral("标题");
inline const QString kPrintKeyTitleFont = QStringLiteral("字体");
inline const QString kPrintKeyTableFont = QStringLiteral("字体大小");
inline const QString kPrintKeyPaper = QStringLiteral("纸型");
inline const QString kPrintKeyOrientation = QStringLiteral("打印方向");
inline const QString kPrintKeyRows = QStringLiteral("行数");
inline const QString kPrintKeyLineStyle = QStringLiteral("线型");
inline const QString kPrintKeySerial = QStringLiteral("是否序号");
inline const QString kPrintKeyRowHeight = QStringLiteral("行高");
inline const QString kPrintKeyTop = QStringLiteral("上");
inline const QString kPrintKeyBottom = QStringLiteral("下");
inline const QString kPrintKeyLeft = QStringLiteral("左");
inline const QString kPrintKeyRight = QStringLiteral("右");
inline const QString kPrintKeyFields = QStringLiteral("打印字段");
inline const QString kPrintKeySaved = QStringLiteral("保存配置");
inline const QString kPrintKeySelectAll = QStringLiteral("全选");

inline const QString kPrintTrue = QStringLiteral("真");
inline const QString kPrintFalse = QStringLiteral("假");

// The paper list of the window, codes 1 to 8 by position, then the entry "1086".
QStringList print_paper_entries();
// The orientation list: "#纵向" (0), "#横向" (1).
QStringList print_orientation_entries();
inline constexpr int kPaperCodeA4Third = 1086;
// Stored paper text of a list position (0-based): "1" … "8", "1086" for the ninth
// (and "0" for no position).
QString paper_text_of_position(int position);
// List position of a stored paper text; -1 when the text names no entry.
int paper_position_of_text(const QString& paper);
// The paper code the printer uses: the whole number of the text, 9 read as 1086.
int paper_code_of_text(const QString& paper);

// The values of one section. Which default a missing key takes depends on who
// reads it (the window and the printer differ for some keys), so a reader is
// given the caller's defaults and picks the rest itself.
struct PrintSettings {
  QString preview;
  QString title;
  QString title_font;
  QString table_font;
  QString paper;
  QString orientation;
  QString rows;
  QString line_style;
  QString serial;
  QString row_height;
  QString top;
  QString bottom;
  QString left;
  QString right;
  QString fields;
  QString select_all;

  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// What a caller passes for keys that have no fixed default.
struct PrintSettingsDefaults {
  QString title;
  QString paper;
  QString orientation;
  QString rows;
  QString title_font;
  QString table_font;
  QString row_height;
  QString fields;
};

// As the print settings window shows the section (margins 100, 120, 200, 30).
PrintSettings read_print_settings_for_window(const QString& file, const QString& section,
                                             const PrintSettingsDefaults& defaults);
// As the grid report printer reads it (margins 200, 120, 200, 100; an empty
// title, title font or table font falls back as the printer does).
PrintSettings read_print_settings_for_report(const QString& file, const QString& section,
                                             const PrintSettingsDefaults& defaults);
// Writes every key the window saves, in the window's order, with 保存配置 "真", in
// one replacement of the file; nothing when a value cannot be stored (`error` says
// why).
[[nodiscard]] bool write_print_settings(const QString& file, const QString& section, const PrintSettings& settings,
                                        QString* error = nullptr);

inline const QString kPrintSetupChangedMessage = QStringLiteral("打印设置已在别处修改，请关闭本窗口后重新打开");
// What the set-up window's 保存 stores: each key its user changed (`typed`, the
// boxes now, against `shown`, the boxes as filled) onto the section as read now
// (`loaded`: as read when the boxes were filled). Every other key is stored as the
// window showed it, so the section says what the user saw, unless it was changed
// elsewhere: then it keeps that value. Refused (kPrintSetupChangedMessage, nothing
// written) when a key the user changed was changed elsewhere too.
platform::settings::SectionSave save_print_settings(const QString& file, const QString& section,
                                                    const PrintSettingsDefaults& defaults,
                                                    const PrintSettings& loaded, const PrintSettings& shown,
                                                    const PrintSettings& typed);

// The one key a caller reads after laying a report out: "真" (the default) shows
// the preview, "假" prints at once, anything else does neither.
QString read_print_preview_flag(const QString& file, const QString& section);

// A length, count or code of a print setting as a whole number: the text's number
// truncated toward zero and held within ±kLargestPrintSetting (no page length or
// count comes near it), so a setting typed or stored out of range never overflows
// a conversion or the computations of a page.
inline constexpr int kLargestPrintSetting = 1000000;
int print_setting_whole(const QString& text);
int print_setting_whole(double value);

// "黑体,14" → name and whole size. A text without a size, or with a size outside
// 1 to kLargestFontSize, keeps its name with `default_size`; an empty text gives
// both defaults.
inline constexpr int kLargestFontSize = 500;
struct PrintFont {
  QString name;
  int size = 0;
};
PrintFont parse_print_font(const QString& text, const QString& default_name, int default_size);

// The text of a font box of a set-up window ("宋体,11") and the face and size the
// font dialog starts from: a text without a "," takes `default_text` instead, and a
// size no font has (below 1, above kLargestFontSize, or none) the size of
// `default_text` (0 when it has none).
struct FontText {
  QString name;
  int size = 0;
};
FontText font_of_box_text(const QString& text, const QString& default_text);
QString font_box_text(const QString& name, int size);
// A font box's text typed as people type it ("黑体，２０" from a Chinese input
// method, " 黑体 , 20 ") in the form the printing reads: the name without the
// blanks around it, "," and the size's plain number ("黑体,20"). A text without
// a size is its name; a size that is no number stays as typed, for the save to
// refuse (font_size_part then holds it).
QString plain_font_text(const QString& typed);
// The size part of a font text (after its first ","); empty when it has none.
QString font_size_part(const QString& text);

// `打印字段`: one "1"/"0" per grid column joined by ","; the empty text has no parts.
QStringList split_print_fields(const QString& text);

}  // namespace core
