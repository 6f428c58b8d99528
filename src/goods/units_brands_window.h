#pragma once

#include <QLabel>
#include <QPushButton>

#include <QList>
#include <utility>

#include "goods/goods_classes.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"
#include "platform/ui/tree.h"

namespace goods {

inline const QString kUnitsBrandsLabel = QStringLiteral("  基本参数设置");
inline const QString kBrandsGroupTitle = QStringLiteral("品牌");
// How a refusal names what is typed.
inline const QString kUnitNameCaption = QStringLiteral("计量单位名称");
inline const QString kBrandNameCaption = QStringLiteral("品牌名称");
inline const QString kUnitsBrandsChangedMessage =
    QStringLiteral("计量单位和品牌已在别处修改，本窗口的修改未保存，请重新打开后再改");

// The units of measure and the brands: two groups of flsz.edb with their entries
// beneath, named in place. The tree is written back when the window closes, only
// when it was changed, and not over a table saved elsewhere since it was read
// (kUnitsBrandsChangedMessage). A write refused for what can be put right here (a
// unit removed that the goods took since) or that failed asks whether to stay
// with the edits, try again or let them go.
class UnitsBrandsWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  explicit UnitsBrandsWindow(QWidget* parent = nullptr);

  void add_entry();
  void remove_entry();
  // False when the tree was not written for a reason the user can put right here
  // (said why); true when written, unchanged, or changed elsewhere since it was
  // read (said so: only opening the window again shows that tree).
  bool save_units_and_brands();

  QLabel* 标签1;
  platform::ui::Tree* 树型框1;
  QPushButton* 按钮1;
  QPushButton* 按钮3;

 protected:
  void on_created() override;
  void on_about_to_destroy() override;
  bool may_close() override;

 private:
  void entry_named(int index, const QString& name);

  bool closing_ = false;
  // Nothing is left to write at closing: written, refused for good, or let go.
  bool edits_let_go_ = false;
  // The stored name of a unit this window shows as `name` (renamed here, not yet saved).
  QString stored_unit_name(const QString& name) const;
  bool is_unit_entry(int index) const;
  // The refusal of the first stored unit the tree `items` no longer holds (removed
  // here, or its name given to another unit) that something names now: it was
  // checked when removed, but the goods may have taken it before the window closed.
  QString held_unit_dropped_refusal(const QList<ClassItem>& items) const;

  // The units renamed here since the last save, stored name first: the save
  // carries each to everything that names it.
  QList<std::pair<QString, QString>> unit_renames_;
  // The table's records and the tree as read: what a save must find unchanged.
  platform::db::LoadedCounts loaded_;
  QList<ClassItem> loaded_items_;
};

}  // namespace goods
