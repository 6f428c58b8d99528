#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QList>

#include "core/shared/session.h"

class QWidget;

namespace accounting {

// How the module was opened: the main window opens it in mode 0 (the page rights
// all granted, the built-in subjects protected); mode 1 looks every page right up
// and protects no subject.
struct FinanceOpening {
  int mode_flag = 0;
};

// One entry of a built-in subject list of cspz.ini: its three ","-separated parts.
struct BuiltinSubject {
  QString part1;
  QString part2;
  QString part3;
  friend bool operator==(const BuiltinSubject&, const BuiltinSubject&) = default;
};

// The balance pages' period kinds: none chosen yet, last year's carried-forward
// figures (December of the previous year), or this year's figures up to last month.
enum class BalancePeriodKind { kNone = 0, kLastYear = 1, kThisYear = 2 };

// What the settings window may do and protects, set when it opens and held by it
// (opening the hub again leaves an open window's rights alone): the mode it was
// opened in, the page rights (mode 1 looks them up; otherwise every page is
// granted) and the built-in subject lists that protect the shipped subjects
// (only mode 0 has them).
struct SettingsRights {
  int mode_flag = 0;
  int may_change_settings = 0;
  int may_edit_first_level_balances = 0;
  int may_edit_detail_balances = 0;
  int may_edit_partner_information = 0;
  QList<BuiltinSubject> builtin_first_level_subjects;
  QList<BuiltinSubject> builtin_detail_subjects;
};

// The state of the accounting module, its one instance `state`: the session it was
// opened with (its own copy), the paths derived from it, and what its windows share
// (the fund type of the subject being edited). What a window shows and acts on,
// its rights among them, is the window's own. Windows take their own inputs as
// constructor arguments. Tests start from reset().
struct AccountingState : core::Session {
  // The main window: the parent of every window the hub opens.
  QWidget* host_window = nullptr;
  // The main window's centre area at open time, in its own coordinates.
  QRect host_area;

  QString voucher_table_path;  // pz.edb in the books folder
  int mode_flag = 0;

  // The flag of the right last checked (1 granted).
  int right_check_result = 0;

  // What the import window was last opened to copy: 1 the chart of subjects, 2 the
  // report templates (kImportSubjects, kImportReportTemplates).
  int import_purpose = 0;

  // The fund type of the subject being edited: "真", "假" or empty.
  QString current_direction;

  void reset() { *this = AccountingState{}; }
};

inline AccountingState state;

}  // namespace accounting
