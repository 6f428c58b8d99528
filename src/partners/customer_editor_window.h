#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <optional>

#include "partners/customer_records.h"
#include "partners/sales_areas.h"
#include "platform/ui/form_window.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/units.h"

namespace partners {

class CustomerListWindow;

inline const QString kCustomerEditorTyping = QStringLiteral("客户资料编辑窗口");

// "客户资料编辑": one customer of the list window's grid at a time; a new customer
// saved, the shown one changed. It works on the list: reads its selected row, moves
// its selection and writes saved values back into it.
class CustomerEditorWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  // Buttons of 工具条1 (the separator after 后一个 is no button).
  static constexpr int kPreviousButton = 0;
  static constexpr int kNextButton = 1;
  static constexpr int kNewButton = 2;
  static constexpr int kSaveButton = 3;
  static constexpr int kModifyButton = 4;

  CustomerEditorWindow(CustomerListWindow* list, bool new_customer);

  platform::ui::ToolBar* 工具条1;
  QCheckBox* 编号方式选择框;
  QLineEdit* 编号编辑框;
  QLineEdit* 名称编辑框;
  QLineEdit* 快捷编辑框;
  QLineEdit* 人编辑框;
  QLineEdit* 电话编辑框;
  QLineEdit* 手机编辑框;
  QLineEdit* 地址编辑框;
  QLineEdit* 区域编辑框;
  platform::ui::ComboBox* 区域列表框;
  QLineEdit* 级别框;
  platform::ui::ComboBox* 级别列表框;
  QLineEdit* 累计积分编辑框;
  QLineEdit* 卡号编辑框;
  QLineEdit* 密码编辑框;
  QLineEdit* 储值金额编辑框;
  QLineEdit* 上次单据编辑框;
  QLineEdit* 期末余额编辑框;
  QDateEdit* 日期框1;
  QLineEdit* 证件编辑框;
  QLineEdit* 备注编辑框;
  QLineEdit* 折扣比例编辑框;
  // The chosen level's values, shown only.
  QLineEdit* 免单编辑框;
  QLineEdit* 折扣编辑框;
  QLineEdit* 挂账编辑框;
  QLineEdit* 挂账限额编辑框;
  QLineEdit* 积分编辑框;
  QLineEdit* 积分开始编辑框;
  QLineEdit* 积分结束编辑框;

  CustomerForm form() const;
  void load_editor_from_list_row();
  // The boxes from a customer's row texts (the list's columns), as stored.
  void load_editor_from_texts(const QStringList& texts);
  void clear_level_boxes();
  void load_level_boxes();
  void step(int delta);
  void prepare_new_customer();
  // Both true when the customer is stored as the boxes show it.
  bool save_customer();
  bool modify_selected_customer();

  // Whether the boxes hold typing not yet saved: a new customer typed, or changes to
  // the shown one.
  bool has_unsaved_typing() const { return form() != baseline_; }
  // Before the boxes give way to another customer (or the window closes): true when
  // nothing typed is pending, or the user saved it (a new customer saved, the shown
  // one modified) or let it go; false to stay, the typing kept.
  bool settle_typing();
  void numbering_mode_clicked();

 protected:
  void on_created() override;
  bool may_close() override { return settle_typing(); }

 private:
  QLineEdit* box(const char* name, const char* caption, int column, int row);
  void show_form(const CustomerForm& form);
  // The area and level boxes (and the level's values) as `stored` holds them, after
  // a save took them under their names of now.
  void show_chosen_as_stored(const CustomerForm& stored);
  // The account fields postings and the card windows keep: editable only for a new
  // customer, and even then not the card's (the card window opens cards and books
  // their money).
  void set_account_boxes_editable(bool editable);
  void show_messages(const QList<CustomerMessage>& messages);

  // The boxes as loaded from the list row (and the level): a modify writes only what
  // the user changed since.
  void remember_loaded();
  // Puts the list's selection on the row of the customer the boxes show, when the
  // list has it.
  void select_shown_customer();

  CustomerListWindow* list_;
  bool new_customer_;
  std::optional<CustomerForm> loaded_;
  // The boxes as last filled or saved: anything else is typing.
  CustomerForm baseline_;
  // The list row the boxes were filled from, to modify it even after the list's
  // selection moved on.
  std::optional<CustomerKey> shown_key_;
  // The area and the level last picked in their lists, with their records and the
  // data set they were picked in (partner_data_sets_placed): after a restore or an
  // import each is taken by its name alone.
  std::optional<SalesArea> picked_area_;
  quint64 area_data_set_ = 0;
  struct PickedLevel {
    qint64 record = 0;
    QString name;
    quint64 data_set = 0;
  };
  std::optional<PickedLevel> picked_level_;
};

}  // namespace partners
