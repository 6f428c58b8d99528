// ysgen <data/ys> <out/ys>: builds the shipped data folder. A table text X.tbl
// becomes the table file X.edb (with the table password); a text X.sealed becomes
// the settings file X enciphered with the settings password (the general settings
// file is never stored in plain text); other files are copied as they are.
//
// X.tbl, UTF-8:
//   # comment
//   field <name> <type> [<width>]      types: byte short int long float double bool
//   ...                                        datetime text binary memo (text needs a width)
//   ---
//   <value>\t<value>...                 one record per line, in field order; fewer values
//                                       leave the rest empty; escapes \t \n \\; bool 真/假
//                                       or 1/0; datetime YYYY-MM-DD [HH:MM:SS]; binary hex
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

#include "platform/db/table.h"
#include "platform/settings/encrypted_file.h"
#include "platform/settings/passwords.h"
#include "platform/text/dates.h"

namespace {

using platform::db::FieldDef;
using platform::db::FieldList;
using platform::db::FieldType;

QString unescape(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const QChar c = s[++i];
      out += c == 't' ? QChar('\t') : c == 'n' ? QChar('\n') : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Why `value` does not fit the field, or "" when it does (empty always fits).
QString check_value(const FieldDef& field, const QString& value) {
  if (value.isEmpty()) return QString();
  switch (field.type) {
    case FieldType::kLogical:
      return value == "真" || value == "假" || value == "1" || value == "0" ? QString() : "bool is 真 or 假";
    case FieldType::kDateTime: {
      QDateTime when;
      return platform::text::parse_iso_text(value, &when) ? QString()
                                                          : "datetime is YYYY-MM-DD [HH:MM:SS]: " + value;
    }
    case FieldType::kBinary: {
      static const QRegularExpression hex("^([0-9a-fA-F]{2})*$");
      return hex.match(value).hasMatch() ? QString() : "binary is pairs of hex digits";
    }
    case FieldType::kText:
      return platform::db::text_fits(field, value)
                 ? QString()
                 : QString("text longer than its width %1: %2").arg(field.width).arg(value);
    case FieldType::kMemo:
      return QString();
    default: {
      bool ok = false;
      value.toDouble(&ok);
      return ok ? QString() : "not a number: " + value;
    }
  }
}

bool fail(const QString& where, const QString& why) {
  std::fprintf(stderr, "ysgen: %s: %s\n", qPrintable(where), qPrintable(why));
  return false;
}

bool build_table(const QString& tbl, const QString& edb) {
  QFile f(tbl);
  if (!f.open(QIODevice::ReadOnly)) return fail(tbl, "cannot read");
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  FieldList fields;
  QList<QVariantList> rows;
  bool in_rows = false;
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.endsWith('\r')) line.chop(1);
    const QString where = QString("%1:%2").arg(tbl).arg(n + 1);
    if (!in_rows) {
      const QString t = line.trimmed();
      if (t.isEmpty() || t.startsWith('#')) continue;
      if (t == "---") {
        in_rows = true;
        continue;
      }
      const QStringList parts = t.split(' ', Qt::SkipEmptyParts);
      FieldDef def;
      if (parts.size() < 3 || parts.size() > 4 || parts[0] != "field" ||
          !platform::db::parse_field_type(parts[2], &def.type)) {
        return fail(where, "expected: field <name> <type> [<width>]");
      }
      def.name = parts[1];
      if (def.type == FieldType::kText) {
        bool ok = false;
        def.width = parts.size() == 4 ? parts[3].toInt(&ok) : 0;
        if (!ok || def.width <= 0) return fail(where, "a text field needs its width");
      }
      fields << def;
      continue;
    }
    if (line.isEmpty()) continue;
    const QStringList cells = line.split('\t');
    if (cells.size() > fields.size()) return fail(where, "more values than fields");
    QVariantList values;
    for (int i = 0; i < cells.size(); ++i) {
      const QString v = unescape(cells[i]);
      const QString what = where + " " + fields[i].name;
      // The table layer would quietly store 0 or the empty date for a value it
      // cannot take: a slip in the sample data must stop the build instead.
      const QString why = check_value(fields[i], v);
      if (!why.isEmpty()) return fail(what, why);
      if (fields[i].type == FieldType::kBinary) {
        values << QByteArray::fromHex(v.toLatin1());
      } else if (fields[i].type == FieldType::kLogical) {
        values << (v == "真" || v == "1");
      } else {
        values << v;
      }
    }
    rows << values;
  }
  if (fields.isEmpty()) return fail(tbl, "no fields");
  const QString password = platform::settings::table_password();
  if (!platform::db::create_table(edb, fields, password)) return fail(edb, platform::db::last_error());
  platform::db::Table t(edb, password);
  for (const QVariantList& values : rows) {
    if (!t.append(values)) return fail(edb, t.error());
  }
  t.close();
  platform::db::close_all_tables();
  return true;
}

// Lines of a UTF-8 text (CR LF or LF ends) written into an enciphered settings file.
bool build_sealed_file(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "ysgen: cannot read %s\n", qPrintable(source));
    return false;
  }
  QString text = QString::fromUtf8(in.readAll());
  text.replace("\r\n", "\n");
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QFile::remove(target);
  platform::settings::EncryptedFile file;
  bool ok = file.open(target, platform::settings::settings_password(),
                      platform::settings::EncryptedFile::Mode::kReadWrite);
  for (const QString& line : lines) ok = ok && file.append_line(line);
  ok = ok && file.save();
  if (!ok) std::fprintf(stderr, "ysgen: %s: %s\n", qPrintable(target), qPrintable(file.last_error()));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: ysgen <source folder> <target folder>\n");
    return 2;
  }
  const QString src = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString dst = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  QDir().mkpath(dst);
  QDirIterator it(src, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(src).relativeFilePath(path);
    const QFileInfo info(path);
    if (info.isDir()) {
      QDir().mkpath(dst + "/" + rel);
      continue;
    }
    QDir().mkpath(QFileInfo(dst + "/" + rel).path());
    if (rel.endsWith(".tbl")) {
      if (!build_table(path, dst + "/" + rel.chopped(4) + ".edb")) return 1;
      continue;
    }
    if (rel.endsWith(".sealed")) {
      if (!build_sealed_file(path, dst + "/" + rel.chopped(7))) return 1;
      continue;
    }
    QFile::remove(dst + "/" + rel);
    if (!QFile::copy(path, dst + "/" + rel)) {
      std::fprintf(stderr, "ysgen: cannot copy %s\n", qPrintable(rel));
      return 1;
    }
  }
  return 0;
}
