#include "platform/ui/date_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "support/typing.h"

namespace {

// A date box that writes, beside another box to leave it for, as a window has one.
struct DateForm {
  QWidget window;
  QDateEdit* box = new QDateEdit(&window);
  QLineEdit* other = new QLineEdit(&window);
  QList<QDate> taken;

  DateForm() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    QObject::connect(platform::ui::take_dates(box), &platform::ui::DateTaking::taken,
                     [this](const QDate& date) { taken << date; });
    platform::ui::show_stored_date(box, QDate(1986, 4, 12));
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QApplication::processEvents();
  }
  QWidget* popup() const { return box->calendarWidget()->window(); }
  QWidget* calendar_view() const { return box->calendarWidget()->findChild<QTableView*>(); }
  void open_popup() {
    // A click on the box's arrow.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(popup()->isVisible());
  }
  // A key in the open calendar.
  void in_calendar(Qt::Key key) {
    QTest::keyClick(calendar_view(), key);
    QApplication::processEvents();
  }
  void click_day(const QDate& day) {
    QTableView* view = box->calendarWidget()->findChild<QTableView*>();
    // Row 0 names the weekdays, column 0 numbers the weeks; a day of the month
    // shown, not of the months beside it, in the rows between.
    for (int r = 1; r < view->model()->rowCount(); ++r) {
      for (int c = 1; c < view->model()->columnCount(); ++c) {
        const QModelIndex index = view->model()->index(r, c);
        if (view->model()->data(index).toInt() != day.day() || (r > 4 && day.day() < 15) ||
            (r < 3 && day.day() > 20))
          continue;
        const QPoint at = view->visualRect(index).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return;
      }
    }
    ADD_FAILURE() << "no cell of the day";
  }
};

// What the user does in and around the box, the dates it takes, and the date it
// shows afterwards. A key that only moves takes nothing; Escape, and a calendar
// closed without a pick, put back the date stored.
TEST(DateBox, TakesADateOnlyOnTheUsersActAndEscapeKeepsTheStoredOne) {
  const QDate stored(1986, 4, 12);
  const struct {
    const char* what;
    std::function<void(DateForm&)> act;
    QList<QDate> taken;
    QDate shown;
  } cases[] = {
      {"Right in the calendar, then Escape",
       [](DateForm& f) {
         f.open_popup();
         f.in_calendar(Qt::Key_Right);
         f.in_calendar(Qt::Key_Escape);
       },
       {},
       stored},
      {"arrows in the calendar, then Enter",
       [](DateForm& f) {
         f.open_popup();
         f.in_calendar(Qt::Key_Right);
         f.in_calendar(Qt::Key_Down);
         f.in_calendar(Qt::Key_Return);
       },
       {QDate(1986, 4, 20)},
       QDate(1986, 4, 20)},
      {"a day clicked in the calendar",
       [](DateForm& f) {
         f.open_popup();
         f.in_calendar(Qt::Key_Left);
         f.click_day(QDate(1986, 4, 15));
       },
       {QDate(1986, 4, 15)},
       QDate(1986, 4, 15)},
      {"the calendar opened and closed again without a move",
       [](DateForm& f) {
         f.open_popup();
         f.in_calendar(Qt::Key_Escape);
       },
       {},
       stored},
      {"Up after the calendar was closed, then Escape",
       [](DateForm& f) {
         f.open_popup();
         f.in_calendar(Qt::Key_Escape);
         QTest::keyClick(f.box, Qt::Key_Up);
         QTest::keyClick(f.box, Qt::Key_Escape);
       },
       {},
       stored},
      {"the box's own arrows over year and month, then Escape, then the box left",
       [](DateForm& f) {
         QTest::keyClick(f.box, Qt::Key_Up);
         QTest::keyClick(f.box, Qt::Key_PageUp);
         QTest::keyClick(f.box, Qt::Key_Right);
         QTest::keyClick(f.box, Qt::Key_Down);
         QTest::keyClick(f.box, Qt::Key_Down);
         QTest::keyClick(f.box, Qt::Key_Escape);
         f.other->setFocus();
         QApplication::processEvents();
       },
       {},
       stored},
      {"Up, then the box left",
       [](DateForm& f) {
         QTest::keyClick(f.box, Qt::Key_Up);
         f.other->setFocus();
         QApplication::processEvents();
       },
       {QDate(1987, 4, 12)},
       QDate(1987, 4, 12)},
      {"Down, then Enter",
       [](DateForm& f) {
         QTest::keyClick(f.box, Qt::Key_Down);
         QTest::keyClick(f.box, Qt::Key_Return);
       },
       {QDate(1985, 4, 12)},
       QDate(1985, 4, 12)},
      {"Enter on the date as stored",
       [](DateForm& f) { QTest::keyClick(f.box, Qt::Key_Return); },
       {stored},
       stored},
      {"the box left unchanged",
       [](DateForm& f) {
         f.other->setFocus();
         QApplication::processEvents();
       },
       {},
       stored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DateForm form;
    c.act(form);
    EXPECT_EQ(form.taken, c.taken);
    EXPECT_EQ(form.box->date(), c.shown);
    EXPECT_FALSE(form.popup()->isVisible());
  }
}

// A date typed as people type it into a box from its year on, then Enter: key by
// key (the keyboard's keys, or full-width ones the input method sends as keys),
// committed by the input method, or pasted. Full-width digits and signs are the
// ones they show, blanks around are nothing, "2026.12.16" and "20261216" are the
// date "2026-12-16" is, and the sign typed after a year of four digits, when the
// box has moved on to the month by itself, is no second move (which would take
// "12" for the day).
TEST(DateBox, ADateTypedAsPeopleTypeItIsTakenAsItsPlainForm) {
  const QDate meant(2026, 12, 16);
  enum class How { kKeys, kInputMethod, kPasted };
  const QString wide = QString::fromUtf8("\uFF12\uFF10\uFF12\uFF16");
  const QString wide_month = QString::fromUtf8("\uFF11\uFF12");
  const QString wide_day = QString::fromUtf8("\uFF11\uFF16");
  const QString blank = QString::fromUtf8("\u3000");
  const QString wide_minus = QString::fromUtf8("\uFF0D");
  const QString wide_point = QString::fromUtf8("\uFF0E");
  const QList<QString> forms = {
      "2026-12-16",
      "20261216",
      "2026.12.16",
      "2026/12/16",
      wide + "-" + wide_month + "-" + wide_day,
      wide + wide_minus + wide_month + wide_minus + wide_day,
      wide + wide_month + wide_day,
      wide + wide_point + wide_month + wide_point + wide_day,
  };
  QList<std::pair<QString, How>> cases;
  for (const QString& form : forms) {
    cases << std::pair{form, How::kKeys} << std::pair{form, How::kPasted};
    // The input method commits what is no key of the keyboard.
    if (form.toLatin1() != form.toUtf8()) cases << std::pair{form, How::kInputMethod};
  }
  cases << std::pair{QString(" 2026-12-16 "), How::kPasted}
        << std::pair{blank + wide + wide_minus + wide_month + wide_minus + wide_day + blank, How::kPasted}
        << std::pair{QString::fromUtf8("2026\u5E7412\u670816\u65E5"), How::kPasted};
  for (const auto& [typed, how] : cases) {
    SCOPED_TRACE((how == How::kKeys          ? "keys "
                  : how == How::kInputMethod ? "input method "
                                             : "pasted ") +
                 typed.toStdString());
    DateForm form;
    // The year selected, as the box has it when the focus comes in.
    form.box->setSelectedSection(QDateTimeEdit::YearSection);
    if (how == How::kPasted) {
      QApplication::clipboard()->setText(typed);
      QTest::keyClick(form.box, Qt::Key_V, Qt::ControlModifier);
    } else if (how == How::kKeys) {
      tessaro_test::type_keys(form.box, typed);
    } else {
      tessaro_test::type_text(form.box, typed);
    }
    QTest::keyClick(form.box, Qt::Key_Return);
    EXPECT_EQ(form.taken, QList<QDate>{meant});
    EXPECT_EQ(form.box->date(), meant);
  }
}

// A month or day of one digit, the parts marked as people write them in Chinese
// ("2026年1月5日" from the input method): the mark after a part moves on as the
// box's own sign does, so the day never lands in the month.
TEST(DateBox, ADateWithOneDigitPartsTypedWithItsMarksIsTheDateItShows) {
  const QDate meant(2026, 1, 5);
  const QList<std::pair<QString, bool>> cases = {
      {"2026-1-5", false},
      {"2026.1.5", false},
      {QString::fromUtf8("2026\u5E741\u67085\u65E5"), true},
      {QString::fromUtf8("\uFF12\uFF10\uFF12\uFF16\u5E74\uFF11\u6708\uFF15\u65E5"), true},
      {QString::fromUtf8("2026\u5E7401\u670805\u65E5"), true},
  };
  // The box's own signs: one between every two parts, or a mark of its own after each.
  for (const QString& display : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日")}) {
    for (const auto& [typed, input_method] : cases) {
      SCOPED_TRACE(display.toStdString() + " " + typed.toStdString());
      DateForm form;
      form.box->setDisplayFormat(display);
      platform::ui::show_stored_date(form.box, QDate(1986, 4, 12));
      form.box->setSelectedSection(QDateTimeEdit::YearSection);
      if (input_method) {
        tessaro_test::type_text(form.box, typed);
      } else {
        tessaro_test::type_keys(form.box, typed);
      }
      QTest::keyClick(form.box, Qt::Key_Return);
      EXPECT_EQ(form.taken, QList<QDate>{meant});
      EXPECT_EQ(form.box->date(), meant);
    }
  }
}

}  // namespace
