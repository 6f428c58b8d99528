#pragma once

// The employee filter window 经手人过滤: the roster on the left, the handlers the
// purchase and storage documents offer on the right; 保存 stores the right list.

#include <QString>
#include <QStringList>

#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace documents {

struct HandlerFilterJob {
  QString title;        // 经手人过滤
  QString roster_path;  // rsk\hmc.edb
  QString list_path;    // rsk\jsyg.edb
  QString table_password;
  // 编辑框1 and 按钮4 (typing a name) show only when this is not 1.
  int sales_entry_flag = 1;
};

class HandlerFilterWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit HandlerFilterWindow(const HandlerFilterJob& job, QWidget* parent = nullptr);

  QLabel* 全部员工;
  QListWidget* 列表框1;
  QLabel* 选择员工;
  QListWidget* 列表框2;
  QPushButton* 按钮1;
  QPushButton* 按钮2;
  QPushButton* 按钮3;
  QLineEdit* 编辑框1;
  QPushButton* 按钮4;

 protected:
  void on_created() override;
  // A right list changed and not saved: save it, let it go, or stay.
  bool may_close() override;

 private:
  // 加入--> and <--减除.
  void move_selected(QListWidget* from, QListWidget* to);
  bool save_handlers();
  void add_typed_name();

  const HandlerFilterJob job_;
  // The handler list as the right list showed it when read.
  platform::db::LoadedCounts loaded_;
  // The right list as read or last saved.
  QStringList stored_names_;
};

}  // namespace documents
