#pragma once

#include <QString>
#include <memory>

// Spreadsheet export: one workbook with one named sheet, written as .xlsx.
namespace platform::xlsx {

// Cell addresses as the system writes them: column letters ("a" .. "z", "aa" ..,
// either case) and a row number from 1. Rows and columns count from 0 here.
bool parse_cell_address(const QString& address, int* row, int* column);
QString cell_address(int row, int column);

// Each cell goes to the writer as it is written (the writer keeps the sheet; no
// second copy of it is held here), in any order; a cell written again takes the
// later value. The sheet is made at the first write, under the name given.
class Workbook {
 public:
  explicit Workbook(const QString& sheet_name = QStringLiteral("sheet1"));
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  QString sheet_name() const { return sheet_name_; }

  [[nodiscard]] bool write_text(const QString& address, const QString& text);
  [[nodiscard]] bool write_number(const QString& address, double value);
  [[nodiscard]] bool write_text(int row, int column, const QString& text);
  [[nodiscard]] bool write_number(int row, int column, double value);

  // Writes the workbook under `path`, replacing the file. The file always gets
  // the ".xlsx" suffix (an ".xls" name becomes ".xlsx"); saved_path() tells the
  // name used. A workbook is saved once: later writes and saves fail. A save
  // refused before anything is written (a folder that is not there) may be
  // tried again under another name.
  [[nodiscard]] bool save(const QString& path);
  QString saved_path() const { return saved_path_; }

  QString last_error() const { return error_; }

 private:
  struct Writer;
  bool fail(const QString& text);
  bool valid_cell(int row, int column);
  // The writer with its sheet, made at the first need; null (last_error()) when
  // it cannot be made or the workbook was saved.
  Writer* writer();

  QString sheet_name_;
  std::unique_ptr<Writer> writer_;
  bool finished_ = false;
  QString saved_path_;
  QString error_;
};

}  // namespace platform::xlsx
