#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tessaro_test {

// Types `text` key by key into `widget`: an ASCII key as the keyboard sends it,
// any other character (full-width digits, Chinese) as a key event carrying it
// (QTest has no key for such a character). A grid, which starts its cell editor
// on a key, hears it this way.
inline void type_keys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &release);
    }
  }
}

// Text typed as the user types it into a box: plain keys for ASCII, and what an
// input method commits for the rest (Chinese is never a key of its own). The box
// hears each as typing (textEdited), as it hears a user.
inline void type_text(QWidget* box, const QString& text) {
  QString keys;
  const auto flush_keys = [&] {
    if (!keys.isEmpty()) QTest::keyClicks(box, keys);
    keys.clear();
  };
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      keys += c;
      continue;
    }
    flush_keys();
    QInputMethodEvent committed;
    committed.setCommitString(QString(c));
    QApplication::sendEvent(box, &committed);
  }
  flush_keys();
}

// Drops the list down and takes the item `text` with the keys, as a user picks it.
inline void pick_with_keys(QComboBox* list, const QString& text) {
  list->showPopup();
  const int at = list->findText(text);
  ASSERT_GE(at, 0) << text.toStdString();
  QTest::keyClick(list->view(), Qt::Key_Home);
  for (int i = 0; i < at; ++i) QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Return);
}

}  // namespace tessaro_test
