#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <optional>

#include "core/shared/rights.h"
#include "partners/stored_value_cards.h"
#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_leave.h"
#include "platform/ui/units.h"

namespace partners {

// What the card window works with.
struct CardWindowInputs {
  CardTables tables;
  QString area_table;   // khk\fqsz.edb
  QString level_table;  // khk\khjb.edb
  CardClerk clerk;
  core::Rights rights;
};

inline const QString kChangePasswordCaption = QStringLiteral("修改密码");
inline const QString kSavePasswordCaption = QStringLiteral("保存密码");

// "储值卡管理": the customers holding a card; opens a card, changes its password,
// narrows the list to a level or an area, prints it, and opens the top-up window
// for the chosen row.
class StoredValueCardWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit StoredValueCardWindow(const CardWindowInputs& inputs, QWidget* parent = nullptr);

  platform::ui::Grid* 储值卡表;
  QLineEdit* 储值编号框;
  QLineEdit* 储值卡号框;
  QLineEdit* 储值卡人框;
  QLineEdit* 密码框;
  QLineEdit* 储值当前余额框;
  platform::ui::ComboBox* 组合框1;
  QListWidget* 列表框1;  // hidden: the customer numbers beside 组合框1's names
  QComboBox* 组合框2;
  QListWidget* 列表框2;
  QPushButton* 按钮1;  // 开户
  QPushButton* 按钮3;  // 保存
  QPushButton* 按钮2;  // 充值
  QPushButton* 按钮4;  // 修改密码 / 保存密码
  QPushButton* 按钮5;  // 打印

  static constexpr int kColumnCount = 5;

  void load_card_list();
  void choose_card_holder(int index);
  void show_card_row();
  void clear_card_boxes();
  void open_new_card();
  void change_password();
  void open_top_up_window();
  // Reads the list again and shows the card of that number (none: empty boxes).
  void show_card_as_stored(const QString& number);
  void fill_query_list();
  void query_cards();

 protected:
  void on_created() override;
  void on_size_changed() override;
  // A new card or a password typed and not stored yet: asked here, before another
  // row, 开户, a query or a top-up.
  bool may_close() override { return row_leave_->settle(); }

 private:
  // 保存 of the new card in the boxes, 保存密码 of the card whose password is typed;
  // false when refused (said why).
  bool open_card_from_boxes();
  bool save_typed_password();
  // Fills the list (and, with `holders`, the holder choice) with the customers the
  // filter keeps.
  void show_cards(CardFilter filter, const QString& chosen, bool holders);
  void append_card_row(const CardRow& row);
  void set_boxes_enabled(bool enabled);
  // 修改密码 again, the password box closed.
  void end_password_typing();

  CardWindowInputs inputs_;
  // The card whose new password is being typed (修改密码 pressed on it): the save
  // writes it, and a move to another card asks first.
  std::optional<CardRow> password_card_;
  // The card passwords as stored when the list was read (hashed), by customer
  // number: a change is refused when another window changed the password since.
  QMap<QString, QString> loaded_passwords_;
  platform::ui::RowLeave* row_leave_;
};

}  // namespace partners
