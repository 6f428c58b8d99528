// Settings windows of the no-lost-update property typed into as people type: numbers
// in every form people use, values stored in odd forms, arrow keys inside the boxes'
// popups, and the window closed with typing pending, the question answered at random.
#include "no_lost_update.h"

#include <QComboBox>
#include <QRadioButton>

#include "accounting/reports/formula_editor_window.h"
#include "app/main_window_units.h"
#include "app/relogin.h"
#include "platform/files/files.h"
#include "core/login_window.h"
#include "core/main_state.h"
#include "core/operator_table.h"
#include "core/shared/settings_ini.h"
#include "maintenance/backup.h"
#include "maintenance/backup_window.h"

// A namespace of its own: the unity build puts this file beside the others of the
// folder, whose unnamed namespaces have names of the same kind.
namespace lost_update::settings_typing {
namespace {

// ---- 客户打印设置 ------------------------------------------------------------------

QString print_key(const std::string& field) {
  return field == "title" ? core::kPrintKeyTitle : field == "rows" ? core::kPrintKeyRows : core::kPrintKeyTop;
}

QLineEdit* print_box(core::PrintSetupWindow* w, const std::string& field) {
  return field == "title" ? w->标题编辑框 : field == "rows" ? w->行数编辑框 : w->上编辑框;
}

// "客户打印设置" over its report's grid: 打印标题, 每页行数 and the top margin typed as
// people type them (blanks around a title, numbers in every form), 保存设置 (the window
// closes, and is opened again on the section as stored). Leaving is closing it with
// typing pending; keys that only move browse the paper and orientation lists and
// leave them with Escape, and walk along a box. Another set-up saves elsewhere.
class PrintTypingInstance : public Instance {
 public:
  ~PrintTypingInstance() override {
    if (window_) window_->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void open() override {
    if (window_) window_->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window_ = opener_.open();
  }
  void edit(const std::string& field, const std::string& typed) override { type_form(print_box(window_, field), typed); }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->保存按钮->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!outcome(script, QString(), message)) {
      RC_ASSERT(!window_.isNull());  // a refused save keeps the window and its typing
      return false;
    }
    RC_ASSERT(window_.isNull());
    open();
    return true;
  }
  void stray(int choice) override {
    const QStringList before = boxes();
    if (choice % 3 < 2) {
      // The user comes back to this set-up first: another one opened since stands over it.
      window_->raise();
      window_->activateWindow();
      QApplication::processEvents();
      browse_popup(choice % 3 == 0 ? window_->纸型组合框 : window_->打印方向组合框, 1 + choice / 3 % 4);
    } else {
      QLineEdit* box = print_box(window_, choice / 3 % 2 == 0 ? "title" : "rows");
      box->setFocus();
      for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left}) QTest::keyClick(box, key);
    }
    RC_ASSERT(boxes() == before);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = answer_leave(platform::ui::pending_typing_question(window_->windowTitle()), answer,
                                            [this] { window_->close(); }, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window_) open();
    return out;
  }

 private:
  QStringList boxes() const {
    return {window_->标题编辑框->text(), window_->行数编辑框->text(), window_->上编辑框->text(),
            window_->纸型组合框->currentText(), window_->打印方向组合框->currentText()};
  }

  PrintSetupOpener opener_;
  QPointer<core::PrintSetupWindow> window_;
};

WindowKind print_typing_kind() {
  WindowKind k;
  k.name = "客户打印设置 输入";
  k.window = "core::PrintSetupWindow";
  k.moves_rows = true;
  k.strays = true;
  k.asks_when_typed_back = false;  // the boxes compared with what they showed
  k.rereads_on_move = true;        // closed and opened again
  FieldKind title{"title", true, false, {"客户名录", "客户一览"}, {}};
  title.typed_forms = {{" 客户名录 ", "客户名录"}, {kPastedPrefix + "客户一览 ", "客户一览"}};
  FieldKind rows{"rows", true, false, {"20", "25"}, {}};
  rows.typed_forms = forms_of(rows.values, Entry::kTextCell);
  // Forms an older set-up stored, which a save that leaves the box alone keeps.
  rows.stored_forms = {"25.0", "30.00"};
  FieldKind top{"top", true, false, {"10", "15.5"}, {}};
  top.typed_forms = forms_of(top.values, Entry::kTextCell);
  top.stored_forms = {"10.00"};
  k.fields = {title, rows, top};
  k.read = [] {
    const core::PrintSettings p = core::read_print_settings_for_window(print_setup_file(), kPrintSection,
                                                                       print_setup_defaults());
    return Fields{{"title", s(p.title)}, {"rows", s(p.rows)}, {"top", s(p.top)}};
  };
  const auto write = [](const std::string& field, const std::string& value) {
    RC_ASSERT(platform::settings::ini_write(print_setup_file(), kPrintSection, print_key(field), q(value)));
  };
  k.reset = [write] {
    write("title", "客户资料一览表");
    write("rows", "30");
    write("top", "10");
    // A line style an older set-up stored in a form no printer draws: one of the
    // others, which a save of the boxes above leaves as stored.
    RC_ASSERT(platform::settings::ini_write(print_setup_file(), kPrintSection, core::kPrintKeyLineStyle, u("2.0")));
  };
  k.make = [] { return std::make_unique<PrintTypingInstance>(); };
  k.others = [] {
    core::PrintSettings p =
        core::read_print_settings_for_window(print_setup_file(), kPrintSection, print_setup_defaults());
    return s(QStringList{p.preview, p.title_font, p.table_font, p.paper, p.orientation, p.line_style, p.serial,
                         p.row_height, p.bottom, p.left, p.right, p.fields, p.select_all}
                 .join(u("|")));
  };
  k.other_write = write;
  return k;
}

// ---- 数据备份与恢复: the backup's directory and mode --------------------------------

maintenance::BackupFiles backup_files() {
  return {platform::files::program_dir() + u("/vmd.ini"), platform::settings::settings_password()};
}

// Two directories beside the program folder (a backup is never kept inside it).
std::string backup_directory(int which) {
  return s(QDir::cleanPath(platform::files::program_dir() + u("/../备份") + QString::number(which)));
}

// "数据备份与恢复": the directory typed into 备份路径 (key by key, or pasted), the mode
// chosen with a click on 手动备份 or 自动备份, 保存设置 answered. Leaving is closing the
// window with either not saved; keys that only move walk along the directory box.
// Another such window saves elsewhere.
class BackupInstance : public Instance {
 public:
  ~BackupInstance() override {
    if (window_) window_->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void open() override {
    if (window_) window_->force_close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window_ = new maintenance::BackupWindow(backup_files());
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& typed) override {
    if (field == "directory") {
      type_form(window_->编辑框1, typed);
      return;
    }
    QRadioButton* button = typed == "真" ? window_->单选框2 : window_->单选框1;
    QTest::mouseClick(button, Qt::LeftButton);
    RC_ASSERT(button->isChecked());
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮1, Qt::LeftButton);
    return outcome(script, u("设置保存成功"), message);
  }
  void stray(int choice) override {
    const QString before = window_->编辑框1->text();
    const bool manual = window_->单选框1->isChecked();
    const bool automatic = window_->单选框2->isChecked();
    QLineEdit* box = window_->编辑框1;
    box->setFocus();
    const Qt::Key keys[] = {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left};
    for (int i = 0; i <= choice % 4; ++i) QTest::keyClick(box, keys[(choice / 4 + i) % 4]);
    RC_ASSERT(box->text() == before);
    RC_ASSERT(window_->单选框1->isChecked() == manual);
    RC_ASSERT(window_->单选框2->isChecked() == automatic);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = answer_leave(platform::ui::pending_typing_question(window_->windowTitle()), answer,
                                            [this] { window_->close(); }, {u("设置保存成功")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window_ || !window_->isVisible()) open();
    return out;
  }

 protected:
  maintenance::BackupWindow* window() const { return window_; }

 private:
  QPointer<maintenance::BackupWindow> window_;
};

WindowKind backup_kind() {
  WindowKind k;
  k.name = "数据备份 设置";
  k.window = "maintenance::BackupWindow";
  k.moves_rows = true;
  k.strays = true;
  k.asks_when_typed_back = false;  // the boxes compared with what they showed
  k.rereads_on_move = true;        // closed and opened again
  FieldKind directory{"directory", true, false, {backup_directory(1), backup_directory(2)}, {}};
  directory.typed_forms = {{kPastedPrefix + backup_directory(1), backup_directory(1)}};
  // An older version's 备份 stored the program directory itself, where no save may
  // put it: a save of the mode beside it keeps it and goes through.
  directory.stored_forms = {s(platform::files::program_dir())};
  k.fields = {directory, {"mode", true, false, {"真", "假"}, {}}};
  k.read = [] {
    const maintenance::BackupSettings b = maintenance::read_backup_settings(backup_files());
    return Fields{{"directory", s(b.directory)}, {"mode", s(b.mode)}};
  };
  const auto write = [](const std::string& field, const std::string& value) {
    if (q(value) == platform::files::program_dir()) {
      RC_ASSERT(core::settings_ini_write(backup_files().settings_file, backup_files().settings_password,
                                         u("备份目录"), u("路径"), q(value)));
      return;
    }
    const maintenance::BackupSettings now = maintenance::read_backup_settings(backup_files());
    const QString folder = field == "directory" ? q(value) : now.directory;
    const QString chosen = field == "mode" ? q(value) : now.mode;
    RC_ASSERT(maintenance::save_backup_settings(backup_files(), true, folder, chosen, &now).ok);
  };
  k.reset = [] {
    RC_ASSERT(maintenance::save_backup_settings(backup_files(), true, q(backup_directory(1)), u("假")).ok);
  };
  k.make = [] { return std::make_unique<BackupInstance>(); };
  k.others = [] { return s(maintenance::read_backup_settings(backup_files()).last_date); };
  k.other_write = write;
  return k;
}

// ---- the formula editor over 会计报表项目设置 -----------------------------------------

// The balance sheet's caption cells the kind types: rows 3 and 4 of the first column.
int caption_row(const std::string& field) { return field == "caption3" ? 3 : 4; }

// The formula editor over the balance sheet of "会计报表项目设置" (FormulaEditorCase) on
// its caption cells: the editor moved to a caption cell with its arrow buttons, the
// caption typed into its result box key by key; the typing pending in the editor,
// or added (添加, F5) into the grid. Keys that only move walk along the result box.
// Another such window saves the balance sheet elsewhere.
class FormulaTypingInstance : public FormulaEditorCase {
 public:
  FormulaTypingInstance() : FormulaEditorCase(0) {}
  void edit(const std::string& field, const std::string& typed) override {
    accounting::FormulaEditorWindow* e = editor();
    const int row = caption_row(field);
    const platform::ui::Grid* grid = window_->资产表;
    // What the box holds for another cell is added first, as a user moving on does.
    if (grid->current_row() != row && pending()) QTest::mouseClick(e->按钮1, Qt::LeftButton);
    RC_ASSERT(grid->current_column() == 0);
    for (int guard = 0; guard < 4 && grid->current_row() != row; ++guard) {
      QTest::mouseClick(grid->current_row() < row ? e->按钮5 : e->按钮3, Qt::LeftButton);
    }
    RC_ASSERT(grid->current_row() == row);
    e->结果编辑框->setFocus();
    e->结果编辑框->selectAll();
    tessaro_test::type_keys(e->结果编辑框, q(typed));
    RC_ASSERT(e->结果编辑框->text() == q(typed));
  }
  void stray(int choice) override {
    QLineEdit* box = editor()->结果编辑框;
    const QString before = box->text();
    const int row = window_->资产表->current_row();
    box->setFocus();
    const Qt::Key keys[] = {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left};
    for (int i = 0; i <= choice % 4; ++i) QTest::keyClick(box, keys[(choice / 4 + i) % 4]);
    RC_ASSERT(box->text() == before);
    RC_ASSERT(window_->资产表->current_row() == row);
  }

 protected:
  bool pending() const override {
    const platform::ui::Grid* grid = window_->资产表;
    return editor()->结果编辑框->text() != grid->text(grid->current_row(), grid->current_column());
  }
};

WindowKind formula_typing_kind() {
  WindowKind k;
  k.name = "公式编辑 输入";
  k.window = "accounting::FormulaEditorWindow";
  k.whole_table = true;  // the statement is written whole
  k.moves_rows = true;
  k.strays = true;
  // A caption added into the grid and typed back in the box is typing the cell asks
  // about: the editor compares the box with the grid, the grid with the file.
  k.rereads_on_move = true;  // the statement window closed and opened again
  k.fields = {{"caption3", true, false, {"短期投资", "短期投资甲"}, {}},
              {"caption4", true, false, {"应收票据", "应收票据乙"}, {}}};
  k.read = [] {
    const QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    return Fields{{"caption3", s(rows.value(2).value(0))}, {"caption4", s(rows.value(3).value(0))}};
  };
  k.reset = reset_report_templates;
  k.make = [] { return std::make_unique<FormulaTypingInstance>(); };
  k.others = [] { return report_digest_but({{3, 0}, {4, 0}}); };
  k.other_write = [](const std::string& field, const std::string& value) {
    write_balance_sheet_cell(caption_row(field), 0, value);
  };
  return k;
}

// ---- 重新登陆 over the backup settings ---------------------------------------------

// The main window of the program, its units and the operator logged in, for the
// re-login: the operator table with the shipped operator.
class MainWindowOfTheProgram {
 public:
  MainWindowOfTheProgram() {
    core::main_state = core::MainState{};
    core::main_state.industry = 1;
    core::main_state.settings_base_name = u("vmd");
    core::main_state.password_material = platform::settings::password_material();
    core::main_state.set_data_paths();
    RC_ASSERT(platform::files::make_folder(platform::files::program_dir() + u("/vmd")));
    if (!QFile::exists(core::main_state.operator_table_path)) {
      RC_ASSERT(core::write_operator_template(core::main_state.operator_table_path, core::main_state.table_password()));
    }
    core::main_state.operator_name = QString::fromUtf8(core::kDefaultOperator);
    units_.build_main_window_units(&window_);
    window_.show();
  }
  // 重新登陆 with `answer` given to `question` and the shipped operator logging in
  // again: whether the question was asked and the login window came.
  struct Relogin {
    QStringList shown;
    bool logged_in = false;
  };
  Relogin relogin(const QString& question, MoveAnswer answer, const QStringList& done) {
    platform::ui::DialogScript script;
    script.press_on(question, answer == MoveAnswer::kSave      ? platform::ui::MessageAnswer::kSave
                              : answer == MoveAnswer::kDiscard ? platform::ui::MessageAnswer::kDiscard
                                                               : platform::ui::MessageAnswer::kCancel);
    for (const QString& text : done) script.press_on(text, platform::ui::MessageAnswer::kOk);
    Relogin out;
    QString login_title;
    script.drive_modal_as<core::LoginWindow>([&out, &login_title](core::LoginWindow& w) {
      out.logged_in = true;
      login_title = w.windowTitle();
      w.组合框1->setEditText(QString::fromUtf8(core::kDefaultOperator));
      w.编辑框2->setText(QString::fromUtf8(core::kDefaultPassword));
      w.登陆按钮->click();
    });
    app::relogin_command(units_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RC_ASSERT(!script.failed());
    // The program is never left without its main window, nor with another operator.
    RC_ASSERT(window_.isVisible());
    RC_ASSERT(core::main_state.operator_name == QString::fromUtf8(core::kDefaultOperator));
    out.shown = script.shown_texts();
    if (out.logged_in) out.shown.removeAll(login_title);  // the login window itself
    return out;
  }

 private:
  platform::ui::FormWindow window_{u("澜禾服装鞋帽全面管理"), QSize(800, 600)};
  app::MainWindowUnits units_;
};

// The backup settings window as above, one in the program, left for 重新登陆 every
// other time instead of being closed: the re-login closes it as its own closing
// does, asking about the typing; 取消 keeps it and the operator logged in (no login
// window comes), 保存 and 不保存 let the re-login go on, and the window is opened
// again once the operator is back.
class ReloginInstance : public BackupInstance {
 public:
  RowMoveOutcome move_row(MoveAnswer answer) override {
    if (++moves_ % 2 == 0) return BackupInstance::move_row(answer);
    const QString question = platform::ui::pending_typing_question(QString::fromUtf8(maintenance::kBackupTitle));
    const MainWindowOfTheProgram::Relogin r = main_.relogin(question, answer, {u("设置保存成功")});
    RowMoveOutcome out;
    QStringList shown = r.shown;
    out.asked = shown.removeAll(question) > 0;
    out.saved = shown.isEmpty() || shown == QStringList{u("设置保存成功")};
    out.message = shown.join(u("；"));
    // Kept by its user, the window keeps the operator logged in; else the login came.
    RC_ASSERT(r.logged_in == !(out.asked && (answer == MoveAnswer::kStay || !out.saved)));
    if (!window() || !window()->isVisible()) open();
    return out;
  }

 private:
  MainWindowOfTheProgram main_;
  int moves_ = 0;
};

WindowKind relogin_kind() {
  WindowKind k = backup_kind();
  k.name = "数据备份 重新登陆";
  k.open_once = true;  // the re-login closes every window of the program
  // Two rounds of the 21 sizes: a case builds the main window and logs in again, so
  // 63 took 33 s; the re-login closing the window without asking was found by case
  // 34 at the latest (docs/architecture.md, "Tests").
  k.ci_cases = 42;
  k.make = [] { return std::make_unique<ReloginInstance>(); };
  return k;
}

class SettingsTypingProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(SettingsTypingProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) {
  check_no_lost_update(GetParam().make());
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, SettingsTypingProperty,
                         ::testing::Values(WindowEntry{"PrintSetupTyping", print_typing_kind},
                                           WindowEntry{"FormulaEditorTyping", formula_typing_kind},
                                           WindowEntry{"BackupSettings", backup_kind},
                                           WindowEntry{"BackupRelogin", relogin_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update::settings_typing
