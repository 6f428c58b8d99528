#pragma once

#include <QPushButton>

#include "platform/ui/form_window.h"
#include "platform/ui/grid.h"

namespace goods {

// The five detail titles of one size class, edited in place and stored in cspz.ini
// by 保存: the titles the user changed, onto those stored then (a title changed
// here and elsewhere refuses with kDetailTitlesChangedMessage).
class SizeDetailTitlesWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit SizeDetailTitlesWindow(const QString& class_name, QWidget* parent = nullptr);

  // The size class whose titles the window edits.
  const QString& class_name() const { return class_name_; }

  // Stores the titles and closes; false (window stays) for a reserved class name.
  bool save_detail_titles();

  platform::ui::Grid* 标题表;
  QPushButton* 保存按钮;

 protected:
  void on_created() override;
  void on_size_changed() override;
  // Titles typed and not saved are asked about (保存 / 不保存 / 取消).
  bool may_close() override;

 private:
  // The titles as the grid shows them, a cell's open box taken as typed.
  QStringList typed_titles() const;
  // Stores the typed titles; false when refused (the window has said why).
  bool store_detail_titles();

  QString class_name_;
  // The titles as read when the window opened: a save stores only those the user
  // changed onto the titles stored then.
  QStringList loaded_titles_;
};

}  // namespace goods
