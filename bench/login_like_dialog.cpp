// The yardstick of the start-up benchmark: a trivial Qt program, linked with Qt
// Widgets alone, showing one dialog laid out like the login window (its size,
// texts and fonts, so both sides render the same glyphs). It ends as soon as the
// dialog is first painted, as the measured start of tessaro does.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

namespace {

class EndAtFirstPaint : public QObject {
 public:
  explicit EndAtFirstPaint(QWidget* watched) : watched_(watched) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == QEvent::Paint) std::_Exit(0);
    return false;
  }

 private:
  QWidget* watched_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(QFont("WenQuanYi Micro Hei", 9));
  // The login window's size, texts and fonts: both sides draw the same glyphs.
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("操作员登录"));
  dialog.setFixedSize(472, 291);
  auto* welcome = new QLabel(QStringLiteral("欢迎使用澜禾服装行业管理软件"), &dialog);
  welcome->setGeometry(24, 20, 424, 40);
  welcome->setAlignment(Qt::AlignCenter);
  QFont large = welcome->font();
  large.setPointSize(14);
  large.setBold(true);
  welcome->setFont(large);
  auto* name_label = new QLabel(QStringLiteral("用户名："), &dialog);
  name_label->setGeometry(96, 88, 72, 24);
  name_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* names = new QComboBox(&dialog);
  names->setEditable(true);
  names->setGeometry(172, 86, 200, 26);
  names->addItems({QStringLiteral("yyy")});
  names->setCurrentIndex(-1);
  names->setEditText(QString());
  auto* password_label = new QLabel(QStringLiteral("密  码："), &dialog);
  password_label->setGeometry(96, 128, 72, 24);
  password_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* password = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  password->setGeometry(172, 126, 200, 26);
  auto* hide = new QCheckBox(QStringLiteral("修改密码时隐藏密码内容  默认用户名：yyy 密码：529"), &dialog);
  hide->setGeometry(40, 170, 400, 24);
  int x = 60;
  for (const char* caption : {"登录(&O)", "修改密码(&B)", "退出(&C)"}) {
    auto* button = new QPushButton(QString::fromUtf8(caption), &dialog);
    button->setGeometry(x, 220, 100, 32);
    button->setAutoDefault(false);
    x += 126;
  }
  EndAtFirstPaint end(&dialog);
  dialog.installEventFilter(&end);
  dialog.exec();
  return 1;  // never painted
}
