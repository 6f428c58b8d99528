#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tessaro_test {

// A click as the user makes it, through the window system at the unit's place
// (its centre unless `at` says otherwise): a window Qt holds blocked under a modal
// one never gets it.
inline void user_click(QWidget* unit, QPoint at = {}) {
  if (at.isNull()) at = unit->rect().center();
  QWidget* window = unit->window();
  ASSERT_NE(window->windowHandle(), nullptr);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, unit->mapTo(window, at));
  QApplication::processEvents();
}

}  // namespace tessaro_test
