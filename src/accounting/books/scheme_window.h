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
class RowLeave;
}  // namespace platform::ui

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
  // Closing with a name or ratios typed and not saved asks: save, drop or stay.
  bool may_close() override;

 private:
  void open_scheme();
  void save_scheme_rows();
  // Saves the name and ratios shown; a refusal is said, "完成" only when `say_done`.
  bool store_scheme(bool say_done);
  void list_schemes();
  // The name and ratios as shown, to tell the user's typing from what was shown.
  QStringList shown_boxes() const;
  // Typing is pending while the boxes differ from what was shown or saved.
  void note_typing();

  const VoucherFiles files_;
  const QString subject_;
  // The scheme last read from the table (or saved) and its rows as read: a save
  // under that name relies on them.
  QString shown_name_;
  QList<SchemeRow> shown_rows_;
  // Moving to another scheme, or closing, with typing not saved asks first.
  platform::ui::RowLeave* leave_ = nullptr;
  QStringList boxes_as_shown_;
};

}  // namespace accounting
