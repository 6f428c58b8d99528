#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <optional>

#include "partners/points_rule.h"
#include "platform/db/change_counts.h"
#include "platform/ui/form_window.h"

namespace partners {

inline const QString kPointsSavedMessage = QStringLiteral("保存完成");
inline const QString kPointsSaveFailedMessage = QStringLiteral("保存失败");

// "积分设置": the shop's points rule as two formulas.
class PointsRuleWindow : public platform::ui::FormWindow {
  Q_OBJECT

 public:
  PointsRuleWindow(const QString& points_table_path, const QString& password, QWidget* parent = nullptr);

  QGroupBox* 分组框1;
  QGroupBox* 分组框2;
  QLineEdit* 编辑框1;
  QLineEdit* 编辑框2;
  QLineEdit* 编辑框3;
  QLineEdit* 编辑框4;
  QPushButton* 按钮1;

  // True when the rule is stored as the boxes show it.
  bool save_points_rule_from_boxes();

 protected:
  void on_created() override;
  // Numbers typed and not saved: save, let them go, or stay.
  bool may_close() override;

 private:
  QString points_table_path_;
  QString password_;
  // The rule table's change count when the boxes were filled from it.
  platform::db::LoadedCounts loaded_;
  // The rule as the table held it when the boxes were filled or last saved (none:
  // an empty table or one that could not be read): an untouched box stands for it.
  std::optional<PointsRule> shown_;
  QStringList box_texts() const;
  QStringList shown_texts_;  // the boxes as filled or last saved
};

}  // namespace partners
