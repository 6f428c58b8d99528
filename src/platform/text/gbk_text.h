#pragma once

#include <QString>
#include <QStringList>

// Text operations that count in GBK bytes, the measure the shop's data uses for
// widths and positions (an ASCII character is one byte, any other character two;
// see gbk.h). Texts stay QString in memory; only the counting is GBK.
//
// Cutting rule shared by gbk_cut (the left part, in gbk.h), gbk_right and
// gbk_middle: a cut takes the characters lying wholly inside the byte range
// asked for. A range edge that falls inside a two-byte character leaves that
// character out, so half a character is never produced.
namespace platform::text {

// The trailing part of `text` lying wholly within its last `bytes` GBK bytes.
QString gbk_right(const QString& text, int bytes);

// The characters lying wholly within the GBK bytes start .. start + bytes - 1,
// `start` 1-based; a start below 1 counts from 1.
QString gbk_middle(const QString& text, int start, int bytes);

// Whether the first GBK bytes of `text`, as many as `prefix` has, equal the
// bytes of `prefix`: byte-exact, case-sensitive, nothing trimmed. An empty
// prefix is a prefix of every text.
bool begins_with(const QString& text, const QString& prefix);

// 1-based GBK byte position of the first occurrence of `sought` at or after byte
// `start` (1-based; a start inside a character begins at the next whole
// character), or -1 when there is none or `sought` is empty.
int find_text(const QString& text, const QString& sought, int start = 1);
// 1-based GBK byte position of the last occurrence of `sought`, or -1.
int find_last_text(const QString& text, const QString& sought);

// Case-sensitive replacements; an empty `from` leaves the text unchanged.
QString replace_first(const QString& text, const QString& from, const QString& to);
QString replace_all(const QString& text, const QString& from, const QString& to);

// Splits at every `separator`, keeping empty parts ("a&&b" gives "a", "", "b").
// An empty text has no parts, and a text ending in the separator has no empty
// part after it ("a&b&" gives "a", "b"): the writers of stored lists append a
// blank after a trailing separator so that an empty last element survives.
// An empty separator gives the whole text as the only part.
QStringList split_text(const QString& text, const QString& separator);
QString join_texts(const QStringList& parts, const QString& separator);

// Removes blanks (space, tab, the full-width space U+3000) at both ends.
QString trim_blanks(const QString& text);

// Full-width digits, Latin letters and signs ("８８１３", "ＳＨ－０１" from an input
// method in full-width mode) as the plain ASCII ones; every other character, the
// full-width blank among them, is kept.
QString plain_ascii_forms(const QString& text);

// A code, number or key typed into a query or shortcut box as its user meant it:
// the blanks around it left aside (trim_blanks) and its full-width digits and
// letters read as the plain ones (plain_ascii_forms).
QString typed_key(const QString& typed);
// The key as typed with the blanks around it aside and, when it differs, as
// typed_key reads it: a record stored in either form is found by what it holds.
QStringList typed_key_forms(const QString& typed);
// Whether the stored `text` (a shortcut, a code) begins with the key `typed`, both
// read as typed_key reads a key: a code stored or typed with the input method on
// finds its record. An empty key begins no text.
bool key_begins(const QString& text, const QString& typed);

// Upper-cases the ASCII letters a-z only; every other character is kept.
QString ascii_upper(const QString& text);

}  // namespace platform::text
