/*
 * Lets the user pick an accounting unit and hands its code, with the purpose fixed at
 * construction, to the import routine. The visible list drives a hidden one row for row, and the
 * import reads only the hidden one. The outcome comes back as a notice, an optional log line and a
 * flag to close.
 */
#include "accounting/setup/settings_import_window.h"

#include <QDebug>
#include <utility>

#include "accounting/setup/accounting_settings_window.h"
#include "accounting/setup/accounting_state.h"
#include "accounting/setup/settings_import.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::unit;

SettingsImportWindow::SettingsImportWindow(int purpose, std::function<void()> refresh_opener, QWidget* parent)
    : FormWindow(kSettingsImportTitle, QSize(380, 250), parent),
      purpose_(purpose),
      refresh_opener_(std::move(refresh_opener)) {
  resize(design_size());
  标签1 = unit<QLabel>(this, "标签1", QRect(11, 8, 351, 22), QStringLiteral("所有核算单位列表"));
  核算单位列表 = unit<QListWidget>(this, "核算单位列表", QRect(11, 32, 351, 152));
  列表框2 = unit<QListWidget>(this, "列表框2", QRect(16, 232, 336, 24));
  列表框2->hide();
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(286, 192, 76, 22), QStringLiteral("开始导入"));
  // Picking the third unit sends row 2, so the code at row 2 becomes current; row -1 clears the
  // hidden choice too.
  connect(核算单位列表, &QListWidget::currentRowChanged, this, [this](int row) { 列表框2->setCurrentRow(row); });
  connect(按钮1, &QPushButton::clicked, this, [this] { start_import(); });
}

void SettingsImportWindow::on_created() { fill_unit_lists(); }

void SettingsImportWindow::fill_unit_lists() {
  核算单位列表->clear();
  列表框2->clear();
  for (const AccountingUnit& unit : read_accounting_units()) {
    // Name and code must be appended in the same pass, or a row would import another unit's
    // settings.
    核算单位列表->addItem(unit.name);
    列表框2->addItem(unit.code);
  }
}

void SettingsImportWindow::start_import() {
  std::optional<QString> code;
  // With no current row the code stays empty, and the import routine answers for that case.
  if (列表框2->currentRow() >= 0) code = 列表框2->currentItem()->text();
  const ImportOutcome outcome = import_accounting_settings(purpose_, code);
  if (!outcome.reason.isEmpty()) qWarning().noquote() << kSettingsImportTitle << outcome.reason;
  show_settings_notice(outcome.notice);
  if (outcome.close_window) close();
}

void SettingsImportWindow::on_about_to_destroy() {
  // The opener may pass no callback, and calling an empty std::function throws.
  if (refresh_opener_) refresh_opener_();
}

void open_settings_import_window(int purpose, QWidget* parent, std::function<void()> refresh_opener) {
  state.import_purpose = purpose;
  SettingsImportWindow window(state.import_purpose, std::move(refresh_opener), parent);
  window.open_modal(parent);
}

}  // namespace accounting
