/*
 * Fills the routine table with four callbacks that open the maintenance windows. Each callback
 * first copies the caller's session into the module's shared `state`, then builds its window, for
 * backup, repair and cleanup from paths and passwords read back out of `state`, and opens it
 * non-modally on the host's window. The order matters: a window built before the copy would get
 * the previous session's values.
 */
#include "maintenance/maintenance_routines.h"

#include <QDir>

#include "maintenance/backup_window.h"
#include "maintenance/cleanup_window.h"
#include "maintenance/maintenance_state.h"
#include "maintenance/repair_window.h"
#include "maintenance/transfer_window.h"
#include "platform/files/program_dir.h"

namespace maintenance {
namespace {

void set_maintenance_session(const core::Session& session) {
  state.reset();
  // The cast assigns the base part alone, so a field added to MaintenanceState itself would keep
  // its old value here and in reset().
  static_cast<core::Session&>(state) = session;
}

BackupFiles backup_files() {
  // Reads `state`, not a parameter, so the session must be set first; a settings name of "abc"
  // gives "abc.ini" in the program directory.
  return {QDir(platform::files::program_dir()).filePath(state.settings_name + QStringLiteral(".ini")),
          state.settings_password};
}

}  // namespace

void offer_open_routines(core::ModuleRoutines& routines) {
  routines.open_backup_window = [](const core::Session& session, const core::Host& host) {
    set_maintenance_session(session);
    (new BackupWindow(backup_files()))->open_non_modal(host.window);
  };
  routines.open_transfer_window = [](const core::Session& session, const core::Host& host) {
    set_maintenance_session(session);
    (new TransferWindow)->open_non_modal(host.window);
  };
  routines.open_repair_window = [](const core::Session& session, const core::Host& host) {
    set_maintenance_session(session);
    // Filled by position: the paths are all strings, so two swapped would still compile and send
    // the repair to the wrong table.
    const RepairFiles files{QDir(state.goods_folder).filePath(QStringLiteral("spkc.edb")),
                           QDir(state.goods_folder).filePath(QStringLiteral("cksz.edb")),
                           QDir(state.customer_folder).filePath(QStringLiteral("khsz.edb")),
                           QDir(platform::files::program_dir()).filePath(QString::fromUtf8(kRepairLogFile)),
                           state.table_password};
    (new RepairWindow(files))->open_non_modal(host.window);
  };
  routines.open_cleanup_window = [](const core::Session& session, const core::Host& host) {
    set_maintenance_session(session);
    (new CleanupWindow(state.books_folder, state.table_password))->open_non_modal(host.window);
  };
}

}  // namespace maintenance
