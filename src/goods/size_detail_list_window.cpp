/*
 * Shows the sizes and their detail values as one read-only table and prints it. Opening the window
 * fills the grid once: the size table is copied to a work table, read back as a list, turned into
 * typed rows by build_size_detail_rows and written cell by cell, with the row's kind choosing its
 * look. The layout is recomputed on each size change, and printing takes the grid as it stands.
 */
#include "goods/size_detail_list_window.h"

#include <tuple>

#include "core/shared/grid_print.h"
#include "goods/goods_classes.h"
#include "goods/size_details.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"

namespace goods {

namespace {

// The first column holds a class title or size name, the other five the detail titles or values.
constexpr int kColumns = 6;
const int kTitleTextColour = platform::ui::colour_number(0, 136, 255);
const int kTitleBackground = platform::ui::colour_number(236, 236, 236);

}  // namespace

SizeDetailListWindow::SizeDetailListWindow(QWidget* parent)
    : FormWindow(kSizeDetailListTitle, QSize(800, 600), parent) {
  标签1 = new QLabel(this);
  标签1->setObjectName("标签1");
  标签1->setAlignment(Qt::AlignCenter);
  打印按钮 = new QPushButton(QStringLiteral("打印"), this);
  打印按钮->setObjectName("打印按钮");
  尺码明细统计 = new platform::ui::Grid(this);
  尺码明细统计->setObjectName("尺码明细统计");
  // on_size_changed uses the label, button and grid, so they have to exist before the window is
  // resized.
  resize(design_size());
  connect(打印按钮, &QPushButton::clicked, this, &SizeDetailListWindow::print_list);
}

void SizeDetailListWindow::on_created() {
  // The fill sets the column count and on_size_changed sizes only the columns present, so the fill
  // comes before maximising.
  fill_size_detail_list();
  maximise();
}

void SizeDetailListWindow::on_size_changed() {
  const int width = this->width();
  const int height = this->height();
  标签1->setGeometry(0, 0, width, 40);
  打印按钮->move(width - 打印按钮->width() - 8, 8);
  尺码明细统计->setGeometry(8, 48, width - 16, height - 8 - 48);
  // Six columns take about 95% of the grid: in a window 800 wide the grid has 784, each column
  // 123, together 738.
  for (int column = 0; column < 尺码明细统计->column_count(); ++column)
    尺码明细统计->set_column_width(column, static_cast<int>(尺码明细统计->width() * 0.158));
}

void SizeDetailListWindow::fill_size_detail_list() {
  const ClassTables& tables = class_tables();
  QString caption = tables.column_caption.isEmpty() ? QStringLiteral("尺码") : tables.column_caption;
  标签1->setText(caption + QStringLiteral("明细表"));
  platform::ui::Grid* grid = 尺码明细统计;
  grid->clear_grid();
  grid->set_column_count(kColumns);
  grid->set_row_count(0);
  // Title rows recur within the data, one per top-level class, so no row is fixed as a header.
  grid->set_fixed_rows(0);
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::program_dir() + "/lsk");
  const QList<SizeDetailRow> rows = build_size_detail_rows(
      read_sizes_with_details(tables.sizes, tables.size_work, tables.password), tables.industry);
  for (const SizeDetailRow& row : rows) {
    const int r = grid->append_row();
    for (int column = 0; column < kColumns && column < row.cells.size(); ++column)
      grid->set_text(r, column, row.cells[column]);
    switch (row.kind) {
      case SizeDetailRow::Kind::kTitles:
        grid->set_range_alignment(r, 0, r, kColumns - 1, platform::ui::kAlignCentre);
        grid->set_range_text_colour(r, 0, r, kColumns - 1, kTitleTextColour);
        grid->set_range_background(r, 0, r, kColumns - 1, kTitleBackground);
        grid->set_range_bold(r, 0, r, kColumns - 1, true);
        break;
      case SizeDetailRow::Kind::kClass:
        // Joins the first five columns so that a long class title has room; the sixth stays a cell
        // of its own.
        grid->merge(r, 0, r, kColumns - 2);
        grid->set_range_alignment(r, 0, r, kColumns - 1, platform::ui::kAlignLeft);
        grid->set_range_bold(r, 0, r, kColumns - 1, true);
        break;
      case SizeDetailRow::Kind::kSize:
        break;
    }
  }
}

void SizeDetailListWindow::print_list() { core::print_grid_with_title(尺码明细统计, kSizeDetailListTitle); }

}  // namespace goods
