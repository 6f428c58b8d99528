#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text rules shared by every settings file, plain or encrypted: UTF-8 with
// CR LF line ends when written; older files in GBK are still read.
namespace platform::settings {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped),
// else GBK.
QString decode_settings_text(const QByteArray& bytes);
// Lines without their ends. CR LF, LF or a lone CR ends a line; a line end at the
// very end makes no extra empty line.
QStringList split_settings_lines(const QString& text);
// UTF-8, every line ended by CR LF.
QByteArray join_settings_lines(const QStringList& lines);
// A settings line cannot hold a line break; such a text could not be read back.
bool has_line_break(const QString& text);

}  // namespace platform::settings
