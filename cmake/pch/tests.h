// The widgets set with the test frameworks; see qt_core.h.
#include "qt_widgets.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
