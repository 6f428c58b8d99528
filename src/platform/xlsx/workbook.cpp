/*
 * Builds a one-sheet spreadsheet cell by cell and saves it as an .xlsx file, using libxlsxwriter
 * loaded at run time. The first cell written, or the save itself, makes the book on a scratch
 * file; later writes go into that same book. Saving closes the book, reads the scratch file back
 * and writes its bytes to the target. A workbook can be closed only once, and after that writes
 * and saves fail. Failures return false and leave their text in error_.
 */
#include "platform/xlsx/workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/process/late_library.h"
#include "platform/text/gbk_text.h"

namespace platform::xlsx {
namespace {

// libxlsxwriter, and the zip and crypto libraries it loads, come in at the first
// workbook saved: the program's start and its login do without them.
struct WriterLibrary {
  // A null new_book stands for the whole library being absent; writer() tests this pointer and
  // none of the others.
  decltype(&::workbook_new) new_book = nullptr;
  decltype(&::workbook_validate_sheet_name) validate_sheet_name = nullptr;
  decltype(&::workbook_add_worksheet) add_worksheet = nullptr;
  decltype(&::worksheet_write_string) write_string = nullptr;
  decltype(&::worksheet_write_number) write_number = nullptr;
  decltype(&::workbook_close) close = nullptr;
  decltype(&::lxw_workbook_free) discard = nullptr;
  decltype(&::lxw_strerror) error_text = nullptr;
  QString error;  // why it could not be loaded
};

// The load is tried once per process and its outcome kept, so after a failure later workbooks get
// the same error without a new attempt.
const WriterLibrary& writer_library() {
  static const WriterLibrary library = [] {
    WriterLibrary w;
    process::LateLibrary late({QStringLiteral(TESSARO_XLSXWRITER_LIBRARY), QStringLiteral("libxlsxwriter.so")});
    late.resolve(w.new_book, "workbook_new");
    late.resolve(w.validate_sheet_name, "workbook_validate_sheet_name");
    late.resolve(w.add_worksheet, "workbook_add_worksheet");
    late.resolve(w.write_string, "worksheet_write_string");
    late.resolve(w.write_number, "worksheet_write_number");
    late.resolve(w.close, "workbook_close");
    late.resolve(w.discard, "lxw_workbook_free");
    late.resolve(w.error_text, "lxw_strerror");
    if (!late.ok()) {
      // Functions already found are dropped too, so the table is either complete or empty. The
      // error is set afterwards because this assignment clears it.
      w = WriterLibrary{};
      w.error = late.error();
    }
    return w;
  }();
  return library;
}

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Case is ignored when the ending is tested: "a.xls" becomes "a.xlsx", "a" becomes "a.xlsx", and
// "a.XLSX" stays as it is.
QString xlsx_name(const QString& path) {
  const QString upper = platform::text::ascii_upper(path);
  if (upper.endsWith(".XLSX")) return path;
  if (upper.endsWith(".XLS")) return path + "x";
  return path + ".xlsx";
}

}  // namespace

// Turns an address into zero-based numbers, reading the letters as base 26 with digits 1 to 26:
// "AB12" gives 1 * 26 + 2 = 28, so column 27, and row 11. On failure the outputs are left
// untouched.
bool parse_cell_address(const QString& address, int* row, int* column) {
  const QString a = address.trimmed();
  int i = 0;
  qint64 col = 0;
  for (; i < a.size(); ++i) {
    const char16_t c = a[i].unicode();
    int letter;
    if (c >= u'a' && c <= u'z') {
      letter = c - u'a';
    } else if (c >= u'A' && c <= u'Z') {
      letter = c - u'A';
    } else {
      break;
    }
    col = col * 26 + letter + 1;
    // Checked at each letter, so a long run of letters stops here before col can overflow.
    if (col > kMaxColumns) return false;
  }
  // Letters alone or digits alone are no address.
  if (i == 0 || i == a.size()) return false;
  qint64 r = 0;
  for (int j = i; j < a.size(); ++j) {
    // isDigit also accepts digits of other scripts, for which subtracting u'0' would give a wrong
    // value.
    if (!a[j].isDigit() || a[j].unicode() > 127) return false;
    r = r * 10 + (a[j].unicode() - u'0');
    if (r > kMaxRows) return false;
  }
  if (r < 1) return false;
  *row = static_cast<int>(r - 1);
  *column = static_cast<int>(col - 1);
  return true;
}

// The inverse of parse_cell_address, with small letters. There is no zero digit, hence the c - 1:
// column 27 starts at c = 28, gives "b", then c = 1 gives "a", so row 11 makes "ab12".
QString cell_address(int row, int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'a' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

// The writer keeps the cells until the workbook is closed, and only then writes
// its file, under the name it was made with: a scratch name, as the target is
// known only at the save.
struct Workbook::Writer {
  const WriterLibrary& x;
  QTemporaryFile scratch{QDir::tempPath() + QStringLiteral("/tessaro-xlsx-XXXXXX")};
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;

  explicit Writer(const WriterLibrary& library) : x(library) {}
  ~Writer() {
    if (book) x.discard(book);  // nothing is written
  }
};

Workbook::Workbook(const QString& sheet_name) : sheet_name_(sheet_name) {}

Workbook::~Workbook() = default;

bool Workbook::fail(const QString& text) {
  error_ = text;
  return false;
}

bool Workbook::valid_cell(int row, int column) {
  if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
    return fail(QStringLiteral("单元格超出范围：%1,%2").arg(row).arg(column));
  }
  return true;
}

// Makes the book on first use. A Writer is kept only when book and sheet both exist; otherwise the
// local one is destroyed with its scratch file, and the next call tries again.
Workbook::Writer* Workbook::writer() {
  if (writer_) return writer_.get();
  QString why;
  auto w = std::make_unique<Writer>(writer_library());
  if (finished_) {
    why = QStringLiteral("工作簿已保存");
  } else if (!w->x.new_book) {
    why = QStringLiteral("无法载入电子表格程序库：%1").arg(w->x.error);
  } else if (!w->scratch.open()) {
    // The name is reserved by the temporary file; the writer writes it anew at the close.
    why = QStringLiteral("无法创建临时文件：%1").arg(w->scratch.errorString());
  } else {
    w->scratch.close();
    w->book = w->x.new_book(QFile::encodeName(w->scratch.fileName()).constData());
    const QByteArray sheet_utf8 = sheet_name_.toUtf8();
    if (!w->book) {
      why = QStringLiteral("无法创建临时文件：%1").arg(w->scratch.fileName());
    } else if (w->x.validate_sheet_name(w->book, sheet_utf8.constData()) != LXW_NO_ERROR ||
               !(w->sheet = w->x.add_worksheet(w->book, sheet_utf8.constData()))) {
      why = QStringLiteral("工作表名称无效：%1").arg(sheet_name_);
    }
  }
  if (!why.isEmpty()) {
    fail(why);
    return nullptr;
  }
  writer_ = std::move(w);
  return writer_.get();
}

bool Workbook::write_text(const QString& address, const QString& text) {
  int row = 0, column = 0;
  if (!parse_cell_address(address, &row, &column))
    return fail(QStringLiteral("单元格地址无效：%1").arg(address));
  return write_text(row, column, text);
}

bool Workbook::write_number(const QString& address, double value) {
  int row = 0, column = 0;
  if (!parse_cell_address(address, &row, &column))
    return fail(QStringLiteral("单元格地址无效：%1").arg(address));
  return write_number(row, column, value);
}

bool Workbook::write_text(int row, int column, const QString& text) {
  if (!valid_cell(row, column)) return false;
  Writer* w = writer();
  if (!w) return false;
  // valid_cell has limited the column to 16383, so the narrowing cast loses nothing.
  const lxw_error err =
      w->x.write_string(w->sheet, row, static_cast<lxw_col_t>(column), text.toUtf8().constData(), nullptr);
  if (err == LXW_NO_ERROR) return true;
  return fail(QStringLiteral("无法写入单元格 %1：%2")
                  .arg(cell_address(row, column), QString::fromUtf8(w->x.error_text(err))));
}

bool Workbook::write_number(int row, int column, double value) {
  if (!valid_cell(row, column)) return false;
  Writer* w = writer();
  if (!w) return false;
  const lxw_error err = w->x.write_number(w->sheet, row, static_cast<lxw_col_t>(column), value, nullptr);
  if (err == LXW_NO_ERROR) return true;
  return fail(QStringLiteral("无法写入单元格 %1：%2")
                  .arg(cell_address(row, column), QString::fromUtf8(w->x.error_text(err))));
}

bool Workbook::save(const QString& path) {
  const QString target = xlsx_name(files::resolve_path(path));
  // Tested before the book is closed, so after a missing folder the same workbook can still be
  // saved elsewhere.
  if (!QFileInfo(target).dir().exists()) return fail(QStringLiteral("文件夹不存在：%1").arg(target));
  Writer* w = writer();
  if (!w) return false;
  // Refers to the process-wide table, not to the Writer, so error_text can still be called after
  // the reset below.
  const WriterLibrary& x = w->x;
  const lxw_error err = x.close(w->book);  // frees the book, written or not
  // Keeps ~Writer from freeing the book a second time.
  w->book = nullptr;
  finished_ = true;
  QByteArray bytes;
  // Must come before the reset, which deletes the scratch file.
  const bool read = err == LXW_NO_ERROR && files::read_file(w->scratch.fileName(), &bytes);
  writer_.reset();  // removes the scratch file
  if (err != LXW_NO_ERROR) {
    return fail(QStringLiteral("无法保存文件 %1：%2").arg(target, QString::fromUtf8(x.error_text(err))));
  }
  // Written whole or not at all: a failed export never leaves a broken file, nor
  // harms an earlier one, under the chosen name.
  if (!read || !files::write_real_file(target, bytes)) {
    return fail(QStringLiteral("无法保存文件：%1（%2）").arg(target, files::last_error()));
  }
  saved_path_ = target;
  return true;
}

}  // namespace platform::xlsx
