#pragma once

// The document summary window 单据汇总表: the documents ticked in the document
// window's query list, one row each with their settlement amounts and a 合计 row,
// printed through the shared grid report printer. It changes nothing.

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/ui/form_window.h"

class QFrame;
class QLabel;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace documents {

struct DocumentSummaryJob {
  QStringList numbers;       // the ticked document numbers, in the list's order
  QDate from, to;            // the query dates 日期框1 and 日期框2
  QString header_table_path; // <Y>spltt.edb the query searched
  QString table_password;
  QString settings_file;     // <document folder>\dycc.ini
};

class DocumentSummaryWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit DocumentSummaryWindow(const DocumentSummaryJob& job, QWidget* parent = nullptr);

  QFrame* 外形框4;
  QLabel* 标签4;
  QPushButton* 按钮1;
  QPushButton* 位图按钮1;
  platform::ui::Grid* 商品头表;

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  void fill_summary();
  void set_summary_column_widths();
  void print_summary();

  const DocumentSummaryJob job_;
};

}  // namespace documents
