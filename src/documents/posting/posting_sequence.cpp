#include "documents/posting/posting_sequence.h"

#include <cmath>

#include "core/shared/logged_in_operator.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_lists.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/statement_records.h"
#include "documents/printing/document_print_settings.h"
#include "partners/points_rule.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace documents {

namespace {

using platform::text::to_number;

QDate document_date(const DocumentsState& s) { return platform::text::to_date(s.form.header[0][5]).date(); }

bool has_partner_step(int type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
      return true;
    default:
      return false;
  }
}
bool is_sales_type(int type) { return type >= 1 && type <= 4; }

using VoucherRoutine = VoucherPosting (*)(const QString&, const QString&, const VoucherDocument&);
// The voucher routine of a type; none for replenishment, which moves no value.
VoucherRoutine voucher_routine(int type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
      return post_sale_vouchers;
    case 4:
      return post_customer_return_vouchers;
    case 5:
    case 6:
    case 8:
      return post_purchase_vouchers;
    case 9:
      return post_purchase_return_vouchers;
    case 10:
      return post_transfer_vouchers;
    case 11:
      return post_loss_vouchers;
    case 12:
      return post_surplus_vouchers;
    default:
      return nullptr;
  }
}

Notice plain(const QString& text) { return Notice{text, QString(), false}; }

PostingOutcome failed(const QString& reason, const QString& step_message) {
  PostingOutcome out;
  if (!reason.isEmpty()) out.notices.append(plain(reason));
  out.notices.append(plain(step_message));
  return out;
}

// The position of the family's default type in the type list.
int default_type_position(const DocumentsState& s) {
  const char* key = "销售";
  const char* fallback = "1";
  if (s.family == core::DocumentFamily::kPurchase) {
    key = "采购";
    fallback = "0";
  } else if (s.family == core::DocumentFamily::kStorage) {
    key = "仓储";
    fallback = "0";
  }
  const double value = to_number(core::settings_ini_read(s.settings_file, s.settings_password,
                                                         QStringLiteral("默认形式"), QString::fromUtf8(key),
                                                         QString::fromUtf8(fallback)));
  return platform::text::whole_within(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
      .value_or(0);
}

}  // namespace

QString posting_refusal(const DocumentsState& s, const QString& header_table) {
  if (s.form.lines.isEmpty()) return kIncompleteRowMessage;
  const QString number = s.form.header[0][3];
  if (number.isEmpty()) return kNoNumberMessage;
  if (const QString refused = document_number_refusal(number); !refused.isEmpty()) return refused;
  if (const QString gone = gone_choice_refusal(s); !gone.isEmpty()) return gone;
  // A number of the year's posted documents is never posted a second time, in
  // whatever form it was posted or is held now.
  QSet<QString> posted;
  QString error;
  if (!read_held_numbers(header_table, s.table_password, QStringLiteral("单据号"), {}, &posted, &error))
    return error.isEmpty() ? kNoNumberMessage : error;
  if (posted.contains(platform::text::typed_key(number))) return kNoNumberMessage;
  return QString();
}

PostedDocument posted_document(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  PostedDocument d;
  d.number = f.header[0][3];
  d.date_text = f.header[0][5];
  d.partner = f.header[1][1];
  d.person = f.header[1][3];
  d.end_date_text = f.header[1][5];
  d.warehouse = f.header[2][1];
  d.commission_link = f.header[2][3];
  d.amount_text = f.bottom[0][3];
  d.discount_text = f.bottom[1][3];
  d.preparer = document_maker(f);
  d.comment = f.bottom[3][1];
  d.area = f.panel.area;
  d.phone = f.panel.phone;
  d.partner_number = f.panel.partner_number;
  d.profit_text = f.gross_profit;
  d.commission_text = platform::text::to_text(commission_total_of(f.lines));
  d.deposit_text = f.deposit_box;
  d.edited_number = f.editing_number;
  d.warehouse_number = s.warehouse_code;
  // The lines as they stand, whatever the window last serialized.
  d.lines_text = join_lines_text(f.lines);
  d.payment = s.payment;
  d.lines = LineRows(f.lines.begin(), f.lines.end());
  return d;
}

namespace {

// The document as posted: its lines under their goods' names and classes of now.
PostedDocument posted_document_of_now(const DocumentsState& s) {
  PostedDocument d = posted_document(s);
  const QVector<QStringList> lines = lines_with_goods_names_of_now(s);
  d.lines_text = join_lines_text(lines);
  d.lines = LineRows(lines.begin(), lines.end());
  return d;
}

}  // namespace

PartnerAccountPosting partner_account_posting(const DocumentsState& s) {
  const MemberPanel& p = s.form.panel;
  PartnerAccountPosting posting;
  posting.document_type = s.document_type;
  posting.document_number = s.form.header[0][3];
  posting.document_date = document_date(s);
  posting.partner_number = p.partner_number;
  posting.partner_name = s.form.header[1][1];
  posting.document_amount = to_number(s.form.bottom[0][3]);
  posting.payment = s.payment;
  posting.points_allowed = p.may_points == kPointsRight;
  posting.points_end = platform::text::to_date(p.points_end).date();
  const bool sale = s.document_type >= 1 && s.document_type <= 3;
  if (sale && p.may_credit == kPointsRight) posting.credit_limit = to_number(p.credit_limit);
  // The panel shows the level as it was when the customer was chosen; the level
  // window may have changed it since. The checkout held a sale's credit to the
  // limit over the balance the panel showed; the posting holds it to the level's
  // right and limit as stored now, and points are earned as the level stored now
  // gives them (its right and its period).
  if (s.document_type >= 1 && s.document_type <= 4) {
    // The level by the name the customer holds now: a rename in the level window
    // reaches the customers in the same save that may have changed the level.
    QString level = p.level;
    {
      platform::db::Table customers;
      if (!p.partner_number.isEmpty() && customers.open(s.customer_table_path, s.table_password)) {
        customers.first();
        if (customers.find(platform::db::eq(QStringLiteral("单位编号"), to_number(p.partner_number))) &&
            !customers.text(QStringLiteral("级别")).isEmpty())
          level = customers.text(QStringLiteral("级别"));
      }
    }
    platform::db::Table levels;
    if (!level.isEmpty() && platform::db::table_file_exists(s.level_table_path) &&
        levels.open(s.level_table_path, s.table_password)) {
      levels.first();
      if (levels.find(platform::db::eq(QStringLiteral("级别名称"), level))) {
        if (posting.credit_limit)
          posting.credit_limit = levels.text(QStringLiteral("可否挂账")) == kPointsRight
                                     ? to_number(levels.text(QStringLiteral("挂账限额")))
                                     : 0.0;
        posting.points_allowed = levels.text(QStringLiteral("可否积分")) == kPointsRight;
        posting.points_end = levels.date(QStringLiteral("积分结束日期")).date();
      }
    }
  }
  posting.points_rule.sales_amount = to_number(p.rule_amount);
  posting.points_rule.sales_points = to_number(p.rule_points);
  posting.points_rule.cash_value = to_number(p.rule_to_amount);
  posting.points_rule.cash_points = to_number(p.rule_to_points);
  // Points move by the rule stored now: the panel shows the rule as it was when the
  // customer was chosen, and another window may have saved a new one since.
  if (const partners::PointsRuleLoad stored = partners::load_points_rule(s.points_table_path, s.table_password);
      stored.ok && stored.rule)
    posting.points_rule = *stored.rule;
  posting.customer_table = s.customer_table_path;
  posting.supplier_table = s.supplier_table_path;
  posting.password = s.table_password;
  return posting;
}

StockPosting stock_posting(const DocumentsState& s) {
  StockPosting posting;
  posting.document_type = s.document_type;
  posting.warehouse_number = s.warehouse_code;
  posting.partner_warehouse_number = s.partner_warehouse_code;
  posting.lines = LineRows(s.form.lines.begin(), s.form.lines.end());
  posting.goods_table_path = s.goods_table_path;
  posting.password = s.table_password;
  return posting;
}

VoucherDocument voucher_document(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  VoucherDocument d;
  d.date = document_date(s);
  d.document_number = f.header[0][3];
  d.partner = f.header[1][1];
  d.warehouse = f.header[2][1];
  d.comment = f.bottom[3][1];
  d.document_amount = to_number(f.bottom[0][3]);
  d.stock_cost = to_number(f.stock_cost);
  d.payment = s.payment;
  // The logged-in operator as named now (he may have renamed himself since the opening).
  d.operator_name = core::operator_name_now(s.operator_name);
  return d;
}

DocumentFilePaths posting_file_paths(const DocumentsState& s) {
  return document_file_paths(s.document_folder, document_date(s), s.table_password);
}

QStringList posting_files(const DocumentsState& s) {
  const int type = s.document_type;
  QStringList files;
  if (has_partner_step(type)) {
    files << (is_sales_type(type) ? s.customer_table_path : s.supplier_table_path) << s.statement_table_path;
  }
  files << s.goods_table_path;
  if (voucher_routine(type)) files << s.voucher_table_path;
  const DocumentFilePaths paths = posting_file_paths(s);
  // A document never saved may meet no table of saved copies at all.
  if (platform::db::table_file_exists(paths.retained)) files << paths.retained;
  files << paths.header << paths.lines;
  return files;
}

namespace {

// The failure message of the step that writes `file` (one of posting_files()): a
// file that cannot take part is that step's failure.
QString step_failed_message(const DocumentsState& s, const QString& file) {
  if (file == s.customer_table_path || file == s.supplier_table_path) return kPartnerStepFailed;
  if (file == s.statement_table_path) return kStatementStepFailed;
  if (file == s.goods_table_path) return kStockStepFailed;
  if (file == s.voucher_table_path) return kVoucherStepFailed;
  return kDocumentFilesStepFailed;
}

}  // namespace

PostingOutcome post_goods_document(DocumentsState& s, const std::function<void()>& print_bill) {
  s.step_ok = false;
  const int type = s.document_type;
  const DocumentFilePaths paths = posting_file_paths(s);
  if (const QString refusal = posting_refusal(s, paths.header); !refusal.isEmpty()) return PostingOutcome{false, {plain(refusal)}, {}};
  // A warehouse renamed while the document was open had its books carried to the
  // new name: the stock is booked under its name of now. One deleted, or whose code
  // another warehouse took since, takes nothing: the user chooses again.
  if (const std::optional<Notice> refused = take_warehouses_of_now(s))
    return PostingOutcome{false, {*refused}, {}};
  take_partner_of_now(s);
  const PostedDocument posted = posted_document_of_now(s);
  // A new year's files are made (and older layouts converted) before the change
  // opens: files taking part in a change are neither created nor replaced.
  if (const QString why = prepare_document_files(paths); !why.isEmpty()) return failed(why, kDocumentFilesStepFailed);
  // Told before any step runs rather than by the last step's rollback.
  if (const QString why = packed_text_refusal(posted); !why.isEmpty())
    return failed(why, kDocumentFilesStepFailed);

  const VoucherDocument vouchers_input = voucher_document(s);
  QList<QStringList> customers = s.customer_rows;
  QList<QStringList> suppliers = s.supplier_rows;
  {
    // Leaving this block without commit rolls every file of the posting back.
    platform::db::AtomicChange change;
    for (const QString& file : posting_files(s)) {
      if (!change.add(file)) return failed(change.error(), step_failed_message(s, file));
    }
    if (has_partner_step(type)) {
      const partners::SaveResult account = update_partner_account(partner_account_posting(s), customers, suppliers);
      if (!account.ok) return failed(account.error, kPartnerStepFailed);
      if (const std::optional<StatementRecord> record =
              posting_statement_record(type, document_date(s), s.form.header[0][3], s.form.header[1][1],
                                       document_maker(s.form), s.payment)) {
        const partners::SaveResult written = write_statement_record(s.statement_table_path, s.table_password, *record);
        if (!written.ok) return failed(written.error, kStatementStepFailed);
      }
    }
    if (const WriteResult stock = update_stock_from_lines(stock_posting(s)); !stock.ok) {
      return failed(stock.message, kStockStepFailed);
    }
    if (const VoucherRoutine routine = voucher_routine(type)) {
      const VoucherPosting vouchers = routine(s.voucher_table_path, s.table_password, vouchers_input);
      // A failed append has shown the table's error already.
      if (!vouchers.ok) return failed(vouchers.number == 0 ? vouchers.error : QString(), kVoucherStepFailed);
    }
    if (const WriteResult files = write_document_files(posted, paths); !files.ok) {
      return failed(files.message, kDocumentFilesStepFailed);
    }
    if (!change.commit()) return failed(change.error(), kDocumentFilesStepFailed);
  }
  s.step_ok = true;
  // The posted document left the retained ones: no list row opens it any more.
  fill_order_deadline_lists(s);
  fill_review_lists(s);

  // The window's partner list shows the new balance, card and points from now on.
  if (has_partner_step(type)) {
    if (is_sales_type(type))
      s.customer_rows = customers;
    else
      s.supplier_rows = suppliers;
  }
  if (print_bill && read_bill_settings(document_print_settings_file(s.document_folder)).print_at_once == kSettingYes) {
    print_bill();
  }
  const QString posted_message =
      QStringLiteral("%1已过账，单据编号：%2").arg(s.form.window_caption, s.form.header[0][3]);
  // Ready for the next document, of the family's default type.
  s.form.lines.clear();
  s.lines_text.clear();
  reset_document_form(s, false);
  set_year_table_paths(s);
  s.form.type_position = default_type_position(s);
  apply_document_type(s);
  s.entered_type = 0;
  return PostingOutcome{true, {}, posted_message};
}

PostingOutcome settle_goods_document(DocumentsState& s, const CheckoutDocument& opened, const PaymentSplit& split,
                                     const std::function<void()>& print_bill) {
  if (const QString changed = changed_document_refusal(opened, s); !changed.isEmpty()) {
    s.step_ok = false;
    return PostingOutcome{false, {plain(changed)}, {}};
  }
  s.payment = split;
  return post_goods_document(s, print_bill);
}

}  // namespace documents
