// Kills the template saves of report_template_child at random moments inside
// them and checks what the next start finds: bbbj.ini reads, its other sections
// as they were, and the six lists of "zcfzb" with as many items each, all from
// one save.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdio>

#include "accounting/reports/report_templates.h"
#include "platform/files/files.h"
#include "platform/settings/ini_file.h"
#include "support/build_paths.h"
#include "support/marked_child.h"
#include "support/program_dir_fixture.h"

namespace {

class ReportTemplateCrashTest : public tessaro_test::ProgramDirTest {};

TEST_F(ReportTemplateCrashTest, AKilledSaveLeavesOneWholeSaveOfTheStatement) {
  const QString file = path("hsk/bbbj.ini");
  ASSERT_TRUE(platform::files::make_folder(path("hsk")));
  QString error;
  ASSERT_TRUE(accounting::write_default_report_template(file, &error));
  // Read before the first kill, as the reference for a section that the saves of "zcfzb" must not
  // touch.
  const accounting::StatementTemplate income = accounting::read_statement_template(file, accounting::StatementKind::kIncome);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Points the child at this test's own program folder, so that it saves the same bbbj.ini that is
  // read here.
  env.insert("TESSARO_HOME", dir_);
  tessaro_test::KillRounds rounds(60, 40);
  // A caption carries the row count of its save and its own position: "左12_3" is the third of 12.
  // Lists mixed from two saves thus give themselves away by a count that differs from the rows
  // read.
  static const QRegularExpression caption(QStringLiteral("^[左右](\\d+)_(\\d+)$"));
  for (int round = 0; rounds.more(); ++round) {
    const tessaro_test::KillOutcome killed = tessaro_test::kill_inside_operation(tessaro_test::built_program("report_template_child"), {}, env);
    ASSERT_TRUE(killed.started) << killed.error.toStdString();
    rounds.add(killed);
    SCOPED_TRACE(round + 1);

    const accounting::StatementTemplate t =
        accounting::read_statement_template(file, accounting::StatementKind::kBalanceSheet);
    const int rows = static_cast<int>(t.left.captions.size());
    // Without a lower bound, an emptied section would pass, as the loops below would have nothing
    // to check.
    ASSERT_GE(rows, 5);
    for (const QStringList* list : {&t.right.captions, &t.left.line_numbers, &t.right.line_numbers,
                                    &t.left.formulas, &t.right.formulas})
      EXPECT_EQ(list->size(), rows);
    for (int k = 1; k <= rows; ++k) {
      for (const QString& item : {t.left.captions[k - 1], t.right.captions[k - 1]}) {
        const QRegularExpressionMatch m = caption.match(item);
        ASSERT_TRUE(m.hasMatch()) << item.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), rows) << "captions of two saves";
        EXPECT_EQ(m.captured(2).toInt(), k);
      }
    }
    const accounting::StatementTemplate still = accounting::read_statement_template(file, accounting::StatementKind::kIncome);
    EXPECT_EQ(still.left.captions, income.left.captions);
    EXPECT_EQ(still.left.formulas, income.left.formulas);
    // Stops at the first bad round, so that later saves do not overwrite the file that shows the
    // failure.
    if (HasFailure()) return;
  }
  std::printf("%d kills, %d inside a save (%.0f s)\n", rounds.kills(), rounds.inside(), rounds.seconds());
  // Rounds in which no kill fell inside a save would prove nothing, so the run must also have
  // landed its kills.
  EXPECT_TRUE(rounds.landed());
}

}  // namespace
