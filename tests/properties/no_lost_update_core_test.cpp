// The no-lost-update property over the windows of the session's settings, the
// operators' rights, the wages and the allocation of the books (the property, its
// model and steps: no_lost_update.h). --gtest_filter='CoreWindows/*' tries them.
#include "no_lost_update.h"

#include "core/general_settings.h"
#include "core/general_settings_window.h"
#include "core/operator_rights.h"
#include "core/operator_rights_window.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/units.h"
#include "wages/payroll/design_window.h"
#include "wages/payroll/wage_structures.h"
#include "wages/roster/roster_tables.h"
#include "wages/roster/roster_window.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace lost_update {
namespace {

// ---- operator rights ---------------------------------------------------------------

// "操作员权限设置" on the operator 张三 (chosen in the list with the keys): three
// rights ticked or unticked with the keys, the name typed, 修改 with its message
// answered. Another rights window ticks a right or renames the operator elsewhere.
const QString kRightsOperator = u("张三");

QString rights_table_path() { return platform::files::resolve_path(u("vmd/pswd.edb")); }

struct RightPlace {
  const char* field;
  int list;  // of check_lists()
  int item;
  const char* right;
};
const RightPlace kRightPlaces[] = {{"sale", 0, 0, "商品销售"}, {"cleanup", 4, 1, "数据清理"}, {"report", 6, 9, "报表设计"}};

const RightPlace& right_place(const std::string& field) {
  for (const RightPlace& p : kRightPlaces) {
    if (field == p.field) return p;
  }
  return kRightPlaces[0];
}

// A rights window shown, its list moved with the keys to the first operator but the
// window's own (yyy); with none other, it stays on yyy.
std::unique_ptr<core::OperatorRightsWindow> open_rights_window() {
  auto window = std::make_unique<core::OperatorRightsWindow>();
  window->show();
  QApplication::processEvents();
  QListWidget* list = window->权限表;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int guard = 0; guard < list->count() && list->currentItem()->text() == u("yyy"); ++guard) {
    QTest::keyClick(list, Qt::Key_Down);
  }
  return window;
}

class OperatorRightsInstance : public Instance {
 public:
  void open() override {
    window_ = open_rights_window();
    RC_ASSERT(window_->selected_operator() != u("yyy"));
    RC_ASSERT(window_->编辑框1->text() == window_->selected_operator());
  }
  void edit(const std::string& field, const std::string& value) override {
    if (field == "name") {
      type_into(window_->编辑框1, value);
      return;
    }
    const RightPlace& p = right_place(field);
    platform::ui::CheckList* list = window_->check_lists().at(p.list);
    RC_ASSERT(list->item_text(p.item) == u(p.right));
    const bool wanted = value == "1";
    list->setFocus();
    list->set_current_index(p.item);
    if (list->is_checked(p.item) != wanted) QTest::keyClick(list, Qt::Key_Space);
    RC_ASSERT(list->is_checked(p.item) == wanted);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮2, Qt::LeftButton);
    return outcome(script, u("修改成功"), message);
  }
  // To the other operator with the keys and back; 保存 is the window's 修改.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    QListWidget* list = window_->权限表;
    return move_off_list_row(list, list->currentRow(), platform::ui::pending_typing_question(u("操作员权限")), answer,
                             u("修改成功"));
  }

 private:
  std::unique_ptr<core::OperatorRightsWindow> window_;
};

// The name of the operator other than yyy, and each of its records.
QString rights_operator_name() {
  Table t(rights_table_path(), core::operator_rights.table_password());
  for (t.first(); !t.eof(); t.next()) {
    if (t.text(u("姓名")) != u("yyy")) return t.text(u("姓名"));
  }
  return QString();
}

Fields stored_rights() {
  Table t(rights_table_path(), core::operator_rights.table_password());
  const QString name = rights_operator_name();
  Fields out{{"name", s(name)}};
  for (const RightPlace& p : kRightPlaces) {
    t.first();
    RC_ASSERT(t.find(eq(u("姓名"), name) && eq(u("对象"), u(p.right))));
    out[p.field] = t.logical(u("权限")) ? "1" : "0";
  }
  return out;
}

void write_right(const std::string& field, const std::string& value) {
  Table t(rights_table_path(), core::operator_rights.table_password());
  const QString name = rights_operator_name();
  if (field == "name") {
    RC_ASSERT(t.replace(eq(u("姓名"), name), u("姓名"), q(value)));
    return;
  }
  t.first();
  RC_ASSERT(t.find(eq(u("姓名"), name) && eq(u("对象"), u(right_place(field).right))));
  RC_ASSERT(t.set(u("权限"), value == "1"));
}

WindowKind operator_rights_kind() {
  core::operator_rights.reset();
  core::operator_rights.operator_table_path = rights_table_path();
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = u("yyy");
  EXPECT_TRUE(platform::files::make_folder(platform::files::resolve_path(u("vmd"))));
  EXPECT_TRUE(core::write_operator_template(rights_table_path(), core::operator_rights.table_password()));
  QList<core::RightTick> ticks;
  for (const QString& right : core::rights_in_window_order()) ticks << core::RightTick{right, right != u("数据清理")};
  EXPECT_TRUE(core::add_operator(kRightsOperator, u("1"), ticks).done);
  WindowKind k;
  k.name = "操作员权限设置";
  k.window = "core::OperatorRightsWindow";
  k.fields = {{"sale", true, false, {"1", "0"}, {}},
              {"cleanup", true, false, {"1", "0"}, {}},
              {"report", true, false, {"1", "0"}, {}},
              {"name", true, false, {"张三", "李四", "王五"}, {}}};
  k.read = stored_rights;
  k.reset = [] {
    write_right("name", s(kRightsOperator));
    write_right("sale", "1");
    write_right("cleanup", "0");
    write_right("report", "1");
  };
  k.make = [] { return std::make_unique<OperatorRightsInstance>(); };
  // Every record but the three ticks, the operator's name left out.
  k.others = [] {
    Table t(rights_table_path(), core::operator_rights.table_password());
    const QString name = rights_operator_name();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (t.first(); !t.eof(); t.next()) {
      const bool of_operator = t.text(u("姓名")) == name;
      bool shown = false;
      for (const RightPlace& p : kRightPlaces) shown = shown || (of_operator && t.text(u("对象")) == u(p.right));
      if (shown) continue;
      for (const QString& text : {of_operator ? u("*") : t.text(u("姓名")), t.text(u("对象")),
                                  QString::number(t.logical(u("权限"))), t.text(u("密码")), t.text(u("备用"))}) {
        h.addData(text.toUtf8());
        h.addData(QByteArrayView("\x1f", 1));
      }
    }
    return h.result().toHex().toStdString();
  };
  k.other_write = write_right;
  // Renamed elsewhere, the operator is followed by his password hash: only a name
  // typed over the one shown meets that rename (typed back as shown, it is the
  // box left). A tick is either state, so a tick changed elsewhere never meets
  // the user's.
  k.fields.back().stored_as = [](const std::string& typed, const std::string&) { return typed; };
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    const auto name = typed.find("name");
    return name != typed.end() && name->second != loaded.at("name") && stored.at("name") != loaded.at("name") &&
           stored.at("name") != name->second;
  };
  return k;
}

// The ticks typed and the list moved to the other operator and back, the question
// on the typing answered. The name is left out: a row the list still shows under a
// name changed elsewhere names no operator, which the model does not follow.
WindowKind operator_rights_rows_kind() {
  WindowKind k = operator_rights_kind();
  k.name = "操作员权限设置 换行";
  k.fields.pop_back();
  EXPECT_EQ(k.fields.size(), 3u);
  k.moves_rows = true;
  k.asks_when_typed_back = false;  // ticks compared with what the operator showed
  k.rereads_on_move = true;
  return k;
}

// "操作员权限设置"'s 删除 on the operator 张三 (chosen in the list with the keys), its
// question answered 确定: deleted when he is the operator the window showed, else
// refused with a message and nothing written. Elsewhere another rights window
// renames him, or deletes him and a later one enters him again as he was (his
// records, his password's hash with them).
class OperatorDeleteInstance : public Instance {
 public:
  void open() override {
    window_ = open_rights_window();
    // With him gone the list holds the window's own operator only.
    if (window_->selected_operator() == u("yyy")) RC_ASSERT(window_->权限表->count() == 1);
  }
  void edit(const std::string&, const std::string&) override { RC_FAIL("the kind types nothing"); }
  bool save(QString*) override {
    RC_FAIL("the kind saves nothing");
    return false;
  }
  bool remove(QString* message) override {
    const QString shown = window_->selected_operator();
    platform::ui::DialogScript script;
    script.press_on(u("即将删除") + shown + u("登陆权限，确定吗?"), platform::ui::MessageAnswer::kOk);
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮3, Qt::LeftButton);
    RC_ASSERT(!script.failed());
    QStringList said = script.shown_texts();
    said.removeAll(u("即将删除") + shown + u("登陆权限，确定吗?"));
    if (said == QStringList{u("删除成功")}) {
      // The row went with him.
      for (int i = 0; i < window_->权限表->count(); ++i) RC_ASSERT(window_->权限表->item(i)->text() != shown);
      return true;
    }
    *message = said.join(u("；"));
    return false;
  }

 private:
  std::unique_ptr<core::OperatorRightsWindow> window_;
};

WindowKind operator_delete_kind() {
  WindowKind k = operator_rights_kind();
  k.name = "操作员权限设置 删除";
  k.deletes = true;
  // Two rounds of the 21 sizes: each step opens a rights window (63 cases took 93 s
  // on a busy machine), and the delete without its check of the operator shown was
  // found by case 21 at the latest (five seeds).
  k.ci_cases = 42;
  k.refuses = nullptr;
  k.fields = {{"name", false, false, {"张三", "李四"}, {}}};
  // His records as the case begins, entered again as they were.
  const auto his_records = [] {
    Table t(rights_table_path(), core::operator_rights.table_password());
    QList<QVariantList> records;
    for (t.first(); !t.eof(); t.next()) {
      if (t.text(u("姓名")) == u("yyy")) continue;
      QVariantList record;
      for (int i = 1; i <= t.field_count(); ++i) record << t.value(i);
      records << record;
    }
    return records;
  };
  k.reset();
  const QList<QVariantList> start = his_records();
  RC_ASSERT(!start.isEmpty());
  const auto enter_again = [start] {
    Table t(rights_table_path(), core::operator_rights.table_password());
    RC_ASSERT(t.remove(!eq(u("姓名"), u("yyy"))));
    for (const QVariantList& record : start) RC_ASSERT(t.append(record));
  };
  k.reset = enter_again;
  k.read = [] {
    const QString name = rights_operator_name();
    return name.isEmpty() ? Fields{} : Fields{{"name", s(name)}};
  };
  k.make = [] { return std::make_unique<OperatorDeleteInstance>(); };
  // The window's own operator's records.
  k.others = [] {
    Table t(rights_table_path(), core::operator_rights.table_password());
    return table_digest(t, [&t] { return t.text(u("姓名")) != u("yyy"); });
  };
  k.other_write = [enter_again](const std::string& field, const std::string& value) {
    if (field == kEnterAgain) {
      enter_again();
    } else if (field == kDeleteRecord) {
      Table t(rights_table_path(), core::operator_rights.table_password());
      RC_ASSERT(t.remove(!eq(u("姓名"), u("yyy"))));
    } else {
      write_right(field, value);
    }
  };
  return k;
}

// ---- general settings --------------------------------------------------------------

// "综合设置" on its page 单据综合设置: 赠送与抹尾限额 and the two matrix captions
// typed, 保存设置 with its message answered. Another settings window saves a key
// of the same file elsewhere (a page of its own, or the currency page, which
// writes the limit too).
namespace general_keys = core::general_settings;

QString general_settings_file() { return platform::files::resolve_path(QString::fromUtf8(general_keys::kFileName)); }

const general_keys::Key& general_key(const std::string& field) {
  return field == "limit" ? general_keys::kWriteOffLimit : field == "column" ? general_keys::kMatrixColumnCaption : general_keys::kMatrixRowCaption;
}

// The window shown on its page `page` (from 0).
std::unique_ptr<core::GeneralSettingsWindow> open_settings_page(int page) {
  auto window = std::make_unique<core::GeneralSettingsWindow>();
  window->show();
  QApplication::processEvents();
  window->高级选择夹1->setCurrentIndex(page);
  return window;
}

// The keys of the warehouse and price pages and the document page's ticks and
// types, which neither kind of the window types.
QStringList untyped_general_settings(const core::GeneralSettings& g) {
  const core::DocumentSettings& d = g.documents;
  return {g.retail.fixed ? u("1") : u("0"), g.retail.name, g.retail.code,
          g.purchase.fixed ? u("1") : u("0"), g.purchase.name, g.purchase.code,
          d.direct_stock ? u("1") : u("0"), d.direct_stock_in ? u("1") : u("0"),
          d.automatic_numbers ? u("1") : u("0"), QString::number(d.sales_type),
          QString::number(d.purchase_type), QString::number(d.storage_type), g.price_mode};
}

class GeneralSettingsInstance : public Instance {
 public:
  void open() override { window_ = open_settings_page(1); }
  void edit(const std::string& field, const std::string& value) override {
    type_into(field == "limit" ? window_->抹尾框 : field == "column" ? window_->横向编辑框 : window_->纵向编辑框, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->其他设置按钮, Qt::LeftButton);
    return outcome(script, u("完成"), message);
  }

 private:
  std::unique_ptr<core::GeneralSettingsWindow> window_;
};

void write_general_setting(const std::string& field, const std::string& value) {
  const general_keys::Key& key = general_key(field);
  RC_ASSERT(core::settings_ini_write(general_settings_file(), core::settings.settings_password,
                                     QString::fromUtf8(key.section), QString::fromUtf8(key.key), q(value)));
}

WindowKind general_settings_kind() {
  core::settings.reset();
  core::settings.table_password = platform::settings::table_password();
  core::settings.settings_base_name = QString::fromUtf8(general_keys::kBaseName);
  core::settings.settings_password = platform::settings::settings_password();
  core::settings.matrix_column_caption = u("尺码");
  core::settings.matrix_row_caption = u("颜色");
  WindowKind k;
  k.name = "综合设置";
  k.window = "core::GeneralSettingsWindow";
  k.fields = {{"limit", true, false, {"100", "500", "10000000"}, {}},
              {"column", true, false, {"尺码", "号型", "规格"}, {}},
              {"row", true, false, {"颜色", "色号"}, {}}};
  k.read = [] {
    Fields out;
    for (const char* field : {"limit", "column", "row"}) {
      out[field] = s(core::settings_ini_read(general_settings_file(), core::settings.settings_password, general_key(field)));
    }
    return out;
  };
  k.reset = [] {
    write_general_setting("limit", "10000000");
    write_general_setting("column", "尺码");
    write_general_setting("row", "颜色");
  };
  k.make = [] { return std::make_unique<GeneralSettingsInstance>(); };
  // Every other key of the window's pages.
  k.others = [] {
    const core::GeneralSettings g = core::read_general_settings();
    QStringList all = untyped_general_settings(g);
    all << g.currency_names << g.currency_ratios;
    return s(all.join(u("|")));
  };
  k.other_write = write_general_setting;
  return k;
}

// "综合设置" on its page 货币单位设置: the exchange ratios of 元 and 美元 and the
// name of 美元 typed into the currency grid as people type them (the cell opened
// with the keys, typed key by key or pasted into, left with Enter) and 赠送与抹尾限额
// typed on its page, which the currency page's 保存设置 stores too, its question
// answered. A ratio typed is stored in its one plain form ("1.0", " 1", "１", "1e0"
// are "1"), the base currency found by it; a ratio left as shown stays as stored,
// whatever its form. Both ratios are one key, and so are the names: another
// window's ratio (name) saved since refuses a ratio (name) typed, never a save
// that typed none. Another settings window saves the keys elsewhere.
//
// A name is judged by the rules the model keeps (currency_name_refused): typed
// with blanks at its ends it is stored without them, or as stored when only the
// blanks differ; empty, onto another row's name (blanks aside) or holding a
// separator of the texts it is stored in ("|" of the list, "=" of the settings
// file's lines) it is refused, and the page with it.
int currency_row(const std::string& field) { return field == "base" ? 1 : 2; }

// The other rows' names, which only the settings' own steps would change.
const QStringList kOtherCurrencyNames = {u("元"), u("港币")};

bool currency_name_refused(const std::string& typed) {
  const QString name = q(typed).trimmed();
  if (name.isEmpty()) return true;
  for (const QChar separator : {u'|', u'=', u'\n'}) {
    if (q(typed).contains(separator)) return true;
  }
  return kOtherCurrencyNames.contains(name);
}

// A name typed as it is stored: without the blanks at its ends, or as loaded when
// only they differ from it.
std::string currency_name_stored(const std::string& typed, const std::string& loaded) {
  const QString name = q(typed).trimmed();
  return name == q(loaded).trimmed() ? loaded : s(name);
}

QStringList stored_currency_names() {
  return core::settings_ini_read(general_settings_file(), core::settings.settings_password, general_keys::kCurrencyNames)
      .split(u'|');
}

QStringList stored_ratios() {
  return core::settings_ini_read(general_settings_file(), core::settings.settings_password, general_keys::kCurrencyRatios)
      .split(u'|');
}

class CurrencyInstance : public Instance {
 public:
  void open() override { window_ = open_settings_page(2); }
  void edit(const std::string& field, const std::string& typed) override {
    if (field == "limit") {
      window_->高级选择夹1->setCurrentIndex(1);
      type_form(window_->抹尾框, typed);
      window_->高级选择夹1->setCurrentIndex(2);
      return;
    }
    platform::ui::Grid* grid = window_->货币表格;
    if (field == "name") {
      type_into_cell(grid, 2, 0, typed);
      return;
    }
    const int row = currency_row(field);
    type_into_cell(grid, row, 1, typed);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press_on(u("完成"), platform::ui::MessageAnswer::kYes);
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->其他设置按钮1, Qt::LeftButton);
    return outcome(script, u("完成"), message);
  }

 private:
  std::unique_ptr<core::GeneralSettingsWindow> window_;
};

WindowKind currency_settings_kind() {
  WindowKind k = general_settings_kind();
  k.name = "综合设置 货币";
  FieldKind base{"base", true, false, {"1", "2"}, {}};
  base.typed_forms = {{"1.0", "1"},
                      {" 1", "1"},
                      {full_width("1"), "1"},
                      {kPastedPrefix + "1e0", "1"},
                      {"2.000", "2"},
                      {"+2", "2"},
                      {kPastedPrefix + "1e300", kNotANumber},
                      {"0", kNotANumber}};
  base.stored_forms = {"1.00"};
  FieldKind usd{"usd", true, false, {"7.1", "7.25"}, {}};
  usd.typed_forms = {{full_width("7.1"), "7.1"},
                     {kPastedPrefix + " 7.25 ", "7.25"},
                     {"7.250", "7.25"},
                     {kPastedPrefix + "7.1元", kNotANumber},
                     {"-7.1", kNotANumber}};
  usd.stored_forms = {"7.10", "7.1000"};
  FieldKind limit{"limit", true, false, {"100", "500", "10000000"}, {}};
  limit.typed_forms = {{full_width("100"), "100"},
                       {" 500", "500"},
                       {kPastedPrefix + "1,000", "1000"},
                       {"+500", "500"},
                       {"100.", "100"},
                       {"0500", "500"},
                       {kPastedPrefix + "1e3", kNotANumber},
                       {"100.005", kNotANumber}};
  limit.stored_forms = {"10000000.00", "1.", ".5", "-0"};
  // The name of 美元: each form stands as typed, for the rules to judge.
  FieldKind usd_name{"name", true, false, {"美元", "美金"}, {}};
  for (const std::string& typed : {std::string(" 美金 "), s(u("美金\u3000")), kPastedPrefix + " 美元", std::string("US$"),
                                   std::string("元 "), std::string(" 元"), s(u("港币\u3000")),
                                   kPastedPrefix + s(u("\u3000港币")), kPastedPrefix + " 元 ", std::string("美|金"),
                                   std::string("美=金"), kPastedPrefix, std::string("  ")}) {
    usd_name.typed_forms.push_back(
        {typed, typed.starts_with(kPastedPrefix) ? typed.substr(kPastedPrefix.size()) : typed});
  }
  usd_name.stored_forms = {" 美元 "};
  usd_name.stored_as = currency_name_stored;
  usd_name.weight = 2;
  k.fields = {base, usd, limit, usd_name};
  k.read = [] {
    const QStringList ratios = stored_ratios();
    return Fields{{"name", s(stored_currency_names().value(1))},
                  {"base", s(ratios.value(0))},
                  {"usd", s(ratios.value(1))},
                  {"limit", s(core::settings_ini_read(general_settings_file(), core::settings.settings_password,
                                                      general_keys::kWriteOffLimit))}};
  };
  const auto write = [](const general_keys::Key& key, const QString& value) {
    RC_ASSERT(core::settings_ini_write(general_settings_file(), core::settings.settings_password,
                                       QString::fromUtf8(key.section), QString::fromUtf8(key.key), value));
  };
  k.reset = [write] {
    write(general_keys::kCurrencyNames, u("元|美元|港币"));
    write(general_keys::kCurrencyRatios, u("1|7.1|0.9"));
    write(general_keys::kWriteOffLimit, u("10000000"));
  };
  k.make = [] { return std::make_unique<CurrencyInstance>(); };
  // Every other key of the window's pages, the third currency's ratio among them.
  k.others = [] {
    const core::GeneralSettings g = core::read_general_settings();
    QStringList all = untyped_general_settings(g);
    QStringList names = stored_currency_names();
    names.removeAt(1);
    all << g.documents.column_caption << g.documents.row_caption << stored_ratios().mid(2) << names;
    return s(all.join(u("|")));
  };
  k.other_write = [write](const std::string& field, const std::string& value) {
    if (field == "limit") {
      write(general_keys::kWriteOffLimit, q(value));
      return;
    }
    if (field == "name") {
      QStringList names = stored_currency_names();
      names[1] = q(value);
      write(general_keys::kCurrencyNames, names.join(u("|")));
      return;
    }
    QStringList ratios = stored_ratios();
    ratios[currency_row(field) - 1] = q(value);
    write(general_keys::kCurrencyRatios, ratios.join(u("|")));
  };
  // The ratios are one key, written whole when a ratio was typed: a ratio moved
  // elsewhere since the window showed them refuses it, unless the key holds what
  // the save would write. The limit is a key of its own.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    // A name typed is judged by the rules; the names are one key, written when the
    // name stored would differ from the one loaded.
    if (const auto name = typed.find("name"); name != typed.end()) {
      if (currency_name_refused(name->second)) return true;
      const std::string value = currency_name_stored(name->second, loaded.at("name"));
      if (value != loaded.at("name") && stored.at("name") != loaded.at("name") && stored.at("name") != value)
        return true;
    }
    if (typed.count("base") > 0 || typed.count("usd") > 0) {
      bool moved = false;
      bool as_typed = true;
      for (const char* f : {"base", "usd"}) {
        const auto t = typed.find(f);
        moved = moved || stored.at(f) != loaded.at(f);
        as_typed = as_typed && stored.at(f) == (t == typed.end() ? loaded.at(f) : t->second);
      }
      if (moved && !as_typed) return true;
    }
    const auto limit_typed = typed.find("limit");
    return limit_typed != typed.end() && stored.at("limit") != loaded.at("limit") &&
           stored.at("limit") != limit_typed->second;
  };
  return k;
}

// ---- the staff roster --------------------------------------------------------------

// "职工花名册" on its second person (chosen in the navigation list with the keys),
// page 档案编辑: the long texts 个人简历 and 家庭成员 typed and 保存下方内容 with its
// message answered; or the card's cell 手机号码 typed (written as the cell is
// left); or a picture chosen for the photo box (written as it is loaded, by a
// double-click and the file chooser answered). Another roster window (another till
// over the staff folder) writes the person's fields elsewhere.
wages::RosterFiles staff_roster_files() {
  return wages::roster_files(platform::files::resolve_path(u("rsk")), platform::settings::table_password());
}

// The person's record: its row id and name.
wages::StaffKey roster_person() { return wages::load_roster(staff_roster_files()).value(1).key(); }

QString roster_field(const std::string& field) {
  if (field == "birthday") return u("出生年月");
  return field == "resume" ? u("个人简历") : field == "family" ? u("家庭成员") : u("手机号码");
}

// The pictures a photo is chosen from, by name (made in the program folder).
QString roster_picture_file(const std::string& name) {
  return platform::files::program_dir() + u("/roster_") + q(name) + u(".png");
}

QByteArray roster_picture(const std::string& name) {
  const QString file = roster_picture_file(name);
  if (!QFile::exists(file)) {
    QImage image(12, 14, QImage::Format_RGB32);
    image.fill(name == "red" ? Qt::red : name == "green" ? Qt::green : Qt::blue);
    RC_ASSERT(image.save(file));
  }
  QFile f(file);
  RC_ASSERT(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

enum class RosterPart { kLongTexts, kCardCell, kPhoto, kCardDate };

class RosterInstance : public Instance {
 public:
  explicit RosterInstance(RosterPart part) : part_(part) {}
  void open() override {
    window_ = std::make_unique<wages::RosterWindow>(staff_roster_files(), u("澜禾服饰"));
    window_->show();
    QApplication::processEvents();
    window_->认识选择夹->setCurrentIndex(2);
    key_to_row(window_->导航表, roster_person().name);
    RC_ASSERT(window_->编辑表->text(1, 3) == roster_person().name);
    loaded_date_ = window_->编辑表->text(2, 3);
  }
  void edit(const std::string& field, const std::string& value) override {
    if (part_ != RosterPart::kLongTexts) {
      pending_ = value;  // typed into the cell when it is left, or the picture chosen, at the save
      return;
    }
    QPlainTextEdit* box = field == "resume" ? window_->编辑框34 : window_->编辑框35;
    box->setFocus();
    box->selectAll();
    box->insertPlainText(q(value));
  }
  bool save(QString* message) override {
    if (part_ == RosterPart::kPhoto) {
      // Nothing chosen: the person chosen again in the list, the card showing the
      // record as stored.
      if (!pending_) {
        key_to_row(window_->导航表, roster_person().name);
        return true;
      }
      // The picture is made on first use: one no read has asked for yet is made here.
      std::ignore = roster_picture(*pending_);
      platform::ui::DialogScript script;
      script.enter(roster_picture_file(*pending_)).press(platform::ui::MessageAnswer::kOk);
      QTest::mouseDClick(window_->相片框, Qt::LeftButton);
      RC_ASSERT(!script.failed());
      QStringList shown = script.shown_texts();
      RC_ASSERT(!shown.isEmpty());
      shown.removeFirst();  // the file chooser
      // Refused or not, the card shows the photo as stored now, the choice gone.
      pending_.reset();
      if (!shown.isEmpty()) {
        *message = shown.join(u("；"));
        return false;
      }
      return true;
    }
    if (part_ == RosterPart::kCardDate) return save_date(message);
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    if (part_ == RosterPart::kLongTexts) {
      QTest::mouseClick(window_->超级按钮4, Qt::LeftButton);
      return outcome(script, wages::kSavedMessage, message);
    }
    // The cell entered and left with Enter, what was typed (if anything) in it.
    platform::ui::Grid* grid = window_->编辑表;
    grid->set_current_cell(11, 1);
    RC_ASSERT(grid->open_editor(11, 1));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    if (pending_) {
      line->selectAll();
      QTest::keyClicks(line, q(*pending_));
    }
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Refused or not, the cell shows the record as stored now, the typing gone.
    pending_.reset();
    return outcome(script, QString(), message);
  }

  // The long texts typed, the navigation list moved to the next person with the
  // keys (the one before from the last) and back; 保存 is 保存 of the texts.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    RC_ASSERT(part_ == RosterPart::kLongTexts);
    platform::ui::Grid* grid = window_->导航表;
    return move_off_row(grid, grid->current_row(), platform::ui::pending_typing_question(u("人事档案")), answer,
                        wages::kSavedMessage);
  }

  // The card cell typed and left for the navigation list: another person, then
  // back to this one.
  bool leave(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    platform::ui::Grid* grid = window_->编辑表;
    grid->set_current_cell(11, 1);
    if (pending_) {
      RC_ASSERT(grid->open_editor(11, 1));
      auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
      RC_ASSERT(line != nullptr);
      line->selectAll();
      type_keys(line, q(*pending_));
    }
    // The list clicked into first: the cell is left before the row moves.
    QApplication::setActiveWindow(window_.get());
    window_->导航表->setFocus();
    QCoreApplication::processEvents();
    const QString other = wages::load_roster(staff_roster_files()).value(0).key().name;
    key_to_row(window_->导航表, other);
    key_to_row(window_->导航表, roster_person().name);
    QCoreApplication::processEvents();
    const bool saved = outcome(script, QString(), message);
    // Back on the record, the card shows it as stored, whether the typing was taken
    // or refused.
    pending_.reset();
    return saved;
  }

  // The birthday cell entered (the date box over it shows the stored date), and
  // the date typed picked in the box's calendar with the arrow keys and Enter;
  // nothing typed, the cell left for another one.
  bool save_date(QString* message) {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QDateEdit* box = enter_date_cell();
    // The date the window holds picked again is no change of the user's, as a text
    // typed over itself is none: the cell is left without a pick. After a refused
    // save the card holds what another window stored since, as the cell shows it.
    if (pending_ && q(*pending_) == loaded_date_) pending_.reset();
    if (pending_) {
      QDateTime target;
      RC_ASSERT(platform::text::parse_date_text(q(*pending_), &target));
      const qint64 days = box->date().daysTo(target.date());
      if (std::abs(days) > 60) {
        box->setDate(target.date());  // an odd stored text shows today: the date typed over it
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        open_calendar(box);
        qint64 left = days;
        for (; left >= 7; left -= 7) calendar_key(box, Qt::Key_Down);
        for (; left <= -7; left += 7) calendar_key(box, Qt::Key_Up);
        for (; left > 0; --left) calendar_key(box, Qt::Key_Right);
        for (; left < 0; ++left) calendar_key(box, Qt::Key_Left);
        calendar_key(box, Qt::Key_Return);
      }
    } else {
      // Nothing picked: the cell left, and the person chosen again in the list,
      // the card showing the record as stored.
      window_->编辑表->set_current_cell(11, 1);
      key_to_row(window_->导航表, roster_person().name);
    }
    QCoreApplication::processEvents();
    const bool saved = outcome(script, QString(), message);
    pending_.reset();
    loaded_date_ = window_->编辑表->text(2, 3);
    return saved;
  }

  // Keys that only move in the date box or its calendar, then Escape, then
  // another cell.
  void stray(int choice) override {
    if (part_ != RosterPart::kCardDate) return;
    QDateEdit* box = enter_date_cell();
    static const Qt::Key moves[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown};
    switch (choice % 3) {
      case 0:
        open_calendar(box);
        for (int i = 0; i <= choice % 4; ++i) calendar_key(box, moves[(choice / 3 + i) % 5]);
        calendar_key(box, Qt::Key_Escape);
        break;
      case 1:
        QTest::keyClick(box, choice % 2 ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      default:
        open_calendar(box);
        calendar_key(box, moves[choice % 5]);
        calendar_key(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    }
    window_->编辑表->set_current_cell(11, 1);
    QCoreApplication::processEvents();
  }

 private:
  QDateEdit* enter_date_cell() {
    platform::ui::Grid* grid = window_->编辑表;
    grid->set_current_cell(11, 1);
    grid->set_current_cell(2, 3);
    RC_ASSERT(window_->日期框1->isVisible());
    window_->日期框1->setFocus();
    return window_->日期框1;
  }
  static void open_calendar(QDateEdit* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QCoreApplication::processEvents();
    RC_ASSERT(box->calendarWidget()->window()->isVisible());
  }
  static void calendar_key(QDateEdit* box, Qt::Key key) {
    QTest::keyClick(box->calendarWidget()->findChild<QTableView*>(), key);
    QCoreApplication::processEvents();
  }

  RosterPart part_;
  std::optional<std::string> pending_;
  // The birthday as the window holds it: at its opening, or as stored at its last
  // save, refused or not.
  QString loaded_date_;
  std::unique_ptr<wages::RosterWindow> window_;
};

void write_roster_field(const std::string& field, const std::string& value) {
  const wages::RosterFiles files = staff_roster_files();
  Table t(files.roster, files.password);
  RC_ASSERT(t.go_bookmark(roster_person().id));
  if (field == "birthday") {
    QDateTime date;
    RC_ASSERT(value.empty() || platform::text::parse_date_text(q(value), &date));
    RC_ASSERT(t.set(roster_field(field), value.empty() ? QVariant() : QVariant(date)));
    return;
  }
  RC_ASSERT(t.set(roster_field(field), q(value)));
}

WindowKind roster_kind(bool card) {
  WindowKind k;
  k.name = card ? "职工花名册 档案卡片" : "职工花名册 下方内容";
  k.window = "wages::RosterWindow";
  if (card) {
    // A refused write shows the record as stored now, and the card works over that.
    k.shows_stored_after_refusal = true;
    k.fields = {{"mobile", true, false, {"13900000001", "13900000002", "13900000003"}, {}},
                {"resume", false, false, {"别处简历"}, {}}};
  } else {
    k.fields = {{"resume", true, false, {"简历甲", "简历乙", "简历丙"}, {}},
                {"family", true, false, {"父母", "配偶"}, {}},
                {"mobile", false, false, {"13900000009"}, {}}};
  }
  k.read = [] {
    const wages::RosterRow row = wages::load_staff(staff_roster_files(), roster_person().id);
    const QStringList& names = wages::roster_field_names();
    Fields out;
    for (const char* field : {"resume", "family", "mobile"}) out[field] = s(row.texts.value(names.indexOf(roster_field(field))));
    return out;
  };
  k.reset = [] {
    for (const char* field : {"resume", "family", "mobile"}) write_roster_field(field, "");
  };
  k.make = [card] { return std::make_unique<RosterInstance>(card ? RosterPart::kCardCell : RosterPart::kLongTexts); };
  k.others = [] {
    const wages::RosterFiles files = staff_roster_files();
    Table t(files.roster, files.password);
    const qint64 id = roster_person().id;
    return table_digest(t, [&t, id] { return t.bookmark() == id; });
  };
  k.other_write = write_roster_field;
  return k;
}

WindowKind roster_texts_kind() { return roster_kind(false); }
// The long texts typed and the list moved to another person and back.
WindowKind roster_texts_rows_kind() {
  WindowKind k = roster_kind(false);
  k.name = "职工花名册 下方内容 换行";
  k.moves_rows = true;
  k.asks_when_typed_back = false;  // the boxes compared with the texts shown
  k.rereads_on_move = true;
  return k;
}
WindowKind roster_card_kind() {
  WindowKind k = roster_kind(true);
  // The cell typed, left for another person and come back to.
  k.leaves = true;
  // Numbers of old records: kept as stored by a save that did not type them.
  k.fields[0].stored_forms = {" 139 0000 0004", "０１３９"};
  return k;
}

// The card's birthday, picked in the date box's calendar; keys that only move in
// the box or its calendar store nothing.
WindowKind roster_date_kind() {
  WindowKind k = roster_kind(true);
  k.name = "职工花名册 日期框";
  k.strays = true;
  k.fields = {{"birthday", true, false, {"1990年3月10日", "1990年3月11日", "1990年3月17日"}, {}},
              {"mobile", false, false, {"13900000009"}, {}}};
  // A record without the date: the box shows today's, which no stray key stores.
  k.fields[0].stored_forms = {""};
  k.read = [] {
    const wages::RosterRow row = wages::load_staff(staff_roster_files(), roster_person().id);
    const QStringList& names = wages::roster_field_names();
    Fields out;
    for (const char* field : {"birthday", "mobile"}) out[field] = s(row.texts.value(names.indexOf(roster_field(field))));
    return out;
  };
  k.reset = [] {
    write_roster_field("birthday", "1990年3月10日");
    write_roster_field("mobile", "");
  };
  k.make = [] { return std::make_unique<RosterInstance>(RosterPart::kCardDate); };
  return k;
}

// The photo: a picture chosen (red, green or blue) replaces the photo the card
// showed; another window saves a picture, or the mobile number, elsewhere.
std::string roster_photo_name(const QByteArray& photo) {
  if (photo.isEmpty()) return std::string();
  for (const char* name : {"red", "green", "blue"}) {
    if (photo == roster_picture(name)) return name;
  }
  return "?";
}

void write_roster_photo(const std::string& field, const std::string& value) {
  if (field != "photo") {
    write_roster_field(field, value);
    return;
  }
  const wages::RosterFiles files = staff_roster_files();
  Table t(files.roster, files.password);
  RC_ASSERT(t.go_bookmark(roster_person().id));
  RC_ASSERT(t.set(wages::kPhotoField, value.empty() ? QByteArray() : roster_picture(value)));
}

WindowKind roster_photo_kind() {
  WindowKind k = roster_kind(true);
  k.name = "职工花名册 相片";
  k.fields = {{"photo", true, false, {"red", "green", "blue"}, {}}, {"mobile", false, false, {"13900000009"}, {}}};
  k.read = [] {
    const wages::RosterRow row = wages::load_staff(staff_roster_files(), roster_person().id);
    return Fields{{"photo", roster_photo_name(row.photo)},
                  {"mobile", s(row.texts.value(wages::roster_field_names().indexOf(roster_field("mobile"))))}};
  };
  k.reset = [] {
    write_roster_photo("photo", "");
    write_roster_field("mobile", "");
  };
  k.make = [] { return std::make_unique<RosterInstance>(RosterPart::kPhoto); };
  k.other_write = write_roster_photo;
  return k;
}

// ---- the wage design ----------------------------------------------------------------

// "工资表格设计" on its page 编辑工资栏目, 管理人员 chosen in the structure list with
// the keys: the pay and deduction items typed into their grids (rows deleted and
// added with the page's buttons), 保存编辑 with its message answered. The items
// of a structure are saved whole: a save is refused when they moved since the
// window listed them. Another design window saves them elsewhere.
const QString kDesignStructure = u("管理人员");

std::string design_joined_items(bool pay) {
  QStringList names;
  for (const wages::WageItem& item : wages::structure_items(g_wage_files, kDesignStructure)) {
    if (item.pay == pay) names << item.name;
  }
  return s(names.join(u(",")));
}

QStringList design_item_list(const std::string& text) { return q(text).split(u','); }

class DesignInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<wages::DesignWindow>(g_wage_files);
    window_->show();
    QApplication::processEvents();
    window_->认识选择夹->setCurrentIndex(1);
    platform::ui::List* list = window_->结构列表框;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int guard = 0; guard < list->count() && list->currentItem()->text() != kDesignStructure; ++guard) {
      QTest::keyClick(list, Qt::Key_Down);
    }
    RC_ASSERT(list->currentItem()->text() == kDesignStructure);
  }
  void edit(const std::string& field, const std::string& value) override {
    const bool pay = field == "pay";
    platform::ui::Grid* grid = pay ? window_->应发表格 : window_->应付表格;
    while (grid->row_count() > 1) {
      grid->set_current_cell(1, 0);
      QTest::mouseClick(pay ? window_->按钮12 : window_->按钮10, Qt::LeftButton);
    }
    for (const QString& name : design_item_list(value)) {
      QTest::mouseClick(pay ? window_->按钮11 : window_->按钮9, Qt::LeftButton);
      const int row = grid->current_row();
      RC_ASSERT(grid->open_editor(row, 0));
      auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
      RC_ASSERT(line != nullptr);
      line->insert(name);  // as an input method puts Chinese text in
      QTest::keyClick(line, Qt::Key_Return);
      QCoreApplication::processEvents();
      RC_ASSERT(grid->text(row, 0) == name);
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮3, Qt::LeftButton);
    return outcome(script, wages::kAddedDoneMessage, message);
  }
  // Another structure chosen with the keys and 管理人员 again; 保存 is 保存编辑.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::List* list = window_->结构列表框;
    return move_off_list_row(list, list->currentRow(), platform::ui::pending_typing_question(u("工资栏目")), answer,
                             wages::kAddedDoneMessage);
  }

 private:
  std::unique_ptr<wages::DesignWindow> window_;
};

void write_design_items(const std::string& field, const std::string& value) {
  const std::string pay = field == "pay" ? value : design_joined_items(true);
  const std::string deductions = field == "pay" ? design_joined_items(false) : value;
  const wages::WageOutcome done =
      wages::save_structure_items(g_wage_files, kDesignStructure, design_item_list(pay), design_item_list(deductions));
  RC_ASSERT(done.done);
}

WindowKind design_kind() {
  WindowKind k;
  k.name = "工资表格设计";
  k.window = "wages::DesignWindow";
  k.whole_table = true;
  k.fields = {{"pay", true, false, {"基本工资,奖金", "基本工资,奖金,津贴", "基本工资"}, {}},
              {"deduct", true, false, {"社保", "社保,个税"}, {}}};
  k.read = [] { return Fields{{"pay", design_joined_items(true)}, {"deduct", design_joined_items(false)}}; };
  k.reset = [] {
    const wages::WageOutcome done =
        wages::save_structure_items(g_wage_files, kDesignStructure, {u("基本工资"), u("奖金")}, {u("社保")});
    RC_ASSERT(done.done);
  };
  k.make = [] { return std::make_unique<DesignInstance>(); };
  k.others = [] {
    Table t(g_wage_files.items, g_wage_files.password);
    return table_digest(t, [&t] { return t.text(wages::kStructureField) == kDesignStructure; });
  };
  k.other_write = write_design_items;
  return k;
}

// "工资表格设计" on its page 编辑工资分类, 管理人员 chosen with the keys: its members
// made the names typed (each taken out with 删除, then chosen among all staff and
// added), 保存 with its message answered. The members are saved whole, as the
// items are.
std::string joined_members() { return s(wages::structure_members(g_wage_files, kDesignStructure).join(u(","))); }

class DesignMembersInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<wages::DesignWindow>(g_wage_files);
    window_->show();
    QApplication::processEvents();
    window_->认识选择夹->setCurrentIndex(0);
    platform::ui::List* list = window_->结构列表;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int guard = 0; guard < list->count() && list->currentItem()->text() != kDesignStructure; ++guard) {
      QTest::keyClick(list, Qt::Key_Down);
    }
    RC_ASSERT(list->currentItem()->text() == kDesignStructure);
  }
  void edit(const std::string&, const std::string& value) override {
    QListWidget* members = window_->管辖员工列表;
    QListWidget* staff = window_->所有员工列表;
    while (members->count() > 0) {
      members->setCurrentRow(0);
      members->item(0)->setSelected(true);
      QTest::mouseClick(window_->超级按钮10, Qt::LeftButton);
    }
    for (const QString& name : design_item_list(value)) {
      const QList<QListWidgetItem*> found = staff->findItems(name, Qt::MatchExactly);
      RC_ASSERT(!found.isEmpty());
      staff->setCurrentItem(found.first());
      found.first()->setSelected(true);
      QTest::mouseClick(window_->超级按钮9, Qt::LeftButton);
    }
    QStringList shown;
    for (int i = 0; i < members->count(); ++i) shown << members->item(i)->text();
    RC_ASSERT(shown == design_item_list(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮5, Qt::LeftButton);
    return outcome(script, wages::kSavedDoneMessage, message);
  }
  // Another structure chosen with the keys and 管理人员 again; 保存 is 保存编辑. Every
  // member of the staff is then in one list or the other, to be chosen again.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::List* list = window_->结构列表;
    const RowMoveOutcome out = move_off_list_row(
        list, list->currentRow(), platform::ui::pending_typing_question(u("工资分类")), answer, wages::kSavedDoneMessage);
    for (const QString& name : wages::staff_names(g_wage_files)) {
      const bool shown = !window_->管辖员工列表->findItems(name, Qt::MatchExactly).isEmpty() ||
                         !window_->所有员工列表->findItems(name, Qt::MatchExactly).isEmpty();
      if (!shown) RC_LOG() << s(name) << " is in neither list" << std::endl;
      RC_ASSERT(shown);
    }
    return out;
  }

 private:
  std::unique_ptr<wages::DesignWindow> window_;
};

void write_design_members(const std::string&, const std::string& value) {
  for (const wages::WageStructure& st : wages::list_wage_structures(g_wage_files)) {
    if (st.name != kDesignStructure) continue;
    RC_ASSERT(wages::save_structure_members(g_wage_files, st, design_item_list(value)).done);
    return;
  }
  RC_FAIL("no structure 管理人员");
}

WindowKind design_members_kind() {
  WindowKind k;
  k.name = "工资表格设计 工资分类";
  k.window = "wages::DesignWindow";
  k.whole_table = true;
  // Members chosen among the roster's staff, as the window offers them.
  const QStringList names = wages::staff_names(g_wage_files);
  EXPECT_GE(names.size(), 3);
  const std::string a = s(names.value(0)), b = s(names.value(1)), c = s(names.value(2));
  const std::string start = a + "," + b;
  k.fields = {{"members", true, false, {a + "," + b + "," + c, a + "," + b, c + "," + a, b}, {}}};
  k.read = [] { return Fields{{"members", joined_members()}}; };
  k.reset = [start] { write_design_members("members", start); };
  k.make = [] { return std::make_unique<DesignMembersInstance>(); };
  k.others = [] {
    Table t(g_wage_files.members, g_wage_files.password);
    return table_digest(t, [&t] { return t.text(wages::kStructureField) == kDesignStructure; });
  };
  k.other_write = write_design_members;
  return k;
}

// The items typed and the structure list moved to another structure and
// back: the page compares what it shows with what it read, and reads it again.
WindowKind with_structure_moves(WindowKind k, const char* name) {
  add_second_wage_structure();
  k.name = name;
  k.moves_rows = true;
  k.asks_when_typed_back = false;
  k.rereads_on_move = true;
  return k;
}
WindowKind design_rows_kind() { return with_structure_moves(design_kind(), "工资表格设计 换行"); }
// The members page: a member added and let go by a move must be there to choose
// again, in the staff list it came from.
WindowKind design_members_rows_kind() {
  return with_structure_moves(design_members_kind(), "工资表格设计 工资分类 换行");
}

class CoreProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(CoreProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(CoreWindows, CoreProperty,
                         ::testing::Values(WindowEntry{"OperatorRights", operator_rights_kind},
                                           WindowEntry{"GeneralSettings", general_settings_kind},
                                           WindowEntry{"CurrencySettings", currency_settings_kind},
                                           WindowEntry{"RosterTexts", roster_texts_kind},
                                           WindowEntry{"RosterCard", roster_card_kind},
                                           WindowEntry{"RosterDate", roster_date_kind},
                                           WindowEntry{"RosterPhoto", roster_photo_kind},
                                           WindowEntry{"WageDesign", design_kind},
                                           WindowEntry{"WageDesignMembers", design_members_kind},
                                           WindowEntry{"OperatorRightsRows", operator_rights_rows_kind},
                                           WindowEntry{"OperatorDelete", operator_delete_kind},
                                           WindowEntry{"RosterTextsRows", roster_texts_rows_kind},
                                           WindowEntry{"WageDesignRows", design_rows_kind},
                                           WindowEntry{"WageDesignMembersRows", design_members_rows_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update
