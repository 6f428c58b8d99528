#include "app/program.h"

#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTabWidget>
#include <thread>
#include <tuple>

#include "app/first_run.h"
#include "core/login.h"
#include "core/login_window.h"
#include "core/main_state.h"
#include "app/main_window.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "maintenance/backup.h"
#include "app/table_upgrades.h"
#include "partners/card_passwords.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/folder_replacement.h"
#include "platform/files/program_dir.h"
#include "platform/print/printing.h"
#include "platform/process/process.h"
#include "platform/ui/dialogs.h"
#include "goods/goods_table_rebuild.h"
#include "wages/payroll/wage_posting.h"

namespace app {

// The program stands on core: its names are used here as its own.
using namespace core;

namespace {

// Whether the file this process was started from is no longer the program file
// at its path (renamed over or removed since).
bool running_program_replaced() {
  char target[4096];
  const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  return n > 0 && QByteArray(target, static_cast<qsizetype>(n)).endsWith(" (deleted)");
}

// The program from its QApplication to the end of its event loop and the closing of
// its tables.
int run_program(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(QFont("WenQuanYi Micro Hei", 9));
  main_state = MainState{};
  // Operator password hashes and the shop's data are no one else's to read.
  platform::files::keep_shop_files_private();
  // A printout without a printer is kept as a PDF: the user is told where.
  platform::print::set_no_printer_notice([](const QString& pdf) {
    platform::ui::message_box(platform::print::no_printer_message(pdf), QString(),
                              platform::ui::MessageIcon::kInformation);
  });
  // Whatever way the program ends, the table files are released first.
  platform::process::at_program_end([] { platform::db::close_all_tables(); });
  // The login shows before the main window is built: its menus and pictures cost
  // the operator a wait at every start otherwise.
  start_up_to_login();
  auto* window = new MainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  const int code = app.exec();
  platform::db::close_all_tables();
  return code;
}

}  // namespace

int program_entry(int argc, char** argv) {
  const int code = run_program(argc, argv);
  // Only now, with every table committed and closed: a copy started earlier would run
  // its start-up recovery and clean-up over table files this one still writes.
  release_single_instance();
  return code;
}

int claim_single_instance() {
  switch (platform::process::claim_single_instance(kSingleInstanceName)) {
    case platform::process::InstanceClaim::kClaimed:
      main_state.single_instance_event = true;
      return 0;
    case platform::process::InstanceClaim::kRunning:
      return 1;
    case platform::process::InstanceClaim::kFailed:
      break;
  }
  return 2;
}

namespace {

// Single-instance test: a second copy says so and ends with code 0; a lock that
// cannot be taken is shown with its cause and ends with code 1.
void claim_at_start() {
  switch (claim_single_instance()) {
    case 1:
      platform::ui::message_box(kAlreadyRunning);
      platform::process::end_program(0);
    case 2:
      // Without the lock a second copy could write beside this one.
      platform::ui::message_box(platform::process::last_error(), QString(), platform::ui::MessageIcon::kError);
      platform::process::end_program(1);
    default:
      break;
  }
}

void report_start_recovery(const StartRecovery& recovery) {
  if (recovery.update.busy) {
    platform::ui::message_box(QStringLiteral("程序正在更新，请在更新完成后再启动程序。"));
    platform::process::end_program(0);
  }
  if (!recovery.update.done) {
    platform::ui::message_box(QStringLiteral("上次中断的更新无法撤回，程序文件可能新旧混杂，程序没有启动。\n"
                                             "请检查程序目录的写入权限后重新启动程序。"),
                              QString(), platform::ui::MessageIcon::kError);
    platform::process::end_program(1);
  }
  if (recovery.program_replaced) {
    // This process runs the program file the update had put in place, over the
    // old installation's other files.
    platform::ui::message_box(QStringLiteral("上次中断的更新已经撤回，请重新启动程序。"), QString(),
                              platform::ui::MessageIcon::kInformation);
    platform::process::end_program(0);
  }
  if (!recovery.data_set) {
    platform::ui::message_box(QStringLiteral("上次未完成的数据替换无法完成：%1\n处理以后请重新启动程序，替换会在启动时完成。")
                                  .arg(recovery.data_set_error),
                              QString(), platform::ui::MessageIcon::kError);
  }
}

}  // namespace

StartRecovery recover_at_start(const QString& home, const QString& table_password) {
  StartRecovery recovery;
  // An update stopped while its files moved into place is turned back first:
  // until then the program's files may be part old, part new.
  recovery.update = platform::files::finish_interrupted_install();
  if (!recovery.update.done) return recovery;
  // The run that moved them was stopped and its move is undone: its packages,
  // staging and backups serve nothing any more.
  if (!recovery.update.turned_back.isEmpty()) platform::files::remove_update_leftovers();
  // A restore, an import or an initialisation stopped while it swapped the data
  // folders is finished first, so the tables below are all of one data set.
  recovery.data_set = platform::files::recover_after_stop(home, &recovery.data_set_error);
  // A wage sheet a stopped save left beside its place follows its books.
  wages::finish_sheet_saves(wages::wage_files(home + "/gzk", home + "/hsk", home + "/rsk", table_password));
  recovery.program_replaced = !recovery.update.turned_back.isEmpty() && running_program_replaced();
  return recovery;
}

void load_matrix_captions() {
  // Both from one reading: every reading decrypts the whole file.
  load_matrix_captions(settings_ini_lines(main_state.settings_file(), main_state.settings_password()));
}

void load_matrix_captions(const std::optional<QStringList>& lines) {
  namespace keys = general_settings;
  const auto read = [&lines](const keys::Key& key, const QString& default_value) {
    return lines ? settings_lines_read(*lines, key.section, key.key, default_value) : QString();
  };
  main_state.matrix_row_caption =
      read(keys::kMatrixRowCaption, keys::matrix_row_caption_default(main_state.industry));
  main_state.matrix_column_caption =
      read(keys::kMatrixColumnCaption, keys::matrix_column_caption_default(main_state.industry));
}

namespace {

// The steps over an installed data set before the login, given the recovery ran.
// Gives the lines of the general settings file it read.
std::optional<QStringList> settle_before_login(MainState& state) {
  // One reading of the general settings for every step below: each reading
  // decrypts the whole file, and the operator waits for the login meanwhile.
  auto settings_lines = settings_ini_lines(state.settings_file(), state.settings_password());
  // A backup stopped while it packed left its cut-off archive beside main.fg.
  maintenance::remove_stopped_backup_leftovers(settings_lines);
  // A warehouse rename stopped before its tables committed left the settings file
  // naming the fixed warehouses by the name the tables rolled back. Looked at on
  // every start: the journal that shows such a stop is gone once the recovery rolled
  // it back, so a start stopped before this step would leave no sign of it.
  goods::settle_fixed_warehouse_names(platform::files::program_dir() + QStringLiteral("/spk/cksz.edb"),
                                      state.table_password(), settings_lines, state.settings_file(),
                                      state.settings_password());
  // Card passwords an older version kept as text are hashed before anyone logs
  // in; a failure leaves them for the next start.
  QString ignored;
  std::ignore = partners::upgrade_card_passwords(QStringLiteral("khk\\khsz.edb"), state.table_password(), &ignored);
  return settings_lines;
}

// What the start does before the login that asks nothing of the operator, in its
// order: the recovery, the run-wide settings, and over an installed data set the
// steps that put its tables right, then the names the login lists. It stops where
// the operator has to be told something first (a recovery that ends the start or
// did not finish, a new installation), and says how far it went.
struct StartWork {
  StartRecovery recovery;
  bool state_set = false;
  bool settled = false;
  std::optional<QStringList> settings_lines;
  core::OperatorNames operators;
};

void set_start_state(MainState& state) {
  state.login_fade_in = false;
  state.industry = 1;
  state.password_material = platform::settings::password_material();
  state.settings_base_name = general_settings::kBaseName;
  state.set_data_paths();
}

StartWork start_work(MainState& state) {
  StartWork work;
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::resolve_path("bfk"));
  // What a stop in the middle of a change left is put right before any table opens
  // (only now: another copy of the program may have been writing until the claim).
  work.recovery = recover_at_start(platform::files::program_dir(), state.table_password());
  const StartRecovery& r = work.recovery;
  if (!r.update.done || r.update.busy || r.program_replaced || !r.data_set) return work;
  set_start_state(state);
  work.state_set = true;
  if (is_new_installation()) return work;
  work.settings_lines = settle_before_login(state);
  work.operators = core::read_login_operators(state.operator_table_path, state.table_password());
  work.settled = true;
  return work;
}

}  // namespace

void start_up_to_login() {
  MainState& state = main_state;
  claim_at_start();
  // The start's work on the tables runs on a thread of its own while this one
  // builds the login window (the first text it lays out loads the font database,
  // the longest part of the start): the operator waits for the longer of the two
  // instead of both. This thread touches no data file until the work is done, and
  // everything that asks or tells the operator something stays on it, in the
  // order it had.
  StartWork work;
  std::thread worker([&work] { work = start_work(main_state); });
  core::LoginWindow window;
  worker.join();
  report_start_recovery(work.recovery);
  if (!work.state_set) set_start_state(state);
  if (!work.settled) {
    // Over data folders a replacement left half moved (some aside, some behind a
    // link whose disk is away) the first-run test sees no data: the sample data
    // copied there would stand in the way of the shop's once the replacement goes on.
    if (work.recovery.data_set && is_new_installation() && !first_run_setup(state)) {
      // Gone on, the shop would work on a half set-up data set that the next start,
      // finding the set-up unfinished, covers with the sample data again.
      platform::ui::message_box(QString::fromUtf8(kFirstRunUnfinishedMessage), QString(),
                                platform::ui::MessageIcon::kError);
      platform::process::end_program(1);
    }
    work.settings_lines = settle_before_login(state);
  } else {
    window.list_operators(std::move(work.operators));
  }
  load_matrix_captions(work.settings_lines);
  open_login_window_at_start(state, nullptr, QStringLiteral("服装行业"), window);
}

void main_window_created(MainWindow& window) {
  MainState& state = main_state;
  window.setWindowTitle(QString::fromUtf8(kProductTitle) + QString::fromUtf8(kVersionText));
  window.显示标签->setText(window.windowTitle());
  // Logged in, the shop works in a window over the whole screen.
  if (!state.operator_name.isEmpty()) window.maximise();
  window.set_status_part(1, state.operator_name);
  window.链接选择夹->setCurrentIndex(0);
  // The layout settles on its second pass. Without this one, a window shown in one
  // step (maximised at once, or with no window manager) gets a single size change
  // and keeps the lock and help buttons hidden under the bottom strip.
  main_window_resized(window);
  const QString password = state.table_password();
  upgrade_archived_data_sets();
  upgrade_document_lines(password, platform::files::program_dir());
  upgrade_commission_tables(password);
  upgrade_supplier_tables(password);
}

bool main_window_may_close() {
  return platform::ui::message_box(QStringLiteral("是否关闭程序，请确认。"), QStringLiteral("提示"),
                                   platform::ui::MessageIcon::kNone,
                                   platform::ui::MessageButtons::kOkCancel) ==
         platform::ui::MessageAnswer::kOk;
}

void main_window_destroyed() { QCoreApplication::exit(0); }

void release_single_instance() {
  if (!main_state.single_instance_event) return;
  platform::process::release_single_instance();
  main_state.single_instance_event = false;
}

}  // namespace app
