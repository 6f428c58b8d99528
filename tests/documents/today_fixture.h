#pragma once

// The documents module over the sample data on a known day: the program's clock
// stands at 2026-03-10 09:30 for the test.

#include <QDate>
#include <QDateTime>

#include "document_test_support.h"
#include "platform/text/dates.h"

namespace documents_test {

inline const QDate kToday(2026, 3, 10);

class TodayDocumentTest : public DocumentDataTest {
 protected:
  void SetUp() override {
    DocumentDataTest::SetUp();
    platform::text::set_clock_for_tests(QDateTime(kToday, QTime(9, 30)));
  }
  void TearDown() override {
    platform::text::set_clock_for_tests(QDateTime());
    DocumentDataTest::TearDown();
  }
};

}  // namespace documents_test
