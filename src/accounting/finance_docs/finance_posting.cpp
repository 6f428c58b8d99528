#include "accounting/finance_docs/finance_posting.h"

#include "accounting/finance_docs/finance_print_settings.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/money_total.h"
#include "documents/posting/document_numbering.h"
#include "partners/account_postings.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace accounting {

using core::VoucherLine;
using platform::db::Table;
using platform::text::to_number;

namespace {

const QString kCreditSide = QStringLiteral("假");
const QString kReceivable = QStringLiteral("应收账款");
const QString kPayable = QStringLiteral("应付账款");
const QString kOtherReceivable = QStringLiteral("其他应收款");
const QString kOtherIncome = QStringLiteral("营业外收入");
const QString kLoanSummary = QStringLiteral("个人借款。");
// An expense paid out in cash is no loan: its line says what it is.
const QString kExpenseSummary = QStringLiteral("费用报销。");

using Entry = core::VoucherEntry;

QList<Entry> entries_of(const FinanceDraft& d) {
  const QString& n = d.note;
  const QString& c = d.counterpart_name;
  const double a = to_number(d.amount);
  const double f = to_number(d.expense_amount);
  // The money side of payments received and paid: the bank account chosen, or cash.
  const bool bank = d.funds_account == kBankAccount;
  const QString money = bank ? kBankAccount : kCashAccount;
  const QString money_detail = bank ? d.bank_account : QString();
  switch (d.type_index) {
    case kFinanceReceipt:
      return {{n, money, money_detail, a, 0}, {n, kReceivable, c, 0, a}};
    case kFinanceOtherIncome:
      return {{n, kCashAccount, {}, a, 0}, {QStringLiteral("收到其他款项。") + n, kOtherIncome, {}, 0, a, kCreditSide}};
    case kFinanceWithdrawal:
      return {{QStringLiteral("提现。") + n, kBankAccount, c, 0, a}, {n, kCashAccount, {}, a, 0}};
    case kFinanceDeposit:
      return {{QStringLiteral("存款。") + n, kBankAccount, c, a, 0}, {n, kCashAccount, {}, 0, a}};
    case kFinancePayment:
      return {{n, kPayable, c, a, 0, kCreditSide}, {n, money, money_detail, 0, a}};
    case kFinanceStaffLoan:
      return {{kLoanSummary + n, kOtherReceivable, c, a, 0}, {n, kCashAccount, {}, 0, a}};
    case kFinanceExpense:
      return {{kExpenseSummary + n, kExpenseSubjectParent, c, a, 0}, {n, kCashAccount, {}, 0, a}};
    case kFinanceSettlement: {
      if (d.funds_balance != kBalanceReturned && d.funds_balance != kBalanceOwed) return {};
      // The receipts go to the expense; the cash comes back (有应退回款) or goes out
      // (还应付给), and the debtor's account takes what balances the two.
      const bool returned = d.funds_balance == kBalanceReturned;
      QList<Entry> lines = {{kLoanSummary + n, kExpenseSubjectParent, d.expense_subject, f, 0}};
      if (!platform::text::is_zero(a)) lines.append({n, kCashAccount, {}, returned ? a : 0, returned ? 0 : a});
      // In cents: as doubles 0.3 - 0.1 is 0.19999999999999998, which the voucher
      // would book beside the 0.3 and 0.1 of the other lines.
      lines.append({n, kOtherReceivable, c, 0, core::money_total(returned ? f + a : f - a)});
      return lines;
    }
    default:
      return {};
  }
}

// The statement record goes by field name: the goods folder's statement table is
// shared with the card bookings, whose layout names the number 流水号, the
// counterpart 单位名 and the cash 实收金额.
bool append_statement(Table& table, const FinanceDraft& d, double amount) {
  const platform::db::FieldList fields = table.fields();
  QVariantList values;
  for (const platform::db::FieldDef& field : fields) {
    const QString& name = field.name;
    QVariant value;
    if (name == QStringLiteral("日期")) value = QDateTime(d.date.date(), QTime(0, 0));
    else if (name == QStringLiteral("单据编号") || name == QStringLiteral("流水号"))
      value = d.type_index == kFinanceOtherIncome ? d.type_name() : d.number;
    else if (name == QStringLiteral("往来单位") || name == QStringLiteral("单位名")) value = d.counterpart_name;
    else if (name == QStringLiteral("收款人")) value = d.maker;
    else if (name == QStringLiteral("现收金额") || name == QStringLiteral("实收金额")) value = amount;
    else if (name == QStringLiteral("摘要")) value = d.type_name();
    if (field.type == platform::db::FieldType::kText && field.width > 0 && value.typeId() == QMetaType::QString)
      value = platform::text::gbk_cut(value.toString(), field.width);
    values.append(value);
  }
  return table.append(values);
}

QString box_with_dollar(const FinanceDraft& d) {
  if (d.handler.contains(u'$')) return QStringLiteral("经手员工");
  if (d.maker.contains(u'$')) return QStringLiteral("制单人");
  if (d.note.contains(u'$')) return QStringLiteral("备注");
  return QString();
}

}  // namespace

QList<VoucherLine> finance_voucher_lines(const FinanceDraft& d, int voucher_number, const QString& operator_name) {
  VoucherLine head = core::system_voucher_head(d.date.date(), voucher_number, operator_name);
  head.reconciliation = d.statement;
  head.source_number = d.number;
  return core::voucher_lines(head, entries_of(d));
}

bool append_finance_voucher_line(Table& vouchers, const VoucherLine& line) {
  return vouchers.append(core::voucher_line_values(line));
}

QString finance_document_summary(const FinanceDraft& d) {
  return d.handler + u'$' + d.maker + u'$' + d.note + u'$' + QString::number(d.type_index);
}

bool finance_statement_amount(const FinanceDraft& d, double* amount) {
  const double a = to_number(d.amount);
  switch (d.type_index) {
    case kFinanceReceipt:
    case kFinanceOtherIncome:
      *amount = a;
      return true;
    case kFinancePayment:
    case kFinanceStaffLoan:
    case kFinanceExpense:
      *amount = -a;
      return true;
    case kFinanceSettlement:
      if (d.funds_balance == kBalanceReturned) *amount = a;
      else if (d.funds_balance == kBalanceOwed) *amount = -a;
      else return false;
      return true;
    default:
      return false;
  }
}

FinancePostOutcome post_finance_document(const FinanceDraft& typed, const FinanceBook& book) {
  // A number typed by hand is the number it shows: the blanks around it and an input
  // method's full-width letters and digits are no part of it (" FH1" or "ＦＨ1" would
  // pass the duplicate check beside "FH1" and stand for the same document).
  FinanceDraft d = typed;
  d.number = platform::text::typed_key(d.number);
  // A counterpart renamed since 开单 is booked by his number under his name of now.
  take_counterpart_of_now(d, book);
  take_handler_of_now(d, book);
  FinancePostOutcome out;
  auto refuse = [&out](const QString& text, FinanceIcon icon = FinanceIcon::kNone) {
    out.messages = {{text, icon}};
    return out;
  };
  auto fail = [&out](const QString& error) {
    out.messages.clear();
    if (!error.isEmpty()) out.messages.append({error, FinanceIcon::kNone});
    out.messages.append({kSaveFailedMessage, FinanceIcon::kError});
    return out;
  };
  const QString& password = book.session.table_password;
  if (d.type_index < 0) return refuse(kNothingToSaveMessage, FinanceIcon::kQuestion);
  if (!finance_type(d.type_index)) return refuse(kChooseTypeNameMessage);
  // Under automatic numbering the number too comes with 开单: asking for it, or
  // for a new 开单, would not say what is missing.
  if (!d.made_out) return refuse(kMakeOutFirstMessage, FinanceIcon::kQuestion);
  if (d.number.isEmpty()) return refuse(kFillNumberMessage, FinanceIcon::kQuestion);
  if (d.type_index == kFinanceSettlement && d.funds_balance != kBalanceReturned && d.funds_balance != kBalanceOwed)
    return refuse(kChooseFundsBalanceMessage);
  // The statement and the new balance were worked out from the draft at 开单: a
  // save of other figures would book what the printed statement does not say.
  if (d.statement.isEmpty() || !d.made_out_as_is()) return refuse(kMakeOutAgainMessage);
  // "$" parts 综合, which the funds query splits.
  if (const QString box = box_with_dollar(d); !box.isEmpty())
    return refuse(box + QStringLiteral("中不能有字符“$”"));

  // A bank account or expense subject renamed or deleted since 开单 would be booked
  // under a name the chart no longer holds.
  if (const QString gone = gone_detail_refusal(d, book); !gone.isEmpty()) return refuse(gone);
  if (const QString gone = gone_handler_refusal(d, book); !gone.isEmpty()) return refuse(gone);

  const QString document_table = book.document_table(d.date.date().year());
  QString error;
  if (!ensure_finance_document_table(document_table, password, &error)) return fail(error);
  if (const QString too_long =
          platform::db::text_refusal(document_table, password, QStringLiteral("单据号"), d.number, QStringLiteral("单据编号"));
      !too_long.isEmpty())
    return refuse(too_long);
  const QString partner_table = counterpart_table(d, book);
  if (!partner_table.isEmpty()) {
    CounterpartAccount account;
    if (!read_counterpart_account(partner_table, password, d, &account, &error)) {
      return account.gone ? refuse(error) : fail(error);
    }
    // Another window posted for the same counterpart since 开单: a new 开单 takes
    // its balance (and, under automatic numbering, the next free number).
    if (!platform::text::num_equal(to_number(account.balance), to_number(d.last_balance)))
      return refuse(kMakeOutAgainMessage);
  }
  {
    // The year's numbers as a typed one is read: one stored by an older version as
    // typed ("FH1 ", "ＦＨ1") holds its number all the same, and so does one only
    // the vouchers and statements still name after a cleanup.
    QSet<QString> held;
    if (!documents::read_held_numbers(document_table, password, QStringLiteral("单据号"), QString(), &held, &error) ||
        !finance_numbers_held_beside(book, &held, &error))
      return fail(error);
    if (held.contains(d.number)) return refuse(kDuplicateNumberMessage, FinanceIcon::kError);
  }
  double statement_amount = 0;
  const bool has_statement = finance_statement_amount(d, &statement_amount);
  // The statement table belongs to the card bookings, which make it in their own
  // layout; a missing one fails the change below and nothing is written.
  const QString statement_table = book.statement_table();

  QStringList files = {document_table, book.voucher_table()};
  if (!partner_table.isEmpty()) files.append(partner_table);
  if (has_statement) files.append(statement_table);
  platform::db::AtomicChange change(files);
  if (!change.ok()) return fail(change.error());
  {
    Table vouchers;
    if (!vouchers.open(book.voucher_table(), password)) return fail(vouchers.error());
    // Numbers restart every month of every year, as for every other posting.
    const QDate day = d.date.date();
    const int number = core::next_voucher_number(vouchers, day.year(), day.month());
    const platform::db::FieldList fields = vouchers.fields();
    // The 制单 is the logged-in operator as named now (he may have renamed himself
    // since the window opened).
    const QString maker = core::operator_name_now(book.session.operator_name);
    for (VoucherLine line : finance_voucher_lines(d, number, maker)) {
      core::fit_voucher_texts(fields, line);
      if (!append_finance_voucher_line(vouchers, line)) return fail(vouchers.error());
    }
  }
  const double change_by = counterpart_balance_change(d);
  if (d.type_index == kFinanceReceipt) {
    partners::CustomerPosting posting;
    posting.customer_number = d.counterpart_number;
    posting.document_number = d.number;
    posting.document_date = d.date.date();
    posting.credit = change_by;
    const partners::CustomerAccountUpdate update = partners::post_customer_account(partner_table, password, posting);
    if (!update.result.ok) return fail(update.result.error);
  } else if (!partner_table.isEmpty()) {
    const partners::SupplierAccountUpdate update =
        partners::post_supplier_account(partner_table, password, {d.counterpart_number, d.number, false, change_by});
    if (!update.result.ok) return fail(update.result.error);
  }
  if (has_statement) {
    Table statements;
    if (!statements.open(statement_table, password) || !append_statement(statements, d, statement_amount))
      return fail(statements.error());
  }
  {
    Table documents;
    if (!documents.open(document_table, password) ||
        !documents.append({d.date, d.number, d.counterpart_name, to_number(d.amount), d.statement,
                           finance_document_summary(d)}))
      return fail(documents.error());
  }
  if (!change.commit()) return fail(change.error());
  out.saved = true;
  out.number = d.number;
  out.messages = {{kSavedMessage, FinanceIcon::kDone}};
  return out;
}

bool print_after_save(const FinanceBook& book) {
  return platform::settings::ini_read(book.print_settings(), kFinancePrintSection, kFinancePrintAtOnceKey,
                                      QStringLiteral("否")) == QStringLiteral("是");
}

}  // namespace accounting
