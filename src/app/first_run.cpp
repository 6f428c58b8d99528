#include "app/first_run.h"

#include <tuple>

#include "core/login.h"
#include "core/main_state.h"
#include "core/operator_table.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "core/shared/year_letters.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;
namespace {

using platform::db::Table;

// Present while a first run is under way: an installation that holds it was cut
// short and is set up again, although the copied sample books already exist.
constexpr const char* kUnfinishedMarker = "vmd\\vmd.run";
constexpr const char* kSentinel = "vmd\\vmd.edb";

QString in_program(const QString& relative) { return platform::files::resolve_path(relative); }

// Sets the date fields of every record of a sample book; a book the sample data
// does not hold is left alone. False, with the table's error, when a write failed.
bool redate_book(const QString& path, const QString& password, int year, int month, int day, QString* error) {
  if (!platform::db::table_file_exists(path)) return true;
  Table table;
  const bool ok = table.open(path, password) && table.replace({}, "年", year) &&
                  table.replace({}, "月", month) && table.replace({}, "日", day) && table.close();
  if (!ok) *error = table.error();
  return ok;
}

}  // namespace

bool is_new_installation() {
  // The sentinel is written last: with it the run finished, whatever marker stayed.
  if (platform::files::exists(in_program(kSentinel))) return false;
  if (platform::files::exists(in_program(kUnfinishedMarker))) return true;
  for (const char* test_file : {kSentinel, "spk\\spkc.edb", "hsk\\pz.edb"}) {
    if (platform::files::exists(in_program(test_file))) return false;
  }
  return true;
}

bool first_run_setup(MainState& state) {
  namespace files = platform::files;
  store_login_context(state);
  // A step that failed stops the run before the sentinel: the unfinished marker
  // stays, and the next start sets the installation up again.
  const auto stop = [](const QString& error) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return false;
  };
  for (const char* folder : {"lsk", "bfk", "vmd"}) {
    if (!files::make_folder(in_program(folder))) return stop(files::last_error());
  }
  if (!files::write_file(in_program(kUnfinishedMarker), QByteArray())) return stop(files::last_error());

  QString error;
  if (!write_operator_template(state.operator_table_path, state.table_password(), &error)) return stop(error);

  if (!files::copy_folder_tree(files::ys_dir(), files::program_dir())) return stop(files::last_error());

  const QDate today = platform::text::today();
  const QString password = state.table_password();
  if (!redate_book(state.books_folder + "/bb.edb", password, today.year() - 1, 12, today.day(), &error) ||
      !redate_book(state.books_folder + "/mxbb.edb", password, today.year() - 1, 12, today.day(), &error) ||
      !redate_book(state.books_folder + "/pz.edb", password, today.year(), today.month(), today.day(), &error))
    return stop(error);
  const QString sample_wages = state.wages_folder + "/管理人员2008年8月";
  if (files::exists(sample_wages) &&
      !files::move_file(sample_wages,
                        state.wages_folder + QString("/管理人员%1年%2月").arg(today.year()).arg(today.month())))
    return stop(files::last_error());
  if (!files::copy_folder_tree(state.sales_folder, state.purchase_folder)) return stop(files::last_error());

  if (!settings_ini_write(in_program("vmd\\vmd.ini"), QString(), general_settings::kFirstRunOpened.section,
                          general_settings::kFirstRunOpened.key, "1"))
    return stop(QStringLiteral("不能写入 vmd\\vmd.ini"));
  // Its failure is said by itself; the run stops before the sentinel as above.
  if (!init_subjects_from_ini()) return false;

  if (!files::write_file(in_program(kSentinel), QByteArray())) return stop(files::last_error());
  // A marker that stays is passed over: the sentinel says the run finished.
  std::ignore = files::delete_file(in_program(kUnfinishedMarker));
  return true;
}

bool init_subjects_from_ini() {
  QStringList refused;
  QString error;
  if (!core::build_detail_subjects_from_ini(in_program("hsk" + login.detail_subject_table), in_program("cspz.ini"),
                                            login.table_password(), &refused, &error)) {
    platform::ui::message_box(error, QString(), platform::ui::MessageIcon::kError);
    return false;
  }
  if (!refused.isEmpty()) {
    platform::ui::message_box(QStringLiteral("以下科目未能写入明细科目表：\n") + refused.join('\n'), QString(),
                              platform::ui::MessageIcon::kWarning);
  }
  return true;
}

QString digits_to_letters(const QString& text) {
  // Each GBK byte counts on its own: a Chinese character gives two letters.
  return year_letters(QString::fromLatin1(platform::text::to_gbk(text)));
}

}  // namespace app
