// The printer library (see printer_library.h): built on its own, loaded by the
// program at its first printout on a printer or first preview.
#include "platform/print/printer_library.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {

QPagedPaintDevice* new_printer(bool default_printer, const QString& job_name, int copies) {
  QPrinter* printer = nullptr;
  if (default_printer) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    printer = new QPrinter(info, QPrinter::HighResolution);
  } else {
    printer = new QPrinter(QPrinter::HighResolution);
  }
  printer->setDocName(job_name);
  // The painter places everything from the sheet's corner itself.
  printer->setFullPage(true);
  printer->setCopyCount(std::max(1, copies));
  return printer;
}

void run_preview(QPagedPaintDevice* printer, QWidget* parent, const QString& title,
                 const std::function<void(QPagedPaintDevice*)>& paint,
                 const std::function<int(QPrintPreviewDialog*)>& runner, const std::function<void(QDialog&)>& modal,
                 const std::function<void()>& print_without_printer) {
  QPrintPreviewDialog dialog(static_cast<QPrinter*>(printer), parent);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* target) { paint(target); });
  if (print_without_printer) {
    // The preview's own print would ask for a PDF name in the home folder: the
    // printout goes where the program keeps the printouts of a machine without one.
    const QString print_caption = QPrintPreviewDialog::tr("Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
      if (action->text() != print_caption) continue;
      QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
      QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &print_without_printer] {
        print_without_printer();
        dialog.accept();
      });
    }
  }
  if (runner) {
    runner(&dialog);
  } else {
    modal(dialog);
  }
}

const platform::print::PrinterLibrary kLibrary{new_printer, run_preview};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::print::PrinterLibrary* tessaro_printer_library() {
  return &kLibrary;
}
