#pragma once

// The document window's order and review lists and its side panel 处理面板 as the
// user works them: the lists drawn from documents.lists and documents.queries, a
// row double-clicked opens its document, a right click refreshes or prints a list,
// the type lists and the query dates list retained and posted numbers, and toolbar
// button 0 runs its workflow step. The work itself is document_lists.h and
// workflow.h; the window redraws itself through `redraw`.

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <array>
#include <functional>

#include "platform/ui/grid.h"
#include "platform/ui/units.h"

namespace documents {

struct ListUnits {
  platform::ui::Grid* in_term = nullptr;   // 期内表格
  platform::ui::Grid* overdue = nullptr;   // 过期表格
  platform::ui::Grid* pending = nullptr;   // 待验表格
  platform::ui::Grid* returned = nullptr;  // 退回表格
  platform::ui::CheckList* retained_types = nullptr;  // 查询条件框
  QListWidget* retained_numbers = nullptr;            // 历史单据组合框
  QDateEdit* from = nullptr;                          // 日期框1
  QDateEdit* to = nullptr;                            // 日期框2
  platform::ui::CheckList* posted_types = nullptr;    // 草稿类别选择框
  platform::ui::CheckList* posted_numbers = nullptr;  // 查询结果框
  QCheckBox* tick_all = nullptr;                      // 选择框1
  // The payment boxes a posted document fills besides 应收金额 and 现收金额.
  QLineEdit* credit = nullptr;  // 挂账金额
  QLineEdit* card = nullptr;    // 储卡金额
  QLineEdit* points = nullptr;  // 积分金额
  QLineEdit* gift = nullptr;    // 赠送金额
};

class DocumentListsView : public QObject {
 public:
  // `held` tells when a child window holds the open document: no row or number
  // opens another one into the window then, and no workflow step runs.
  // `may_leave` is asked before a row or number opens another document in place
  // of the open one (its unsaved header choices settled); false keeps it.
  DocumentListsView(QWidget* window, const ListUnits& units, std::function<void()> redraw,
                    std::function<void()> print_bill, std::function<bool()> held,
                    std::function<bool()> may_leave = {});

  // Rebuilds the four lists from the retained documents and draws them.
  void fill();
  // Draws the lists and the panel's number lists from the module state.
  void draw();
  // The step toolbar button 0 names; true when it succeeded.
  bool run_workflow_step();

 private:
  void open_row(platform::ui::Grid* grid, int row);
  void list_menu(platform::ui::Grid* grid, const QPoint& at);
  void posted_type_ticked(int index, bool ticked);
  void query_date_changed();
  void open_posted(int index);

  QWidget* window_;
  ListUnits u_;
  std::function<void()> redraw_;
  std::function<void()> print_bill_;
  std::function<bool()> held_;
  std::function<bool()> may_leave_;
  // The query dates as last judged: leaving a box changed nothing, nothing is said.
  std::array<QDate, 2> checked_dates_;
  bool drawing_ = false;
};

}  // namespace documents
