#pragma once

// Qt's print support (printers, the print preview) lives in a library of its own,
// libtessaro_printer.so beside the program, loaded at the first printout on a
// printer or the first preview: the program's start and its login do without it.
// It holds no state of the program; everything it needs comes with each call.

#include <QString>
#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

namespace platform::print {

struct PrinterLibrary {
  // A high-resolution printer printing full pages, `copies` copies, under the job
  // name: the default printer (null when the machine has none), or else the one a
  // preview shows. The caller deletes it.
  QPagedPaintDevice* (*new_printer)(bool default_printer, const QString& job_name, int copies);
  // Shows the print preview of `printer` (from new_printer) titled `title` when a
  // title is given: `paint` draws the pages at each request, `runner` runs the
  // dialog when set, else `modal`. With `print_without_printer` set, the preview's
  // print button calls it and closes the preview instead of opening the system's
  // print or save dialog: a machine without a printer prints where every printout
  // without one goes. Returns when the preview is closed.
  void (*run_preview)(QPagedPaintDevice* printer, QWidget* parent, const QString& title,
                      const std::function<void(QPagedPaintDevice*)>& paint,
                      const std::function<int(QPrintPreviewDialog*)>& runner,
                      const std::function<void(QDialog&)>& modal,
                      const std::function<void()>& print_without_printer);
};

// The name the library gives its one entry, a function returning the table above.
inline constexpr char kPrinterLibraryEntry[] = "tessaro_printer_library";
using PrinterLibraryEntry = const PrinterLibrary* (*)();

}  // namespace platform::print
