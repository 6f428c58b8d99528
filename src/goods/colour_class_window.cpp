#include "goods/colour_class_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace goods {

ColourClassWindow::ColourClassWindow(QWidget* parent)
    : AxisClassWindow({kColourClassWindowTitle,
                       class_tables().colour_classes,
                       class_tables().colours,
                       QStringLiteral("表格纵向表头分类"),
                       {QStringLiteral("添加颜色同级"), QStringLiteral("添加颜色下级"),
                        QStringLiteral("修改颜色"), QStringLiteral("删除颜色")},
                       false,
                       &class_windows.colour_class_path,
                       &class_windows.colour_tree_changed},
                      QSize(560, 400), parent) {
  添加表头按钮->setText(QStringLiteral("添加表头(&A)"));
  修改表头按钮->setText(QStringLiteral("修改表头(&S)"));

  auto* class_buttons = new QHBoxLayout;
  for (QPushButton* b : {加同级按钮, 加下级按钮, 修改按钮, 删除按钮}) class_buttons->addWidget(b);
  auto* tree_side = new QVBoxLayout;
  tree_side->addWidget(分类标签);
  tree_side->addWidget(分类树型框, 1);
  tree_side->addLayout(class_buttons);
  auto* name_buttons = new QVBoxLayout;
  for (QPushButton* b : {添加表头按钮, 修改表头按钮, 删除表头按钮}) name_buttons->addWidget(b);
  name_buttons->addStretch();
  auto* list_side = new QGridLayout;
  list_side->addWidget(名称标签, 0, 0);
  list_side->addWidget(三级显示框, 1, 0, 3, 1);
  list_side->addWidget(填写标签, 0, 1);
  list_side->addWidget(部门编辑框, 1, 1);
  list_side->addLayout(name_buttons, 2, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(tree_side, 1);
  layout->addLayout(list_side, 1);
  resize(design_size());
}

}  // namespace goods
