#include "platform/print/printing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QBuffer>
#include <memory>

#include "platform/files/build_locations.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/print/painter.h"
#include "platform/print/printer_library.h"
#include "platform/process/late_library.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"

namespace platform::print {

namespace {

QString g_last_error;
QString g_fallback_folder;
QString g_last_output_pdf;
PreviewRunner g_preview_runner;
std::function<void(const QString&)> g_no_printer_notice;

// Paints every page onto an active painter; returns false on failure.
using PaintJob = std::function<bool(QPainter*, QPagedPaintDevice*)>;

bool g_use_printers = true;

// Headless runs (the offscreen platform: tests, scripts) never reach a real
// printer: their printouts become PDFs.
bool printers_in_use() {
  return g_use_printers && QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool fail(const QString& text) {
  g_last_error = text;
  return false;
}

// The printer library, loaded at the first printout on a printer or preview;
// null, with the reason, when it cannot be.
const PrinterLibrary* printer_library(QString* error) {
  static QString load_error;
  static const PrinterLibrary* const library = [] {
    const QString file = QStringLiteral("/libtessaro_printer.so");
    QStringList paths{QCoreApplication::applicationDirPath() + file};
    // A program of the build tree (a test) takes the one built for the program.
    if (QCoreApplication::applicationDirPath().startsWith(files::build_folder() + "/"))
      paths << files::build_program_folder() + file;
    process::LateLibrary late(paths);
    PrinterLibraryEntry entry = nullptr;
    late.resolve(entry, kPrinterLibraryEntry);
    load_error = late.error();
    return late.ok() ? entry() : nullptr;
  }();
  if (!library) *error = load_error;
  return library;
}

bool paint_onto(QPagedPaintDevice* device, const PageSetup& setup, const PaintJob& job) {
  apply_page_setup(setup, device);
  QPainter painter;
  if (!painter.begin(device)) return fail(QStringLiteral("cannot start printing"));
  const bool ok = job(&painter, device);
  if (!painter.end() && ok) return fail(QStringLiteral("printing did not finish"));
  return ok;
}

bool write_pdf(const QString& path, const PageSetup& setup, const QString& job_name, const PaintJob& job) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath()))
    return fail(QStringLiteral("cannot make the folder %1").arg(info.absolutePath()));
  // Made in memory and written whole: a failure leaves an earlier file of that
  // name as it was.
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setTitle(job_name);
    writer.setCreator(QStringLiteral("tessaro"));
    if (!paint_onto(&writer, setup, job)) return fail(QStringLiteral("cannot write %1: %2").arg(path, g_last_error));
  }
  file.close();
  if (!platform::files::write_real_file(path, file.data())) return fail(platform::files::last_error());
  return true;
}

bool output_now(const PageSetup& setup, const QString& job_name, const PaintJob& job) {
  g_last_output_pdf.clear();
  QString unused;
  const PrinterLibrary* printers = printers_in_use() ? printer_library(&unused) : nullptr;
  if (printers) {
    if (const std::unique_ptr<QPagedPaintDevice> printer{printers->new_printer(true, job_name, setup.copies)})
      return paint_onto(printer.get(), setup, job);
  }
  // No printer (nor a way to reach one): keep the printout as a PDF the user can
  // find and print later.
  QString name = job_name;
  name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|\s])")), QStringLiteral("_"));
  if (name.isEmpty()) name = QStringLiteral("print");
  const QString path =
      QDir(fallback_pdf_folder())
          .filePath(name + QLatin1Char('-') +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")) +
                    QStringLiteral(".pdf"));
  if (!write_pdf(path, setup, job_name, job)) return false;
  g_last_output_pdf = path;
  if (g_no_printer_notice) g_no_printer_notice(path);
  return true;
}

PaintJob report_job(const Report& report, const PageSetup& setup) {
  return [&report, &setup](QPainter* painter, QPagedPaintDevice* device) {
    paint_report(report, setup, painter, device);
    return true;
  };
}

// Measures on an image at the PDF resolution, so that measured and printed
// widths agree.
QFontMetricsF metrics(const QString& font_name, double points, bool bold) {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dots_per_metre = qRound(1200 / 0.0254);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
  }();
  return QFontMetricsF(print_font(font_name, points, bold), &device);
}

constexpr double kMmPerDot = 25.4 / 1200;

}  // namespace

QString last_error() { return g_last_error; }

void set_fallback_pdf_folder(const QString& folder) { g_fallback_folder = folder; }

QString fallback_pdf_folder() {
  return g_fallback_folder.isEmpty() ? QDir(files::program_dir()).filePath(QStringLiteral("lsk"))
                                     : g_fallback_folder;
}

QString last_output_pdf() { return g_last_output_pdf; }

void set_no_printer_notice(std::function<void(const QString& pdf)> notice) {
  g_no_printer_notice = std::move(notice);
}

QString no_printer_message(const QString& pdf) {
  return QStringLiteral("没有可用的打印机，打印内容已保存为PDF文件：\n%1").arg(QDir::toNativeSeparators(pdf));
}

void set_use_printers(bool use) { g_use_printers = use; }

bool print_now(const Report& report, const PageSetup& setup, const QString& job_name) {
  return output_now(setup, job_name, report_job(report, setup));
}

bool print_to_pdf(const Report& report, const PageSetup& setup, const QString& pdf_path,
                  const QString& job_name) {
  return write_pdf(pdf_path, setup, job_name, report_job(report, setup));
}

bool preview(const Report& report, const PageSetup& setup, QWidget* parent, const QString& job_name) {
  // Nobody can see or close a window on the offscreen platform: a modal
  // preview there would wait for ever, unless a dialog script drives it.
  if (!g_preview_runner && !ui::DialogScript::current() &&
      QGuiApplication::platformName() == QLatin1String("offscreen"))
    return fail(QStringLiteral("no print preview on the offscreen platform"));
  QString error;
  const PrinterLibrary* printers = printer_library(&error);
  if (!printers) return fail(QStringLiteral("cannot load the printer library: %1").arg(error));
  const std::unique_ptr<QPagedPaintDevice> printer{printers->new_printer(false, job_name, setup.copies)};
  apply_page_setup(setup, printer.get());
  // Without a printer, printing from the preview takes the route of every other
  // printout: a PDF in the fallback folder, and the notice naming it.
  const bool has_printer =
      printers_in_use() && std::unique_ptr<QPagedPaintDevice>{printers->new_printer(true, job_name, 1)} != nullptr;
  bool printed = true;
  std::function<void()> without_printer;
  if (!has_printer)
    without_printer = [&] { printed = output_now(setup, job_name, report_job(report, setup)); };
  printers->run_preview(
      printer.get(), parent, job_name,
      [&](QPagedPaintDevice* target) { paint_onto(target, setup, report_job(report, setup)); },
      g_preview_runner, [](QDialog& dialog) { ui::exec_modal(dialog); }, without_printer);
  return printed;
}

void set_preview_runner(PreviewRunner runner) { g_preview_runner = std::move(runner); }

double text_width_mm(const QString& text, const QString& font_name, double points, bool bold) {
  return metrics(font_name, points, bold).horizontalAdvance(text) * kMmPerDot;
}

double text_height_mm(const QString& text, const QString& font_name, double points, bool bold) {
  const QFontMetricsF m = metrics(font_name, points, bold);
  const int lines = text.isEmpty() ? 1 : static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return (m.height() + (lines - 1) * m.lineSpacing()) * kMmPerDot;
}

LinePrinter::LinePrinter() = default;

void LinePrinter::set_font(const QString& name, double points) {
  font_name_ = name;
  if (points > 0) font_size_ = points;
}

void LinePrinter::start(const PageSetup& setup) {
  setup_ = setup;
  ops_.clear();
  started_ = true;
  bold_ = false;
  x_ = setup.left;
  y_ = setup.top;
}

void LinePrinter::print(const QString& text, bool line_end) {
  ops_.push_back({Op::kText, x_, y_, 0, y_ + text_height(text), text, bold_});
  if (line_end) {
    y_ += text_height(text);
    x_ = setup_.left;
  } else {
    x_ += text_width(text);
  }
}

void LinePrinter::draw_line(int x1, int y1, int x2, int y2) {
  ops_.push_back({Op::kLine, x1, y1, x2, y2, QString(), bold_});
}

void LinePrinter::new_page() {
  ops_.push_back({Op::kNewPage, 0, 0, 0, 0, QString(), bold_});
  x_ = setup_.left;
  y_ = setup_.top;
}

int LinePrinter::text_width(const QString& text) const {
  return qRound(text_width_mm(text, font_name_, font_size_, bold_) * 10);
}

int LinePrinter::text_height(const QString& text) const {
  return qRound(text_height_mm(text, font_name_, font_size_, bold_) * 10);
}

std::vector<QString> LinePrinter::texts() const {
  std::vector<QString> out;
  for (const Op& op : ops_)
    if (op.kind == Op::kText) out.push_back(op.text);
  return out;
}

// Positions run on past the foot of the sheet as on a roll: what lies below
// the bottom margin goes onto the next sheet, shifted up by the room a sheet
// gives, so no line is lost off the paper.
std::vector<std::vector<LinePrinter::Op>> LinePrinter::sheets(const std::vector<Op>& ops) const {
  const int room = std::max(1, setup_.printable_height());
  std::vector<std::vector<Op>> out;
  size_t base = 0;  // first sheet of the current explicit page
  auto sheet = [&](size_t index) -> std::vector<Op>& {
    if (out.size() <= index) out.resize(index + 1);
    return out[index];
  };
  sheet(0);
  for (const Op& op : ops) {
    if (op.kind == Op::kNewPage) {
      base = out.size();
      continue;
    }
    const int top = op.kind == Op::kText ? op.y1 : std::min(op.y1, op.y2);
    const int bottom = op.kind == Op::kText ? op.y2 : std::max(op.y1, op.y2);
    int k = top > setup_.top ? (top - setup_.top) / room : 0;
    if (bottom - top <= room && bottom - k * room > setup_.top + room) ++k;
    Op placed = op;
    placed.y1 -= k * room;
    placed.y2 -= k * room;
    sheet(base + k).push_back(placed);
  }
  // Sheets come from what is printed on them, so a page finished just before
  // the end of the job leaves no blank sheet behind.
  return out;
}

bool LinePrinter::end() {
  if (!started_) return fail(QStringLiteral("no print job was started"));
  started_ = false;
  const std::vector<std::vector<Op>> pages = sheets(ops_);
  ops_.clear();
  const QString font_name = font_name_;
  const double font_size = font_size_;
  const PaintJob job = [&](QPainter* painter, QPagedPaintDevice* device) {
    const double px = device->logicalDpiX() / 254.0;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 2 * px));
    painter->setPen(pen);
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) device->newPage();
      for (const Op& op : pages[i]) {
        if (op.kind == Op::kLine) {
          painter->drawLine(QPointF(op.x1 * px, op.y1 * px), QPointF(op.x2 * px, op.y2 * px));
          continue;
        }
        painter->setFont(print_font(font_name, font_size, op.bold));
        painter->drawText(QPointF(op.x1 * px, op.y1 * px + painter->fontMetrics().ascent()), op.text);
      }
    }
    return true;
  };
  if (!output_pdf_.isEmpty()) return write_pdf(output_pdf_, setup_, job_name_, job);
  return output_now(setup_, job_name_, job);
}

}  // namespace platform::print
