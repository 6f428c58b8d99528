#pragma once

// Output of reports and receipts: preview, the default printer, PDF files.
// A machine without a printer, and every run on the offscreen platform
// (tests), gets a PDF in the fallback folder instead of a printout;
// last_output_pdf() says where it went.

#include <QString>
#include <functional>
#include <vector>

#include "platform/print/report.h"

class QPrintPreviewDialog;
class QWidget;

namespace platform::print {

// Text of the last failure of any operation below.
QString last_error();

// Folder of the PDFs written when there is no printer: <program_dir>/lsk
// unless set. Set an empty text to go back to that.
void set_fallback_pdf_folder(const QString& folder);
QString fallback_pdf_folder();
// The PDF that the last print without a printer wrote; empty after a printout
// on a real printer.
QString last_output_pdf();
// Called with the PDF's path each time a printout went into the fallback folder
// for want of a printer, so that the user hears where it went (the program shows
// no_printer_message); none by default.
void set_no_printer_notice(std::function<void(const QString& pdf)> notice);
// "没有可用的打印机，打印内容已保存为PDF文件：…"
QString no_printer_message(const QString& pdf);

// false: printing without a dialog always writes into the fallback folder,
// as on a machine without a printer. On the offscreen platform that is so
// whatever is set here.
void set_use_printers(bool use);

// Prints without a dialog to the default printer under the job name.
bool print_now(const Report& report, const PageSetup& setup, const QString& job_name);
// Writes the report as a PDF file (replacing it).
bool print_to_pdf(const Report& report, const PageSetup& setup, const QString& pdf_path,
                  const QString& job_name = QString());
// Opens the print preview (modal, through platform::ui::exec_modal, so a
// test's DialogScript drives it); the user prints from there. Returns when it
// closes. On the offscreen platform, with neither a script nor a preview
// runner, it fails at once: no one could ever close it.
bool preview(const Report& report, const PageSetup& setup, QWidget* parent = nullptr,
             const QString& job_name = QString());

// Runs the preview dialog in its place: the dialog is ready to paint. An
// empty runner restores the normal modal run.
using PreviewRunner = std::function<int(QPrintPreviewDialog* dialog)>;
void set_preview_runner(PreviewRunner runner);

// Printed width and line height of a text, as the painter will lay it out.
double text_width_mm(const QString& text, const QString& font_name, double points, bool bold = false);
double text_height_mm(const QString& text, const QString& font_name, double points, bool bold = false);

// A printer that writes text line by line at positions given in tenths of a
// millimetre from the sheet's top-left corner (receipts). Everything is kept
// until end(), which prints it like a report: to the PDF set with
// set_output_pdf(), else to the default printer or the fallback folder.
class LinePrinter {
 public:
  LinePrinter();

  void set_job_name(const QString& name) { job_name_ = name; }
  // Font of the job; the default is the application font at 10 points.
  void set_font(const QString& name, double points);
  void set_output_pdf(const QString& path) { output_pdf_ = path; }

  // Starts a job on the paper of the set-up (paper code or custom size,
  // orientation; a line starts at its left margin). Drops anything not ended.
  void start(const PageSetup& setup);
  bool started() const { return started_; }
  // The set-up of the job started last.
  const PageSetup& setup() const { return setup_; }

  void set_position(int x, int y) {
    x_ = x;
    y_ = y;
  }
  void set_x(int x) { x_ = x; }
  int x() const { return x_; }
  int y() const { return y_; }
  void set_bold(bool on) { bold_ = on; }
  bool bold() const { return bold_; }

  // Prints at the position and moves it past the text; with a line end the
  // position goes to the start of the next line.
  void print(const QString& text, bool line_end = true);
  void draw_line(int x1, int y1, int x2, int y2);
  // Finishes the sheet; the position goes to the top-left margin corner.
  void new_page();
  // Size of a text in the job's font and the current emphasis.
  int text_width(const QString& text) const;
  int text_height(const QString& text) const;

  // Prints what the job holds; false (with last_error()) when it cannot.
  // Positions below the bottom margin carry on onto further sheets, as on a
  // roll, so a long receipt loses no line.
  bool end();

  // The texts printed so far, one entry per print call, in order.
  std::vector<QString> texts() const;

 private:
  struct Op {
    enum Kind { kText, kLine, kNewPage } kind;
    int x1, y1, x2, y2;
    QString text;
    bool bold;
  };
  std::vector<std::vector<Op>> sheets(const std::vector<Op>& ops) const;

  QString job_name_;
  QString output_pdf_;
  QString font_name_;
  double font_size_ = 10;
  PageSetup setup_;
  bool started_ = false;
  int x_ = 0, y_ = 0;
  bool bold_ = false;
  std::vector<Op> ops_;
};

}  // namespace platform::print
