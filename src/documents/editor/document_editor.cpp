/*
 * Fills and updates the state behind the document window, a DocumentsState whose form holds
 * captions, cells, lines, buttons and the partner panel. set_document_context comes first, since
 * open_document_state reads the type list and folders it leaves; opening then either restores a
 * kept document or applies the default type. The picker functions return names and record in
 * picker_rows which table row each stands for, and the apply functions turn a chosen index back
 * into that row, check the texts and write the cells. Totals and the balance note are derived from
 * the lines and the panel. print_snapshot finally copies the finished form into a separate
 * structure for printing.
 */
#include "documents/editor/document_editor.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/shared/general_settings_keys.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/money_total.h"
#include "core/shared/year_letters.h"
#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/printing/document_print_settings.h"
#include "partners/member_levels.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/text/dates.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace documents {

using core::DocumentFamily;
using platform::text::is_zero;
using platform::text::num_greater;
using platform::text::split_text;
using platform::text::to_number;
using platform::text::to_text;

namespace {

QString program_path(const QString& relative) { return in_folder(platform::files::program_dir(), relative); }

bool is_sales(const DocumentsState& s) { return s.family == DocumentFamily::kSales; }
// Types 3 and 6 are the orders. They alone enable the deposit box and make the deposit cell and
// the booking expiry cell editable.
bool is_order(int type) { return type == 3 || type == 6; }

// Points at UTF-8 string literals, so the pointers stay valid for the life of the program; readers
// turn them into QString with fromUtf8.
struct TypeCaptions {
  const char* partner;
  const char* warehouse;
  const char* button0;
  const char* button1;
};

// Chooses the captions for one type number. Types 10 and 12 put a warehouse in the partner cell,
// which is why the partner picker offers warehouses for them. direct_stock_in matters for type 5
// alone, where it decides whether the second button reads 直接入库 or 不可用. An unknown type gets blank
// captions and two unavailable buttons.
TypeCaptions type_captions(int type, bool direct_stock_in) {
  switch (type) {
    case 1:
    case 2:
      return {"客户名称", "出货仓库", "不可用", "结账"};
    case 3:
      return {"客户名称", "拟出货库", "执行订货", "不可用"};
    case 4:
      return {"客户名称", "退货仓库", "不可用", "退货"};
    case 5:
      return {"供应商", "入货仓库", "交库验收", direct_stock_in ? "直接入库" : "不可用"};
    case 6:
      return {"供应商", "拟进货库", "执行订货", "不可用"};
    case 7:
      return {"供应商", "缺货仓库", "不可用", "不可用"};
    case 8:
      return {"供应商", "入货仓库", "不可用", "开始入库"};
    case 9:
      return {"供应商", "退货仓库", "不可用", "执行退货"};
    case 10:
      return {"调入仓库", "调出仓库", "不可用", "执行调拨"};
    case 11:
      return {"", "报损仓库", "不可用", "执行报损"};
    case 12:
      return {"报溢仓库", "", "不可用", "执行报溢"};
    default:
      return {"", "", "不可用", "不可用"};
  }
}

// The captions that follow the type: partner and warehouse captions and the
// deposit caption.
void write_type_caption_cells(DocumentsState& s) {
  const TypeCaptions c = type_captions(s.document_type, s.direct_stock_in);
  s.form.header[1][0] = QString::fromUtf8(c.partner);
  s.form.header[2][0] = QString::fromUtf8(c.warehouse);
  // Type 3 is the one type whose deposit caption says received; the others get the paid wording,
  // even where the cell cannot be edited.
  s.form.bottom[1][0] = s.document_type == 3 ? QStringLiteral("收到定金") : QStringLiteral("支付定金");
}

}  // namespace

// Prepares the state for one family of documents: the session values, the permitted types and the
// full paths of the tables. The folders must already be known when the paths are joined, because
// later code uses the joined paths and not the folders.
void set_document_context(DocumentsState& s, const core::Session& session, const core::DocumentOpening& opening) {
  // Assigning through the base reference replaces just the Session part of the state; the fields
  // DocumentsState adds keep their values until they are set below.
  static_cast<core::Session&>(s) = session;
  s.family = opening.family;
  // The permission to change the discount counts for the sales family alone, whatever the opening
  // says for another family.
  s.may_change_discount = opening.family == DocumentFamily::kSales && opening.may_change_discount;
  s.document_type_list = core::document_types(opening.family);
  s.sales_entry_flag = 1;
  s.mode_flag = 0;
  s.goods_table_path = in_folder(s.goods_folder, QStringLiteral("spkc.edb"));
  s.warehouse_table_path = in_folder(s.goods_folder, QStringLiteral("cksz.edb"));
  s.class_table_path = in_folder(s.goods_folder, QStringLiteral("spxl.edb"));
  s.subject_table_path = in_folder(s.books_folder, QStringLiteral("slkm.edb"));
  s.voucher_table_path = in_folder(s.books_folder, QStringLiteral("pz.edb"));
  s.customer_table_path = in_folder(s.customer_folder, QStringLiteral("khsz.edb"));
  s.supplier_table_path = in_folder(s.supplier_folder, QStringLiteral("gysz.edb"));
  s.customer_kind_table_path = in_folder(s.customer_folder, QStringLiteral("khlx.edb"));
  s.level_table_path = in_folder(s.customer_folder, QStringLiteral("khjb.edb"));
  s.points_table_path = in_folder(s.customer_folder, QStringLiteral("jfsz.edb"));
  s.area_table_path = in_folder(s.customer_folder, QStringLiteral("fqsz.edb"));
  s.roster_table_path = in_folder(s.staff_folder, QStringLiteral("hmc.edb"));
  // There is no default branch: a family added to the enum without a case here would keep whatever
  // statement table name the state held before.
  switch (opening.family) {
    case DocumentFamily::kSales:
      s.statement_table_name = QStringLiteral("spdzd.edb");
      break;
    case DocumentFamily::kPurchase:
      s.statement_table_name = QStringLiteral("gjdzd.edb");
      break;
    case DocumentFamily::kStorage:
      s.statement_table_name = QStringLiteral("kcdzd.edb");
      break;
  }
  s.statement_table_path = program_path(QStringLiteral("dzk\\") + s.statement_table_name);
  // An empty settings name falls back to the general base name, so settings_file does not end up
  // as a bare extension.
  const QString base = s.settings_name.isEmpty() ? QString::fromUtf8(core::general_settings::kBaseName)
                                                 : s.settings_name;
  s.settings_file = program_path(base + ".ini");
}

// Expands the type list by its ends: the first and last numbers count and those between are filled
// in, so "5/9" gives 5, 6, 7, 8, 9. Numbers above 12 are cut off, and an empty list gives no
// types.
QList<int> family_types(const DocumentsState& s) {
  QList<int> types;
  const QStringList parts = split_text(s.document_type_list, QStringLiteral("/"));
  if (parts.isEmpty()) return types;
  for (int t = parts.first().toInt(); t <= parts.last().toInt() && t <= 12; ++t) types.append(t);
  return types;
}

// Keeps the order of family_types, which matters because apply_document_type uses type_position as
// an index into this list.
QStringList family_type_names(const DocumentsState& s) {
  QStringList names;
  for (int t : family_types(s)) names.append(document_type_name(s.document_types, t));
  return names;
}

// Builds a fresh form and either restores an unfinished document or starts a new one of the
// default type. Returns false, with a notice added, when the family has no types or the type table
// comes back empty; the old form is then still in place.
bool open_document_state(DocumentsState& s, const QDate& date, Notices* notices) {
  const Notice cannot_go_on{QStringLiteral("出现问题，系统将不能进行"), QStringLiteral("提醒"), false};
  const QStringList parts = split_text(s.document_type_list, QStringLiteral("/"));
  if (parts.isEmpty()) {
    notices->append(cannot_go_on);
    return false;
  }
  load_area_names(s);
  s.first_type = parts.first().toInt();
  s.last_type = parts.last().toInt();
  s.document_types = build_document_types();
  if (s.document_types.isEmpty()) {
    notices->append(cannot_go_on);
    return false;
  }
  s.form = DocumentForm{};
  s.form.toolbar = {QStringLiteral("执行预定"), QStringLiteral("执行结账"), QString(), QStringLiteral("商品明细"),
                    QStringLiteral("账单打印"), QStringLiteral("小票打印"), QString(), QStringLiteral("修改"),
                    QStringLiteral("删除"), QString(), QStringLiteral("单据设置"), QStringLiteral("帮助")};
  // The date cell is filled before set_year_table_paths, which reads the year out of it to name
  // the tables.
  s.form.header[0][5] = date.toString(QStringLiteral("yyyy-MM-dd"));
  // Must run before the retained table is ensured below, since it is what fills
  // retained_table_path.
  set_year_table_paths(s);
  load_document_settings(s, notices);
  // A table that cannot be made fails the first save into it, which says so.
  std::ignore = ensure_retained_table(s.retained_table_path, s.table_password);
  s.form.bottom[3][3] = load_shortcut_names(s);
  load_currencies(s);
  // The default is picked out of currency_list, so the currencies have to be loaded first.
  s.form.currency_text = default_currency(s.currency_list);

  // The outcome is read from form.editing_number below: a number there means a document was left
  // unfinished and is to be reopened, an empty text means a new one starts.
  find_open_retained_document(s);
  if (is_sales(s)) load_commission_lookups(s);
  if (!s.form.editing_number.isEmpty()) {
    open_retained_document(s);
    s.retained_loaded = true;
    // The user left it unfinished (or the program stopped): he hears it is back.
    notices->append(Notice{kRestoredDocumentMessage.arg(s.form.editing_number), QString(), false, true});
  } else {
    const core::general_settings::Key key = s.family == DocumentFamily::kSales      ? core::general_settings::kDefaultSalesType
                                            : s.family == DocumentFamily::kPurchase ? core::general_settings::kDefaultPurchaseType
                                                                                    : core::general_settings::kDefaultStorageType;
    // The setting holds a position within the family's types, counted from 0, not a type number.
    // Text that is no number becomes 0, the family's first type.
    s.form.type_position = read_general_setting(s, key).toInt();
    apply_document_type(s);
    s.retained_loaded = false;
  }
  // Written after both branches, so it replaces the maker name either of them left in the cell.
  // With the flag below, document_maker looks the name up afresh when it is asked.
  s.form.bottom[1][5] = s.operator_name;
  s.form.maker_is_operator = true;
  // Follows the choice of type because it looks at document_type and the type name cell to decide
  // between the type's captions and the family's.
  set_fixed_captions(s);
  set_member_grid_captions(s);
  return true;
}

// Splits the date cell into the year, month and day boxes and then names the tables from the year.
// Month and day are padded to two digits, so 2024-03-05 gives "2024", "03" and "05".
void set_year_table_paths(DocumentsState& s) {
  const QDateTime date = platform::text::to_date(s.form.header[0][5]);
  s.form.year_box = QString::number(date.date().year());
  s.form.month_box = QString::number(date.date().month()).rightJustified(2, u'0');
  s.form.day_box = QString::number(date.date().day()).rightJustified(2, u'0');
  name_year_tables(s);
}

// Depends on year_box being filled. The header and lines tables carry the year letters in front of
// their names, while the retained table has one name for all years. Call it again whenever the
// year box changes, or saves and reads go to the tables of the earlier year.
void name_year_tables(DocumentsState& s) {
  s.year_letters = core::year_letters(s.form.year_box);
  s.header_table_path = in_folder(s.document_folder, s.year_letters + "spltt.edb");
  s.lines_table_path = in_folder(s.document_folder, s.year_letters + "spltw.edb");
  s.retained_table_path = in_folder(s.document_folder, kRetainedTableName);
}

// A posted document, or one made by someone else, shows the name stored in the cell. Otherwise the
// operator's name is looked up again, so a rename during the session is followed.
QString document_maker(const DocumentForm& f) {
  return f.posted_view || !f.maker_is_operator ? f.bottom[1][5] : core::operator_name_now(f.bottom[1][5]);
}

// Empties the form for the next document. With keep_type the type name cell survives, which is how
// apply_document_type calls it. Captions are left alone, and so are the date and booking expiry
// cells, because the header loop touches columns 1 and 3 only.
void reset_document_form(DocumentsState& s, bool keep_type) {
  DocumentForm& f = s.form;
  MemberPanel& p = f.panel;
  for (QString* label : {&p.level, &p.may_credit, &p.card_number, &p.card_balance, &p.points, &p.phone,
                         &p.credit_limit, &p.owed, &p.may_waive, &p.discount_ratio, &p.may_points,
                         &p.may_discount, &p.points_start, &p.points_end, &p.partner_number, &p.last_number,
                         &p.area, &p.points_cash})
    label->clear();
  for (QString* box : {&f.stock_cost, &f.gross_profit, &f.original_amount, &f.deposit_box, &f.editing_number})
    box->clear();
  // The currency box goes back to the default currency rather than showing none.
  f.currency_text = default_currency(s.currency_list);
  // Values sit in the odd columns and captions in the even ones. Column 5 is not cleared here,
  // which keeps the document date.
  for (int r = 0; r < 3; ++r) {
    for (int c : {1, 3}) {
      if (keep_type && r == 0 && c == 1) continue;
      f.header[r][c].clear();
    }
  }
  for (auto& row : f.member_grid)
    for (int c = 1; c < 12; c += 2) row[c].clear();
  // The value cells are listed one by one so that the shortcut summary in [3][3], written once at
  // opening, is not wiped.
  for (auto [r, c] : {std::pair{0, 1}, {0, 3}, {0, 5}, {1, 1}, {1, 3}, {2, 1}, {2, 3}, {2, 5}, {3, 1}})
    f.bottom[r][c].clear();
  // The next document is the logged-in operator's: a posted document shown, or a
  // kept one another operator made, leaves no maker of its own behind.
  f.bottom[1][5] = core::operator_name_now(s.operator_name);
  f.maker_is_operator = true;
  f.lines.clear();
  f.posted_view = false;
  // The loop above emptied the ratio; "1" is the factor for no discount and has to be put back
  // after it.
  p.discount_ratio = QStringLiteral("1");
  f.toolbar[kWorkflowButton] = kUnavailable;
  f.toolbar[kCheckoutButton] = kUnavailable;
  f.toolbar[kModifyButton] = QStringLiteral("修改");
  f.toolbar[kDeleteButton] = QStringLiteral("删除");
  if (!keep_type) f.header[0][1].clear();
}

// Starts a new document of the type at form.type_position. The position gives a name, and the name
// gives the type number; a position outside the family's list gives an empty name. The order
// matters: the reset comes first because it clears the cells the later steps fill.
void apply_document_type(DocumentsState& s) {
  DocumentForm& f = s.form;
  f.toolbar[kDetailButton] = QStringLiteral("商品明细");
  reset_document_form(s, true);
  s.lines_text.clear();
  f.lines.clear();
  f.header[0][1] = family_type_names(s).value(f.type_position);
  // Cleared before apply_type_captions, which gives the default partner just to documents not
  // reopened from the retained table.
  s.retained_loaded = false;
  f.editing_number.clear();
  s.document_type = find_document_type(s.document_types, 1, f.header[0][1]);
  if (s.document_type == 7) {
    // Replenishment is not entered here.
    f.header[0][1].clear();
    f.type_list_visible = false;
    // Leaving here skips apply_type_captions, so both action buttons stay unavailable as the reset
    // set them, and the empty type name makes set_fixed_captions use the family's captions.
    return;
  }
  apply_type_captions(s);
  f.type_list_visible = false;
  f.finance_stamp = Stamp::kFinancePending;
  f.warehouse_stamp = Stamp::kWarehousePending;
  f.execution_stamp = Stamp::kNone;
}

// Sets captions, buttons, staff table, default partner and fixed warehouse for s.document_type. It
// serves new and reopened documents alike; retained_loaded tells them apart, so that a reopened
// one does not lose its saved partner and discount.
void apply_type_captions(DocumentsState& s) {
  DocumentForm& f = s.form;
  const int type = s.document_type;
  name_year_tables(s);
  f.window_caption = document_type_name(s.document_types, type) + QStringLiteral("单");
  const TypeCaptions c = type_captions(type, s.direct_stock_in);
  write_type_caption_cells(s);
  f.toolbar[kWorkflowButton] = QString::fromUtf8(c.button0);
  f.toolbar[kCheckoutButton] = QString::fromUtf8(c.button1);
  // Types 1 to 4 take their staff from one table, the other types from a second one in the same
  // folder.
  s.staff_table_path =
      in_folder(s.staff_folder, type >= 1 && type <= 4 ? QStringLiteral("tcyg.edb") : QStringLiteral("jsyg.edb"));
  f.deposit_box_enabled = is_order(type);
  // Type 11 has no partner, and its partner caption is empty too, so there is nothing to choose.
  f.unit_button_enabled = type != 11;
  f.warehouse_button_enabled = type != 12;

  // The storage family fixes its warehouse only for stock-in documents, decided by
  // the type being applied (the first opening included).
  if (s.family == DocumentFamily::kStorage)
    s.fixed_warehouse = (type == 8 || type == 9) &&
                        read_general_setting(s, core::general_settings::kPurchaseFixedWarehouse) == QStringLiteral("是");

  // Type 4 is left out: a new customer return starts with an empty partner cell, while types 1 to
  // 3 start with the default partner and a discount of 1.
  if (type >= 1 && type <= 3) {
    if (s.fixed_warehouse) f.warehouse_button_enabled = false;
    if (!s.retained_loaded) {
      f.toolbar[kDeleteButton] = kUnavailable;
      f.header[1][1] = kDefaultPartner;
      // The number goes with the name: a number left from an earlier partner would belong to
      // someone other than the default partner now shown.
      f.panel.partner_number.clear();
      f.bottom[1][3] = QStringLiteral("1");
    }
  } else if ((type == 5 || type == 6 || type == 8 || type == 9) && !s.retained_loaded) {
    // A reopened document keeps the supplier it was saved with.
    f.header[1][1] = kDefaultPartner;
    f.panel.partner_number.clear();
  }

  // The warehouse comes from the settings instead of the picker. Sales uses the retail warehouse
  // keys; the purchase family and types 8 and 9 share the purchase keys.
  if (s.fixed_warehouse) {
    QString name;
    QString code;
    if (s.family == DocumentFamily::kSales) {
      name = read_general_setting(s, core::general_settings::kRetailWarehouseName);
      code = read_general_setting(s, core::general_settings::kRetailWarehouseCode);
    } else if (s.family == DocumentFamily::kPurchase || type == 8 || type == 9) {
      name = read_general_setting(s, core::general_settings::kPurchaseWarehouseName);
      code = read_general_setting(s, core::general_settings::kPurchaseWarehouseCode);
    }
    f.warehouse_button_enabled = s.family == DocumentFamily::kStorage && (type == 10 || type == 11);
    // The cell shows the name current_warehouse_name returns for the stored code and name, while
    // warehouse_code keeps the code from the settings.
    f.header[2][1] = current_warehouse_name(s, code, name);
    s.warehouse_code = code;
    // The code is stored together with the mark of the warehouse list reading it goes with, as
    // apply_warehouse_choice also does. Change one without the other and they no longer describe
    // the same reading.
    s.warehouse_read_at = s.warehouse_rows_read_at;
  } else {
    // Type 12 picks its warehouse through the partner cell and type 7 is not entered here, so
    // neither needs this button.
    f.warehouse_button_enabled = type != 7 && type != 12;
  }
  // A button greyed by the settings says where they are changed.
  f.warehouse_button_tip.clear();
  // The tip appears only when the setting, and not the type, has disabled the button. Types 8 and
  // 9 get the purchase wording because they follow the purchase setting.
  if (s.fixed_warehouse && !f.warehouse_button_enabled)
    f.warehouse_button_tip =
        s.family == DocumentFamily::kSales
            ? QStringLiteral("出货仓库已固定为“%1”：要换仓库，请到 商品管理 › 综合设置 › 出货仓库设置 中修改"
                             "“销售时是否固定出货仓库”").arg(f.header[2][1])
            : QStringLiteral("入货仓库已固定为“%1”：要换仓库，请到 商品管理 › 综合设置 › 出货仓库设置 中修改"
                             "“采购时是否固定入货仓库”").arg(f.header[2][1]);
  // Outside sales there is no document discount, so the factor is 1 for reopened documents as
  // well.
  if (s.family != DocumentFamily::kSales) f.bottom[1][3] = QStringLiteral("1");
}

// Writes the captions that depend on the family and not on the type. Captions go in the even
// columns of header and bottom, beside the values in the odd ones.
void set_fixed_captions(DocumentsState& s) {
  DocumentForm& f = s.form;
  const bool sales = is_sales(s);
  f.header[0][0] = QStringLiteral("单据类别");
  f.header[0][2] = QStringLiteral("单据编号");
  f.header[0][4] = QStringLiteral("开单日期");
  f.header[1][2] = sales ? QStringLiteral("提成人") : QStringLiteral("经手人");
  f.header[1][4] = s.family == DocumentFamily::kStorage ? QString() : QStringLiteral("预订失效日");
  f.header[2][2] = sales ? QStringLiteral("业务附加") : QString();
  f.bottom[0][0] = QStringLiteral("金额合计");
  f.bottom[0][2] = QStringLiteral("小计");
  f.bottom[0][4] = QStringLiteral("货币单位");
  f.bottom[1][2] = sales ? QStringLiteral("修改折扣") : QString();
  f.bottom[1][4] = QStringLiteral("制单人");
  f.bottom[2][0] = QStringLiteral("往来对账提示");
  f.bottom[3][0] = QStringLiteral("备注");
  f.bottom[3][2] = QStringLiteral("快捷键");
  f.link_button_enabled = sales;
  // The captions of the open document's type stand, not a family's stand-ins.
  if (s.document_type >= 1 && !f.header[0][1].isEmpty()) {
    // Repeats the type's partner, warehouse and deposit captions, so calling this function after a
    // type was applied does not overwrite them with the family's general ones.
    write_type_caption_cells(s);
  } else {
    // Reached when no type name is shown, for example after type 7 was applied and its name
    // cleared.
    f.header[1][0] = sales ? QStringLiteral("客户名称") : QStringLiteral("供应商");
    f.header[2][0] = QStringLiteral("仓库名称");
    f.bottom[1][0] = QStringLiteral("定金");
  }
}

// Cuts one long text into three rows at "|" and then into cells at the full-width comma. The
// doubled commas leave an empty part after each caption, which keeps the odd columns free for
// values.
void set_member_grid_captions(DocumentsState& s) {
  const QStringList rows = split_text(
      QStringLiteral("客户编号，，级别，，区域，，可否挂账，，可否几分，，积分开始时间，， |卡号，，储值金额，，折扣比例，，"
                     "挂账限额，，累计积分，，积分结束时间，， |上次单号，，电话，，可否免单，，目前挂账，，可抵现金，，，"),
      QStringLiteral("|"));
  for (int r = 0; r < 3 && r < rows.size(); ++r) {
    const QStringList parts = split_text(rows[r], QStringLiteral("，"));
    // part counts from 1 in steps of 2, so the parts at 0, 2, 4 and so on are used. 级别 is part 2
    // of the first row and lands in [0][2]; show_member_panel puts the level itself in [0][3].
    for (int part = 1; part <= parts.size(); part += 2) {
      // The grid has 12 columns; trailing separators can give a row more parts than that, and
      // those are ignored.
      if (part - 1 < 12) s.form.member_grid[r][part - 1] = parts[part - 1];
    }
  }
}

// Gives the cash value of a number of points under the rule "so many points for such an amount".
// With 199 points at 30 points for 1, the quotient is 663.333333 cents, which is cut to 663 and
// gives 6.63.
QString points_cash_value(double points, double points_per_unit, double amount_per_unit) {
  // A rule with zero points would divide by zero; such a rule, or no points held, is worth "0".
  if (is_zero(points_per_unit) || !num_greater(points, 0)) return QStringLiteral("0");
  // Down to the cent: a value rounded up would cost more points than are held.
  // The cents are first taken to six decimals, so that a quotient a hair below a
  // whole cent (99.99999999999999) still counts as that cent.
  const double cents = platform::text::round_to(points / points_per_unit * amount_per_unit * 100, 6);
  return to_text(std::max(0.0, std::floor(cents)) / 100);
}

// Copies one customer row and the rights of his level into the panel and the member grid. row
// counts from 1, as the picker rows do. A row outside the list reads as empty texts, so the fields
// are emptied and do not keep the previous customer's data.
void show_member_panel(DocumentsState& s, int row) {
  DocumentForm& f = s.form;
  MemberPanel& p = f.panel;
  if (s.customer_rows.isEmpty()) {
    p.partner_number = kDefaultPartner;
    return;
  }
  const QStringList c = s.customer_rows.value(row - 1);
  auto put = [&f](QString& label, int r, int col, const QString& value) {
    // Panel and grid hold the same value and are written together so they cannot differ. A
    // negative r means the value has no cell in the grid.
    label = value;
    if (r >= 0) f.member_grid[r][col] = value;
  };
  put(p.partner_number, 0, 1, c.value(1));
  put(p.area, 0, 5, c.value(2));
  put(p.phone, 2, 3, c.value(4));
  put(p.level, 0, 3, c.value(5));
  put(p.points, 1, 9, c.value(6));
  put(p.card_number, 1, 1, c.value(7));
  put(p.card_balance, 1, 3, c.value(9));
  put(p.last_number, 2, 1, c.value(10));
  put(p.owed, 2, 7, c.value(11));

  // A customer chosen is priced by his level as it stands now: his row names it by
  // its name of now, which a level renamed since the window opened no longer has
  // in the levels read then.
  load_level_rows(s);
  // Points into s.level_rows, so it is valid until those rows are loaded again; the reload
  // therefore stands before the search. With two levels of the same name the first one counts.
  const QStringList* level = nullptr;
  for (const QStringList& l : s.level_rows) {
    if (l.value(0) == p.level) {
      level = &l;
      break;
    }
  }
  // A level that is not found gives no rights: never those of the customer before.
  const QStringList none{QString(), QString(), QString(), QString(), QString(), QStringLiteral("1")};
  const QStringList& l = level ? *level : none;
  put(p.may_points, 0, 9, l.value(1));
  put(p.may_credit, 0, 7, l.value(2));
  put(p.may_waive, 2, 5, l.value(3));
  put(p.may_discount, -1, 0, l.value(4));
  put(p.discount_ratio, 1, 5, l.value(5));
  // The level's ratio also becomes the document's discount, replacing whatever was in that cell
  // for the customer before.
  f.bottom[1][3] = l.value(5);
  put(p.credit_limit, 1, 7, l.value(6));
  const bool earns = p.may_points == kPointsRight;
  put(p.points_start, 0, 11, earns ? l.value(7) : QString());
  put(p.points_end, 1, 11, earns ? l.value(8) : QString());

  if (!earns) {
    // The points of a customer who cannot spend them are worth nothing here.
    p.points_cash.clear();
    f.member_grid[2][9].clear();
    return;
  }
  // Loads the rule that the conversion below reads from panel.rule_to_points and
  // panel.rule_to_amount, so it has to come before it.
  load_points_rule(s);
  const double points = to_number(p.points);
  if (is_zero(points)) {
    // With no points the panel holds "0" for calculation, while the grid cell is left blank for
    // the reader.
    p.points_cash = QStringLiteral("0");
    f.member_grid[2][9].clear();
  } else {
    p.points_cash = points_cash_value(points, to_number(p.rule_to_points), to_number(p.rule_to_amount));
    f.member_grid[2][9] = p.points_cash;
  }
}

namespace {
void show_partner_fields(DocumentsState& s, int row);
}

void show_partner_details(DocumentsState& s, int row) {
  show_partner_fields(s, row);
  // The note names the partner's last number and balance: never the one before's.
  show_profit_and_balance_note(s);
}

namespace {
// Fills the panel from the table the type's partner comes from: customers for sales, warehouses
// for types 10 and 12, suppliers for the rest. row counts from 1 in each case.
void show_partner_fields(DocumentsState& s, int row) {
  if (is_sales(s)) {
    show_member_panel(s, row);
    return;
  }
  MemberPanel& p = s.form.panel;
  // Last number and balance are not touched here, since a warehouse has none; balance_note returns
  // an empty text for types 10 and 12, so the old values do not show in the note.
  if (s.document_type == 10 || s.document_type == 12) {
    s.partner_warehouse_code = s.warehouse_rows.value(row - 1).value(0);
    s.partner_warehouse_read_at = s.warehouse_rows_read_at;
    p.partner_number = s.partner_warehouse_code;
  } else {
    const QStringList c = s.supplier_rows.value(row - 1);
    p.phone = c.value(3);
    p.last_number = c.value(4);
    p.owed = c.value(5);
    p.partner_number = c.value(1);
    // Suppliers have no level to grant rights, so credit is switched on for each of them, using
    // the same yes text as the points right.
    p.may_credit = kPointsRight;
  }
  s.form.bottom[1][3] = QStringLiteral("1");
}
}  // namespace

// Recomputes the form's money figures from the lines. Run it after a change to the lines and
// before show_profit_and_balance_note, which reads the total written here. Without lines the sums
// are zero.
void recalculate_document_totals(DocumentsState& s) {
  DocumentForm& f = s.form;
  double undiscounted = 0;
  double total = 0;
  double cost = 0;
  // The total is what the lines' 金额 add up to, to the cent: the bill, the
  // checkout and the vouchers then all show one figure.
  for (const QStringList& line : f.lines) {
    // Each line is rounded to the cent before it is added, as a bill would show it: ten lines of 3
    // at 0.333 give 10.00, not 9.99.
    undiscounted += platform::text::round_to(to_number(line.value(kQuantity)) * to_number(line.value(kPrice)), 2);
    total += to_number(line.value(kAmount));
    cost += line_stock_cost(to_number(line.value(kBaseQuantity)), to_number(line.value(kBaseCost)));
  }
  // Rounded before the profit is taken, so that the profit is measured against the same total the
  // form shows.
  total = core::money_total(total);
  f.bottom[0][3] = core::money_total_text(total);
  f.original_amount = core::money_total_text(undiscounted);
  f.stock_cost = core::money_total_text(cost);
  f.gross_profit = core::money_total_text(total - cost);
  // The amount in words is made from the text of the total, so words and figures cannot disagree
  // by a fraction of a cent.
  f.bottom[0][1] = platform::text::to_capital_amount(to_number(f.bottom[0][3]));
  f.amount_due = f.bottom[0][3];
  // The amount received starts out equal to the amount due, as if the document were paid in full.
  f.amount_received = f.bottom[0][3];
}

// Reads the settings file at each call, so a change to the note settings shows in the next note
// without reopening the window.
BalanceNoteSettings read_balance_note_settings(const DocumentsState& s) {
  const BillSettings b = read_bill_settings(in_folder(s.document_folder, kDocumentPrintSettingsFileName));
  // The values are matched to the members by position. Three of them are plain booleans, so a
  // changed order would still compile and switch the wrong parts of the note on.
  return {b.hint_title, b.hint_last_number == kSettingYes, b.hint_last_balance == kSettingYes,
          b.hint_new_balance == kSettingYes};
}

// Composes the reminder about what is owed between the two sides. Types outside the list get an
// empty text. Sales types speak of money to receive (收), purchase types of money to pay (付), and
// each part appears only if its setting is on; with the three switches off, the title alone
// remains.
QString balance_note(int type, const QString& last_number, double owed, double total,
                     const BalanceNoteSettings& settings) {
  if (type != 2 && type != 3 && type != 4 && type != 5 && type != 6 && type != 9) return QString();
  const QString word = type <= 4 ? QStringLiteral("收") : QStringLiteral("付");
  // A return lowers what the partner owes.
  const double balance = type == 4 || type == 9 ? owed - total : owed + total;
  QString note = settings.title;
  if (settings.last_number) note += QStringLiteral("上次单据编号为：") + last_number;
  if (settings.last_balance)
    note += QStringLiteral("，上次应") + word + QStringLiteral("账款为：") + core::money_total_text(owed) +
            QStringLiteral("元，");
  if (settings.new_balance)
    note += QStringLiteral("应") + word + QStringLiteral("账款累计余额为：") +
            core::money_total_text(balance) + QStringLiteral("元。");
  return note;
}

// Refreshes the profit figures and the note in bottom[2][1]. It needs the current total in
// bottom[0][3] and the partner's number and balance in the panel, so call it after those were
// written.
void show_profit_and_balance_note(DocumentsState& s) {
  DocumentForm& f = s.form;
  // For sales the profit is the sum of the lines' own profits and the cost is what remains of the
  // total: 100 with a profit of 30 gives a cost of 70. This replaces the figures of
  // recalculate_document_totals; the other families keep theirs.
  if (is_sales(s)) {
    double profit = 0;
    for (const QStringList& line : f.lines) profit += to_number(line.value(kProfit));
    profit = platform::text::round_to(profit, 2);
    f.gross_profit = to_text(profit);
    f.stock_cost = core::money_total_text(to_number(f.bottom[0][3]) - profit);
  }
  f.bottom[2][1] = balance_note(s.document_type, f.panel.last_number, to_number(f.panel.owed),
                                to_number(f.bottom[0][3]), read_balance_note_settings(s));
}

// Searches for the row with the base currency ratio. The loop does not stop at a match, so the
// last of several wins; with none the name is empty.
QString default_currency(const LookupRows& currency_list) {
  QString name;
  for (const QStringList& row : currency_list)
    if (core::general_settings::is_base_currency_ratio(row.value(1))) name = row.value(0);
  return name;
}

// Multiplies the deposit by the ratio of the given currency row and rounds to the cent: 100 at a
// ratio of 7.1 gives 710. An empty deposit stays empty instead of turning into a zero.
QString converted_deposit(const QString& deposit, const LookupRows& currency_list, int row) {
  if (deposit.isEmpty()) return QString();
  const double ratio = to_number(currency_list.value(row).value(1));
  return to_text(platform::text::round_to(to_number(deposit) * ratio, 2));
}

// Switches the currency and converts the deposit box with it, unless the user typed a figure of
// his own there. With a deposit of 100 at ratio 1 the box holds 100 and becomes 700 at ratio 7; a
// box changed to 95 is left at 95.
void choose_document_currency(DocumentsState& s, int row) {
  DocumentForm& f = s.form;
  // Row 0 stands in when the present currency text is not in the list.
  int before = 0;
  for (int r = 0; r < s.currency_list.size(); ++r) {
    if (s.currency_list[r].value(0) == f.currency_text) {
      before = r;
      break;
    }
  }
  // Compared under the old currency, so it must be worked out before currency_text changes. A
  // difference from the computed value is taken as the user's own entry.
  const bool typed = f.deposit_box != converted_deposit(f.bottom[1][1], s.currency_list, before);
  f.currency_text = s.currency_list.value(row).value(0);
  if (!f.bottom[1][1].isEmpty() && !typed) f.deposit_box = converted_deposit(f.bottom[1][1], s.currency_list, row);
}

// Says which header cells take typing; a posted document takes none. The number cell [0][3] opens
// only without automatic numbering, and [1][5], the booking expiry, only for orders.
bool header_cell_editable(const DocumentsState& s, int row, int column) {
  if (s.form.posted_view) return false;
  if (row == 0 && column == 3) return !s.auto_numbering;
  if (row == 1 && column == 1) return true;
  if (row == 0 && column == 5) return true;
  if (row == 1 && column == 5) return is_order(s.document_type);
  return false;
}

// The counterpart for the bottom cells: the discount needs both a sales document and the
// discount_editable flag, the deposit needs an order, and the remark is open until the document is
// posted.
bool bottom_cell_editable(const DocumentsState& s, int row, int column) {
  if (s.form.posted_view) return false;
  if (row == 1 && column == 3) return is_sales(s) && s.discount_editable;
  if (row == 3 && column == 1) return true;
  if (row == 1 && column == 1) return is_order(s.document_type);
  return false;
}

// An empty result means the discount is accepted. A value above 1 passes this check and is brought
// down to 1 by accept_discount.
QString discount_refusal(const QString& text) {
  const auto value = platform::text::parse_number(text.trimmed());
  if (!value || !num_greater(*value, 0)) return QStringLiteral("折扣必须是大于0的数字，请重新输入");
  return QString();
}

// Returns the message for a deposit that cannot be taken, or an empty text. A blank entry is
// accepted and means no deposit.
QString deposit_refusal(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  const platform::text::MoneyEntry deposit = platform::text::read_money(text, kDepositCaption);
  // No number at all, or one below zero: the deposit's own message says what it takes.
  if (!deposit.amount && deposit.refusal == platform::text::number_entry_refusal(kDepositCaption)) return kDepositRefusal;
  // Other refusals from read_money, such as those for a number it could read but not take, are
  // passed on in its own words.
  if (!deposit.amount) return deposit.refusal;
  if (platform::text::num_less(*deposit.amount, 0)) return kDepositRefusal;
  return QString();
}

// A deposit equal to the amount is allowed: 300 on 300 passes, 500 on 300 is refused.
QString deposit_above_amount_refusal(const QString& deposit, const QString& amount) {
  const double taken = to_number(deposit);
  if (!num_greater(taken, to_number(amount))) return QString();
  return QStringLiteral("定金金额%1元超过了单据金额%2元，请修改定金").arg(to_text(taken), to_text(to_number(amount)));
}

// Limits the factor to 1, so a discount cannot raise the price: "1.2" becomes "1", while "0.85" is
// returned as typed.
QString accept_discount(const QString& text) {
  return num_greater(to_number(text), 1) ? QStringLiteral("1") : text;
}

// Returns the date text and the refusal as a pair in which one is empty, so callers can test the
// refusal alone.
TypedDate read_typed_date(const QString& typed) {
  QDateTime date;
  if (!platform::text::parse_typed_date(typed, &date)) return {QString(), kDateRefusal};
  // The time typed with the date is kept; a day alone stays a day, as a new document has it.
  const bool day_only = date.time() == QTime(0, 0);
  // Midnight serves as the sign for no time, so a typed time of exactly 00:00:00 is dropped as
  // well.
  return {day_only ? platform::text::iso_date_text(date) : platform::text::iso_text(date), QString()};
}

// Pairs the key names with eight fixed captions by position. Missing names leave the part after
// the slash empty, so a short list still gives eight entries.
QString shortcut_summary(const QString& key_names) {
  const QStringList names = split_text(key_names, QStringLiteral("/"));
  const QStringList captions =
      QStringLiteral("单据类别/客户名称/提成员工/对应仓库/商品明细/预定/结账/打印").split(u'/');
  QString summary;
  for (int i = 0; i < 8; ++i) summary += QStringLiteral("  ") + captions[i] + "/" + names.value(i);
  return summary;
}

namespace {

// The warehouses as the list window keeps them now: a warehouse deleted since the
// document window opened is not offered, nor its code under the old name once
// another warehouse took it. A table that cannot be read leaves the list as read.
void reload_warehouse_rows(DocumentsState& s) {
  if (!platform::db::table_file_exists(s.warehouse_table_path)) return;
  const LookupRows listed = s.warehouse_rows;
  // Notices from this reload are dropped; the list read earlier is put back below if nothing came.
  Notices unused;
  load_warehouse_rows(s, &unused);
  if (s.warehouse_rows.isEmpty()) s.warehouse_rows = listed;
}

}  // namespace

// Returns the names for the partner list and fills picker_rows in step with them, which
// apply_unit_choice needs to find the row again. Type 11 has no partner, so its list is empty.
QStringList unit_picker_entries(DocumentsState& s) {
  s.picker_mode = 1;
  s.picker_rows.clear();
  QStringList entries;
  const int type = s.document_type;
  const LookupRows* rows = nullptr;
  int column = 0;
  if (type >= 1 && type <= 4) {
    // Read at every opening of the list: a customer renamed since shows his name of now.
    load_customer_rows(s);
    rows = &s.customer_rows;
  } else if (type >= 5 && type <= 9) {
    load_supplier_rows(s);
    rows = &s.supplier_rows;
  } else if (type == 10 || type == 12) {
    reload_warehouse_rows(s);
    rows = &s.warehouse_rows;
    // Column 0 of a warehouse row is its code and column 1 its name; for customers and suppliers
    // the name is in column 0.
    column = 1;
  }
  if (!rows) return entries;
  for (int i = 0; i < rows->size(); ++i) {
    entries.append((*rows)[i].value(column));
    // Row numbers are stored counting from 1, and the readers subtract 1 again.
    s.picker_rows.append(i + 1);
  }
  return entries;
}

// Offers the warehouses in table order without leaving any out. apply_warehouse_choice relies on
// that, as it uses the chosen index directly on warehouse_rows.
QStringList warehouse_picker_entries(DocumentsState& s) {
  reload_warehouse_rows(s);
  s.picker_mode = 2;
  s.picker_rows.clear();
  QStringList entries;
  for (int i = 0; i < s.warehouse_rows.size(); ++i) {
    entries.append(s.warehouse_rows[i].value(1));
    s.picker_rows.append(i + 1);
  }
  return entries;
}

// Narrows the partner list to rows whose shortcut code begins with the typed text. Since rows are
// skipped, picker_rows carries the link back: with matches in rows 3 and 8, the second entry leads
// to row 8. Types 10 to 12 find nothing here.
QStringList shortcut_search_entries(DocumentsState& s, const QString& typed) {
  s.picker_mode = 1;
  s.picker_rows.clear();
  QStringList entries;
  const int type = s.document_type;
  const LookupRows* rows = nullptr;
  int shortcut_column = 0;
  // Read at every search, as the list is at every opening: a partner added,
  // renamed or written by a posting since shows as he stands now.
  if (type >= 5 && type <= 9) {
    load_supplier_rows(s);
    rows = &s.supplier_rows;
    // The shortcut code stands in column 2 of a supplier row but in column 3 of a customer row.
    shortcut_column = 2;
  } else if (type >= 1 && type <= 4) {
    load_customer_rows(s);
    rows = &s.customer_rows;
    shortcut_column = 3;
  }
  // Blanks typed around the code (the input method's full-width one too) are no part
  // of it, and full-width letters and digits are the plain ones.
  if (!rows) return entries;
  for (int i = 0; i < rows->size(); ++i) {
    if (platform::text::key_begins((*rows)[i].value(shortcut_column), typed)) {
      entries.append((*rows)[i].value(0));
      s.picker_rows.append(i + 1);
    }
  }
  return entries;
}

// Judges a customer by the levels held in s.level_rows, so load them first, as apply_unit_choice
// does. A level that is not in the list is no refusal: show_member_panel then prices without
// discount or rights.
std::optional<Notice> sale_level_refusal(const DocumentsState& s, int customer_row) {
  if (!is_sales(s)) return std::nullopt;
  const QStringList c = s.customer_rows.value(customer_row - 1);
  for (const QStringList& l : s.level_rows) {
    if (l.value(0) != c.value(5)) continue;
    // A ratio the level save refuses (0 in a table written before it checked) would
    // price every line at nothing.
    if (!partners::level_ratio_refused(l.value(5))) return std::nullopt;
    return Notice{QStringLiteral("客户“%1”的级别“%2”折扣比例为%3，不能按此级别销售：请先在客户级别设置中改正"
                                 "（应大于0且不大于1，不折扣填1）")
                      .arg(c.value(0), l.value(0), l.value(5).isEmpty() ? QStringLiteral("空") : l.value(5)),
                  QString(), false};
  }
  return std::nullopt;
}

// Runs each text through separator_refusal and returns the first refusal. The message carries the
// chosen name even if the offending text is the number or code stored with it, so the user knows
// which entry to correct.
std::optional<Notice> chosen_name_refusal(const QString& caption, const QString& name, const QStringList& texts) {
  for (const QString& text : texts) {
    const QString refused = separator_refusal(text, caption + QStringLiteral("“") + name + QStringLiteral("”"));
    if (!refused.isEmpty()) return Notice{refused, QString(), false};
  }
  return std::nullopt;
}

// Takes a partner from the list. The checks stand before the first write to the form, so a refusal
// leaves the partner shown until then in place. An empty text or a posted document changes nothing
// and gives no notice.
std::optional<Notice> apply_unit_choice(DocumentsState& s, int index, const QString& text) {
  if (text.isEmpty() || s.form.posted_view) return std::nullopt;
  // Without an entry in picker_rows the index is taken as the table row itself, which holds for an
  // unfiltered list.
  const int row = s.picker_rows.value(index, index + 1);
  // The customer is judged, and then priced, by his level as it is stored now: a
  // ratio put right since the window opened, as the refusal asks, is taken.
  if (is_sales(s)) load_level_rows(s);
  if (std::optional<Notice> refused = sale_level_refusal(s, row)) return refused;
  // What the header texts take of the partner: its name, number and area (a second
  // warehouse: its code).
  QStringList stored{text};
  if (is_sales(s)) {
    stored << s.customer_rows.value(row - 1).value(1) << s.customer_rows.value(row - 1).value(2);
  } else if (s.document_type == 10 || s.document_type == 12) {
    stored << s.warehouse_rows.value(row - 1).value(0);
  } else {
    stored << s.supplier_rows.value(row - 1).value(1);
  }
  if (std::optional<Notice> refused = chosen_name_refusal(s.form.header[1][0], text, stored)) return refused;
  s.form.header[1][1] = text;
  // Uses the row and not the name, so two partners with the same name keep their own numbers and
  // balances.
  show_partner_details(s, row);
  return std::nullopt;
}

// Checks the name and the code, then stores cell, code and reading mark together; on a refusal the
// earlier warehouse stays whole.
std::optional<Notice> apply_warehouse_choice(DocumentsState& s, int index, const QString& text) {
  if (s.form.posted_view) return std::nullopt;
  const QString code = s.warehouse_rows.value(index).value(0);
  if (std::optional<Notice> refused = chosen_name_refusal(s.form.header[2][0], text, {text, code})) return refused;
  s.form.header[2][1] = text;
  s.warehouse_code = code;
  s.warehouse_read_at = s.warehouse_rows_read_at;
  return std::nullopt;
}

std::optional<Notice> apply_person_choice(DocumentsState& s, const QString& text) {
  if (s.form.posted_view) return std::nullopt;
  if (std::optional<Notice> refused = chosen_name_refusal(s.form.header[1][2], text, {text})) return refused;
  s.form.header[1][3] = text;
  note_handler(s);
  return std::nullopt;
}

// Brings the warehouses and the partner of an open document up to date in the state itself before
// copying it, so the window may change too. A posted document is copied as it stands.
DocumentPrintSnapshot print_snapshot_of_now(DocumentsState& s) {
  if (!s.form.posted_view) {
    // What the printout shows of a warehouse gone since is what the window shows.
    take_warehouses_of_now(s);
    take_partner_of_now(s);
  }
  return print_snapshot(s);
}

// Copies the form into a structure of its own without changing the state, so printing does not
// depend on later edits in the window.
DocumentPrintSnapshot print_snapshot(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  DocumentPrintSnapshot d;
  d.document_type = s.document_type;
  d.document_family = static_cast<int>(s.family);
  d.company_name = s.company_name;
  d.window_caption = f.window_caption;
  // An empty caption in the state leaves the one the snapshot already has; the column captions
  // below are taken from the snapshot for that reason.
  if (!s.matrix_row_caption.isEmpty()) d.matrix_row_caption = s.matrix_row_caption;
  if (!s.matrix_column_caption.isEmpty()) d.matrix_column_caption = s.matrix_column_caption;
  d.document_number = f.header[0][3];
  d.date_text = f.header[0][5];
  d.partner_caption = f.header[1][0];
  d.partner = f.header[1][1];
  d.handler = f.header[1][3];
  d.warehouse_caption = f.header[2][0];
  d.warehouse = f.header[2][1];
  d.business_extra = f.header[2][3];
  d.year = f.year_box;
  d.month = f.month_box;
  d.day = f.day_box;
  d.total_after_discount = f.bottom[0][3];
  d.deposit = f.bottom[1][1];
  // Goes through document_maker and not straight to the cell, so a printout of the operator's own
  // document carries his name of now.
  d.preparer = document_maker(f);
  d.statement_hint = f.bottom[2][1];
  d.comment = f.bottom[3][1];
  d.card_number = f.member_grid[1][1];
  d.member_level = f.member_grid[0][3];
  d.sales_area = f.member_grid[0][5];
  d.accumulated_points = f.member_grid[1][9];
  d.customer_phone = f.panel.phone;
  d.customer_level = f.panel.level;
  d.discount_ratio = f.panel.discount_ratio;
  d.original_total = f.original_amount;
  d.payment.amount_due = f.amount_due;
  d.payment.cash = f.amount_received;
  // The other four boxes show the parts of a posted document's payment; a document
  // not yet posted has none.
  if (f.posted_view) {
    d.payment.credit = s.queries.posted_payment.credit;
    d.payment.card = s.queries.posted_payment.card;
    d.payment.points = s.queries.posted_payment.points;
    d.payment.gift = s.queries.posted_payment.gift;
  }
  const QStringList captions = line_column_captions();
  // Builds one entry per line column, in column order. The colour and size columns use the matrix
  // captions chosen above in place of the standard ones.
  for (int c = 0; c < kLineColumns; ++c) {
    QString caption = captions.value(c);
    if (c == kColour) caption = d.matrix_row_caption;
    if (c == kSize) caption = d.matrix_column_caption;
    // The lines grid shows columns 0 to 8.
    d.line_columns.push_back({caption, c <= kAmount});
  }
  // Lines are passed with their full set of columns, including those marked as not shown, so the
  // positions match line_columns.
  for (const QStringList& line : f.lines) d.lines.push_back(line);
  return d;
}

}  // namespace documents
