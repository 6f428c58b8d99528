#pragma once

#include <QLineEdit>
#include <QPointer>

#include "partners/customer_editor_window.h"
#include "partners/customer_records.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"

namespace partners {


// "公司客户信息": every customer of khsz.edb, one column per field, with the toolbar
// that adds, changes, deletes, prints and queries them. The editor and the query
// window work on its grid.
class CustomerListWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Buttons of 客户工具条.
  static constexpr int kNewButton = 0;
  static constexpr int kModifyButton = 1;
  static constexpr int kDeleteButton = 2;
  static constexpr int kPrintButton = 3;
  static constexpr int kPrintSetupButton = 4;
  static constexpr int kQueryButton = 5;
  static constexpr int kOpenAllButton = 6;

  explicit CustomerListWindow(QWidget* parent = nullptr);

  platform::ui::ToolBar* 客户工具条;
  platform::ui::Grid* 客户高级表;
  QLineEdit* 编号预留;

  // Refills the grid from khsz.edb or a result table with its fields; with
  // apply_flags the columns flagged "0" in 打印字段 are hidden afterwards.
  void fill_customer_grid(const QString& table_path, bool apply_flags);
  void apply_print_field_flags();
  void delete_selected_customer();
  void print_customer_list();
  void open_print_setup();
  void open_editor(bool new_customer);
  void open_query();

  // The selected customer row (≥ 1), or -1.
  int selected_row() const;
  QStringList row_texts(int row) const;
  CustomerKey row_key(int row) const;
  // Settings of the list in the customer folder's dycc.ini.
  QString print_settings_file() const;
  CustomerEditorWindow* editor() const { return editor_; }

 protected:
  void on_created() override;
  void on_size_changed() override;

 private:
  bool filling_ = false;
  int remembered_row_ = 0;
  QPointer<CustomerEditorWindow> editor_;
};

}  // namespace partners
