/*
 * Splits a report into pages and draws them through a QPainter. paginate() chooses the body rows
 * of each page; PagePainter then places the heading and body rows, paints the contents and draws
 * the lines on top. Positions stay in tenths of a millimetre and are multiplied by px only when
 * drawing, so one layout serves each resolution. Both paint functions use the same pagination, so
 * a page number means the same rows in either.
 */
#include "platform/print/painter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <map>
#include <set>

namespace platform::print {

std::vector<PageRows> paginate(const Report& report, const PageSetup& setup) {
  const int heading = report.heading_rows();
  int heading_height = 0;
  for (int r = 1; r <= heading; ++r) heading_height += report.row_height(r);
  // The heading rows are repeated on each page, so their height is taken off the room for body
  // rows once for all pages.
  const int room = setup.printable_height() - heading_height;

  std::vector<PageRows> pages;
  int r = heading + 1;
  while (r <= report.row_count()) {
    const int first = r;
    int used = 0, count = 0;
    while (r <= report.row_count()) {
      const int h = report.row_height(r);
      // The count > 0 test lets the first row in whatever its height, which also guarantees that
      // the outer loop moves on. With room for 1000 and rows of 300, three rows fit (900) and the
      // fourth would reach 1200, so it opens the next page. Rows of height 0 still count towards
      // rows_per_page.
      if (count > 0 && ((setup.rows_per_page > 0 && count >= setup.rows_per_page) || used + h > room)) break;
      used += h;
      ++count;
      ++r;
    }
    pages.push_back({first, r - 1});
  }
  // Without body rows there is still one page. Two heading rows give {3, 2}, an empty range that
  // leaves just the headings to paint.
  if (pages.empty()) pages.push_back({heading + 1, heading});
  return pages;
}

// Call it before the painter begins on the device, as the first page takes its size from this
// layout.
void apply_page_setup(const PageSetup& setup, QPagedPaintDevice* device) {
  const QPageSize size(QSizeF(setup.paper_width() / 10.0, setup.paper_height() / 10.0), QPageSize::Millimeter,
                       QString(), QPageSize::ExactMatch);
  QPageLayout layout(
      size, setup.orientation == Orientation::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  layout.setMode(QPageLayout::FullPageMode);
  device->setPageLayout(layout);
}

QFont print_font(const QString& name, double points, bool bold) {
  // Remembers the answer for each name, as fonts are asked for cell by cell. The table lives as
  // long as the process, so a face installed later is not noticed for a name already looked up,
  // and it has no lock, so calls belong on one thread.
  static QHash<QString, bool> known_faces;
  auto found = known_faces.constFind(name);
  if (found == known_faces.constEnd())
    found = known_faces.insert(name, !name.isEmpty() && QFontDatabase::hasFamily(name));
  const bool known = *found;
  QFont font(known ? name : QGuiApplication::font().family());
  font.setPointSizeF(points > 0 ? points : 10);
  font.setBold(bold);
  return font;
}

QFont cell_font(const Report& report, const Report::Cell& cell) {
  return print_font(cell.font_name.isEmpty() ? report.default_font_name() : cell.font_name,
                    cell.font_size > 0 ? cell.font_size : report.default_font_size(), cell.bold);
}

namespace {

// Paints one page; px converts report units to device pixels.
class PagePainter {
 public:
  PagePainter(const Report& report, const PageSetup& setup, QPainter* painter, double px)
      : report_(report), setup_(setup), p_(painter), px_(px) {
    // Columns count from 1 and index 0 is unused; the last entry is the right edge of the last
    // column. A left margin of 100 and widths of 300 and 200 give 100, 400 and 600 from index 1.
    col_x_.resize(report.column_count() + 2);
    col_x_[1] = setup.left;
    for (int c = 1; c <= report.column_count(); ++c) col_x_[c + 1] = col_x_[c] + report.column_width(c);
  }

  // Rebuilds row_y_ and rows_ for this page before anything is drawn, since rect() and the line
  // rules read them.
  void paint(const PageRows& body) {
    row_y_.clear();
    rows_.clear();
    int y = setup_.top;
    auto place = [&](int r) {
      row_y_[r] = y;
      rows_.push_back(r);
      y += report_.row_height(r);
    };
    for (int r = 1; r <= report_.heading_rows(); ++r) place(r);
    for (int r = body.first; r <= body.last; ++r) place(r);

    std::set<const Report::Merge*> drawn;
    for (int r : rows_) {
      if (report_.row_height(r) == 0) continue;
      for (int c = 1; c <= report_.column_count(); ++c) {
        if (report_.column_width(c) == 0) continue;
        if (const Report::Merge* m = report_.merge_at(r, c)) {
          // The first visible cell of a merge paints the whole block and the set stops the others
          // from repeating it. As hidden rows and columns are skipped rather than tested for the
          // merge's origin, a block whose first row is hidden still prints.
          if (drawn.insert(m).second) paint_merge(*m);
        } else {
          paint_content(report_.cell(r, c), rect(r, c, r, c));
        }
      }
    }
    paint_lines(body);
  }

 private:
  // Both rows must be placed on the current page: at() throws for a row that is not.
  QRectF rect(int r1, int c1, int r2, int c2) const {
    const double top = row_y_.at(r1), bottom = row_y_.at(r2) + report_.row_height(r2);
    return QRectF(col_x_[c1] * px_, top * px_, (col_x_[c2 + 1] - col_x_[c1]) * px_, (bottom - top) * px_);
  }

  // A merge split by a page break shows its content in the part on each page.
  void paint_merge(const Report::Merge& m) {
    // Finds the part of the merge on this page. A block over rows 4 to 9 with a break after 6 is
    // painted over 4 to 6, then over 7 to 9, each time with the content of its top-left cell.
    int first = -1, last = -1;
    for (int r : rows_) {
      if (r < m.row || r >= m.row + m.rows) continue;
      if (first < 0 || row_y_[r] < row_y_[first]) first = r;
      if (last < 0 || row_y_[r] > row_y_[last]) last = r;
    }
    paint_content(report_.cell(m.row, m.col), rect(first, m.col, last, m.col + m.cols - 1));
  }

  void paint_content(const Report::Cell& cell, const QRectF& area) {
    if (area.width() <= 0 || area.height() <= 0) return;
    // A picture takes the place of the text: a cell with both prints the picture alone.
    if (!cell.picture.isEmpty()) {
      paint_picture(cell.picture, area);
      return;
    }
    if (cell.text.isEmpty()) return;
    QString text = cell.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const double pad = 5 * px_;
    const QRectF inner = area.adjusted(pad, 0, -pad, 0);
    static constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int flags = kHorizontal[horizontal_alignment(cell.alignment)] |
                      (vertical_alignment(cell.alignment) == 2 ? Qt::AlignBottom : Qt::AlignVCenter) |
                      Qt::TextWordWrap;
    QFont font = cell_font(report_, cell);
    p_->setFont(font);
    // Most cells hold one line that fits: no layout run, no clipping.
    if (!text.contains(QLatin1Char('\n'))) {
      const QFontMetricsF metrics = p_->fontMetrics();
      if (metrics.horizontalAdvance(text) <= inner.width() && metrics.height() <= inner.height() + 0.5) {
        p_->drawText(inner, flags & ~Qt::TextWordWrap, text);
        return;
      }
    }
    // Shrink a text that does not fit rather than lose part of it; clip only
    // what still does not fit at half size.
    const double base = font.pointSizeF();
    bool fits = false;
    // Tries full size with wrapping first, then steps down by a tenth: a 10 point text goes
    // through 9, 8, 7 and 6 to 5. The font keeps the last size tried, so a text that never fits is
    // drawn clipped at half size.
    for (double scale = 1.0; scale >= 0.5 && !fits; scale -= 0.1) {
      font.setPointSizeF(base * scale);
      p_->setFont(font);
      const QRectF need = p_->boundingRect(inner, flags, text);
      fits = need.width() <= inner.width() + 0.5 && need.height() <= inner.height() + 0.5;
    }
    if (fits) {
      p_->drawText(inner, flags, text);
      return;
    }
    // The saved state confines the clip to this cell; without the restore, later cells would be
    // cut to it.
    p_->save();
    p_->setClipRect(area);
    p_->drawText(inner, flags, text);
    p_->restore();
  }

  void paint_picture(const QByteArray& bytes, const QRectF& area) {
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) return;
    QSizeF size = image.size();
    // Fits the picture inside the cell without distortion: 400 by 200 in a 300 by 300 area becomes
    // 300 by 150, centred. Small pictures are enlarged the same way.
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                        size.width(), size.height());
    p_->drawImage(target, image);
  }

  static bool has_sides(const Report::Cell& cell) { return cell.left || cell.right; }

  void paint_lines(const PageRows& body) {
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 2 * px_));  // 0.2 mm
    p_->save();
    p_->setPen(pen);
    for (int r : rows_) {
      if (report_.row_height(r) == 0) continue;
      for (int c = 1; c <= report_.column_count(); ++c) {
        if (report_.column_width(c) == 0) continue;
        const Report::Cell& cell = report_.cell(r, c);
        const Report::Merge* m = report_.merge_at(r, c);
        const QRectF box = rect(r, c, r, c);
        // No lines inside a merged block.
        if (cell.left && !(m && c > m->col)) p_->drawLine(box.topLeft(), box.bottomLeft());
        if (cell.right && !(m && c < m->col + m->cols - 1)) p_->drawLine(box.topRight(), box.bottomRight());
        // The line is left out only when the merge's row above is on this page too. Where a page
        // break splits the block, the first row after the break keeps its top line if the cell has
        // one.
        if (cell.top && !(m && r > m->row && row_y_.count(r - 1)))
          p_->drawLine(box.topLeft(), box.topRight());
        if (cell.bottom && !(m && r < m->row + m->rows - 1 && row_y_.count(r + 1)))
          p_->drawLine(box.bottomLeft(), box.bottomRight());
        // A lined block that runs over a page break is closed at the break and
        // opened again on the next page.
        if (r == body.last && r < report_.row_count() && has_sides(cell) &&
            has_sides(report_.cell(r + 1, c)) && !(m && r < m->row + m->rows - 1))
          p_->drawLine(box.bottomLeft(), box.bottomRight());
        // The first body row of the report is excluded, as no page break lies above it.
        if (r == body.first && r > report_.heading_rows() + 1 && has_sides(cell) &&
            has_sides(report_.cell(r - 1, c)) && !(m && r > m->row))
          p_->drawLine(box.topLeft(), box.topRight());
      }
    }
    p_->restore();
  }

  const Report& report_;
  const PageSetup& setup_;
  QPainter* p_;
  double px_;
  std::vector<int> col_x_;
  // Top of each row on the current page, in report units. Whether a row is present also tells
  // paint_lines() if a neighbouring row shares the page.
  std::map<int, int> row_y_;
  std::vector<int> rows_;
};

}  // namespace

int paint_report(const Report& report, const PageSetup& setup, QPainter* painter, QPagedPaintDevice* device) {
  // An inch is 254 report units, so 1200 dots an inch give about 4.72 pixels a unit.
  const double px = device->logicalDpiX() / 254.0;
  const std::vector<PageRows> pages = paginate(report, setup);
  PagePainter page_painter(report, setup, painter, px);
  for (size_t i = 0; i < pages.size(); ++i) {
    // The painter opens the first page when it begins, so a new one is started only between pages.
    if (i > 0) device->newPage();
    page_painter.paint(pages[i]);
  }
  return static_cast<int>(pages.size());
}

void paint_report_page(const Report& report, const PageSetup& setup, QPainter* painter, double px, int page) {
  const std::vector<PageRows> pages = paginate(report, setup);
  if (page < 0 || page >= static_cast<int>(pages.size())) return;
  PagePainter(report, setup, painter, px).paint(pages[page]);
}

}  // namespace platform::print
