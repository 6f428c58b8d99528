#pragma once

// Finance documents: the money movements that are not goods documents (payments
// received and paid, other income, bank withdrawals and deposits, staff loans,
// daily expenses, the settlement of a staff loan by expense receipts). This file
// holds the eight types, where the tables lie, the counterpart lists, the document
// in progress (FinanceDraft) and its make-out (开单): running balance, statement
// text and number. The window draws the draft and hands it to the save
// (finance_posting.h); nothing here touches a widget.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/session.h"
#include "platform/db/field.h"

namespace accounting {

// ---- Types ------------------------------------------------------------------

// The index of a type is its position in the type list (separators included).
inline constexpr int kFinanceReceipt = 0;        // 收货款
inline constexpr int kFinanceOtherIncome = 1;    // 其他收入
inline constexpr int kFinanceWithdrawal = 2;     // 存款转现金
inline constexpr int kFinancePayment = 4;        // 付货款
inline constexpr int kFinanceStaffLoan = 5;      // 职工借款
inline constexpr int kFinanceExpense = 6;        // 日常报销
inline constexpr int kFinanceDeposit = 7;        // 现金转存款
inline constexpr int kFinanceSettlement = 9;     // 借款报销

inline const QString kFinanceSeparator = QStringLiteral("————");

// Where a type takes its counterparts from.
enum class CounterpartKind { kCustomer, kStaff, kBankAccount, kSupplier, kDebtor, kExpenseSubject };

struct FinanceType {
  int index = -1;
  QString name;
  QString prefix;          // of the document number
  CounterpartKind counterparts = CounterpartKind::kCustomer;
  QString counterpart_caption;  // 标签2
  QString heading;              // 标签40
  QString print_title;          // the printed title after the company name
  QString print_caption;        // the printed caption of the counterpart
  QString fixed_number;         // 单位编号 of the types without a counterpart table
  bool funds_panel = false;     // 现金 / 银行存款 chosen in the document
  bool expense_panel = false;
  bool balance_panel = false;
};

// The ten items of the type list: the eight types and two separators.
QStringList finance_type_items();
// The type of an index, or nullptr for a separator or an index outside the list.
const FinanceType* finance_type(int index);
// The type of a name, or nullptr.
const FinanceType* finance_type_named(const QString& name);
// The prefix of the type's numbers ("SH" …), empty for a separator or none.
QString finance_number_prefix(int index);

// The funds accounts of 收货款 and 付货款, and the two funds balances of 借款报销.
inline const QString kCashAccount = QStringLiteral("现金");
inline const QString kBankAccount = QStringLiteral("银行存款");
inline const QString kExpenseSubjectParent = QStringLiteral("管理费用");
inline constexpr int kBalanceReturned = 0;  // 有应退回款: cash comes back from the debtor
inline constexpr int kBalanceOwed = 1;      // 还应付给: the shop pays cash out
QStringList funds_balance_items();

// ---- Messages ---------------------------------------------------------------

// kNone: a refusal; kDone: what was asked is done.
enum class FinanceIcon { kNone, kQuestion, kError, kDone };
struct FinanceMessage {
  QString text;
  FinanceIcon icon = FinanceIcon::kNone;
  friend bool operator==(const FinanceMessage&, const FinanceMessage&) = default;
};
using FinanceMessages = QList<FinanceMessage>;

inline const QString kNoYearTableMessage = QStringLiteral("数据库尚未建立1");
inline const QString kNoVoucherTableMessage = QStringLiteral("数据库尚未建立2");
inline const QString kChooseTypeNameMessage = QStringLiteral("请选择类型名称");
inline const QString kChooseBalanceKindMessage = QStringLiteral("请选择类型");
inline const QString kFillDateMessage = QStringLiteral("请填写时间");
inline const QString kIncompleteMessage = QStringLiteral("项目填列不完整");
inline const QString kChooseFundsBalanceMessage = QStringLiteral("请确定一种资金平衡情况");
// The counterpart chosen is no record of his table now under his number (deleted,
// or his number another's since): named, for the user to choose again.
inline const QString kCounterpartGoneMessage = QStringLiteral("单位名称“%1”已不在往来单位中，请重新选择");

// ---- Tables -----------------------------------------------------------------

// Where the finance document window's tables lie: the session's folders and the
// program directory (the window's work tables and print settings).
struct FinanceBook {
  core::Session session;
  QString run_dir;
  // Ends the name of the work table: each window reads its lists through a table
  // of its own ("-1", "-2" …, from platform::files::new_window_suffix).
  QString work_suffix;

  QString document_table(int year) const;  // cwk\<year letters>cwltt.edb
  QString voucher_table() const;           // hsk\pz.edb
  QString customer_table() const;          // khk\khsz.edb
  QString supplier_table() const;          // gyk\gysz.edb
  QString debtor_table() const;            // gyk\yssz.edb
  QString roster_table() const;            // rsk\hmc.edb
  QString handler_table() const;           // rsk\jsyg.edb
  QString three_column_details() const;    // hsk\slkm.edb
  QString multi_column_details() const;    // hsk\dlkm.edb
  QString statement_table() const;         // spk\spdzd.edb
  QString scratch_table() const;           // lsk\cwlsk<work suffix>.edb
  QString general_settings() const;        // <run>\vmd.ini
  QString print_settings() const;          // <run>\dycc.ini
};

// The six fields of the year's finance document table, in order: 日期 date-time,
// 单据号, 单位名, 金额 double, 内容 memo, 综合.
platform::db::FieldList finance_document_fields();
// Creates the year's table when it is missing; false (with the table's error) when
// it cannot be made.
[[nodiscard]] bool ensure_finance_document_table(const QString& path, const QString& password, QString* error);

// ---- Lists ------------------------------------------------------------------

// One row of a counterpart list: the name, the number, the shortcut, the last
// document and the running balance, as texts (empty where the kind has none).
struct CounterpartRow {
  QString name;
  QString number;
  QString shortcut;
  QString last_number;
  QString last_balance;
  // His record in his table when the list was read (0: none found): a rename,
  // this program's or another's, keeps it; a delete takes it for good (a record
  // key is never given again), so a newcomer under his number is never taken.
  qint64 record = 0;
  friend bool operator==(const CounterpartRow&, const CounterpartRow&) = default;
};
using CounterpartList = QList<CounterpartRow>;

// The rows of a customer, staff, supplier or debtor table through the ordered work
// copy, by name; a table without records gives two empty rows. Bank accounts and
// expense subjects have no rows (empty list).
CounterpartList load_counterpart_list(const FinanceBook& book, CounterpartKind kind, QString* error = nullptr);

struct CounterpartLists {
  CounterpartList customers, staff, suppliers, debtors;
  const CounterpartList* of(CounterpartKind kind) const;
};
CounterpartLists load_counterpart_lists(const FinanceBook& book);

// The 明细科目 of slkm.edb under 银行存款, of dlkm.edb under 管理费用, in table order.
QStringList bank_accounts(const FinanceBook& book);
QStringList expense_subjects(const FinanceBook& book);
// The same names as a box offers them, each with the detail record it was read
// from (none for a name two records hold): a draft takes the detail by it, whoever
// renames it later.
struct OfferedDetails {
  QStringList names;
  QHash<QString, qint64> records;
};
OfferedDetails offered_bank_accounts(const FinanceBook& book);
OfferedDetails offered_expense_subjects(const FinanceBook& book);
// The subject whose details a type's counterparts are (银行存款, 管理费用), empty
// for the types whose counterparts are people or partners.
QString counterpart_detail_subject(int type_index);
// The handling staff: the names of jsyg.edb when it holds records, else of hmc.edb.
QStringList handler_names(const FinanceBook& book);
// What the counterpart box of a type offers: the names of its list, or the bank
// accounts or expense subjects.
QStringList counterpart_names(const FinanceBook& book, const CounterpartLists& lists, int type_index);
// Why a type cannot be made out when it opens: the list it needs (its counterparts,
// or 借款报销's expense subjects) holds nothing, and where to set it up. Empty when
// every list it needs has entries.
QString empty_list_reason(const FinanceBook& book, const CounterpartLists& lists, int type_index);
// The rows of the type's list whose shortcut begins with `typed`, as
// platform::text::key_begins reads a typed key (收货款 and 付货款 only; other types
// find nothing).
QList<int> search_counterparts(const CounterpartLists& lists, int type_index, const QString& typed);

// The currency label beside the amount: the first name of 货币名称 whose ratio in
// 货币比例 is 1 (core::general_settings::is_base_currency_ratio; "|"-separated
// lists); "元" when none is.
QString currency_label(const QString& names, const QString& ratios);

// ---- The document in progress -------------------------------------------------

// What 开单 worked on: a save compares these with the draft as it stands.
struct MadeOutKey {
  int type_index = -1;
  QDate date;
  QString counterpart_name, counterpart_number, amount, expense_amount, funds_account, bank_account,
      expense_subject, last_balance;
  int funds_balance = -1;
  friend bool operator==(const MadeOutKey&, const MadeOutKey&) = default;
};

struct FinanceDraft {
  int type_index = -1;   // -1: no type chosen
  QString number;        // 单据编号
  QDateTime date;        // the date box's value
  QString counterpart_name;
  QString counterpart_number;
  QString amount;          // 实际发生金额, as typed
  QString expense_amount;  // 费用金额 (借款报销)
  QString funds_account;   // 现金 / 银行存款 (收货款, 付货款)
  QString bank_account;
  QString expense_subject;  // 借款报销
  int funds_balance = -1;   // kBalanceReturned, kBalanceOwed, -1 none
  QString handler;
  // The handler's roster record as the list offered him and its 档案编号 (0: none
  // found, or his name more than one person's then).
  qint64 handler_record = 0;
  QString handler_record_number;
  QString maker;
  QString note;
  QString statement;     // 对账信息
  QString last_number;   // the counterpart's last document
  QString last_balance;  // its running balance before the document
  QString new_balance;   // after it
  // The counterpart as chosen from his list: his record and the number it held
  // (his 单位编号, or a payer's 档案编号, which 开单 gives way to the fixed number).
  // For the types whose counterparts are bank accounts or expense subjects: the
  // detail's record and its subject (counterpart_detail_subject).
  qint64 counterpart_record = 0;
  QString counterpart_record_number;
  // The records of the bank account and the expense subject as their boxes
  // offered them (OfferedDetails; 0: none found).
  qint64 bank_account_record = 0;
  qint64 expense_subject_record = 0;
  // The data set (partners::partner_data_sets_placed) the record keys above were
  // read in; none: read in the data set in place now. A restore, import or
  // 数据初始化 since puts other tables under those keys: the draft then goes by
  // its names only.
  std::optional<quint64> records_data_set;
  std::optional<MadeOutKey> made_out;

  QString type_name() const;
  MadeOutKey key() const;
  // Made out on the values it holds now.
  bool made_out_as_is() const { return made_out && *made_out == key(); }
};

// The refusal of a draft that books a bank account or an expense subject the
// chart no longer holds, or names a payer of 其他收入 the roster no longer holds
// (renamed or deleted elsewhere since the window offered it):
// "银行账号“工商银行”已不在银行存款的明细科目中，请重新选择",
// "付款人“王丽”已不在人事档案中，请重新选择"; empty when every name the draft
// books is held. The window then offers the lists of now.
QString gone_detail_refusal(const FinanceDraft& draft, const FinanceBook& book);
// A roster person offered by name (a handler): his record in the roster and its
// 档案编号, found by the name while it is one person's alone.
struct RosterRecord {
  qint64 record = 0;
  QString number;
};
QHash<QString, RosterRecord> roster_records(const FinanceBook& book, const QStringList& names);
// A handler renamed on the roster, by this program or another, since the list
// offered him: the draft takes him under his name of now, found by the record he
// was offered as while it holds the number it held then, when the handlers' list
// holds that name now. True when it took a name of now.
bool take_handler_of_now(FinanceDraft& draft, const FinanceBook& book);
// The refusal of a draft whose handler the handlers' list (经手人名单, else the
// roster) no longer holds, renamed or deleted elsewhere since the window offered
// him: the document would be kept under a name that is nobody's now.
// "经手员工“李建国”已不在名单中，请重新选择"; empty for no handler or one held.
QString gone_handler_refusal(const FinanceDraft& draft, const FinanceBook& book);

// A type chosen: the document emptied (date, maker, counterpart number, funds
// account and bank account stay) and the type set; a separator leaves no type and
// says "请选择类型名称".
FinanceMessages choose_finance_type(FinanceDraft& draft, int index);
// A counterpart row chosen: its number, last document and balance.
void choose_counterpart(FinanceDraft& draft, const CounterpartLists& lists, int row);

// The statement text of the type from the draft's figures (new balance included).
QString finance_statement_text(const FinanceDraft& draft);

// The largest serial a finance number counts with; a larger one counts as none.
inline constexpr int kLargestFinanceSerial = 999999999;

// The serial of the next finance document of `day`: one past the largest serial
// (the number after the last "t", at most kLargestFinanceSerial) of that day's
// documents of every type, moved on while prefix + day + serial is a number the
// year's table already holds, or `held_beside` does.
int next_finance_serial(const QString& document_table, const QString& password, const QDate& day,
                        const QString& prefix, const QSet<QString>& held_beside = {});
// The numbers the books name finance documents by beside the documents' own table
// (the vouchers' source numbers, the statement records), as a typed number is read:
// a cleanup removes documents but keeps these, and a new document under such a
// number would be taken for the cleaned one. False with `error` when one of them
// cannot be read.
bool finance_numbers_held_beside(const FinanceBook& book, QSet<QString>* held, QString* error = nullptr);
// prefix + yy + MM + dd + "t" + serial.
QString finance_document_number(const QString& prefix, const QDate& day, int serial);

// 开单: checks the draft, takes the counterpart's last document and balance from
// its table as they stand (another window may have posted since the list was
// read), works out the new balance, composes the statement and, under automatic
// numbering, gives the number. Refusals leave the draft as it was.
FinanceMessages make_out_finance_document(FinanceDraft& draft, const FinanceBook& book, bool automatic_numbering);

// The partner table whose running balance the draft's type moves (khsz, gysz or
// yssz), or empty.
QString counterpart_table(const FinanceDraft& draft, const FinanceBook& book);

// The counterpart's account as its table holds it now.
struct CounterpartAccount {
  QString last_number;
  QString balance;  // as the lists show it
  bool gone = false;  // no record holds the draft's number under the draft's name
};
// Reads the record with the draft's number. False with kCounterpartGoneMessage
// (and `gone`) when no record has that number with the draft's name, or with the
// table's error.
bool read_counterpart_account(const QString& table_path, const QString& password, const FinanceDraft& draft,
                              CounterpartAccount* account, QString* error);

// A customer, supplier, debtor or 其他收入 payer chosen before another window or
// another program renamed him: the draft takes him under his name of now, found
// by the record he was chosen as while it still holds the number he was chosen
// under (a draft without a record: by his number through the renames this run
// made, partners::partner_renamed), and a statement 开单 composed for him follows
// the name; the figures 开单 worked out stand. One deleted since, or whose number
// is another's now, keeps the name chosen, which 开单 and the save then refuse
// (kCounterpartGoneMessage, the payer's refusal of gone_detail_refusal). A bank
// account or expense subject (as the counterpart, the bank account of a payment
// through the bank, the expense subject of 借款报销) is taken so by its detail
// record while that stands under the same subject; one deleted since keeps the
// name chosen, which a detail of that name takes or gone_detail_refusal refuses.
// True when the draft took a name of now.
bool take_counterpart_of_now(FinanceDraft& draft, const FinanceBook& book);

// The amount a type moves its counterpart's running balance by (0 for the types
// without one); amounts as the draft holds them.
double counterpart_balance_change(const FinanceDraft& draft);

}  // namespace accounting
