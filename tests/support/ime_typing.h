#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tessaro_test {

// Text typed as the user types it: plain keys for ASCII, and what an input method
// commits for the rest (Chinese is never a key of its own). The box hears each as
// typing (textEdited), as it hears a user.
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

}  // namespace tessaro_test
