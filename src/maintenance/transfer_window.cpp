/*
 * Lays out an import page and an export page, each with a path box and a folder chooser, above
 * start buttons shared by the window. The page shown decides which start button is enabled. A
 * start handler copies the path out of its box, runs the work through run_busy and passes the
 * Outcome to show_outcome.
 */
#include "maintenance/transfer_window.h"

#include "maintenance/window_support.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace maintenance {

using platform::ui::unit;

TransferWindow::TransferWindow(QWidget* parent)
    : FormWindow(QString::fromUtf8(kTransferTitle), QSize(626, 280), parent) {
  标签3 = make_header_label(this, "标签3", QStringLiteral("数据转移"));
  高级选择夹1 = unit<QTabWidget>(this, "高级选择夹1", QRect(20, 50, 586, 150));
  auto* import_page = new QWidget;
  auto* export_page = new QWidget;
  const QString pad(8, QLatin1Char(' '));
  // The order of these two calls fixes the page numbers page_changed relies on: import is 0,
  // export is 1.
  高级选择夹1->addTab(import_page, pad + QStringLiteral("数据导入") + pad);
  高级选择夹1->addTab(export_page, pad + QStringLiteral("数据导出") + pad);
  标签19 = unit<QLabel>(import_page, "标签19", QRect(20, 40, 100, 24), QStringLiteral("导入数据位置："));
  编辑框2 = unit<QLineEdit>(import_page, "编辑框2", QRect(120, 40, 340, 24));
  按钮2 = unit<QPushButton>(import_page, "按钮2", QRect(470, 38, 70, 28), QStringLiteral("打开"));
  标签18 = unit<QLabel>(export_page, "标签18", QRect(20, 40, 100, 24), QStringLiteral("导出数据路径："));
  编辑框1 = unit<QLineEdit>(export_page, "编辑框1", QRect(120, 40, 340, 24));
  按钮3 = unit<QPushButton>(export_page, "按钮3", QRect(470, 38, 70, 28), QStringLiteral("打开"));
  按钮9 = unit<QPushButton>(this, "按钮9", QRect(140, 220, 90, 32), QStringLiteral("开始导入"));
  按钮8 = unit<QPushButton>(this, "按钮8", QRect(268, 220, 90, 32), QStringLiteral("开始导出"));
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(396, 220, 90, 32), QStringLiteral("退出"));
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  resize(design_size());

  // Connected only now because adding the first tab already emits currentChanged, at a time when
  // the start buttons did not exist yet.
  connect(高级选择夹1, &QTabWidget::currentChanged, this, &TransferWindow::page_changed);
  // A chooser closed without a folder leaves the path typed as it was.
  auto browse = [](QLineEdit* box, const QString& prompt) {
    const QString chosen = platform::ui::choose_folder(prompt);
    if (!chosen.isEmpty()) box->setText(chosen);
  };
  // browse is captured by value since it is a local of the constructor and the handler runs long
  // after that returns.
  connect(按钮2, &QPushButton::clicked, this,
          [this, browse] { browse(编辑框2, QStringLiteral("请选择导入目录")); });
  connect(按钮3, &QPushButton::clicked, this,
          [this, browse] { browse(编辑框1, QStringLiteral("请选择导出空白目录")); });
  connect(按钮8, &QPushButton::clicked, this, &TransferWindow::start_export);
  connect(按钮9, &QPushButton::clicked, this, &TransferWindow::start_import);
  connect(按钮1, &QPushButton::clicked, this, &TransferWindow::close);
}

void TransferWindow::on_created() {
  set_help(platform::files::resolve_path(QString::fromUtf8(kHelpFile)), QStringLiteral("6"));
  高级选择夹1->setCurrentIndex(0);
  // setCurrentIndex emits nothing when page 0 is already current, so the button states are set by
  // a direct call.
  page_changed(0);
}

void TransferWindow::page_changed(int page) {
  // QTabWidget reports -1 when it has no current page; the buttons then stay as they are.
  if (page != 0 && page != 1) return;
  按钮8->setEnabled(page == 1);
  按钮9->setEnabled(page == 0);
}

void TransferWindow::start_export() {
  const QString directory = 编辑框1->text();
  show_outcome(
      run_busy(时钟1, this, [directory](const Progress& progress) { return export_data_set(directory, progress); }),
      this);
}

void TransferWindow::start_import() {
  const QString directory = 编辑框2->text();
  const QString refusal = import_refusal(directory);
  // Refused before the question, so nobody is asked to agree to overwriting data for an import
  // that cannot start.
  if (!refusal.isEmpty()) return show_outcome(refused(refusal));
  // Any answer other than OK, closing the box included, leaves the data alone.
  if (platform::ui::message_box(QString::fromUtf8(kImportQuestion), QString(), platform::ui::MessageIcon::kQuestion,
                                platform::ui::MessageButtons::kOkCancel) != platform::ui::MessageAnswer::kOk) {
    return;
  }
  show_outcome(
      run_busy(时钟1, this, [directory](const Progress& progress) { return import_data_set(directory, progress); }),
      this);
}

}  // namespace maintenance
