#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The fixed vocabulary of operator rights: 42 names in seven groups.
namespace core {

struct RightGroup {
  const char* label;       // caption of the group in the rights window
  const char* check_list;  // unit name of its check list
  const char* names_text;  // the names joined by "|"
  QStringList names() const;
};

// In the group order 1 to 7.
extern const std::array<RightGroup, 7> kRightGroups;

// All seven groups in one text: groups joined by "*", names by "|".
QString right_names_text();

// The order in which the rights window lists (and writes) the rights: groups
// 1, 3, 4, 5, 2, 6, 7.
QStringList rights_in_window_order();

// The 对象 values of the operator table template, in order: every right once in
// window order, then "会计报表", "辅助报表", "报表设计" and "营业结算" again (46).
QStringList operator_template_rights();

}  // namespace core
