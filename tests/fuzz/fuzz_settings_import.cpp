// The import of another accounting unit's settings ("会计设置导入"), over a program
// directory whose vmd\hsdw.edb lists the units "01" and "02" and whose hsk\01 and
// hsk\02 hold their books, so that every run gets past the choice of the unit and
// reads what the unit's folder holds. The first byte chooses what is imported:
//   0 (mod 3)  the chart of subjects: hsk\01\zzkm.edb made of the other bytes
//              beside a whole slkm.edb (the table file's own checks);
//   1          the report templates, hsk\01\bbbj.ini;
//   2          the chart of subjects of unit "02", whole table files whose records
//              are the other bytes' lines (fields apart by tabs; a line "--" starts
//              the detail subjects), so that every record reaches the import's own
//              checks of the names.
// Whatever the bytes, the import reports done (the current chart then holds every
// record of the source) or leaves the current books byte for byte as they were.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QVariantList>
#include <tuple>

#include "accounting/setup/accounting_module.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/settings_import.h"
#include "core/shared/detail_subjects.h"
#include "fuzz_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

namespace {

QString home;

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The current books, as each run starts from them.
const char* const kCurrent[] = {"hsk/zzkm.edb", "hsk/slkm.edb", "hsk/bbbj.ini"};
QByteArray pristine[3];

int record_count(const QString& path) {
  platform::db::Table table;
  if (!table.open(path, platform::settings::table_password())) return -1;
  return table.count();
}

// Unit 02's chart, its records read from the text's lines; a line its table does
// not take (a text too wide for its field) is left out. False when the tables
// cannot be made.
bool make_source_chart(const QString& text) {
  const QString password = platform::settings::table_password();
  const QString folder = home + "/hsk/02";
  const platform::db::FieldList fields[2] = {accounting::first_level_subject_fields(), core::detail_subject_fields()};
  const QString paths[2] = {folder + "/zzkm.edb", folder + "/slkm.edb"};
  platform::db::close_all_tables();
  for (int i = 0; i < 2; ++i) {
    std::ignore = platform::db::table_file_delete(paths[i]);
    if (!platform::db::create_table(paths[i], fields[i], password)) return false;
  }
  platform::db::Table first(paths[0], password);
  platform::db::Table details(paths[1], password);
  bool in_details = false;
  for (const QString& line : text.split(u'\n')) {
    if (line == QStringLiteral("--")) {
      in_details = true;
      continue;
    }
    const QStringList parts = line.split(u'\t');
    QVariantList values;
    for (qsizetype i = 0; i < fields[in_details].size(); ++i) values << parts.value(i);
    std::ignore = (in_details ? details : first).append(values);
  }
  platform::db::close_all_tables();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  home = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-import-%1").arg(getpid()));
  QDir(home).removeRecursively();
  QDir().mkpath(home + "/vmd");
  QDir().mkpath(home + "/hsk/01");
  QDir().mkpath(home + "/hsk/02");
  platform::files::set_program_dir(home);
  platform::ui::set_unscripted_dialog_handler([](const QString&) {});
  const QString password = platform::settings::table_password();
  using platform::db::FieldType;
  bool ok = platform::db::create_table(home + "/vmd/hsdw.edb",
                                       {{QStringLiteral("单位名称"), FieldType::kText, 40},
                                        {QStringLiteral("单位代码"), FieldType::kText, 10}},
                                       password);
  {
    platform::db::Table units(home + "/vmd/hsdw.edb", password);
    ok = ok && units.append({QStringLiteral("分店"), QStringLiteral("01")}) &&
         units.append({QStringLiteral("二店"), QStringLiteral("02")});
  }
  for (const QString& folder : {home + "/hsk", home + "/hsk/01"}) {
    ok = ok && platform::db::create_table(folder + "/zzkm.edb", accounting::first_level_subject_fields(), password) &&
         platform::db::create_table(folder + "/slkm.edb", core::detail_subject_fields(), password);
    platform::db::Table first(folder + "/zzkm.edb", password);
    ok = ok && first.append({QStringLiteral("现金"), QStringLiteral("真"), QStringLiteral("xj")});
  }
  QFile templates(home + "/hsk/bbbj.ini");
  ok = ok && templates.open(QIODevice::WriteOnly) && templates.write("[资产负债表]\r\n") > 0;
  templates.close();
  platform::db::close_all_tables();
  for (int i = 0; i < 3; ++i) pristine[i] = contents(home + "/" + kCurrent[i]);
  core::Session session;
  session.table_password = password;
  session.books_folder = home + "/hsk";
  accounting::set_accounting_session(session, {}, {.mode_flag = 1});
  if (!ok) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  platform::db::close_all_tables();
  for (int i = 0; i < 3; ++i) {
    QFile f(home + "/" + kCurrent[i]);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(pristine[i]);
  }
  if (mode == 2) {
    if (!make_source_chart(fuzz::text(data + 1, size - 1))) return 0;
  } else {
    QFile source(home + (mode == 1 ? "/hsk/01/bbbj.ini" : "/hsk/01/zzkm.edb"));
    if (source.open(QIODevice::WriteOnly | QIODevice::Truncate)) source.write(fuzz::bytes(data + 1, size - 1));
  }
  const QString unit = mode == 2 ? QStringLiteral("02") : QStringLiteral("01");
  const accounting::ImportOutcome outcome = accounting::import_accounting_settings(
      mode == 1 ? accounting::kImportReportTemplates : accounting::kImportSubjects, unit);
  platform::db::close_all_tables();
  if (!outcome.done) {
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(contents(home + "/" + kCurrent[i]) == pristine[i]);
  } else if (mode != 1) {
    // Nothing of the source's chart lost.
    for (const char* name : {"zzkm.edb", "slkm.edb"}) {
      FUZZ_CHECK(record_count(home + "/hsk/" + name) == record_count(home + "/hsk/" + unit + "/" + name));
    }
  }
  platform::db::close_all_tables();
  return 0;
}
