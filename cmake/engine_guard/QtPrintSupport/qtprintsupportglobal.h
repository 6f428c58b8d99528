// Found before Qt's own header when an engine file is compiled: the widget-free
// files of a library are built against QtCore alone.
#error "engine files are built against QtCore alone: a Qt Widgets, Gui or Print Support header is included"
