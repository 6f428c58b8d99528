// The import of another accounting unit's settings ("会计设置导入"), over a program
// directory whose vmd\hsdw.edb lists the unit "01" and whose hsk\01 holds that
// unit's books, so that every run gets past the choice of the unit and reads what
// the unit's folder holds. The first byte chooses what is imported (even: the chart
// of subjects, hsk\01\zzkm.edb made of the other bytes beside a whole slkm.edb;
// odd: the report templates, hsk\01\bbbj.ini). Whatever the bytes, the import
// reports done or leaves the current books byte for byte as they were.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  home = QDir::temp().filePath(QStringLiteral("tessaro-fuzz-import-%1").arg(getpid()));
  QDir(home).removeRecursively();
  QDir().mkpath(home + "/vmd");
  QDir().mkpath(home + "/hsk/01");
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
    ok = ok && units.append({QStringLiteral("分店"), QStringLiteral("01")});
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
  accounting::state.may_change_settings = 1;
  if (!ok) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool templates = data[0] & 1;
  platform::db::close_all_tables();
  for (int i = 0; i < 3; ++i) {
    QFile f(home + "/" + kCurrent[i]);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(pristine[i]);
  }
  QFile source(home + (templates ? "/hsk/01/bbbj.ini" : "/hsk/01/zzkm.edb"));
  if (source.open(QIODevice::WriteOnly | QIODevice::Truncate)) source.write(fuzz::bytes(data + 1, size - 1));
  source.close();
  const accounting::ImportOutcome outcome = accounting::import_accounting_settings(
      templates ? accounting::kImportReportTemplates : accounting::kImportSubjects, QStringLiteral("01"));
  platform::db::close_all_tables();
  if (!outcome.done) {
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(contents(home + "/" + kCurrent[i]) == pristine[i]);
  }
  return 0;
}
