// Child of the finance document kill test: run in a program directory
// (TESSARO_HOME) holding the shipped data set with bank accounts and expense
// subjects, it makes out and saves finance documents of every type on 5 March
// 2026, one after the other, until it is killed. It marks each save as it enters
// and leaves it (support/marked_child.h). The cycle of types goes on from the
// number of documents already saved, so the kills land on every type.
#include <QCoreApplication>
#include <cstdio>

#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "support/marked_child.h"

namespace {

using namespace accounting;

struct Kind {
  int type;
  const char* name;
  const char* amount;
  const char* funds;
  int balance;
};

// The amounts tell the kinds apart in the document table: the test works out
// each counterpart's balance from them.
const Kind kKinds[] = {
    {kFinanceReceipt, "王丽华", "10", "现金", -1},   {kFinanceOtherIncome, "张晓燕", "3", "", -1},
    {kFinanceWithdrawal, "工商银行", "4", "", -1},    {kFinancePayment, "广州白马男装有限公司", "20", "银行存款", -1},
    {kFinanceStaffLoan, "备用金", "30", "", -1},      {kFinanceExpense, "房租", "6", "", -1},
    {kFinanceDeposit, "建设银行", "8", "", -1},       {kFinanceSettlement, "备用金", "5", "", kBalanceOwed},
    {kFinanceSettlement, "备用金", "7", "", kBalanceReturned},
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString dir = platform::files::program_dir();
  FinanceBook book;
  book.run_dir = dir;
  book.session.table_password = platform::settings::table_password();
  book.session.books_folder = dir + "/hsk";
  book.session.customer_folder = dir + "/khk";
  book.session.supplier_folder = dir + "/gyk";
  book.session.staff_folder = dir + "/rsk";
  book.session.goods_folder = dir + "/spk";
  book.session.finance_documents_folder = dir + "/cwk";
  book.session.operator_name = QStringLiteral("收银");
  const QDate day(2026, 3, 5);
  qsizetype next = 0;
  if (platform::db::table_file_exists(book.document_table(day.year()))) {
    platform::db::Table documents(book.document_table(day.year()), book.session.table_password);
    next = documents.count();
  }
  for (;; ++next) {
    const Kind& kind = kKinds[next % std::size(kKinds)];
    FinanceDraft d;
    d.date = QDateTime(day, QTime(10, 0));
    d.maker = QStringLiteral("M");
    std::ignore = choose_finance_type(d, kind.type);
    const CounterpartLists lists = load_counterpart_lists(book);
    choose_counterpart(d, lists, counterpart_names(book, lists, kind.type).indexOf(QString::fromUtf8(kind.name)));
    d.counterpart_name = QString::fromUtf8(kind.name);
    d.amount = QString::fromUtf8(kind.amount);
    d.funds_account = QString::fromUtf8(kind.funds);
    d.bank_account = QStringLiteral("工商银行");
    d.funds_balance = kind.balance;
    d.expense_amount = QStringLiteral("50");
    d.expense_subject = QStringLiteral("房租");
    const FinanceMessages refused = make_out_finance_document(d, book, true);
    if (!refused.isEmpty()) {
      std::fprintf(stderr, "make-out: %s\n", qPrintable(refused[0].text));
      return 3;
    }
    tessaro_test::mark_in();
    const FinancePostOutcome out = post_finance_document(d, book);
    if (!out.saved) {
      for (const FinanceMessage& m : out.messages) std::fprintf(stderr, "%s\n", qPrintable(m.text));
      return 1;
    }
    tessaro_test::mark_out();
  }
}
