#pragma once

#include <QString>
#include <map>
#include <utility>
#include <variant>

// Spreadsheet export: one workbook with one named sheet, written as .xlsx.
namespace platform::xlsx {

// Cell addresses as the system writes them: column letters ("a" .. "z", "aa" ..,
// either case) and a row number from 1. Rows and columns count from 0 here.
bool parse_cell_address(const QString& address, int* row, int* column);
QString cell_address(int row, int column);

class Workbook {
 public:
  explicit Workbook(const QString& sheet_name = QStringLiteral("sheet1"));

  void set_sheet_name(const QString& name) { sheet_name_ = name; }
  QString sheet_name() const { return sheet_name_; }

  [[nodiscard]] bool write_text(const QString& address, const QString& text);
  [[nodiscard]] bool write_number(const QString& address, double value);
  [[nodiscard]] bool write_text(int row, int column, const QString& text);
  [[nodiscard]] bool write_number(int row, int column, double value);

  // Writes the workbook under `path`, replacing the file. The file always gets
  // the ".xlsx" suffix (an ".xls" name becomes ".xlsx"); saved_path() tells the
  // name used. May be called again after further writes.
  [[nodiscard]] bool save(const QString& path);
  QString saved_path() const { return saved_path_; }

  QString last_error() const { return error_; }

 private:
  bool fail(const QString& text);
  bool valid_cell(int row, int column);

  QString sheet_name_;
  std::map<std::pair<int, int>, std::variant<QString, double>> cells_;
  QString saved_path_;
  QString error_;
};

}  // namespace platform::xlsx
