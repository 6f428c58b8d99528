#pragma once

// "编辑分配方案": the modal window in which the schemes of the allocated line's
// subject are made, opened and saved (allocation_schemes.h).

#include "accounting/books/allocation_schemes.h"
#include "accounting/books/voucher_table.h"
#include "platform/ui/form_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class Grid;
}

namespace accounting {

inline const QString kSchemeWindowTitle = QStringLiteral("编辑分配方案");

class SchemeWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  SchemeWindow(const VoucherFiles& files, const QString& subject, QWidget* parent = nullptr);

  QLabel* 标签1;
  QLineEdit* 编辑框1;
  QPushButton* 方案编辑;
  platform::ui::Grid* 方案表;
  QListWidget* 列表框1;

 protected:
  void on_created() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open_scheme();
  void save_scheme_rows();
  void list_schemes();

  const VoucherFiles files_;
  const QString subject_;
  // The scheme last read from the table (or saved) and its rows as read: a save
  // under that name relies on them.
  QString shown_name_;
  QList<SchemeRow> shown_rows_;
};

}  // namespace accounting
