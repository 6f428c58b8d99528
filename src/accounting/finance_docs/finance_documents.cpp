/*
 * Turns a draft into a finished finance document: a receipt, payment, loan, expense claim or move
 * of money between bank and cash. One table of document types decides which counterparts a type
 * offers, which captions it prints and whether the counterpart's number is fixed. Callers load the
 * lists, pick a type and then a counterpart, since picking a type starts the draft afresh;
 * make_out_finance_document then checks the entries, rereads the counterpart's account and fills
 * in balance, statement, number and made-out key. A draft keeps both names and record keys, so a
 * person or detail renamed in the meantime is followed by record, while one that has vanished is
 * refused. Making a document out writes nothing to the document table.
 */
#include "accounting/finance_docs/finance_documents.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <tuple>

#include "core/shared/general_settings_keys.h"
#include "core/shared/money_total.h"
#include "core/shared/year_letters.h"
#include "documents/posting/document_numbering.h"
#include "partners/account_postings.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

namespace {

QString in(const QString& folder, const char* name) { return folder + u'/' + QString::fromUtf8(name); }

// Built on the first call and kept for the life of the program, which is why finance_type and
// finance_type_named can hand out pointers into it. finance_type_items needs the entries in rising
// index order.
const QList<FinanceType>& type_table() {
  static const QList<FinanceType> types = [] {
    // The three flags at the end are funds, expense and balance, in that order. `fixed` is the
    // number make_out_finance_document gives the counterpart in place of one from an account; it
    // is empty for a type whose counterpart has an account.
    auto t = [](int index, const char* name, const char* prefix, CounterpartKind kind, const char* caption,
                const char* heading, const char* print_title, const char* print_caption, const char* fixed,
                bool funds, bool expense, bool balance) {
      return FinanceType{index,
                         QString::fromUtf8(name),
                         QString::fromUtf8(prefix),
                         kind,
                         QString::fromUtf8(caption),
                         QString::fromUtf8(heading),
                         QString::fromUtf8(print_title),
                         QString::fromUtf8(print_caption),
                         QString::fromUtf8(fixed),
                         funds,
                         expense,
                         balance};
    };
    using K = CounterpartKind;
    // A type with an empty fixed number here is one for which counterpart_table names a table, and
    // the other way round. A new type therefore also needs its case in counterpart_table,
    // counterpart_partner_kind, counterpart_balance_change and finance_statement_text, whose
    // defaults yield nothing.
    return QList<FinanceType>{
        t(kFinanceReceipt, "收货款", "SH", K::kCustomer, "付款单位", "收款收据", "销售收款单", "客户名称", "", true,
          false, false),
        t(kFinanceOtherIncome, "其他收入", "ST", K::kStaff, "付款人", "其他收款收据", "其他收款单", "付款人", "610",
          false, false, false),
        t(kFinanceWithdrawal, "存款转现金", "ZX", K::kBankAccount, "银行账号", "银行提款单", "银行提款单", "银行名称",
          "620", false, false, false),
        t(kFinancePayment, "付货款", "FH", K::kSupplier, "收款单位", "付款单据", "采购付款单", "收款单位", "", true,
          false, false),
        t(kFinanceStaffLoan, "职工借款", "FJ", K::kDebtor, "借款人", "借款凭据", "借款单", "借款人", "", false, false,
          false),
        t(kFinanceExpense, "日常报销", "TX", K::kExpenseSubject, "费用科目", "付款凭据", "费用报销单", "报销人", "640",
          false, false, false),
        t(kFinanceDeposit, "现金转存款", "ZY", K::kBankAccount, "银行账号", "存款凭据", "银行存款单", "银行名称", "630",
          false, false, false),
        t(kFinanceSettlement, "借款报销", "TJ", K::kDebtor, "付款人", "借款报销单", "借款报销单", "原借款人", "", false,
          true, true),
    };
  }();
  return types;
}

// Must agree with CounterpartLists::of: choose_counterpart dereferences the list it returns on the
// strength of this test, and the two kinds excluded here have no list there.
bool has_rows(CounterpartKind kind) {
  return kind != CounterpartKind::kBankAccount && kind != CounterpartKind::kExpenseSubject;
}

const QString kDetailSubjectField = QStringLiteral("总账科目");
const QString kDetailNameField = QStringLiteral("明细科目");

// Names come in table order, repeats included, while `records` holds a key just for names that
// occur once under the parent. A table that cannot be opened gives the same empty result as a
// parent without details.
OfferedDetails details_under(const QString& table_path, const QString& password, const QString& parent) {
  OfferedDetails offered;
  QSet<QString> shared;
  Table table;
  if (!table.open(table_path, password)) return offered;
  for (table.first(); !table.eof(); table.next()) {
    if (table.text(kDetailSubjectField) != parent) continue;
    const QString name = table.text(kDetailNameField);
    offered.names.append(name);
    // Needed for a third record of the same name: the first is inserted, the second removes it and
    // marks the name, and without this test the third would be inserted again as if it were
    // unique.
    if (shared.contains(name)) continue;
    if (offered.records.contains(name)) {
      // Two records of one name: which of them was meant, neither tells.
      offered.records.remove(name);
      shared.insert(name);
      continue;
    }
    offered.records.insert(name, table.bookmark());
  }
  return offered;
}

// The name the record of `record` holds now, while it stands and its
// `witness_field` reads `witness` (the number, or the subject, it was chosen
// under); empty otherwise.
QString name_at_record(Table& table, qint64 record, const QString& witness_field, const QString& witness,
                       const QString& name_field) {
  // The move to the record has to come before the witness is read, since text() reads the row the
  // table stands on. A record of 0 or less means none was chosen.
  if (record <= 0 || !table.go_bookmark(record) || table.text(witness_field) != witness) return QString();
  return table.text(name_field);
}

// Record keys read in a data set since replaced name records of other tables:
// the draft keeps its names and forgets the keys.
void forget_keys_of_another_data_set(FinanceDraft& d) {
  // A draft with no data set noted keeps its keys. Once they are dropped, the zeros send later
  // lookups down their no-record paths.
  if (!d.records_data_set || *d.records_data_set == partners::partner_data_sets_placed()) return;
  d.counterpart_record = 0;
  d.handler_record = 0;
  d.bank_account_record = 0;
  d.expense_subject_record = 0;
  d.records_data_set.reset();
}

// Whatever is not the bank account subject is looked up in the multi-column table, so callers pass
// one of the two parent subjects.
QString detail_table_of(const FinanceBook& book, const QString& subject) {
  return subject == kBankAccount ? book.three_column_details() : book.multi_column_details();
}

// The name of now of a detail chosen as `record` under `subject`, empty when none.
QString detail_name_of_now(const FinanceBook& book, const QString& subject, qint64 record) {
  if (record <= 0) return QString();
  Table table;
  if (!table.open(detail_table_of(book, subject), book.session.table_password)) return QString();
  return name_at_record(table, record, kDetailSubjectField, subject, kDetailNameField);
}

// Blank and repeated names are kept. A table that cannot be opened reads as an empty list, which
// handler_names answers by falling back to the roster and gone_detail_refusal by refusing the
// payer.
QStringList names_of(const QString& table_path, const QString& password) {
  QStringList names;
  Table table;
  if (!table.open(table_path, password)) return names;
  for (table.first(); !table.eof(); table.next()) names.append(table.text(QStringLiteral("姓名")));
  return names;
}

}  // namespace

// Pads with separators so that an item's position equals its type index, which lets a selected
// position go straight to finance_type. With 2 items in the list and 3 as the next index, one
// separator is added and the name lands at position 3.
QStringList finance_type_items() {
  QStringList items;
  for (const FinanceType& type : type_table()) {
    while (items.size() < type.index) items.append(kFinanceSeparator);
    items.append(type.name);
  }
  return items;
}

// Null for an index without a type, such as the position of a separator, so callers test the
// result before using it.
const FinanceType* finance_type(int index) {
  for (const FinanceType& type : type_table()) {
    if (type.index == index) return &type;
  }
  return nullptr;
}

const FinanceType* finance_type_named(const QString& name) {
  for (const FinanceType& type : type_table()) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

QString finance_number_prefix(int index) {
  const FinanceType* type = finance_type(index);
  return type ? type->prefix : QString();
}

QStringList funds_balance_items() { return {QStringLiteral("有应退回款"), QStringLiteral("还应付给")}; }

// The path depends on the year. make_out_finance_document passes the year of the document's date,
// so the next serial is sought in that year's table even when the document is dated in another
// year than today.
QString FinanceBook::document_table(int year) const {
  return session.finance_documents_folder + u'/' + core::year_letters(QString::number(year)) +
         QStringLiteral("cwltt.edb");
}
QString FinanceBook::voucher_table() const { return in(session.books_folder, "pz.edb"); }
QString FinanceBook::customer_table() const { return in(session.customer_folder, "khsz.edb"); }
QString FinanceBook::supplier_table() const { return in(session.supplier_folder, "gysz.edb"); }
QString FinanceBook::debtor_table() const { return in(session.supplier_folder, "yssz.edb"); }
QString FinanceBook::roster_table() const { return in(session.staff_folder, "hmc.edb"); }
QString FinanceBook::handler_table() const { return in(session.staff_folder, "jsyg.edb"); }
QString FinanceBook::three_column_details() const { return in(session.books_folder, "slkm.edb"); }
QString FinanceBook::multi_column_details() const { return in(session.books_folder, "dlkm.edb"); }
QString FinanceBook::statement_table() const { return in(session.goods_folder, "spdzd.edb"); }
// The lists of all kinds are copied through this one path, one after another, so a copy must be
// read out before the next list is loaded.
QString FinanceBook::scratch_table() const {
  return run_dir + QStringLiteral("/lsk/cwlsk") + work_suffix + QStringLiteral(".edb");
}
QString FinanceBook::general_settings() const {
  return run_dir + u'/' + (session.settings_name.isEmpty() ? QStringLiteral("vmd") : session.settings_name) +
         QStringLiteral(".ini");
}
QString FinanceBook::print_settings() const { return in(run_dir, "dycc.ini"); }

// next_finance_serial reads 日期 and 单据号 back by these names. A generated number fits its 20 places:
// 2 letters of prefix, 6 digits of date, the t and at most 10 digits of an int serial make 19.
platform::db::FieldList finance_document_fields() {
  using platform::db::FieldType;
  return {{QStringLiteral("日期"), FieldType::kDateTime, 0}, {QStringLiteral("单据号"), FieldType::kText, 20},
          {QStringLiteral("单位名"), FieldType::kText, 40},  {QStringLiteral("金额"), FieldType::kDouble, 0},
          {QStringLiteral("内容"), FieldType::kMemo, 0},     {QStringLiteral("综合"), FieldType::kMemo, 0}};
}

// The result of making the folder is dropped; success is judged by the table call alone, and its
// error is the one reported. `error` may be null.
bool ensure_finance_document_table(const QString& path, const QString& password, QString* error) {
  std::ignore = platform::files::make_folder(QFileInfo(path).path());
  if (platform::db::make_table_if_missing(path, finance_document_fields(), password)) return true;
  if (error) *error = platform::db::last_error();
  return false;
}

// ---- Lists --------------------------------------------------------------------

CounterpartList load_counterpart_list(const FinanceBook& book, CounterpartKind kind, QString* error) {
  QString source;
  QStringList fields;
  // The order carries meaning: position 0 is the name and the sort key, position 1 the number, and
  // the cells array below fills a row by the same positions. Staff have just the first two, so the
  // rest of their row stays as constructed.
  const QStringList partner_fields = {QStringLiteral("单位名称"), QStringLiteral("单位编号"), QStringLiteral("快捷方式"),
                                      QStringLiteral("上次单据号"), QStringLiteral("上次余额")};
  switch (kind) {
    case CounterpartKind::kCustomer:
      source = book.customer_table();
      fields = partner_fields;
      // Customers keep their last balance under a field name of their own;
      // read_counterpart_account makes the same distinction, and the two must change together.
      fields[4] = QStringLiteral("上次金额");
      break;
    case CounterpartKind::kStaff:
      source = book.roster_table();
      fields = {QStringLiteral("姓名"), QStringLiteral("档案编号")};
      break;
    case CounterpartKind::kSupplier:
      source = book.supplier_table();
      fields = partner_fields;
      break;
    case CounterpartKind::kDebtor:
      source = book.debtor_table();
      fields = partner_fields;
      break;
    // Bank accounts and expense subjects are details of a subject, read by details_under. They get
    // no rows here, not even the blank pair that ends the other cases.
    default:
      return {};
  }
  CounterpartList rows;
  // Read through an ordered copy, once, so that choosing and searching never open
  // a table again.
  {
    // Both table objects go out of scope with this block, before the source is opened a second
    // time below.
    Table table;
    if (!table.open(source, book.session.table_password) ||
        !table.copy_to(book.scratch_table(), {}, fields, {{fields[0]}})) {
      if (error) *error = table.error();
    } else {
      Table copy;
      if (copy.open(book.scratch_table(), book.session.table_password)) {
        for (copy.first(); !copy.eof(); copy.next()) {
          CounterpartRow row;
          QString* cells[] = {&row.name, &row.number, &row.shortcut, &row.last_number, &row.last_balance};
          // Columns read by position count from 1, hence the shift from the 0-based field list.
          for (int i = 0; i < fields.size(); ++i) *cells[i] = copy.text(i + 1);
          rows.append(row);
        }
      } else if (error) {
        *error = copy.error();
      }
    }
  }
  // Each row's record, found by the number and name the copy read just now: the
  // draft takes him by it, whoever renames him later.
  Table table;
  if (!rows.isEmpty() && table.open(source, book.session.table_password)) {
    // Keyed by number and name together, so a row changed between the two reads finds no record
    // instead of someone else's. insert replaces, so of two rows alike in both the later one's
    // record is kept.
    QHash<std::pair<QString, QString>, qint64> records;
    for (table.first(); !table.eof(); table.next())
      records.insert({table.text(fields[1]), table.text(fields[0])}, table.bookmark());
    // A pair that is not found yields 0, which take_counterpart_of_now reads as no record; it then
    // searches by number where the type has partner accounts.
    for (CounterpartRow& row : rows) row.record = records.value({row.number, row.name});
  }
  // No rows, whether from an empty table or a failed read, become two blank ones. The result is
  // then not empty, so whoever asks if there is anything to choose has to look for a name that is
  // not blank, as empty_list_reason does.
  if (rows.isEmpty()) rows = {CounterpartRow{}, CounterpartRow{}};
  return rows;
}

// Null for the two kinds whose names come from the detail tables. Callers rule those kinds out
// before they dereference the result.
const CounterpartList* CounterpartLists::of(CounterpartKind kind) const {
  switch (kind) {
    case CounterpartKind::kCustomer:
      return &customers;
    case CounterpartKind::kStaff:
      return &staff;
    case CounterpartKind::kSupplier:
      return &suppliers;
    case CounterpartKind::kDebtor:
      return &debtors;
    default:
      return nullptr;
  }
}

// Errors are not collected here: a list that could not be read shows up as two blank rows. The
// loads run one after another because they share the scratch table.
CounterpartLists load_counterpart_lists(const FinanceBook& book) {
  CounterpartLists lists;
  lists.suppliers = load_counterpart_list(book, CounterpartKind::kSupplier);
  lists.customers = load_counterpart_list(book, CounterpartKind::kCustomer);
  lists.staff = load_counterpart_list(book, CounterpartKind::kStaff);
  lists.debtors = load_counterpart_list(book, CounterpartKind::kDebtor);
  return lists;
}

// The parent and table paired here, and in offered_expense_subjects, must match detail_table_of.
// Otherwise a record key taken from the offer would later be looked up in a different table.
OfferedDetails offered_bank_accounts(const FinanceBook& book) {
  return details_under(book.three_column_details(), book.session.table_password, kBankAccount);
}

OfferedDetails offered_expense_subjects(const FinanceBook& book) {
  return details_under(book.multi_column_details(), book.session.table_password, kExpenseSubjectParent);
}

QStringList bank_accounts(const FinanceBook& book) { return offered_bank_accounts(book).names; }

QStringList expense_subjects(const FinanceBook& book) { return offered_expense_subjects(book).names; }

// An empty result says the counterpart is not a detail. take_counterpart_of_now uses this to
// decide which table and which fields to look the name up in.
QString counterpart_detail_subject(int type_index) {
  const FinanceType* type = finance_type(type_index);
  if (!type) return QString();
  if (type->counterparts == CounterpartKind::kBankAccount) return kBankAccount;
  if (type->counterparts == CounterpartKind::kExpenseSubject) return kExpenseSubjectParent;
  return QString();
}

// Returns an empty string when nothing is missing. The check goes by name against tables read at
// this moment; a table that cannot be opened offers no names, so a chosen name is then reported as
// gone. Debtors, customers and suppliers are checked by read_counterpart_account instead.
QString gone_detail_refusal(const FinanceDraft& draft, const FinanceBook& book) {
  QString bank;
  QString expense;
  switch (draft.type_index) {
    case kFinanceWithdrawal:
    case kFinanceDeposit:
      bank = draft.counterpart_name;
      break;
    case kFinanceReceipt:
    case kFinancePayment:
      // The account counts just when the money goes through the bank. choose_finance_type carries
      // bank_account over from the former draft, so a cash document may hold one that it does not
      // use.
      if (draft.funds_account == kBankAccount) bank = draft.bank_account;
      break;
    case kFinanceExpense:
      expense = draft.counterpart_name;
      break;
    // The counterpart of this type is the debtor, so the expense subject sits in a field of its
    // own, unlike 日常报销 above, where the counterpart is the subject.
    case kFinanceSettlement:
      expense = draft.expense_subject;
      break;
    default:
      break;
  }
  const auto gone = [](const QString& caption, const QString& name, const QString& parent) {
    return caption + QStringLiteral("“") + name + QStringLiteral("”已不在") + parent +
           QStringLiteral("的明细科目中，请重新选择");
  };
  if (!bank.isEmpty() && !bank_accounts(book).contains(bank))
    return gone(QStringLiteral("银行账号"), bank, kBankAccount);
  if (!expense.isEmpty() && !expense_subjects(book).contains(expense))
    return gone(QStringLiteral("费用科目"), expense, kExpenseSubjectParent);
  // A payer of 其他收入 is a roster person by name alone (his number is the fixed
  // 610): renamed or deleted since, the statement would name nobody's name.
  if (draft.type_index == kFinanceOtherIncome && !draft.counterpart_name.isEmpty() &&
      !names_of(book.roster_table(), book.session.table_password).contains(draft.counterpart_name))
    return QStringLiteral("付款人“%1”已不在人事档案中，请重新选择").arg(draft.counterpart_name);
  return QString();
}

// Gives the record and file number for those of `names` that exactly one person bears. A name
// missing from the result is either unknown or shared, and the result does not say which; a roster
// that cannot be opened leaves it empty.
QHash<QString, RosterRecord> roster_records(const FinanceBook& book, const QStringList& names) {
  QHash<QString, RosterRecord> records;
  QSet<QString> shared;
  Table table;
  if (names.isEmpty() || !table.open(book.roster_table(), book.session.table_password)) return records;
  for (table.first(); !table.eof(); table.next()) {
    const QString name = table.text(QStringLiteral("姓名"));
    if (!names.contains(name) || shared.contains(name)) continue;
    if (records.contains(name)) {
      // Two people of one name: which of them was meant, no record tells.
      records.remove(name);
      shared.insert(name);
      continue;
    }
    records.insert(name, {table.bookmark(), table.text(QStringLiteral("档案编号"))});
  }
  return records;
}

// Follows a handler whose roster record was renamed, and returns true just when the draft's
// handler changed. In the other cases the old name stays, and gone_handler_refusal judges it.
bool take_handler_of_now(FinanceDraft& d, const FinanceBook& book) {
  forget_keys_of_another_data_set(d);
  if (d.handler.isEmpty() || d.handler_record <= 0) return false;
  QString now;
  {
    // Kept in a block of its own so that this table object is gone before handler_names is called,
    // which may open the same roster.
    Table table;
    if (!table.open(book.roster_table(), book.session.table_password)) return false;
    now = name_at_record(table, d.handler_record, QStringLiteral("档案编号"), d.handler_record_number,
                         QStringLiteral("姓名"));
  }
  // The new name is taken only if it is among the names on offer. When the roster turns A into B
  // but a separate handler table still lists A, the draft keeps A, which is still a valid choice
  // there.
  if (now.isEmpty() || now == d.handler || !handler_names(book).contains(now)) return false;
  d.handler = now;
  return true;
}

// An empty handler passes: this refuses a name that has vanished, not one that was left out.
QString gone_handler_refusal(const FinanceDraft& draft, const FinanceBook& book) {
  if (draft.handler.isEmpty() || handler_names(book).contains(draft.handler)) return QString();
  return QStringLiteral("经手员工“%1”已不在名单中，请重新选择").arg(draft.handler);
}

// The roster stands in when the handler table has no rows or cannot be opened. One row is enough
// to stop that, even if its name is blank.
QStringList handler_names(const FinanceBook& book) {
  const QStringList handlers = names_of(book.handler_table(), book.session.table_password);
  return handlers.isEmpty() ? names_of(book.roster_table(), book.session.table_password) : handlers;
}

// For kinds with loaded lists, positions match the rows choose_counterpart takes, blank rows
// included. Bank accounts and expense subjects are read from their tables on each call.
QStringList counterpart_names(const FinanceBook& book, const CounterpartLists& lists, int type_index) {
  const FinanceType* type = finance_type(type_index);
  if (!type) return {};
  if (type->counterparts == CounterpartKind::kBankAccount) return bank_accounts(book);
  if (type->counterparts == CounterpartKind::kExpenseSubject) return expense_subjects(book);
  QStringList names;
  // The dereference relies on the two returns above, which deal with the kinds that have no list.
  for (const CounterpartRow& row : *lists.of(type->counterparts)) names.append(row.name);
  return names;
}

// Empty when there is something to choose. Otherwise the text names the place where the missing
// entry has to be added first.
QString empty_list_reason(const FinanceBook& book, const CounterpartLists& lists, int type_index) {
  const FinanceType* type = finance_type(type_index);
  if (!type) return QString();
  // Blank names count as nothing, because a list without rows arrives as two blank ones. An empty
  // list gives true as well.
  const auto none = [](const QStringList& names) {
    return std::none_of(names.cbegin(), names.cend(), [](const QString& n) { return !n.isEmpty(); });
  };
  const QString expense_reason = QStringLiteral("管理费用还没有多栏明细科目，") + type->name +
                                 QStringLiteral("无费用科目可选：请先在会计设置的多栏明细中为管理费用设置费用科目");
  // A settlement needs an expense subject besides its debtor. Its kind is kDebtor, so the switch
  // below would not report the missing subject, and this test has to come first.
  if (type_index == kFinanceSettlement && none(expense_subjects(book))) return expense_reason;
  if (!none(counterpart_names(book, lists, type_index))) return QString();
  switch (type->counterparts) {
    case CounterpartKind::kExpenseSubject:
      return expense_reason;
    case CounterpartKind::kBankAccount:
      return QStringLiteral("银行存款还没有明细科目，") + type->name +
             QStringLiteral("无银行账号可选：请先在会计设置中为银行存款添加明细科目（银行账号）");
    case CounterpartKind::kCustomer:
      return type->name + QStringLiteral("无客户可选：请先在客户资料中添加客户");
    case CounterpartKind::kSupplier:
      return type->name + QStringLiteral("无供应商可选：请先在供应商资料中添加供应商");
    case CounterpartKind::kDebtor:
      return type->name + QStringLiteral("无借款人可选：请先在其他应收款资料中添加借款人");
    case CounterpartKind::kStaff:
      return type->name + QStringLiteral("无付款人可选：请先在员工花名册中添加员工");
  }
  return QString();
}

// Returns positions in the customer or supplier list that can be passed on to choose_counterpart,
// provided the draft has the same type. Other types find nothing, as their lists are not searched
// by shortcut.
QList<int> search_counterparts(const CounterpartLists& lists, int type_index, const QString& typed) {
  QList<int> found;
  // Blanks typed around the code (the input method's full-width one too) are no part
  // of it, and full-width letters and digits are the plain ones.
  if (type_index != kFinanceReceipt && type_index != kFinancePayment) return found;
  const CounterpartList& rows = type_index == kFinanceReceipt ? lists.customers : lists.suppliers;
  for (int i = 0; i < rows.size(); ++i) {
    if (platform::text::key_begins(rows[i].shortcut, typed)) found.append(i);
  }
  return found;
}

// The two texts are parallel lists parted by a bar; empty parts survive the split, so positions
// stay aligned. The first name that is not empty and has a base ratio at its position wins. With
// three names and two ratios the third name cannot be chosen, and if none fits, 元 is used.
QString currency_label(const QString& names, const QString& ratios) {
  const QStringList name_list = names.split(u'|');
  const QStringList ratio_list = ratios.split(u'|');
  // A name without a ratio is no base currency: nothing says it counts at par.
  for (int i = 0; i < name_list.size(); ++i) {
    if (!name_list[i].isEmpty() && i < ratio_list.size() && core::general_settings::is_base_currency_ratio(ratio_list[i])) return name_list[i];
  }
  return QStringLiteral("元");
}

// ---- The draft ------------------------------------------------------------------

QString FinanceDraft::type_name() const {
  const FinanceType* type = finance_type(type_index);
  return type ? type->name : QString();
}

// The values a made-out document rests on. The handler, the document number and the statement are
// left out, and the date counts by day without its time. The order must follow the fields of
// MadeOutKey: many are strings, so two swapped ones would still compile.
MadeOutKey FinanceDraft::key() const {
  return {type_index, date.date(), counterpart_name, counterpart_number, amount, expense_amount, funds_account,
          bank_account, expense_subject, last_balance, funds_balance};
}

// Starts a new draft that keeps just the date, the maker and the bank account name. Counterpart,
// amounts, record keys, statement and made-out key fall away, since they belong to the former
// type.
FinanceMessages choose_finance_type(FinanceDraft& draft, int index) {
  FinanceDraft chosen;
  chosen.date = draft.date;
  chosen.maker = draft.maker;
  chosen.bank_account = draft.bank_account;
  draft = chosen;
  // Tested after the reset, so picking a separator also clears the former entries.
  if (!finance_type(index)) return {{kChooseTypeNameMessage, FinanceIcon::kNone}};
  draft.type_index = index;
  return {};
}

// Copies the row into the draft, so loading the lists again later does not change the choice. A
// row out of range, or a type whose counterparts are details, leaves the draft as it was.
void choose_counterpart(FinanceDraft& draft, const CounterpartLists& lists, int row) {
  const FinanceType* type = finance_type(draft.type_index);
  if (!type || !has_rows(type->counterparts)) return;
  const CounterpartList& rows = *lists.of(type->counterparts);
  if (row < 0 || row >= rows.size()) return;
  draft.counterpart_name = rows[row].name;
  draft.counterpart_number = rows[row].number;
  draft.counterpart_record = rows[row].record;
  // Kept apart from counterpart_number because making out replaces that one with the fixed number
  // for some types: a payer of 其他收入 ends up with 610, while his roster record can still be
  // recognised by the file number noted here.
  draft.counterpart_record_number = rows[row].number;
  // Staff rows carry neither a last number nor a balance, so there is nothing further to copy.
  if (type->counterparts == CounterpartKind::kStaff) return;
  draft.last_number = rows[row].last_number;
  draft.last_balance = rows[row].last_balance;
}

// Depends on the draft alone and reads no table, so the same draft gives the same text;
// take_counterpart_of_now relies on this when it compares. new_balance must be worked out
// beforehand, as it is printed as it stands.
QString finance_statement_text(const FinanceDraft& d) {
  using platform::text::to_capital_amount;
  const QString lead = QStringLiteral("\r\n    ");
  const QString capitals = QStringLiteral("人民币（大写）：") + to_capital_amount(to_number(d.amount));
  const QString small = QStringLiteral("。(小写)：￥") + d.amount + QStringLiteral("元。");
  // Shared by receipts and payments. Loans and settlements word their balance differently, and the
  // remaining types have no running account to report.
  const QString account_tail = QStringLiteral("\r\n\r\n\r\n往来对账提示：上次单据编号：") + d.last_number +
                               QStringLiteral("。上次往来余额：") + d.last_balance + QStringLiteral("元。累计对账余额：") +
                               d.new_balance + QStringLiteral("元。\r\n\r\n如有不对，请来人来电与我们联系核对。");
  switch (d.type_index) {
    case kFinanceReceipt:
      return lead + QStringLiteral("今收到") + d.counterpart_name + QStringLiteral("交来货款") + capitals + small +
             account_tail;
    case kFinancePayment:
      return lead + QStringLiteral("向") + d.counterpart_name + QStringLiteral("付出货款") + capitals + small + account_tail;
    case kFinanceOtherIncome:
      return lead + QStringLiteral("今收到") + d.counterpart_name + QStringLiteral("交来其他款项") + capitals + small;
    case kFinanceWithdrawal:
      return QStringLiteral("\r\n   从") + d.counterpart_name + QStringLiteral("取出") + capitals + small;
    case kFinanceDeposit:
      return lead + QStringLiteral("向") + d.counterpart_name + QStringLiteral("存入") + capitals + small;
    case kFinanceStaffLoan:
      return lead + QStringLiteral("向") + d.counterpart_name + QStringLiteral("借出") + capitals + small +
             QStringLiteral("\r\n\r\n往来对账提示：上次单据编号：") + d.last_number + QStringLiteral("。上次往来余额：") +
             d.last_balance + QStringLiteral("。累计对账余额：") + d.new_balance + QStringLiteral("。");
    case kFinanceExpense:
      return QStringLiteral("\r\n费用报销无对账信息,但要记住保存，否则不会入账");
    // Here last_balance is printed as the sum borrowed and amount as the cash that changes hands.
    // Any funds balance other than kBalanceReturned prints as cash paid out, which is why making
    // out first refuses a draft with neither choice.
    case kFinanceSettlement:
      return lead + QStringLiteral("员工") + d.counterpart_name + QStringLiteral("共借款￥：") + d.last_balance +
             QStringLiteral("元，本次报销人民币（大写）：") + to_capital_amount(to_number(d.expense_amount)) +
             QStringLiteral("。(小写)：￥") + d.expense_amount +
             (d.funds_balance == kBalanceReturned ? QStringLiteral("元。归还现金") : QStringLiteral("元。退给现金")) +
             d.amount + QStringLiteral("元。上次单据编号为：") + d.last_number + QStringLiteral("。尚有往来余额：") +
             d.new_balance + QStringLiteral("。");
    default:
      return QString();
  }
}

// Prefix SH, 5 March 2026 and serial 1 give SH260305t1. The t parts the date from the serial, and
// next_finance_serial looks for it to read the serial back.
QString finance_document_number(const QString& prefix, const QDate& day, int serial) {
  return prefix + day.toString(QStringLiteral("yyMMdd")) + u't' + QString::number(serial);
}

// The serial runs per day across all document types, because the prefix is not compared: after
// SH260305t3 a payment of the same day gets FH260305t4. Gaps are not filled, and without a table
// or any serial that day the count starts at 1.
int next_finance_serial(const QString& document_table, const QString& password, const QDate& day,
                        const QString& prefix, const QSet<QString>& held_beside) {
  int largest = 0;
  QSet<QString> numbers = held_beside;
  Table table;
  // A year without documents may have no table yet; that counts as no numbers instead of a failed
  // open.
  if (platform::db::table_file_exists(document_table) && table.open(document_table, password)) {
    table.for_each({}, [&](const platform::db::Record& r) {
      // Read as a typed number is read: one an older version stored as typed
      // ("SH260305t1 ") is the number the save refuses.
      const QString number = platform::text::typed_key(r.text(QStringLiteral("单据号")));
      // Collected before the date is compared, so that a number entered under a different date is
      // not handed out a second time.
      numbers.insert(number);
      if (r.date(QStringLiteral("日期")).date() != day) return true;
      bool whole = false;
      // Without a t, lastIndexOf gives -1 and the whole text is parsed, so a purely numeric number
      // would pass as a serial. The test for t in the next condition keeps it out.
      const int serial = number.mid(number.lastIndexOf(u't') + 1).toInt(&whole);
      // A serial beyond any count (a typed number) is none: one past it would leave int.
      if (whole && number.contains(u't') && serial > largest && serial <= kLargestFinanceSerial)
        largest = serial;
      return true;
    });
  }
  // The largest serial is not enough, as numbers held in other tables are missing from it. If the
  // day's largest is 3 and the number ending in t4 is held beside, the loop moves on to 5.
  int serial = largest + 1;
  while (numbers.contains(finance_document_number(prefix, day, serial))) ++serial;
  return serial;
}

// Gathers numbers in use outside the document table. The reads stop at the first that fails, so
// after a false result `held` may lack the numbers of the later ones.
bool finance_numbers_held_beside(const FinanceBook& book, QSet<QString>* held, QString* error) {
  const QString password = book.session.table_password;
  // The statement table is shared with the card bookings, whose layout names the
  // number 流水号; a field a table lacks holds nothing.
  return documents::read_held_numbers(book.voucher_table(), password, QStringLiteral("来源单号"), QString(), held,
                                      error) &&
         documents::read_held_numbers(book.statement_table(), password, QStringLiteral("单据编号"), QString(), held,
                                      error) &&
         documents::read_held_numbers(book.statement_table(), password, QStringLiteral("流水号"), QString(), held,
                                      error);
}

// An empty path means the type keeps no running account, and making out then works out no balance.
// Loans and settlements share the debtor table, so a settlement reduces what a loan has added.
QString counterpart_table(const FinanceDraft& d, const FinanceBook& book) {
  switch (d.type_index) {
    case kFinanceReceipt:
      return book.customer_table();
    case kFinancePayment:
      return book.supplier_table();
    case kFinanceStaffLoan:
    case kFinanceSettlement:
      return book.debtor_table();
    default:
      return QString();
  }
}

// Both pointers must be set. On false, account->gone tells a missing counterpart from a table that
// could not be opened, where it is left untouched; make_out_finance_document chooses its icon by
// it.
bool read_counterpart_account(const QString& table_path, const QString& password, const FinanceDraft& d,
                              CounterpartAccount* account, QString* error) {
  Table table;
  if (!table.open(table_path, password)) {
    *error = table.error();
    return false;
  }
  bool found = false;
  const QString balance_field = d.type_index == kFinanceReceipt ? QStringLiteral("上次金额") : QStringLiteral("上次余额");
  table.for_each({}, [&](const platform::db::Record& r) {
    if (r.text(QStringLiteral("单位编号")) != d.counterpart_number) return true;
    // The first row with the number settles the matter, and its name has to agree as well. A
    // number since passed on to someone else thus counts as gone, although the balance and last
    // number of that row have been copied by then and must not be used.
    found = r.text(QStringLiteral("单位名称")) == d.counterpart_name;
    account->last_number = r.text(QStringLiteral("上次单据号"));
    account->balance = r.text(balance_field);
    return false;
  });
  account->gone = !found;
  if (!found) *error = kCounterpartGoneMessage.arg(d.counterpart_name);
  return found;
}

namespace {

// Has to cover the same types as counterpart_table: a type with an account but no kind here would
// not be followed by number after a rename.
std::optional<partners::PartnerKind> counterpart_partner_kind(int type_index) {
  switch (type_index) {
    case kFinanceReceipt:
      return partners::PartnerKind::kCustomer;
    case kFinancePayment:
      return partners::PartnerKind::kSupplier;
    case kFinanceStaffLoan:
    case kFinanceSettlement:
      return partners::PartnerKind::kOtherDebtor;
    default:
      return std::nullopt;
  }
}

}  // namespace

namespace {

// The bank account of a payment through the bank and the expense subject of
// 借款报销, renamed since their boxes offered them: taken under their names of
// now (the figures and the statement name neither). True when one was taken.
bool take_details_of_now(FinanceDraft& d, const FinanceBook& book) {
  bool taken = false;
  const auto take = [&](QString& name, qint64 record, const QString& subject, QString MadeOutKey::* made) {
    if (name.isEmpty()) return;
    const QString now = detail_name_of_now(book, subject, record);
    if (now.isEmpty() || now == name) return;
    // The made-out key moves along with the draft if it held the same old name, so that a rename
    // does not look like an entry changed after making out. This has to happen before `name` is
    // overwritten, since the old name is what is compared.
    if (d.made_out && (*d.made_out).*made == name) (*d.made_out).*made = now;
    name = now;
    taken = true;
  };
  // For a cash document a leftover bank account is not looked up, in line with
  // gone_detail_refusal.
  if (d.funds_account == kBankAccount)
    take(d.bank_account, d.bank_account_record, kBankAccount, &MadeOutKey::bank_account);
  if (d.type_index == kFinanceSettlement)
    take(d.expense_subject, d.expense_subject_record, kExpenseSubjectParent, &MadeOutKey::expense_subject);
  return taken;
}

}  // namespace

// Brings the names in the draft up to date and returns true if one changed. The counterpart is
// found by his record where one is known, otherwise by number in his account table; a name that
// cannot be traced stays as it is and is left to the later checks.
bool take_counterpart_of_now(FinanceDraft& d, const FinanceBook& book) {
  forget_keys_of_another_data_set(d);
  // Done first and kept, because the early returns below still have to report a renamed bank
  // account or expense subject.
  const bool details = take_details_of_now(d, book);
  const QString detail_subject = counterpart_detail_subject(d.type_index);
  const bool payer = d.type_index == kFinanceOtherIncome;
  const QString table_path = !detail_subject.isEmpty() ? detail_table_of(book, detail_subject)
                             : payer                  ? book.roster_table()
                                                      : counterpart_table(d, book);
  if (table_path.isEmpty() || d.counterpart_name.isEmpty()) return details;
  const QString name_field = !detail_subject.isEmpty() ? kDetailNameField
                             : payer                   ? QStringLiteral("姓名")
                                                       : QStringLiteral("单位名称");
  // Serves as the witness that the record is still the one chosen. For a detail it is the parent
  // subject, so counterpart_record_number has to hold that subject there.
  const QString number_field = !detail_subject.isEmpty() ? kDetailSubjectField
                               : payer                   ? QStringLiteral("档案编号")
                                                         : QStringLiteral("单位编号");
  Table table;
  if (!table.open(table_path, book.session.table_password)) return details;
  QString now;
  if (d.counterpart_record > 0) {
    // His record, renamed by whichever program, while it holds the number he was
    // chosen under (a detail: its subject); a newcomer under that number has a
    // record of his own.
    now = name_at_record(table, d.counterpart_record, number_field, d.counterpart_record_number, name_field);
  } else if (!detail_subject.isEmpty()) {
    // A detail has no number of its own to search by, so without its record a rename cannot be
    // traced.
    return details;
  } else {
    const std::optional<partners::PartnerKind> kind = counterpart_partner_kind(d.type_index);
    // A payer of 其他收入 has no partner kind, so without a record his name stays too.
    if (!kind || d.counterpart_number.isEmpty()) return details;
    table.for_each({}, [&](const platform::db::Record& r) {
      if (r.text(number_field) != d.counterpart_number) return true;
      now = r.text(name_field);
      return false;
    });
    // A different name under the same number may be a rename or a newcomer. The name is taken over
    // only when partner_renamed confirms the change from the old one to this one.
    if (!partners::partner_renamed(*kind, d.counterpart_number, d.counterpart_name, now)) now.clear();
  }
  table.close();
  // An empty name means the record is gone or its witness no longer fits. The draft keeps the old
  // name, so the refusal can still say who is missing.
  if (now.isEmpty() || now == d.counterpart_name) return details;
  // Only a statement 开单 made of these very figures is made again: one of other
  // figures is refused by the save as it stands.
  const bool statement_made_of_draft = d.made_out_as_is() && d.statement == finance_statement_text(d);
  // The comparison above had to come before this, because the statement contains the old name. The
  // key and the draft then change together, and a statement that matched is written again under
  // the new name.
  if (d.made_out && d.made_out->counterpart_name == d.counterpart_name) d.made_out->counterpart_name = now;
  d.counterpart_name = now;
  if (statement_made_of_draft) d.statement = finance_statement_text(d);
  return true;
}

// Signed change to the counterpart's balance. A loan of 500 gives +500 and a receipt of 500 gives
// -500. In a settlement the receipts and any cash handed back both reduce the debt, while cash
// paid out to the debtor offsets part of the receipts.
double counterpart_balance_change(const FinanceDraft& d) {
  const double a = to_number(d.amount);
  const double f = to_number(d.expense_amount);
  switch (d.type_index) {
    case kFinanceReceipt:
    case kFinancePayment:
      return -a;
    case kFinanceStaffLoan:
      return a;
    case kFinanceSettlement:
      // With 1000 borrowed, receipts of 800 and 200 returned give -800 - 200 = -1000, and receipts
      // of 1200 with 200 paid out give -1200 + 200 = -1000. Both bring the balance to 0.
      if (d.funds_balance == kBalanceReturned) return -f - a;
      if (d.funds_balance == kBalanceOwed) return -f + a;
      return 0;
    default:
      return 0;
  }
}

namespace {

// The caption the amount box carries for the type (and funds balance).
QString amount_caption(const FinanceDraft& d) {
  if (d.type_index != kFinanceSettlement) return QStringLiteral("金额");
  return d.funds_balance == kBalanceOwed ? QStringLiteral("退给现金数") : QStringLiteral("收回现金数");
}

FinanceMessage refusal(const QString& text) { return {text, FinanceIcon::kNone}; }

const QString kReceiptsCaption = QStringLiteral("票据总额");

}  // namespace

// An empty result means success, and the draft has been replaced by the made-out one. The checks
// that need no table come first, then the current names, the account, the statement, the number
// and finally the key, as each step uses what the earlier ones settled.
FinanceMessages make_out_finance_document(FinanceDraft& draft, const FinanceBook& book, bool automatic_numbering) {
  using platform::text::parse_number;
  if (!draft.date.isValid()) return {{kFillDateMessage, FinanceIcon::kQuestion}};
  const FinanceType* type = finance_type(draft.type_index);
  if (!type || draft.amount.isEmpty() || draft.counterpart_name.isEmpty())
    return {{kIncompleteMessage, FinanceIcon::kQuestion}};
  const bool settlement = draft.type_index == kFinanceSettlement;
  // Checked before the amount is read, because amount_caption words its messages by this choice.
  if (settlement && draft.funds_balance != kBalanceReturned && draft.funds_balance != kBalanceOwed)
    return {refusal(kChooseFundsBalanceMessage)};
  // An amount the books cannot take is refused before anything is worked out:
  // what the balance moves by, the voucher books and the statement prints (in
  // figures and in capitals) is then one number.
  const platform::text::MoneyEntry typed = platform::text::read_money(draft.amount, amount_caption(draft), false);
  // A text that is a number but not an amount the books take gets the specific refusal of
  // read_money. A text that is no number at all passes on and meets the general messages below.
  if (!typed.amount && parse_number(draft.amount)) return {refusal(typed.refusal)};
  const std::optional<double> amount = typed.amount;
  if (settlement) {
    // Zero is allowed here, unlike for the other types: with 800 borrowed and receipts of 800 no
    // cash changes hands.
    if (!amount || platform::text::num_less(*amount, 0))
      return {refusal(amount_caption(draft) + QStringLiteral("必须是不小于0的数字"))};
    const platform::text::MoneyEntry receipts_typed =
        platform::text::read_money(draft.expense_amount, kReceiptsCaption, false);
    if (!receipts_typed.amount && parse_number(draft.expense_amount)) return {refusal(receipts_typed.refusal)};
    const std::optional<double> receipts = receipts_typed.amount;
    if (!receipts || !platform::text::num_greater(*receipts, 0))
      return {refusal(QStringLiteral("票据总额必须是大于0的数字"))};
    // Paying back more than the receipts would credit the debtor's account with a
    // negative amount.
    if (draft.funds_balance == kBalanceOwed && platform::text::num_greater(*amount, *receipts))
      return {refusal(QStringLiteral("退给现金数不能大于票据总额"))};
    if (draft.expense_subject.isEmpty()) return {refusal(kIncompleteMessage)};
  } else if (!amount || !platform::text::num_greater(*amount, 0)) {
    return {refusal(amount_caption(draft) + QStringLiteral("必须是大于0的数字"))};
  }
  // Receipts and payments are the types with this panel. They need to say where the money goes,
  // and the bank account is demanded just when it goes through the bank.
  if (type->funds_panel &&
      (draft.funds_account.isEmpty() || (draft.funds_account == kBankAccount && draft.bank_account.isEmpty())))
    return {refusal(kIncompleteMessage)};

  // Worked on a copy: a refusal below leaves the draft as it was.
  FinanceDraft made = draft;
  // Must precede the two checks that follow: both compare names with the tables, and a counterpart
  // who was merely renamed would be refused as gone.
  take_counterpart_of_now(made, book);
  if (const QString gone = gone_detail_refusal(made, book); !gone.isEmpty()) return {refusal(gone)};
  // From here on the texts are the numbers booked ("100." or "0100" is 100): the
  // statement's figures and its capitals print what the voucher holds.
  made.amount = to_text(*amount);
  // The optional can be dereferenced because the same text was read above and a settlement without
  // a valid receipts total has already been refused.
  if (settlement) made.expense_amount = to_text(*platform::text::read_money(draft.expense_amount, kReceiptsCaption, false).amount);
  // Types with a fixed number have no account behind them, so last number, last balance and new
  // balance are not touched for them.
  if (!type->fixed_number.isEmpty()) {
    made.counterpart_number = type->fixed_number;
  } else if (const QString table = counterpart_table(made, book); !table.isEmpty()) {
    CounterpartAccount account;
    QString error;
    // The account is read again here instead of relying on the chosen row, whose balance dates
    // from when the list was loaded.
    if (!read_counterpart_account(table, book.session.table_password, made, &account, &error))
      return {{error, account.gone ? FinanceIcon::kNone : FinanceIcon::kError}};
    made.last_number = account.last_number;
    made.last_balance = account.balance;
    // A customer with a last balance of 1000 who pays 300 gets 1000 + (-300), so 700 is printed as
    // the new balance.
    made.new_balance =
        core::money_total_text(to_number(made.last_balance) + counterpart_balance_change(made));
  }
  // Comes after the names, amounts and balances have been settled, since it prints them.
  made.statement = finance_statement_text(made);
  // Otherwise the number already in the draft stays as it is; it is not checked here.
  if (automatic_numbering) {
    // Unread, they hold nothing here: the save reads them again and refuses then.
    QSet<QString> held_beside;
    std::ignore = finance_numbers_held_beside(book, &held_beside);
    const QDate day = made.date.date();
    made.number = finance_document_number(
        type->prefix, day,
        next_finance_serial(book.document_table(day.year()), book.session.table_password, day, type->prefix,
                            held_beside));
  }
  // Taken last, from the finished copy. A key taken earlier would hold the amount as typed, such
  // as 0100, or an old name or balance, and would not match the draft handed back.
  made.made_out = made.key();
  draft = made;
  return {};
}

}  // namespace accounting
