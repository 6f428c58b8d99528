// The no-lost-update property over the windows of the session's settings, the
// operators' rights, the wages and the allocation of the books (the property, its
// model and steps: no_lost_update.h). --gtest_filter='CoreWindows/*' tries them.
#include "no_lost_update.h"

#include "core/operator_rights.h"
#include "core/operator_rights_window.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "platform/files/files.h"
#include "platform/ui/units.h"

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

class OperatorRightsInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<core::OperatorRightsWindow>();
    window_->show();
    QApplication::processEvents();
    QListWidget* list = window_->权限表;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int guard = 0; guard < list->count() && list->currentItem()->text() == u("yyy"); ++guard) {
      QTest::keyClick(list, Qt::Key_Down);
    }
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
  // The operator is named by its name: renamed elsewhere, a 修改 of the name shown
  // is refused whatever its user changed. A tick is either state, so a tick
  // changed elsewhere never meets the user's.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields&) {
    return stored.at("name") != loaded.at("name");
  };
  return k;
}

class CoreProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(CoreProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(CoreWindows, CoreProperty,
                         ::testing::Values(WindowEntry{"OperatorRights", operator_rights_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update
