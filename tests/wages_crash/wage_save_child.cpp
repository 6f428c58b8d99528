// Child of the wage save kill test: in a program directory (TESSARO_HOME) whose
// wages folder holds the structure 门店, it saves sheets of random amounts for
// months 5 and 6 of 2026 until it is killed, marking each save "in" and "out".
#include <QApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"
#include "support/marked_child.h"
#include "wages/payroll/wage_posting.h"
#include "wages_crash/sheet_file.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  const QString home = platform::files::program_dir();
  const wages::WageFiles files =
      wages::wage_files(home + "/gzk", home + "/hsk", home + "/rsk", platform::settings::table_password());
  const QString structure = QString::fromUtf8("门店");
  const wages::WageSheet layout =
      wages::build_sheet_layout(wages::structure_items(files, structure), wages::structure_members(files, structure));
  QRandomGenerator* random = QRandomGenerator::global();
  for (;;) {
    wages::WageSheet sheet = layout;
    for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r) {
      for (int c = 1; c < sheet.net_column(); ++c) sheet.set_text(r, c, QString::number(random->bounded(100, 5000)));
    }
    const wages::WageMonth month{{structure, QString(), QString()}, "2026", QString::number(5 + random->bounded(2)),
                                 "kill"};
    tessaro_test::mark_in();
    const wages::WageOutcome outcome =
        wages::save_wage_month(files, month, sheet, wages_test::write_sheet_file, QDate(2026, 6, 15));
    if (!outcome.done) {
      std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
      return 1;
    }
    tessaro_test::mark_out();
  }
}
