// The yardstick of the start-up benchmark: a trivial Qt program, linked with Qt
// Widgets alone, showing one dialog laid out like the login window. It ends as
// soon as the dialog is first painted, as the measured start of tessaro does.
#include <QApplication>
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
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("登录"));
  dialog.resize(430, 270);
  auto* welcome = new QLabel(QStringLiteral("欢迎使用"), &dialog);
  welcome->setGeometry(20, 20, 390, 30);
  auto* name_label = new QLabel(QStringLiteral("用户名"), &dialog);
  name_label->setGeometry(60, 80, 60, 24);
  auto* names = new QComboBox(&dialog);
  names->setEditable(true);
  names->setGeometry(130, 80, 220, 24);
  names->addItems({QStringLiteral("yyy")});
  auto* password_label = new QLabel(QStringLiteral("密码"), &dialog);
  password_label->setGeometry(60, 120, 60, 24);
  auto* password = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  password->setGeometry(130, 120, 220, 24);
  int x = 20;
  for (const char* caption : {"登录(&O)", "修改密码(&B)", "退出(&C)"}) {
    auto* button = new QPushButton(QString::fromUtf8(caption), &dialog);
    button->setGeometry(x, 220, 100, 32);
    x += 146;
  }
  EndAtFirstPaint end(&dialog);
  dialog.installEventFilter(&end);
  dialog.exec();
  return 1;  // never painted
}
