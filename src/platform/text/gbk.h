#pragma once

#include <QByteArray>
#include <QString>

namespace platform::text {

// GBK is the byte measure of every width and position the system counts:
// an ASCII character is one byte, any other character two.
QByteArray to_gbk(const QString& text);
QString from_gbk(const QByteArray& bytes);

int gbk_length(const QString& text);
// The longest leading part of `text` that fits in `bytes` GBK bytes, never
// splitting a character.
QString gbk_cut(const QString& text, int bytes);

// Orders texts by their GBK bytes, the order the shop expects names in
// (pinyin order for the common characters). <0, 0, >0 like strcmp.
int gbk_compare(const QString& a, const QString& b);
int gbk_compare_utf8(const char* a, int a_len, const char* b, int b_len);

}  // namespace platform::text
