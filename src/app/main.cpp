#include <QApplication>
#include <QFont>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(QFont("WenQuanYi Micro Hei", 9));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("澜禾服装鞋帽全面管理3.821"));
  window.resize(800, 600);
  window.show();
  return app.exec();
}
