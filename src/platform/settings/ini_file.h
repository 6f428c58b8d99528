#pragma once

#include <QString>

// Plain settings files ("dycc.ini", "tc.ini", "bbbj.ini" ...) with the behaviour of
// the classic profile functions: "[section]" lines and "key=value" lines, section
// and key names compared without regard to ASCII case, blanks around names and
// values removed, the value being everything after the first "=".
//
// Files are written as UTF-8 with CR LF line ends, always as a whole through a
// temporary file; GBK files are still read (and become UTF-8 when next written).
namespace platform::settings {

// The value, or `default_value` when the file, the section or the key is missing.
QString ini_read(const QString& file, const QString& section, const QString& key,
                 const QString& default_value = QString());

// Stores key=value: creates the file and the section when missing, replaces the
// value of an existing key (first occurrence), and adds a missing key at the end
// of its section, before the next section. Refuses (false) an empty section or key,
// a key holding "=", and any name or value holding a line break, since none of
// them could be read back.
bool ini_write(const QString& file, const QString& section, const QString& key, const QString& value);

// The text of the last failure of ini_write (this thread).
QString ini_last_error();

}  // namespace platform::settings
