/*
 * Shows the tiers by sales total in a three-column grid and writes the whole grid back over the
 * table on save. Each fill takes two snapshots: loaded_, the table as read, lets a save notice
 * that the table changed elsewhere, and shown_, the grid as filled, tells typing from stored text.
 * Adding and deleting rows touch only the grid until a save succeeds, which then refills the grid
 * and renews both snapshots. Closing runs the same save when the grid differs from shown_.
 */
#include "core/commission_tiers_window.h"

#include <tuple>

#include "core/commission_schemes.h"
#include "core/commission_tier_table.h"
#include "core/shared/commission_tiers.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace core {

CommissionTiersWindow::CommissionTiersWindow(QWidget* parent)
    : FormWindow(QStringLiteral("按销售总额设置提成标准"), QSize(444, 283), parent) {
  setFixedSize(444, 283);
  标签1 = new QLabel(QStringLiteral("提成比例要填写实数，如20%要填为0.2，5个点指5%，应填为0.05。"), this);
  标签1->setObjectName(QStringLiteral("标签1"));
  标签1->setGeometry(12, 8, 420, 24);
  总额提成高级表 = new platform::ui::Grid(this);
  总额提成高级表->setObjectName(QStringLiteral("总额提成高级表"));
  总额提成高级表->setGeometry(12, 36, 420, 194);
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect(60, 240, 96, 28), QStringLiteral("添加行"));
  按钮3 = platform::ui::unit<QPushButton>(this, "按钮3", QRect(174, 240, 96, 28), QStringLiteral("删除行"));
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect(288, 240, 96, 28), QStringLiteral("保存"));
  connect(按钮2, &QPushButton::clicked, this, [this] { 总额提成高级表->append_row(); });
  connect(按钮3, &QPushButton::clicked, this, [this] { delete_tier_row(); });
  connect(按钮1, &QPushButton::clicked, this, [this] { save_commission_tiers(); });
}

void CommissionTiersWindow::on_created() { show_commission_tiers(); }

void CommissionTiersWindow::show_commission_tiers() {
  auto* grid = 总额提成高级表;
  grid->clear_grid();
  grid->set_column_count(3);
  grid->set_row_count(1);
  grid->set_fixed_rows(1);
  // Three columns of 30% leave a tenth of the width free: at 420 wide each takes 126, together
  // 378.
  for (int c = 0; c < 3; ++c) grid->set_column_width(c, grid->width() * 30 / 100);
  grid->set_text(0, 0, QStringLiteral("最低销售金额>（元）"));
  grid->set_text(0, 1, QStringLiteral("最高销售金额≤（元）"));
  grid->set_text(0, 2, QStringLiteral("提成比例"));
  fill_tiers();
  set_help(platform::files::resolve_path(QStringLiteral("软件说明\\提成说明.hlp")), QStringLiteral("1"));
}

// Only appends below the rows already there, so the caller must first cut the grid back to its
// heading row, or the tiers would appear twice.
void CommissionTiersWindow::fill_tiers() {
  // What a save compares the table with: tiers saved elsewhere are not written over.
  loaded_.clear();
  std::ignore = read_table_rows(commission_settings.commission_folder + QStringLiteral("/") + kCommissionTiersTable,
                                commission_settings.table_password, &loaded_);
  CommissionTiers tiers;
  if (!load_commission_tiers(commission_settings.commission_folder, commission_settings.table_password,
                             tiers)) {
    // Taken on failure too: with only the heading row left, shown_ is empty and an untouched
    // window closes without a question.
    shown_ = grid_rows();
    return;
  }
  for (const auto& tier : tiers) {
    const int r = 总额提成高级表->append_row();
    for (int c = 0; c < 3; ++c) 总额提成高级表->set_text(r, c, tier[c]);
  }
  shown_ = grid_rows();
}

QList<QStringList> CommissionTiersWindow::grid_rows() const {
  QList<QStringList> rows;
  // Row 0 holds the headings, so tier r of the grid lands at index r - 1 here.
  for (int r = 1; r < 总额提成高级表->row_count(); ++r) {
    rows.push_back({总额提成高级表->text(r, 0), 总额提成高级表->text(r, 1), 总额提成高级表->text(r, 2)});
  }
  return rows;
}

bool CommissionTiersWindow::may_close() {
  // A cell still being typed is typing too.
  总额提成高级表->finish_edit(true);
  // Compared as text, so "0.2" retyped as "0.20" counts as a change.
  if (grid_rows() == shown_) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), QString(),
                                            [this] { return save_commission_tiers(); });
}

void CommissionTiersWindow::delete_tier_row() {
  const int row = 总额提成高级表->current_row();
  // Below 1 is the heading row or no row at all.
  if (row < 1) {
    platform::ui::message_box(QStringLiteral("请选择删除行"));
    return;
  }
  总额提成高级表->delete_row(row);
}

bool CommissionTiersWindow::save_commission_tiers() {
  // A number as people type it is stored in its plain form; what cannot be a
  // number is refused (only the leading digits of "20%" would be stored).
  QList<QStringList> rows = grid_rows();
  // Works on a copy: "10,000" becomes "10000" here, while the grid keeps what was typed if the
  // save is refused.
  for (QStringList& row : rows) {
    for (QString& cell : row) cell = commission_cell_plain(cell);
  }
  if (const QString refusal = commission_tier_refusal(rows, shown_); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), platform::ui::MessageIcon::kWarning);
    return false;
  }
  bool moved = false;
  if (!save_commission_tier_rows(commission_settings.commission_folder, commission_settings.table_password,
                                 rows, &loaded_, &moved)) {
    if (moved) {
      platform::ui::message_box(kCommissionTableMovedMessage, QString(), platform::ui::MessageIcon::kWarning);
    } else {
      platform::ui::message_box(QStringLiteral("保存失败"), QString(), platform::ui::MessageIcon::kError);
    }
    return false;
  }
  // The grid shows what was stored.
  总额提成高级表->set_row_count(1);
  // Without this refill loaded_ would still hold the old rows, and a second save that follows a
  // change would be refused as moved.
  fill_tiers();
  platform::ui::message_box(QStringLiteral("完成"), QString(), platform::ui::MessageIcon::kInformation);
  return true;
}

}  // namespace core
