// Child of the voucher kill test: run in a program directory (TESSARO_HOME) whose
// books folder holds pz, the subject tables and the multi-column books of 管理费用
// and 销售费用, it saves a new voucher with two multi-column lines and then
// modifies it, again and again until it is killed. It marks each save and each
// modify as it enters and leaves it (support/marked_child.h).
#include <QCoreApplication>
#include <cstdio>

#include "accounting/books/subject_files.h"
#include "accounting/books/voucher_save.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"

namespace {

using accounting::VoucherEditorState;
using accounting::VoucherEntryLine;

VoucherEntryLine line(const QString& kind, const QString& subject, double debit, double credit, int line_no) {
  VoucherEntryLine l;
  l[accounting::kColKind] = kind;
  l[accounting::kColSummary] = QStringLiteral("费用");
  l[accounting::kColLedger] = subject;
  l[accounting::kColAccount] = subject;
  l.set_amount(accounting::kColDebit, QString::number(debit));
  l.set_amount(accounting::kColCredit, QString::number(credit));
  l[accounting::kColDirection] = QStringLiteral("真");
  l[accounting::kColLineNo] = QString::number(line_no);
  l[accounting::kColSystemMade] = QStringLiteral("假");
  return l;
}

bool allocate(const VoucherEditorState& s, const QString& subject, int line_no, double amount) {
  const QString work = *accounting::subject_file_path(s.files.allocation_folder, subject,
                                                      accounting::kAllocationWorkSuffix);
  if (!platform::db::table_file_exists(work) &&
      !platform::db::create_table_like(work, s.files.books_folder + "/" + subject + "fzpzmb.edb", s.files.password))
    return false;
  platform::db::Table t(work, s.files.password);
  return t.append({2026, 3, 10, 0, QStringLiteral("费用"), amount, 0, 0, line_no, QStringLiteral("真"), amount}) &&
         t.close();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString dir = platform::files::program_dir();
  VoucherEditorState s;
  const accounting::VoucherFiles files = accounting::voucher_files(dir + "/hsk", platform::settings::table_password());
  accounting::open_voucher_editor(s, files, QStringLiteral("李会计"), QDate(2026, 3, 10));
  for (int round = 1;; ++round) {
    if (!accounting::new_voucher(s, QDate(2026, 3, 10)).isEmpty()) return 4;
    const double a = round % 7 + 1;
    const double b = round % 5 + 2;
    s.lines = {line("真假", "管理费用", a, 0, 1), line("真假", "销售费用", b, 0, 2), line("假", "现金", 0, a + b, 3)};
    if (!allocate(s, "管理费用", 1, a) || !allocate(s, "销售费用", 2, b)) return 5;
    tessaro_test::mark_in();
    accounting::SaveOutcome out = accounting::save_voucher(s);
    if (!out.saved) {
      for (const auto& m : out.messages) std::fprintf(stderr, "%s\n", qPrintable(m.text));
      return 1;
    }
    tessaro_test::mark_out();
    // The saved voucher, shown again, modified: both amounts change.
    s.lines[0].set_amount(accounting::kColDebit, QString::number(a + 10));
    s.lines[1].set_amount(accounting::kColDebit, QString::number(b + 10));
    s.lines[2].set_amount(accounting::kColCredit, QString::number(a + b + 20));
    if (!allocate(s, "管理费用", 1, a + 10) || !allocate(s, "销售费用", 2, b + 10)) return 6;
    tessaro_test::mark_in();
    out = accounting::modify_voucher(s);
    if (!out.saved) {
      for (const auto& m : out.messages) std::fprintf(stderr, "%s\n", qPrintable(m.text));
      return 2;
    }
    tessaro_test::mark_out();
  }
}
