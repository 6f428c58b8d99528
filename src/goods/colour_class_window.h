#pragma once

#include "goods/size_class_window.h"

namespace goods {

inline const QString kColourClassWindowTitle = QStringLiteral("纵向表头分类设置");
inline const QString kColourClassesChangedMessage =
    QStringLiteral("颜色分类已在别处修改，本窗口的修改未保存，现显示保存的分类");

// "纵向表头分类设置": the colour classes and their colours, the twin of the size
// classes without details, import or restore.
class ColourClassWindow : public AxisClassWindow {
  Q_OBJECT

 public:
  explicit ColourClassWindow(QWidget* parent = nullptr);
};

}  // namespace goods
