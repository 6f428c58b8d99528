#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text rules shared by every settings file, plain or encrypted: written as
// UTF-8 marked with a byte order mark, CR LF line ends; a file without the mark
// (older files, other programs') is read as GBK.
namespace platform::settings {

// The mark (a UTF-8 byte order mark) that starts every settings text this
// program writes.
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// UTF-8 after the mark (dropped); a text without it is GBK (ASCII reads the same
// either way).
QString decode_settings_text(const QByteArray& bytes);
// Lines without their ends. CR LF, LF or a lone CR ends a line; a line end at the
// very end makes no extra empty line.
QStringList split_settings_lines(const QString& text);
// The mark, then UTF-8, every line ended by CR LF.
QByteArray join_settings_lines(const QStringList& lines);
// A settings line cannot hold a line break; such a text could not be read back.
bool has_line_break(const QString& text);

}  // namespace platform::settings
