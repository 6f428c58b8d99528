// The whole program with its real dialogs, as a user goes through it: started as
// tessaro starts (app::program_entry) on a fresh program folder, logged in, every
// window the menus and the hubs open opened and closed again one after another,
// each busy operation run once (backup, restore, export, import, a book save). The
// program must still run at the end and end normally, and every table file it left
// must pass PRAGMA integrity_check.
//
// The dialogs are the real ones (DialogScript in its real mode): every message box,
// chooser and modal window opens over its real parent with its own event loop and is
// answered from a timer. What no step expects is answered as cancelled and listed.
// Runs under xvfb-run (ctest) or on the offscreen platform.
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "accounting/setup/accounting_settings_window.h"
#include "app/main_window.h"
#include "app/module_dispatch.h"
#include "app/program.h"
#include "core/login_window.h"
#include "core/shared/busy_window.h"
#include "maintenance/backup_window.h"
#include "maintenance/transfer_window.h"
#include "platform/db/table_files.h"
#include "platform/process/process.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/roll_up_menu.h"
#include "support/session_bus.h"
#include "platform/ui/windows.h"

namespace {

using platform::ui::DialogScript;
using platform::ui::FormWindow;
using platform::ui::MessageAnswer;

QStringList g_faults;
int g_windows_opened = 0;

void fault(const QString& what) {
  g_faults << what;
  std::fprintf(stderr, "FAULT: %s\n", what.toUtf8().constData());
}

void note(const QString& what) { std::fprintf(stderr, "%s\n", what.toUtf8().constData()); }

void settle(int ms = 30) {
  platform::ui::pause_ms(ms);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QPointer<QWidget>> open_windows() {
  QList<QPointer<QWidget>> windows;
  for (const platform::ui::WindowEntry& entry : platform::ui::top_level_windows()) windows << entry.window;
  return windows;
}

app::MainWindow* main_window() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<app::MainWindow*>(window)) return main;
  }
  return nullptr;
}

void log_in(QDialog& dialog) {
  auto* login = dynamic_cast<core::LoginWindow*>(&dialog);
  if (!login) return fault(QStringLiteral("the first modal window is not the login"));
  login->组合框1->setEditText(QStringLiteral("yyy"));
  login->编辑框2->setText(QStringLiteral("529"));
  login->登陆按钮->click();
}

// Closes a window as its close button would; one that refuses is closed anyway.
void close_window(QWidget* window) {
  QPointer<QWidget> alive(window);
  window->close();
  settle();
  if (alive && alive->isVisible()) {
    if (auto* form = qobject_cast<FormWindow*>(alive.data())) {
      form->force_close();
    } else {
      alive->hide();
    }
    settle();
  }
}

bool is_hub(const QWidget* window) {
  const QString title = window->windowTitle();
  for (const char* hub : {app::kWarehouseHubTitle, app::kStatisticsHubTitle, app::kFinanceHubTitle,
                          app::kCustomerHubTitle, app::kSupplierHubTitle}) {
    if (title == QString::fromUtf8(hub)) return true;
  }
  return false;
}

void walk_hub(QWidget* hub, int depth);

// The windows that are open now and were not before: hubs are walked, then each is
// closed, the newest first.
void close_new_windows(const QList<QPointer<QWidget>>& before, int depth) {
  QList<QPointer<QWidget>> fresh;
  for (const QPointer<QWidget>& window : open_windows()) {
    if (window && !before.contains(window)) fresh << window;
  }
  for (auto it = fresh.crbegin(); it != fresh.crend(); ++it) {
    QPointer<QWidget> window = *it;
    if (!window || !window->isVisible()) continue;
    ++g_windows_opened;
    note(QStringLiteral("  window \"%1\"").arg(window->windowTitle()));
    if (depth < 2 && is_hub(window)) walk_hub(window, depth + 1);
    if (window && window->isVisible()) close_window(window);
  }
}

// Everything a user can press on a hub: its buttons, the items of its roll-up
// menus, its pictures and labels; each press's windows are closed again.
void walk_hub(QWidget* hub, int depth) {
  QPointer<QWidget> alive(hub);
  QList<std::function<void()>> presses;
  for (QAbstractButton* button : hub->findChildren<QAbstractButton*>()) {
    QPointer<QAbstractButton> target(button);
    presses << [target] {
      if (target && target->isVisible() && target->isEnabled()) QTest::mouseClick(target, Qt::LeftButton);
    };
  }
  for (platform::ui::RollUpMenu* menu : hub->findChildren<platform::ui::RollUpMenu*>()) {
    for (int section = 0; section < menu->section_count(); ++section) {
      for (int item = 0; item < menu->item_count(section); ++item) {
        QPointer<platform::ui::RollUpMenu> target(menu);
        presses << [target, section, item] {
          if (!target || !target->isVisible()) return;
          target->setCurrentIndex(section);
          settle(10);
          QListWidget* list = target->section_list(section);
          if (!list || !list->item(item)) return;
          const QRect place = list->visualItemRect(list->item(item));
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        };
      }
    }
  }
  for (QLabel* label : hub->findChildren<QLabel*>()) {
    QPointer<QLabel> target(label);
    presses << [target] {
      if (target && target->isVisible()) QTest::mouseClick(target, Qt::LeftButton);
    };
  }
  for (const std::function<void()>& press : presses) {
    if (!alive || !alive->isVisible()) return;
    const QList<QPointer<QWidget>> before = open_windows();
    press();
    settle();
    close_new_windows(before, depth);
    if (!main_window()) return;
  }
}

// Every menu item of the main window, one after another, each window it opened
// walked (hubs) and closed. The items that leave the program (the updater) are left
// out; 重新登陆 logs in again.
void walk_menus(DialogScript& script) {
  for (QAction* action : main_window()->menu_items()) {
    const QString caption = action->text();
    if (caption == QStringLiteral("检查并升级版本")) continue;
    note(QStringLiteral("menu \"%1\"").arg(caption));
    if (caption == QStringLiteral("重新登陆")) script.drive_modal(log_in);
    const QList<QPointer<QWidget>> before = open_windows();
    action->trigger();
    settle();
    if (!main_window()) return fault(QStringLiteral("the main window went with menu item \"%1\"").arg(caption));
    close_new_windows(before, 0);
  }
}

// Runs `step` with `answers` queued in order; the texts it showed, checked against
// `expected` (a text ending in "…" is a beginning).
void busy_step(DialogScript& script, const QString& name, const QList<MessageAnswer>& answers,
               const QStringList& expected, const std::function<void()>& step) {
  note(QStringLiteral("busy step: %1").arg(name));
  const size_t first = script.shown().size();
  script.answer_after(DialogScript::kRealAnswerDelayMs);
  for (MessageAnswer answer : answers) script.press(answer);
  step();
  settle();
  QStringList shown;
  for (size_t i = first; i < script.shown().size(); ++i) shown << script.shown()[i].text;
  bool matches = shown.size() == expected.size();
  for (int i = 0; matches && i < expected.size(); ++i) {
    matches = expected[i].endsWith(QStringLiteral("…")) ? shown[i].startsWith(expected[i].chopped(1))
                                                         : shown[i] == expected[i];
  }
  if (!matches) fault(QStringLiteral("%1 showed \"%2\"").arg(name, shown.join(QStringLiteral("\" \""))));
  for (size_t i = first; i < script.shown().size(); ++i) {
    if (script.shown()[i].owner.isEmpty()) fault(QStringLiteral("%1: a dialog stood over no window").arg(name));
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<core::BusyWindow*>(window) && window->isVisible())
      fault(QStringLiteral("%1 left its busy window open").arg(name));
  }
  if (script.unused() != 0) fault(QStringLiteral("%1 left %2 answer(s) unused").arg(name).arg(script.unused()));
  script.answer_after(100);
}

template <class Window>
Window* open_by_menu(const QString& caption) {
  QAction* item = main_window()->menu_item(caption);
  if (!item) {
    fault(QStringLiteral("no menu item \"%1\"").arg(caption));
    return nullptr;
  }
  item->trigger();
  settle();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<Window*>(window); found && found->isVisible()) return found;
  }
  fault(QStringLiteral("menu item \"%1\" opened no window of its kind").arg(caption));
  return nullptr;
}

void run_busy_steps(DialogScript& script, const QString& outside) {
  if (auto* backup = open_by_menu<maintenance::BackupWindow>(QStringLiteral("数据备份"))) {
    backup->编辑框1->setText(outside + QStringLiteral("/backups"));
    busy_step(script, QStringLiteral("backup settings"), {MessageAnswer::kOk}, {QStringLiteral("设置保存成功")}, [&] {
      QTest::mouseClick(backup->单选框2, Qt::LeftButton);
      QTest::mouseClick(backup->按钮1, Qt::LeftButton);
    });
    busy_step(script, QStringLiteral("backup"), {MessageAnswer::kOk}, {QStringLiteral("备份完成")},
              [&] { QTest::mouseClick(backup->备份按钮, Qt::LeftButton); });
    busy_step(script, QStringLiteral("restore"), {MessageAnswer::kOk, MessageAnswer::kOk},
              {QStringLiteral("数据将要还原到…"), QStringLiteral("…")},
              [&] { QTest::mouseClick(backup->恢复按钮, Qt::LeftButton); });
    close_window(backup);
  }
  if (auto* transfer = open_by_menu<maintenance::TransferWindow>(QStringLiteral("数据转移"))) {
    const QString folder = outside + QStringLiteral("/transfer");
    transfer->高级选择夹1->setCurrentIndex(1);
    transfer->编辑框1->setText(folder);
    busy_step(script, QStringLiteral("export"), {MessageAnswer::kOk},
              {QStringLiteral("数据导出到") + folder + QStringLiteral("成功")},
              [&] { QTest::mouseClick(transfer->按钮8, Qt::LeftButton); });
    transfer->高级选择夹1->setCurrentIndex(0);
    transfer->编辑框2->setText(folder);
    busy_step(script, QStringLiteral("import"), {MessageAnswer::kOk, MessageAnswer::kOk},
              {QStringLiteral("导入数据后，现有数据将全部被覆盖，确定吗？"), QStringLiteral("导入成功")},
              [&] { QTest::mouseClick(transfer->按钮9, Qt::LeftButton); });
    close_window(transfer);
  }
  // A book save: 会计设置 from the finance hub's 科目设置, a multi-column book.
  QAction* finance = main_window()->menu_item(QStringLiteral("财务管理综合"));
  if (!finance) return fault(QStringLiteral("no menu item 财务管理综合"));
  finance->trigger();
  settle();
  QWidget* hub = platform::ui::find_window(QString::fromUtf8(app::kFinanceHubTitle));
  if (!hub) return fault(QStringLiteral("the finance hub did not open"));
  QTest::mouseClick(hub->findChild<QLabel*>(QStringLiteral("透明标签6")), Qt::LeftButton);
  settle();
  QPointer<accounting::AccountingSettingsWindow> settings;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<accounting::AccountingSettingsWindow*>(window); found && found->isVisible())
      settings = found;
  }
  if (!settings) return fault(QStringLiteral("科目设置 opened no 会计设置"));
  int row = -1;
  for (int r = 1; r < settings->科目表->row_count(); ++r) {
    if (settings->科目表->text(r, 0) == QStringLiteral("待摊费用")) row = r;
  }
  if (row < 0) return fault(QStringLiteral("会计设置 lists no 待摊费用"));
  settings->科目表->set_current_cell(row, 0);
  settle();
  for (const char* detail : {"房租", "水电费"}) {
    settings->编辑框2->setText(QString::fromUtf8(detail));
    settings->按钮2->click();
  }
  busy_step(script, QStringLiteral("multi-column book save"), {MessageAnswer::kOk},
            {QStringLiteral("待摊费用账户创建成功")}, [&] { settings->按钮3->click(); });
  if (settings) close_window(settings);
  hub = platform::ui::find_window(QString::fromUtf8(app::kFinanceHubTitle));
  if (hub) close_window(hub);
}

void walk(DialogScript* script, const QString& outside) {
  if (!main_window()) {
    fault(QStringLiteral("no main window after the login"));
    QCoreApplication::exit(3);
    return;
  }
  settle(200);
  script->answer_after(100);
  // A pop-up menu a press opened waits for a choice in a loop of its own: it is
  // closed as a user's click elsewhere would.
  auto* popups = new QTimer(QCoreApplication::instance());
  QObject::connect(popups, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      note(QStringLiteral("  pop-up closed"));
      popup->close();
    }
  });
  popups->start(300);
  walk_menus(*script);
  if (main_window()) run_busy_steps(*script, outside);
  app::MainWindow* main = main_window();
  if (!main || !main->isVisible()) {
    fault(QStringLiteral("the program is no longer running"));
    QCoreApplication::exit(3);
    return;
  }
  note(QStringLiteral("%1 windows opened and closed").arg(g_windows_opened));
  script->press_on(QStringLiteral("是否关闭程序，请确认。"), MessageAnswer::kOk);
  main->close();
}

// Every table file under `root` passes PRAGMA integrity_check.
void check_tables(const QString& root) {
  int checked = 0;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!platform::db::is_table_file_path(path)) continue;
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
          result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      } else {
        result = QString::fromUtf8(sqlite3_errmsg(db));
      }
      sqlite3_finalize(statement);
    } else {
      result = QStringLiteral("cannot be opened");
    }
    sqlite3_close(db);
    ++checked;
    if (result != QStringLiteral("ok")) fault(QStringLiteral("%1: %2").arg(path, result));
  }
  note(QStringLiteral("%1 table files checked").arg(checked));
  if (checked == 0) fault(QStringLiteral("no table file was found"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  QTemporaryDir outside;
  QTemporaryDir runtime;
  if (!home.isValid() || !outside.isValid() || !runtime.isValid()) return 2;
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  tessaro_test::no_session_bus(runtime.path());
  qputenv("TESSARO_HOME", home.path().toLocal8Bit());
  // Help pages are not opened in a browser here.
  platform::process::set_help_handler([](const QString& page) { note(QStringLiteral("help page ") + page); });

  DialogScript script(platform::ui::DialogMode::kReal);
  script.answer_after(100);
  const QString outside_path = outside.path();
  script.drive_modal([&script, outside_path](QDialog& dialog) {
    log_in(dialog);
    // The walk starts in the program's own event loop, once the main window is up.
    auto* start = new QTimer(QCoreApplication::instance());
    QObject::connect(start, &QTimer::timeout, [start, &script, outside_path] {
      app::MainWindow* main = main_window();
      if (!main || !main->isVisible() || QApplication::activeModalWidget()) return;
      start->deleteLater();
      start->stop();
      walk(&script, outside_path);
    });
    start->start(50);
  });
  const int code = app::program_entry(argc, argv);
  if (code != 0) fault(QStringLiteral("the program ended with code %1").arg(code));
  for (const QString& failure : script.failures()) note(QStringLiteral("unexpected (answered as cancelled): ") + failure);
  check_tables(home.path());
  if (!g_faults.isEmpty()) {
    std::fprintf(stderr, "%lld fault(s)\n", static_cast<long long>(g_faults.size()));
    return 1;
  }
  std::fprintf(stderr, "the whole program ran through\n");
  return 0;
}
