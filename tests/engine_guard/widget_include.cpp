// Built only by the engine_guard test, which expects it not to compile: an engine
// file naming a widget header by Qt's module path.
#include <QtWidgets/QWidget>

int widget_width() { return QWidget().width(); }
