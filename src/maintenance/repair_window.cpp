/*
 * One button runs the whole repair in a single blocking call, and the result is turned into text
 * in a read-only box. Message boxes open only for what went wrong: a failed repair and an
 * unwritten log file are separate results, so one run can show both.
 */
#include "maintenance/repair_window.h"

#include "maintenance/window_support.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace maintenance {

using platform::ui::unit;

RepairWindow::RepairWindow(const RepairFiles& files, QWidget* parent)
    : FormWindow(QString::fromUtf8(kRepairTitle), QSize(626, 280), parent), files_(files) {
  标签3 = make_header_label(this, "标签3", QStringLiteral("数据修复"));
  标签5 = unit<QLabel>(this, "标签5", QRect(20, 44, 300, 22), QStringLiteral("错误以及错误修复情况记录："));
  错误汇总框 = unit<QPlainTextEdit>(this, "错误汇总框", QRect(20, 68, 586, 160));
  错误汇总框->setReadOnly(true);
  按钮2 = unit<QPushButton>(this, "按钮2", QRect(268, 238, 90, 32), QStringLiteral("开始修复"));
  resize(design_size());
  connect(按钮2, &QPushButton::clicked, this, &RepairWindow::repair);
}

void RepairWindow::repair() {
  platform::ui::set_wait_cursor();
  错误汇总框->clear();
  const RepairRun run = run_repair(files_);
  // The box shows the lines as they stand in the list, line breaks and all.
  if (!run.log.isEmpty()) {
    // replace() edits in place, so it works on a copy of the const log.
    错误汇总框->setPlainText(QString(run.log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (run.ok) {
    // A failed run with an empty log leaves the box blank instead of claiming there were no
    // errors.
    错误汇总框->setPlainText(QStringLiteral("没有错误"));
  }
  platform::ui::set_normal_cursor();
  if (!run.ok) show_outcome(failed(QStringLiteral("修复失败"), run.error));
  if (!run.log_file_written) {
    show_outcome(failed(QStringLiteral("修复记录未能写入%1").arg(QString::fromUtf8(kRepairLogFile)), QString(),
                        Notice::kWarning));
  }
}

}  // namespace maintenance
