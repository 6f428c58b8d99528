/*
 * Sets up the colour variant of the shared class window: the constructor hands AxisClassWindow its
 * tables, captions, path and message, then arranges the inherited widgets.
 */
#include "goods/colour_class_window.h"
#include "goods/warehouse_state.h"

namespace goods {

ColourClassWindow::ColourClassWindow(QWidget* parent)
    : AxisClassWindow({kColourClassWindowTitle,
                       class_tables().colour_classes,
                       class_tables().colours,
                       QStringLiteral("表格纵向表头分类"),
                       {QStringLiteral("添加颜色同级"), QStringLiteral("添加颜色下级"),
                        QStringLiteral("修改颜色"), QStringLiteral("删除颜色")},
                       false,
                       &warehouse.class_windows.colour_class_path,
                       kColourClassesChangedMessage,
                       core::RecordKind::kColourClass},
                      QSize(560, 400), parent) {
  // The base constructor has already run, so its buttons can be relabelled here; the letter after
  // & becomes the Alt shortcut.
  添加表头按钮->setText(QStringLiteral("添加表头(&A)"));
  修改表头按钮->setText(QStringLiteral("修改表头(&S)"));

  setLayout(tree_and_names_layout());
  resize(design_size());
}

}  // namespace goods
