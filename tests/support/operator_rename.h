#pragma once

// The logged-in operator renaming himself in the real rights window ("操作员权限设置")
// while a test's module windows stay open. For test executables that link core.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/operator_rights_window.h"
#include "core/operator_table.h"
#include "core/shared/logged_in_operator.h"
#include "platform/files/files.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"

namespace tessaro_test {

// The shipped operator table (the one operator "yyy") in `program_dir`/vmd, and "yyy"
// logged in for the object's life; `session` is what the main window would open
// the rights window with.
struct TemplateOperatorLogin {
  explicit TemplateOperatorLogin(const QString& program_dir) {
    session.password_material = platform::settings::password_material();
    session.operator_table = program_dir + QStringLiteral("/vmd/pswd.edb");
    session.operator_name = QStringLiteral("yyy");
    EXPECT_TRUE(platform::files::make_folder(program_dir + QStringLiteral("/vmd")));
    EXPECT_TRUE(core::write_operator_template(session.operator_table, platform::settings::table_password()));
    session.rights = core::read_operator_rights(session.operator_table, platform::settings::table_password(),
                                                session.operator_name);
    core::note_login(session.operator_name);
  }
  // The next test starts with no renames noted.
  ~TemplateOperatorLogin() { core::note_login(QString()); }
  TemplateOperatorLogin(const TemplateOperatorLogin&) = delete;
  TemplateOperatorLogin& operator=(const TemplateOperatorLogin&) = delete;

  core::Session session;
};

// The operator `from` selected in the rights window `session` opens, renamed to
// `new_name` and 修改 pressed; "修改成功" answered. Returns the name the main window
// takes back for the logged-in operator.
inline QString rename_operator(const core::Session& session, const QString& from, const QString& new_name,
                               platform::ui::DialogScript& script) {
  script.press_on(QStringLiteral("修改成功"), platform::ui::MessageAnswer::kOk);
  script.drive_modal_as<core::OperatorRightsWindow>([&](core::OperatorRightsWindow& rights) {
    const QList<QListWidgetItem*> items = rights.权限表->findItems(from, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    rights.权限表->setCurrentItem(items.first());
    rights.编辑框1->setText(new_name);
    QTest::mouseClick(rights.按钮2, Qt::LeftButton);
  });
  return core::open_operator_rights(session, {}).operator_name;
}

// The logged-in operator renaming himself so.
inline QString rename_logged_in_operator(const core::Session& session, const QString& new_name,
                                         platform::ui::DialogScript& script) {
  return rename_operator(session, session.operator_name, new_name, script);
}

}  // namespace tessaro_test
