/*
 * Runs the poppler command line tools on a PDF and turns their output into text, a page count or a
 * yes or no on images.
 */
#pragma once

// Reading printed PDFs back with the poppler tools.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace print_test {

inline QString run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  // This is false as well when the program could not start. A killed process is waited for, so
  // that QProcess is not destroyed while it runs.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, pages separated by form feeds.
inline QString pdf_text(const QString& pdf) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                           QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

inline QString pdf_info(const QString& pdf) { return run(QStringLiteral("pdfinfo"), {pdf}); }

inline int pdf_pages(const QString& pdf) {
  const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdf_info(pdf));
  // Empty output from a failed run ends here too, as -1.
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

inline bool pdf_has_image(const QString& pdf) {
  const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  // The list opens with two header lines, so three newlines already mean one image.
  return list.count(QLatin1Char('\n')) > 2;
}

}  // namespace print_test
