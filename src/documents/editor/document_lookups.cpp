#include "documents/editor/document_lookups.h"

#include <cmath>
#include <utility>

#include "core/shared/general_settings_keys.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/document_texts.h"
#include "documents/printing/document_print_settings.h"
#include "goods/goods_table.h"
#include "goods/warehouse_table.h"
#include "partners/account_postings.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/dates.h"
#include "platform/text/gbk_text.h"

namespace documents {

using core::DocumentFamily;
using platform::db::Table;
using platform::text::split_text;

namespace {

// Rows of the named fields (taken as text) of every record; a table without records,
// or one that cannot be opened, gives two rows of empty texts so the pickers always
// have rows to show.
LookupRows read_rows(const QString& path, const QString& password, const QStringList& fields) {
  LookupRows rows;
  Table table;
  if (table.open(path, password)) {
    QList<bool> dates;
    for (const QString& field : fields) {
      bool is_date = false;
      for (const platform::db::FieldDef& def : table.fields())
        if (def.name == field) is_date = def.type == platform::db::FieldType::kDateTime;
      dates.append(is_date);
    }
    for (table.first(); !table.eof(); table.next()) {
      QStringList row;
      row.reserve(fields.size());
      for (int i = 0; i < fields.size(); ++i) {
        // Dates as "2026-03-10" (the zero date empty): short enough for the member grid.
        row.append(dates[i] ? platform::text::iso_date_text_or_blank(table.date(fields[i]))
                            : table.text(fields[i]));
      }
      rows.append(row);
    }
    table.close();
  }
  if (rows.isEmpty()) rows = LookupRows(2, QStringList(fields.size(), QString()));
  return rows;
}

}  // namespace

QString read_general_setting(const DocumentsState& s, const QString& section, const QString& key,
                             const QString& default_value) {
  return core::settings_ini_read(s.settings_file, s.settings_password, section, key, default_value);
}

QString read_general_setting(const DocumentsState& s, const core::general_settings::Key& key) {
  return read_general_setting(s, QString::fromUtf8(key.section), QString::fromUtf8(key.key),
                              QString::fromUtf8(key.default_value));
}

void load_area_names(DocumentsState& s) {
  // Read afresh at every opening: the areas may have changed since the last one.
  s.area_names.clear();
  Table areas;
  if (!areas.open(s.area_table_path, s.table_password)) return;
  for (areas.first(); !areas.eof(); areas.next()) s.area_names.append(areas.text(QStringLiteral("区域名称")));
  areas.close();
}

void load_document_settings(DocumentsState& s, Notices* notices) {
  s.document_folder = s.family == DocumentFamily::kSales ? s.sales_folder : s.purchase_folder;
  name_year_tables(s);

  load_warehouse_rows(s, notices);
  if (s.family == DocumentFamily::kSales) {
    load_customer_rows(s);
    load_level_rows(s);
  } else {
    load_supplier_rows(s);
  }

  const QString price_mode = read_general_setting(s, core::general_settings::kPriceMode);
  if (price_mode == QLatin1String("1")) {
    s.discount_editable = s.may_change_discount;
    s.price_editable = false;
  } else if (price_mode == QLatin1String("3")) {
    s.discount_editable = true;
    s.price_editable = true;
  } else {
    s.discount_editable = false;
    s.price_editable = false;
  }
  s.direct_stock_in = !(s.family == DocumentFamily::kPurchase &&
                        read_general_setting(s, core::general_settings::kPurchaseDirectStock) != QStringLiteral("是"));
  s.auto_numbering = read_general_setting(s, core::general_settings::kAutomaticDocumentNumbers) == QStringLiteral("真");
  if (s.family == DocumentFamily::kSales)
    s.fixed_warehouse = read_general_setting(s, core::general_settings::kRetailFixedWarehouse) == QStringLiteral("是");
  else if (s.family == DocumentFamily::kPurchase)
    s.fixed_warehouse = read_general_setting(s, core::general_settings::kPurchaseFixedWarehouse) == QStringLiteral("是");
  // The storage family decides by the type it applies (apply_type_captions).
}

void load_warehouse_rows(DocumentsState& s, Notices* notices) {
  if (!platform::db::table_file_exists(s.warehouse_table_path)) {
    notices->append({QStringLiteral("请创建仓库，否则不能开单"), QString(), false});
    return;
  }
  s.warehouse_rows_read_at = goods::warehouse_history().now();
  s.warehouse_rows = read_rows(s.warehouse_table_path, s.table_password, {QStringLiteral("编号"), QStringLiteral("仓库名称")});
}

std::optional<Notice> take_warehouses_of_now(DocumentsState& s) {
  if (!platform::db::table_file_exists(s.warehouse_table_path)) return std::nullopt;
  const goods::WarehouseHistory& history = goods::warehouse_history();
  QString header_name = s.form.header[2][1];
  QString other_name = s.form.header[1][1];
  const bool other_side = s.document_type == 10 || s.document_type == 12;
  {
    Table cksz;
    if (!cksz.open(s.warehouse_table_path, s.table_password)) return std::nullopt;
    // The code names the warehouse chosen only while it came to its name of now by
    // renames: a warehouse added under a freed code is another one.
    auto of_now = [&](QString* name, const QString& code, quint64 read_at) {
      bool numeric = false;
      platform::text::trim_blanks(code).toDouble(&numeric);
      if (name->isEmpty() || !numeric) return true;
      const std::optional<QString> now = goods::warehouse_name_of_now(cksz, history, {code, *name, read_at});
      if (now) *name = *now;
      return now.has_value();
    };
    if (!of_now(&header_name, s.warehouse_code, s.warehouse_read_at))
      return Notice{kChosenWarehouseGoneMessage.arg(header_name), QString(), false};
    if (other_side && !of_now(&other_name, s.partner_warehouse_code, s.partner_warehouse_read_at))
      return Notice{kChosenWarehouseGoneMessage.arg(other_name), QString(), false};
  }
  s.form.header[2][1] = header_name;
  s.warehouse_read_at = history.now();
  if (other_side) {
    s.form.header[1][1] = other_name;
    s.partner_warehouse_read_at = history.now();
  }
  const LookupRows listed = s.warehouse_rows;
  Notices unused;
  load_warehouse_rows(s, &unused);
  if (s.warehouse_rows.isEmpty()) s.warehouse_rows = listed;
  return std::nullopt;
}

QString current_warehouse_name(const DocumentsState& s, const QString& code, const QString& kept) {
  bool numeric = false;
  const double wanted = platform::text::trim_blanks(code).toDouble(&numeric);
  if (!numeric) return kept;
  for (const QStringList& row : s.warehouse_rows) {
    bool ok = false;
    const double listed = platform::text::trim_blanks(row.value(0)).toDouble(&ok);
    if (ok && std::fabs(listed - wanted) < 1e-7 && !row.value(1).isEmpty()) return row.value(1);
  }
  return kept;
}

void load_customer_rows(DocumentsState& s) {
  s.customer_rows = read_rows(s.customer_table_path, s.table_password,
                              QStringLiteral("单位名称/单位编号/所属区域/快捷方式/联系电话/级别/累计积分/储值卡号/"
                                             "储值卡密码/储值金额/上次单据号/上次金额")
                                  .split(u'/'));
}

namespace {
const QString kRosterNameField = QStringLiteral("姓名");
const QString kRosterNumberField = QStringLiteral("档案编号");
}  // namespace

void note_handler(DocumentsState& s) {
  DocumentForm& f = s.form;
  f.handler_record = 0;
  f.handler_number.clear();
  f.handler_name = f.header[1][3];
  if (platform::text::trim_blanks(f.handler_name).isEmpty()) return;
  Table roster;
  if (!roster.open(s.roster_table_path, s.table_password)) return;
  // Only a name that is one person's tells whom the document means.
  if (roster.count(platform::db::eq(kRosterNameField, f.handler_name)) != 1) return;
  roster.first();
  if (!roster.find(platform::db::eq(kRosterNameField, f.handler_name))) return;
  f.handler_record = roster.bookmark();
  f.handler_number = roster.text(kRosterNumberField);
}

void take_handler_of_now(DocumentsState& s) {
  DocumentForm& f = s.form;
  QString& name = f.header[1][3];
  if (f.handler_record <= 0 || name != f.handler_name) return;
  Table roster;
  if (!roster.open(s.roster_table_path, s.table_password) || !roster.go_bookmark(f.handler_record)) return;
  const QString now = roster.text(kRosterNameField);
  if (now == name || platform::text::trim_blanks(now).isEmpty() || roster.text(kRosterNumberField) != f.handler_number)
    return;
  // Renamed, not replaced: the name chosen is nobody's on the roster now.
  if (roster.count(platform::db::eq(kRosterNameField, name)) > 0) return;
  name = now;
  f.handler_name = now;
}

QString gone_link_refusal(const DocumentsState& s) {
  const QString& link = s.form.header[2][3];
  if (platform::text::trim_blanks(link).isEmpty()) return {};
  Table links;
  if (!links.open(in_folder(s.commission_folder, QStringLiteral("glyg.edb")), s.table_password)) return {};
  for (links.first(); !links.eof(); links.next())
    if (links.text(1) == link) return {};
  return kGoneLinkMessage.arg(link);
}

QString gone_handler_refusal(const DocumentsState& s) {
  const DocumentForm& f = s.form;
  const QString& name = f.header[1][3];
  if (f.handler_record <= 0 || name != f.handler_name || platform::text::trim_blanks(name).isEmpty())
    return {};
  Table roster;
  if (!roster.open(s.roster_table_path, s.table_password)) return {};
  if (roster.count(platform::db::eq(kRosterNameField, name)) > 0) return {};
  // Renamed, his record holding his number under another name: take_handler_of_now
  // carries the header to it.
  if (roster.go_bookmark(f.handler_record) && roster.text(kRosterNumberField) == f.handler_number &&
      !platform::text::trim_blanks(roster.text(kRosterNameField)).isEmpty())
    return {};
  return kGoneHandlerMessage.arg(f.header[1][2], name);
}

QString gone_choice_refusal(const DocumentsState& s) {
  if (QString gone = gone_link_refusal(s); !gone.isEmpty()) return gone;
  return gone_handler_refusal(s);
}

void take_maker_of_now(DocumentsState& s) {
  DocumentForm& f = s.form;
  QString& maker = f.bottom[1][5];
  if (f.posted_view || f.editing_number.isEmpty() || platform::text::trim_blanks(maker).isEmpty()) return;
  // The logged-in operator's own maker follows him through document_maker; a name he
  // gave up may since be another's, whose renames the record carries.
  if (f.maker_is_operator) return;
  Table kept;
  if (!kept.open(s.retained_table_path, s.table_password)) return;
  kept.first();
  if (!kept.find(platform::db::eq(QStringLiteral("单据号"), f.editing_number))) return;
  RetainedHeader stored;
  // Nothing but a rename writes another operator's name into the record this
  // window saves.
  if (parse_retained_header_text(kept.text(QStringLiteral("基本")), &stored) &&
      !platform::text::trim_blanks(stored.maker).isEmpty())
    maker = stored.maker;
}

namespace {

// The customer's level renamed since the panel showed it: his record holds the
// name the rename carried to it, and the level table holds no level of the name
// shown, while the name of now is no level the window read at its opening (then
// he was moved to another level, which the next choice of him shows). The panel,
// and so the bill and receipt, name the level so; the rights the document was
// priced with stay, and the window's copy of the level keeps them under the new name.
void take_level_name_of_now(DocumentsState& s, const QString& stored) {
  MemberPanel& p = s.form.panel;
  if (stored == p.level || platform::text::trim_blanks(stored).isEmpty() ||
      platform::text::trim_blanks(p.level).isEmpty())
    return;
  for (const QStringList& level : s.level_rows)
    if (level.value(0) == stored) return;
  Table levels;
  if (!levels.open(s.level_table_path, s.table_password)) return;
  bool shown_stands = false;
  bool stored_stands = false;
  for (levels.first(); !levels.eof(); levels.next()) {
    const QString level = levels.text(QStringLiteral("级别名称"));
    shown_stands = shown_stands || level == p.level;
    stored_stands = stored_stands || level == stored;
  }
  if (shown_stands || !stored_stands) return;
  for (QStringList& level : s.level_rows)
    if (!level.isEmpty() && level[0] == p.level) level[0] = stored;
  p.level = stored;
  s.form.member_grid[0][3] = stored;
}

}  // namespace

void take_partner_of_now(DocumentsState& s) {
  take_handler_of_now(s);
  take_maker_of_now(s);
  const bool sales = s.family == core::DocumentFamily::kSales;
  if (!sales && (s.document_type == 10 || s.document_type == 12)) return;
  QString& name = s.form.header[1][1];
  MemberPanel& p = s.form.panel;
  bool numeric = false;
  const double wanted = platform::text::trim_blanks(p.partner_number).toDouble(&numeric);
  if (!numeric || name.isEmpty() || name == kDefaultPartner) return;
  Table partners;
  if (!partners.open(sales ? s.customer_table_path : s.supplier_table_path, s.table_password)) return;
  partners.first();
  if (!partners.find(platform::db::eq(QStringLiteral("单位编号"), wanted))) return;
  const QString now = partners.text(QStringLiteral("单位名称"));
  // Only a rename: a partner deleted and his number given to another keeps the
  // document's name, which the posting then refuses.
  const partners::PartnerKind kind =
      sales ? partners::PartnerKind::kCustomer : partners::PartnerKind::kSupplier;
  if (partners::partner_renamed(kind, p.partner_number, name, now)) {
    name = now;
    LookupRows& rows = sales ? s.customer_rows : s.supplier_rows;
    for (QStringList& row : rows) {
      bool ok = false;
      const double listed = platform::text::trim_blanks(row.value(1)).toDouble(&ok);
      if (ok && std::fabs(listed - wanted) < 1e-7 && !row.isEmpty()) row[0] = now;
    }
  }
  if (!sales || name != now) return;
  take_level_name_of_now(s, partners.text(QStringLiteral("级别")));
  // His area as stored now: an area renamed since he was chosen is carried to him.
  const QString area = partners.text(QStringLiteral("所属区域"));
  if (area == p.area) return;
  p.area = area;
  s.form.member_grid[0][5] = area;
  // The lines' rates are found by the area's place among the areas: the names of now.
  load_area_names(s);
}

QVector<QStringList> lines_with_goods_names_of_now(const DocumentsState& s) {
  QVector<QStringList> lines = s.form.lines;
  if (lines.isEmpty()) return lines;
  Table goods;
  if (!goods.open(s.goods_table_path, s.table_password)) return lines;
  for (QStringList& line : lines) {
    // Found by the number index, a line at a time: a document has few lines.
    goods.first();
    if (!goods.find(platform::db::eq(goods::kFieldGoodsNumber, line.value(kGoodsNumber)))) continue;
    while (line.size() < kLineColumns) line.append(QString());
    for (const auto& [column, field] :
         {std::pair{kGoodsName, goods::kFieldGoodsName}, std::pair{kClassName, goods::kFieldClassPath}}) {
      if (const QString now = goods.text(field); !now.isEmpty()) line[column] = now;
    }
  }
  return lines;
}

void load_level_rows(DocumentsState& s) {
  s.level_rows = read_rows(s.level_table_path, s.table_password,
                           QStringLiteral("级别名称/可否积分/可否挂账/可否免单/可否折扣/折扣比例/挂账限额/积分开始日期/"
                                          "积分结束日期")
                               .split(u'/'));
}

void load_supplier_rows(DocumentsState& s) {
  s.supplier_rows = read_rows(s.supplier_table_path, s.table_password,
                              QStringLiteral("单位名称/单位编号/快捷方式/联系电话/上次单据号/上次余额").split(u'/'));
}

void load_currencies(DocumentsState& s) {
  const QStringList names = split_text(read_general_setting(s, core::general_settings::kCurrencyNames), QStringLiteral("|"));
  const QStringList ratios = split_text(read_general_setting(s, core::general_settings::kCurrencyRatios), QStringLiteral("|"));
  s.currency_list.clear();
  // A name the ratio list has no ratio for counts at par.
  for (int i = 0; i < names.size(); ++i)
    s.currency_list.append({names[i], i < ratios.size() ? ratios[i] : QStringLiteral("1")});
  if (s.currency_list.isEmpty()) s.currency_list.append({QStringLiteral("元"), QStringLiteral("1")});
}

void load_commission_lookups(DocumentsState& s) {
  Table split;
  if (split.open(in_folder(s.commission_folder, QStringLiteral("fcbl.edb")), s.table_password)) {
    split.first();
    s.commission_reduction = split.text(QStringLiteral("降低"));
    split.close();
  }
  Table links;
  if (links.open(in_folder(s.commission_folder, QStringLiteral("glyg.edb")), s.table_password) && links.count() > 0) {
    s.commission_link_names.clear();
    for (links.first(); !links.eof(); links.next()) s.commission_link_names.append(links.text(1));
  }
  links.close();
}

void reload_commission_lookups(DocumentsState& s) {
  const QString links_path = in_folder(s.commission_folder, QStringLiteral("glyg.edb"));
  Table links;
  const bool readable = links.open(links_path, s.table_password);
  links.close();
  if (!readable) return;
  // Emptied since: no link is left to offer.
  s.commission_link_names.clear();
  load_commission_lookups(s);
}

void load_points_rule(DocumentsState& s) {
  Table rule;
  if (!rule.open(s.points_table_path, s.table_password)) return;
  rule.first();
  MemberPanel& p = s.form.panel;
  if (!rule.eof()) {
    p.rule_amount = rule.text(1);
    p.rule_points = rule.text(2);
    p.rule_to_amount = rule.text(3);
    p.rule_to_points = rule.text(4);
  }
  rule.close();
}

QString commission_mode(const DocumentsState& s) {
  return platform::settings::ini_read(in_folder(s.commission_folder, QStringLiteral("tc.ini")), QStringLiteral("tcfa"),
                                      QStringLiteral("xzfa"), QString());
}

Notice person_picker_refusal(const DocumentsState& s) {
  if (s.family != DocumentFamily::kSales) return {};
  const QString mode = commission_mode(s);
  if (mode == QLatin1String("3"))
    return {QStringLiteral("提成已关闭，请到提成设置中打开！"), QStringLiteral("提示"), true};
  if (mode == QLatin1String("2") && s.form.header[1][1] == kDefaultPartner)
    return {QStringLiteral("要确保提成准确，必须首先选择销售单位"), QString(), true};
  return {};
}

QStringList staff_names(const DocumentsState& s) {
  QStringList names;
  Table staff;
  if (staff.open(s.staff_table_path, s.table_password) && staff.count() > 0) {
    // The commissioned staff are named by 提成人, the handlers by 姓名.
    const QString field = staff.has_field(QStringLiteral("提成人")) ? QStringLiteral("提成人") : QStringLiteral("姓名");
    for (staff.first(); !staff.eof(); staff.next()) names.append(staff.text(field));
    staff.close();
    return names;
  }
  staff.close();
  Table roster;
  if (roster.open(s.roster_table_path, s.table_password)) {
    for (roster.first(); !roster.eof(); roster.next()) names.append(roster.text(QStringLiteral("姓名")));
    roster.close();
  }
  return names;
}

QList<int> shortcut_key_codes(const DocumentsState& s, int kind) {
  const ShortcutSettings keys = read_shortcut_settings(in_folder(s.document_folder, kDocumentPrintSettingsFileName));
  QList<int> result;
  for (const QString& part : kind == 2 ? keys.detail_codes : keys.document_codes) result.append(part.toInt());
  return result;
}

QString load_shortcut_names(const DocumentsState& s) {
  return shortcut_summary(
      read_shortcut_settings(in_folder(s.document_folder, kDocumentPrintSettingsFileName)).document_names.join(u'/'));
}

bool side_panel_shown() {
  return platform::settings::ini_read(in_folder(platform::files::program_dir(), QStringLiteral("cspz.ini")),
                                      QStringLiteral("收拉"), QStringLiteral("营业"), QStringLiteral("1")) ==
         QStringLiteral("1");
}

bool remember_side_panel(bool shown) {
  return platform::settings::ini_write(in_folder(platform::files::program_dir(), QStringLiteral("cspz.ini")),
                                       QStringLiteral("收拉"), QStringLiteral("营业"),
                                       shown ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace documents
