/*
 * Holds the table of right names and derives from it the flat lists other code uses. A name is
 * written once in the table, and the window order and the operator template both follow from it.
 */
#include "core/right_names.h"

namespace core {

const std::array<RightGroup, 7> kRightGroups = {{
    {"营业管理", "选择列表框1", "商品销售|商品采购|商品仓储|营业结算|综合设置|提成设置"},
    {"数据管理", "选择列表框5", "数据备份|数据清理|数据修复|数据转移"},
    {"仓库管理", "选择列表框2", "商品分类|仓库增减|参数设置|仓库总况|商品添加|数量修改"},
    {"其他管理", "选择列表框3", "供应商管理|其他应收管理|人事档案|工资管理|积分设置|储值卡充值"},
    {"统计查询", "选择列表框4", "业务附加|对账信息汇总|收银交班|收银查询|结算查询|销售统计|采购统计"},
    {"核心权限", "选择列表框6", "管理员权|修改折扣|级别设置"},
    {"财务管理", "选择列表框7",
     "会计凭证|科目设置|凭证汇总|余额结转|一级科目明细账|二级科目明细账|多栏科目明细账|会计报表|辅助报表|"
     "报表设计"},
}};

QStringList RightGroup::names() const { return QString::fromUtf8(names_text).split('|'); }

QString right_names_text() {
  QStringList groups;
  for (const RightGroup& g : kRightGroups) groups << QString::fromUtf8(g.names_text);
  return groups.join('*');
}

QStringList rights_in_window_order() {
  QStringList names;
  // These group numbers count from 1, hence the `group - 1` index. This order runs through 选择列表框1
  // to 选择列表框7, so 数据管理, second in the table, comes fifth.
  for (int group : {1, 3, 4, 5, 2, 6, 7}) names << kRightGroups[group - 1].names();
  return names;
}

QStringList operator_template_rights() {
  // The four names added are already in the window order, so write_operator_template gives the
  // default operator two records for each of them.
  return rights_in_window_order() << "会计报表"
                                  << "辅助报表"
                                  << "报表设计"
                                  << "营业结算";
}

}  // namespace core
