// A data set put in place by another program on the same folder (a restore, an
// import or an initialisation run there) while a window of this one keeps a record
// it picked before: the record under that key in the new data set is another one.
// The save takes the pick by its name in the data set of now, or refuses it, and
// the renames this program noted tell nothing of the new data set's partners.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QToolButton>

#include "core/shared/detail_subjects.h"
#include "core/shared/session.h"
#include "maintenance/data_sets.h"
#include "maintenance/transfer.h"
#include "maintenance_test_support.h"
#include "partners/account_postings.h"
#include "partners/partner_accounts.h"
#include "partners/customer_editor_window.h"
#include "partners/customer_list_window.h"
#include "partners/customer_module.h"
#include "partners/customer_records.h"
#include "partners/customers_state.h"
#include "partners/member_levels.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "support/build_paths.h"
#include "support/dialog_script_check.h"
#include "support/typing.h"

namespace {

using platform::db::eq;
using platform::db::Table;
using platform::ui::MessageAnswer;

class AnotherProgramsDataSetTest : public maintenance_test::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    partners::customers.reset();
    core::Session session;
    session.table_password = platform::settings::table_password();
    session.customer_folder = path("khk");
    session.goods_folder = path("spk");
    session.books_folder = path("hsk");
    session.supplier_folder = path("gyk");
    session.staff_folder = path("rsk");
    session.commission_folder = path("tck");
    session.rights = {{QStringLiteral("级别设置")}, {1}};
    partners::set_customer_session(session);
    ASSERT_TRUE(partners::prepare_customer_hub().ok);
    // The sub-accounts as the first run makes them from cspz.ini: a customer's save keeps his.
    ASSERT_TRUE(platform::db::create_table(path("hsk/slkm.edb"), core::detail_subject_fields(),
                                           platform::settings::table_password()));
    Table slkm(path("hsk/slkm.edb"), platform::settings::table_password());
    const QString list = platform::settings::ini_read(path("cspz.ini"), QStringLiteral("配置"), QStringLiteral("明细"));
    for (const QString& entry : list.split(u'/')) {
      const QStringList parts = entry.split(u',');
      if (parts.size() == 3) {
        ASSERT_TRUE(slkm.append({QVariant(), QVariant(), parts[0], parts[1], QVariant(), parts[2]}));
      }
    }
  }
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_)
      if (w) w->force_close();
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    MaintenanceTest::TearDown();
  }

  // The maintenance child run once with `args` on this program directory, every
  // table of this run closed before and opened again after.
  void in_another_program(const QStringList& args) {
    platform::db::close_all_tables();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSARO_HOME"), dir_);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(tessaro_test::built_program("maintenance_crash_child"), QStringList{QStringLiteral("once")} + args);
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    platform::db::close_all_tables();
  }

  // The data set another program puts in place: packed (or exported) now, put in
  // place by the child when run.
  struct OtherDataSet {
    const char* what;
    QStringList (*place)(AnotherProgramsDataSetTest* t);  // packs now; the child's arguments
  };
  static QStringList backed_up(AnotherProgramsDataSetTest* t) {
    const QString archive = t->outside(QStringLiteral("archives")) + QStringLiteral("/other.fg");
    QString error;
    EXPECT_TRUE(maintenance::pack_data_set(archive, maintenance::backup_members(), &error)) << error.toStdString();
    return {QStringLiteral("restore"), archive};
  }
  static QStringList exported(AnotherProgramsDataSetTest* t) {
    const QString directory = t->outside(QStringLiteral("transfer"));
    EXPECT_TRUE(maintenance::export_data_set(directory).ok);
    return {QStringLiteral("import"), directory};
  }

  QString levels() const { return path("khk/khjb.edb"); }
  void add_level(const QString& name, double ratio) {
    Table khjb(levels(), platform::settings::table_password());
    ASSERT_TRUE(khjb.append({name, QStringLiteral("可"), QStringLiteral("可"), ratio, QStringLiteral("否"), 0.0,
                             QStringLiteral("否")}));
  }
  void change_level(const QString& name, const QString& to, double ratio) {
    Table khjb(levels(), platform::settings::table_password());
    ASSERT_TRUE(khjb.find(eq(partners::level_field::kName, name))) << name.toStdString();
    ASSERT_TRUE(khjb.set_values({{partners::level_field::kName, to}, {partners::level_field::kDiscountRatio, ratio}}));
  }
  QString stored(const QString& number, const char* field) {
    Table khsz(path("khk/khsz.edb"), platform::settings::table_password());
    return khsz.find(eq(QStringLiteral("单位编号"), number.toInt())) ? khsz.text(QString::fromUtf8(field))
                                                                   : QStringLiteral("(none)");
  }
  template <class W>
  W* keep(W* window) {
    window->open_non_modal(nullptr);
    windows_ << window;
    return window;
  }

  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

// A level picked in the customer editor, then another program puts a data set in
// place whose record of that level holds another level: the 修改 takes the level
// by its name there (at that data set's discount), or, where no level bears it,
// is refused with the typing kept. Never the other level under the old key.
TEST_F(AnotherProgramsDataSetTest, ALevelPickedBeforeIsTakenByItsNameInTheDataSetPutInPlace) {
  const QString diamond = QStringLiteral("钻石会员");
  const struct {
    OtherDataSet other;
    bool named_there;  // the other data set holds a 钻石会员 under another record
  } cases[] = {
      {{"另一程序还原备份，无此级别", &backed_up}, false},
      {{"另一程序还原备份，此级别在别的记录", &backed_up}, true},
      {{"另一程序导入数据，无此级别", &exported}, false},
      {{"另一程序导入数据，此级别在别的记录", &exported}, true},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other.what);
    ++serial;
    // The other data set: the key the editor will pick holds 别的级别 there.
    const QString other_level = QStringLiteral("别的级别") + QString::number(serial);
    const QString moved_off = QStringLiteral("旧级别") + QString::number(serial);
    {
      // An earlier case's 钻石会员 is no more.
      Table khjb(levels(), platform::settings::table_password());
      if (khjb.find(eq(partners::level_field::kName, diamond))) {
        ASSERT_TRUE(khjb.set(partners::level_field::kName, QStringLiteral("前例级别") + QString::number(serial)));
      }
    }
    ASSERT_NO_FATAL_FAILURE(add_level(other_level, 0.5));
    if (c.named_there) {
      ASSERT_NO_FATAL_FAILURE(add_level(diamond, 0.6));
    }
    const QStringList child = c.other.place(this);
    // This data set: 钻石会员 under that key.
    if (c.named_there) {
      ASSERT_NO_FATAL_FAILURE(change_level(diamond, moved_off, 0.9));
    }
    ASSERT_NO_FATAL_FAILURE(change_level(other_level, diamond, 0.7));
    platform::db::close_all_tables();

    auto* list = keep(new partners::CustomerListWindow);
    list->客户高级表->set_current_cell(2 + serial, 0);  // a customer no earlier case gave a level
    auto* editor = keep(new partners::CustomerEditorWindow(list, false));
    const QString number = editor->编号编辑框->text();
    const QString level_before = stored(number, "级别");
    const QString phone = QStringLiteral("0571-80") + QString::number(serial);
    editor->电话编辑框->setText(phone);
    ASSERT_NO_FATAL_FAILURE(tessaro_test::pick_with_keys(editor->级别列表框, diamond));
    ASSERT_EQ(editor->级别框->text(), diamond);

    ASSERT_NO_FATAL_FAILURE(in_another_program(child));
    const qsizetype said_before = script_.shown_texts().size();
    if (!c.named_there) script_.press(MessageAnswer::kOk);
    editor->工具条1->button(partners::CustomerEditorWindow::kModifyButton)->click();
    if (c.named_there) {
      EXPECT_EQ(script_.shown_texts().mid(said_before).join(u'|').toStdString(), "");
      EXPECT_EQ(stored(number, "级别"), diamond);
      EXPECT_EQ(stored(number, "折扣"), QStringLiteral("0.6"));
      EXPECT_EQ(stored(number, "联系电话"), phone);
    } else {
      EXPECT_EQ(script_.shown_texts().mid(said_before).join(u'|').toStdString(),
                partners::kLevelGoneMessage.arg(diamond).toStdString());
      EXPECT_EQ(stored(number, "级别"), level_before);
      EXPECT_EQ(editor->电话编辑框->text(), phone);
      EXPECT_TRUE(editor->has_unsaved_typing());
    }
    editor->force_close();
    list->force_close();
  }
}

// A customer this program renamed, then another program puts a data set in place
// (where his number may belong to anyone): a window that chose him under his old
// name is no longer told that the number's partner of now came to his name by
// renames, and a key taken before the placement is seen as of another data set.
TEST_F(AnotherProgramsDataSetTest, RenamesNotedBeforeAnotherProgramsDataSetTellNothingOfIt) {
  const struct {
    const char* what;
    QStringList (*place)(AnotherProgramsDataSetTest* t);
  } cases[] = {
      {"还原备份", &backed_up},
      {"导入数据", &exported},
      {"数据初始化", [](AnotherProgramsDataSetTest*) { return QStringList{QStringLiteral("initialise")}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList child = c.place(this);
    partners::note_customer_rename(QStringLiteral("800003"), QStringLiteral("张三"), QStringLiteral("李四"));
    const quint64 taken = partners::partner_data_sets_placed();
    ASSERT_TRUE(partners::partner_renamed(partners::PartnerKind::kCustomer, QStringLiteral("800003"),
                                          QStringLiteral("张三"), QStringLiteral("李四")));
    ASSERT_EQ(partners::partner_data_sets_placed(), taken);
    ASSERT_NO_FATAL_FAILURE(in_another_program(child));
    EXPECT_NE(partners::partner_data_sets_placed(), taken);
    EXPECT_FALSE(partners::partner_renamed(partners::PartnerKind::kCustomer, QStringLiteral("800003"),
                                           QStringLiteral("张三"), QStringLiteral("李四")));
    // A rename noted after it counts for the data set of now.
    const quint64 now = partners::partner_data_sets_placed();
    partners::note_customer_rename(QStringLiteral("800003"), QStringLiteral("王五"), QStringLiteral("赵六"));
    EXPECT_TRUE(partners::partner_renamed(partners::PartnerKind::kCustomer, QStringLiteral("800003"),
                                          QStringLiteral("王五"), QStringLiteral("赵六")));
    EXPECT_EQ(partners::partner_data_sets_placed(), now);
  }
}

}  // namespace
