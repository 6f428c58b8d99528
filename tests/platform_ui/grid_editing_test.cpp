// Grid editing as the user does it: editors, refusals, events and live sums.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/grid.h"

namespace {

using platform::ui::CellKind;
using platform::ui::Grid;

// Drives a shown grid with synthetic mouse and key events and checks the cell texts, the open
// editor and the signals that come back. An edit runs from a click, a key or open_editor through
// begin_edit, which a handler can answer, to an editor widget and then to end_edit with row,
// column and whether the value was kept. Signal spies record these steps, so a test can also show
// that something did not happen. Commits may arrive on a queued call, so the typing helpers run
// the event loop before the caller looks at the grid.
class GridEditingTest : public ::testing::Test {
 protected:
  // Row 0 is fixed, so the tests edit in rows 1 to 4. The wait comes last because clicks are aimed
  // at cell rectangles, which need a window that is laid out and on screen; if it fails, gtest
  // skips the test body.
  void SetUp() override {
    grid.set_row_count(5);
    grid.set_column_count(4);
    grid.set_fixed_rows(1);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // Types into the open editor and presses Enter.
  void type_and_enter(const QString& typed) {
    // The cast gives null both when no editor is open and when the editor is a combo box or date
    // field. The ASSERT then leaves this helper, not the calling test.
    auto* line = qobject_cast<QLineEdit*>(grid.active_editor());
    ASSERT_NE(line, nullptr);
    // Selecting the old text makes the typed keys replace it instead of adding to it.
    line->selectAll();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits on a queued call
  }

  // Sends one key to an editor of whatever kind, then runs the event loop so that a queued commit
  // or close is done on return. Fetch the editor again from the grid for the next edit.
  void press(QWidget* editor, Qt::Key key) {
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents();
  }

  // What a user's double click delivers: press, release, double click, release.
  void double_click(int row, int column) {
    // Worked out once, so that the whole sequence lands on the same point even if the first click
    // changes the view.
    const QPoint at = centre(row, column);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
  }

  // visualRect answers in viewport coordinates, which is why the mouse events here go to
  // grid.viewport() and not to the grid itself.
  QPoint centre(int row, int column) { return grid.visualRect(grid.model()->index(row, column)).center(); }

  // gtest builds a new fixture for each test, so kinds, read-only marks and handlers set in one
  // test do not reach the next.
  Grid grid;
};

// A Qt item view normally picks a first current cell when it gets the focus by keyboard and has
// none. The grid must stay at -1, -1 instead, hence the Tab reason here.
TEST_F(GridEditingTest, GettingTheFocusMakesNoCellCurrent) {
  QSignalSpy moves(&grid, &Grid::current_cell_changed);
  grid.activateWindow();
  grid.setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  // Without this guard the checks below would also pass if the focus had never arrived.
  ASSERT_TRUE(grid.hasFocus());
  EXPECT_EQ(grid.current_row(), -1);
  EXPECT_EQ(grid.current_column(), -1);
  EXPECT_EQ(moves.count(), 0);
}

// The cases share one grid and their restrictions pile up, so each case aims at a cell that no
// earlier case has touched. For example (1, 3) lies outside the range of rows 1 to 3, columns 0 to
// 1, and is refused just because the whole grid is.
TEST_F(GridEditingTest, EditingIsRefusedWhereTheGridForbidsIt) {
  struct Case {
    const char* what;
    std::function<void()> forbid;
    int row, column;
  };
  // The fixed row needs no step of its own, since SetUp already fixed row 0. The sum cell at (4,
  // 3) adds column 3 over rows 1 to 3.
  const Case cases[] = {
      {"fixed row", [] {}, 0, 1},
      {"read-only cell", [this] { grid.set_read_only(2, 2, true); }, 2, 2},
      {"read-only range", [this] { grid.set_range_read_only(1, 0, 3, 1, true); }, 3, 1},
      {"sum cell", [this] { grid.set_sum_cell(4, 3, 3, 1, 3); }, 4, 3},
      {"whole grid", [this] { grid.set_editable(false); }, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.forbid();
    // Made anew on each pass, so its count covers this case alone.
    QSignalSpy begins(&grid, &Grid::begin_edit);
    EXPECT_FALSE(grid.cell_editable(c.row, c.column));
    // Refusal is tried both from the program and, on the next line, from the mouse, since both
    // ways must obey the same rule.
    EXPECT_FALSE(grid.open_editor(c.row, c.column));
    double_click(c.row, c.column);
    EXPECT_EQ(grid.active_editor(), nullptr);
    // A forbidden cell is turned down before begin_edit is raised, so handlers are not asked about
    // it.
    EXPECT_EQ(begins.count(), 0);
    // Undoes the last case. The other restrictions stay in force, which is why the range is lifted
    // by hand further down.
    grid.set_editable(true);
  }
  // Typing on a cell that cannot be edited leaves the current cell where it is.
  grid.set_text(3, 3, QStringLiteral("k"));
  // An item view searches for typed text and jumps to a match. The "k" in (3, 3) is such a match
  // in the column of the current cell (1, 3), so a search would move the current row from 1 to 3.
  grid.set_editable(false);
  grid.set_current_cell(1, 3);
  grid.setFocus();
  QTest::keyClicks(grid.viewport(), QStringLiteral("k"));
  EXPECT_EQ(grid.current_row(), 1);
  EXPECT_EQ(grid.current_column(), 3);
  grid.set_editable(true);

  // Lifting a read-only range makes the cells editable again.
  grid.set_range_read_only(1, 0, 3, 1, false);
  EXPECT_TRUE(grid.cell_editable(3, 1));
  QSignalSpy begins(&grid, &Grid::begin_edit);
  double_click(3, 1);
  EXPECT_NE(grid.active_editor(), nullptr);
  // The two clicks of the sequence together ask begin_edit once.
  EXPECT_EQ(begins.count(), 1);
}

TEST_F(GridEditingTest, BeginEditCanRefuseAndEndEditTellsWhetherTheValueWasAccepted) {
  bool allow = false;
  // The handler answers through the pointer while the signal is being raised, so open_editor can
  // act on it before returning. It holds allow by reference, so changing the variable changes the
  // next answer.
  QObject::connect(&grid, &Grid::begin_edit, [&](int, int, bool* ok) { *ok = allow; });
  QSignalSpy ends(&grid, &Grid::end_edit);
  EXPECT_FALSE(grid.open_editor(1, 1));
  EXPECT_EQ(grid.active_editor(), nullptr);

  allow = true;
  ASSERT_TRUE(grid.open_editor(1, 1));
  type_and_enter(QStringLiteral("T-shirt 42"));
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("T-shirt 42"));
  // Exactly one also shows that the refused attempt above raised no end_edit. The ASSERT guards
  // the index on the next line.
  ASSERT_EQ(ends.count(), 1);
  EXPECT_EQ(ends[0], (QList<QVariant>{1, 1, true}));

  ASSERT_TRUE(grid.open_editor(1, 1));
  QTest::keyClicks(grid.active_editor(), QStringLiteral("xyz"));
  // Escape drops the typed letters, yet end_edit is still raised, with false as its third value.
  press(grid.active_editor(), Qt::Key_Escape);
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("T-shirt 42"));
  ASSERT_EQ(ends.count(), 2);
  EXPECT_EQ(ends[1], (QList<QVariant>{1, 1, false}));

  // Typing on a current cell starts the edit too, the typed character included.
  grid.set_current_cell(2, 1);
  grid.setFocus();
  // The key goes to the viewport because no editor is open yet; the grid has to open one and pass
  // the character on.
  QTest::keyClicks(grid.viewport(), QStringLiteral("7"));
  ASSERT_NE(grid.active_editor(), nullptr);
  press(grid.active_editor(), Qt::Key_Return);
  EXPECT_EQ(grid.text(2, 1), QStringLiteral("7"));
}

// No event loop runs between finish_edit and the checks, so closing the editor, writing the text
// and raising end_edit must all be done when the call returns.
TEST_F(GridEditingTest, TheProgramCanFinishAnEditKeepingOrDroppingWhatWasTyped) {
  QSignalSpy ends(&grid, &Grid::end_edit);
  grid.finish_edit(true);  // nothing open: nothing happens
  EXPECT_EQ(ends.count(), 0);

  ASSERT_TRUE(grid.open_editor(1, 1));
  QTest::keyClicks(grid.active_editor(), QStringLiteral("12"));
  grid.finish_edit(true);
  EXPECT_EQ(grid.active_editor(), nullptr);
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("12"));
  ASSERT_EQ(ends.count(), 1);
  EXPECT_EQ(ends[0], (QList<QVariant>{1, 1, true}));

  ASSERT_TRUE(grid.open_editor(1, 1));
  QTest::keyClicks(grid.active_editor(), QStringLiteral("99"));
  // Dropping acts as Escape does: the cell keeps "12" and end_edit reports false.
  grid.finish_edit(false);
  EXPECT_EQ(grid.active_editor(), nullptr);
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("12"));
  ASSERT_EQ(ends.count(), 2);
  EXPECT_EQ(ends[1], (QList<QVariant>{1, 1, false}));
  // The grid takes a new edit afterwards.
  ASSERT_TRUE(grid.open_editor(2, 1));
  // Shows that a dropped edit leaves no state behind that would block the next one.
  type_and_enter(QStringLiteral("5"));
  EXPECT_EQ(grid.text(2, 1), QStringLiteral("5"));
}

TEST_F(GridEditingTest, LineRemovedByTheBeginEditHandlerIsNotEdited) {
  // The goods lines do this: an incomplete line is removed when editing begins.
  grid.set_text(2, 1, QStringLiteral("incomplete"));
  grid.set_text(3, 1, QStringLiteral("next line"));
  bool remove = true;
  // The handler deletes the row while open_editor is still at work on it and leaves the bool
  // untouched, so the grid has to notice by itself that the line has gone.
  QObject::connect(&grid, &Grid::begin_edit, [&](int row, int, bool*) {
    if (remove) grid.delete_row(row);
  });
  // Row 3 has moved up to row 2 by now. Opening an editor there would edit "next line", which the
  // user never chose.
  EXPECT_FALSE(grid.open_editor(2, 1));
  EXPECT_EQ(grid.active_editor(), nullptr);
  EXPECT_EQ(grid.text(2, 1), QStringLiteral("next line"));

  // Rows cut back under an open editor: the next edit still begins properly.
  remove = false;
  QSignalSpy begins(&grid, &Grid::begin_edit);
  ASSERT_TRUE(grid.open_editor(3, 1));
  // Leaves rows 0 and 1, so row 3 vanishes together with the cell being edited.
  grid.set_row_count(2);
  QCoreApplication::processEvents();
  ASSERT_TRUE(grid.open_editor(1, 1));
  // One for (3, 1) and one for (1, 1): the lost editor must not make the grid believe that an edit
  // is still running.
  EXPECT_EQ(begins.count(), 2);
  type_and_enter(QStringLiteral("ok"));
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("ok"));
}

TEST_F(GridEditingTest, NumberEditorTakesNoLetters) {
  grid.set_column_kind(2, CellKind::kNumber);
  ASSERT_TRUE(grid.open_editor(1, 2));
  // Unwanted keys are dropped one by one and the edit goes on: of "ab1x2.5c" the keys 1, 2, the
  // point and 5 remain.
  type_and_enter(QStringLiteral("ab1x2.5c"));
  EXPECT_EQ(grid.text(1, 2), QStringLiteral("12.5"));

  // A cell's own kind wins over its column's.
  grid.set_cell_kind(2, 2, CellKind::kText);
  ASSERT_TRUE(grid.open_editor(2, 2));
  type_and_enter(QStringLiteral("ab"));
  EXPECT_EQ(grid.text(2, 2), QStringLiteral("ab"));
}

TEST_F(GridEditingTest, DropDownOffersTheItemsGivenWhenEditingBegins) {
  // As the document window does: the list is filled in the begin-edit handler.
  QObject::connect(&grid, &Grid::begin_edit, [this](int row, int column, bool*) {
    // Keeps the handler away from column 3, whose list comes from the column further down.
    if (column != 1) return;
    // This runs inside open_editor before the editor is made, so the kind and the items set here
    // decide which widget appears.
    grid.set_cell_kind(row, column, CellKind::kDropDown);
    grid.set_cell_items(row, column,
                        {QStringLiteral("红色"), QStringLiteral("蓝色"), QStringLiteral("白色")});
  });
  grid.set_text(1, 1, QStringLiteral("蓝色"));
  ASSERT_TRUE(grid.open_editor(1, 1));
  auto* combo = qobject_cast<QComboBox*>(grid.active_editor());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("红色"));
  // The list opens on the entry equal to the cell's text, here the second of three, so pressing
  // Enter at once would not change the value.
  EXPECT_EQ(combo->currentText(), QStringLiteral("蓝色"));
  combo->setCurrentIndex(2);
  press(combo, Qt::Key_Return);
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("白色"));

  // Fixed column items.
  grid.set_column_kind(3, CellKind::kDropDown);
  grid.set_column_items(3, {QStringLiteral("可"), QStringLiteral("否")});
  // The handler returns early for this column, so the two entries can only come from
  // set_column_items.
  ASSERT_TRUE(grid.open_editor(2, 3));
  combo = qobject_cast<QComboBox*>(grid.active_editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  combo->setCurrentIndex(1);
  press(combo, Qt::Key_Return);
  EXPECT_EQ(grid.text(2, 3), QStringLiteral("否"));
}

TEST_F(GridEditingTest, DateEditorWritesTheDateText) {
  // The cell's text is both the source and the target of the editor: it is read as year, month and
  // day when editing opens and written back in the same form on Enter.
  grid.set_column_kind(0, CellKind::kDate);
  grid.set_text(1, 0, QStringLiteral("2024年5月1日"));
  ASSERT_TRUE(grid.open_editor(1, 0));
  auto* date = qobject_cast<QDateEdit*>(grid.active_editor());
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->date(), QDate(2024, 5, 1));
  date->setDate(QDate(2025, 12, 31));
  press(date, Qt::Key_Return);
  EXPECT_EQ(grid.text(1, 0), QStringLiteral("2025年12月31日"));
}

TEST_F(GridEditingTest, ColumnSumFollowsTheUsersEdit) {
  grid.set_column_kind(2, CellKind::kNumber);
  // Cell (4, 2) adds column 2 over rows 1 to 3. With 5 in row 1, 2.25 typed into row 2 and row 3
  // blank, it shows 7.25.
  grid.set_sum_cell(4, 2, 2, 1, 3);
  grid.set_number(1, 2, 5);
  QSignalSpy ends(&grid, &Grid::end_edit);
  ASSERT_TRUE(grid.open_editor(2, 2));
  type_and_enter(QStringLiteral("2.25"));
  EXPECT_EQ(grid.text(4, 2), QStringLiteral("7.25"));
  // The total changes along with the edit but raises no end_edit of its own.
  EXPECT_EQ(ends.count(), 1);
}

TEST_F(GridEditingTest, UserEventsCarryCellsAndKeyCodes) {
  QSignalSpy moves(&grid, &Grid::current_cell_changed);
  QSignalSpy doubles(&grid, &Grid::double_clicked);
  QSignalSpy keys(&grid, &Grid::key_down);
  QSignalSpy chars(&grid, &Grid::character);
  grid.setFocus();

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2, 3));
  // At least one, since the number of moves a click causes is not the point; the last one must
  // name the clicked cell.
  ASSERT_GE(moves.count(), 1);
  EXPECT_EQ(moves.last()[0].toInt(), 2);
  EXPECT_EQ(moves.last()[1].toInt(), 3);
  EXPECT_EQ(grid.current_row(), 2);

  grid.set_read_only(2, 3, true);  // no editor, so the double click is only an event
  double_click(2, 3);
  ASSERT_EQ(doubles.count(), 1);
  EXPECT_EQ(doubles[0], (QList<QVariant>{2, 3}));

  QTest::keyClick(grid.viewport(), Qt::Key_Delete);
  ASSERT_GE(keys.count(), 1);
  // The signal carries 46 for Delete and 13 for Return, not Qt's own key values, so handlers must
  // compare against these numbers.
  EXPECT_EQ(keys.last()[0].toInt(), 46);
  QTest::keyClick(grid.viewport(), Qt::Key_Return);
  EXPECT_EQ(keys.last()[0].toInt(), 13);
  ASSERT_GE(chars.count(), 1);
  // Return reaches the character signal as well as key_down, with the same 13.
  EXPECT_EQ(chars.last()[0].toInt(), 13);

  // Program writes raise no events.
  QSignalSpy ends(&grid, &Grid::end_edit);
  // Watches Qt's own signal too, so a write by the program must be silent at both levels.
  QSignalSpy changes(&grid, &QTableWidget::itemChanged);
  grid.set_text(3, 3, QStringLiteral("x"));
  grid.set_bold(3, 3, true);
  EXPECT_EQ(ends.count(), 0);
  EXPECT_EQ(changes.count(), 0);

  // -1, -1 takes the current cell away. Unlike the writes above, this does raise
  // current_cell_changed.
  grid.set_current_cell(-1, -1);
  EXPECT_EQ(moves.last()[0].toInt(), -1);
  EXPECT_EQ(moves.last()[1].toInt(), -1);
}

TEST_F(GridEditingTest, ReadOnlyCheckCellKeepsItsTick) {
  // Both boxes start unticked and get the same click, so the read-only mark is the one difference
  // between them.
  grid.set_check_cell(1, 1, false);
  grid.set_check_cell(2, 1, false);
  grid.set_read_only(2, 1, true);
  QSignalSpy ends(&grid, &Grid::end_edit);
  const QRect box1 = grid.visualRect(grid.model()->index(1, 1));
  const QRect box2 = grid.visualRect(grid.model()->index(2, 1));
  // The check box sits at the left of the cell.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(box1.left() + 10, box1.center().y()));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(box2.left() + 10, box2.center().y()));
  EXPECT_TRUE(grid.is_checked(1, 1));
  EXPECT_FALSE(grid.is_checked(2, 1));
  // A tick counts as a finished edit although no editor opens: the first click gives end_edit with
  // true, the refused one gives nothing.
  ASSERT_EQ(ends.count(), 1);
  EXPECT_EQ(ends[0], (QList<QVariant>{1, 1, true}));
}

// A stored row's cells are edited, ticked and summed as an item row's are.
TEST_F(GridEditingTest, StoredRowsAreEditedAsItemRows) {
  // Cuts the grid down to its fixed row. The rows then become 1 (blank item row), 2 and 3 (stored)
  // and 4 (total).
  grid.set_row_count(1);
  grid.set_column_kind(2, CellKind::kNumber);
  grid.append_row();
  grid.append_stored_row({QStringLiteral("甲"), QString(), QStringLiteral("5")});
  grid.append_stored_row({QStringLiteral("乙"), QString(), QStringLiteral("1")});
  const int total = grid.append_row();
  // total is 4, so the sum covers rows 1 to 3 and spans item and stored rows alike.
  grid.set_sum_cell(total, 2, 2, 1, total - 1);
  grid.set_check_cell(2, 1, false);
  grid.set_check_cell(3, 1, false);
  grid.set_read_only(3, 1, true);
  QSignalSpy ends(&grid, &Grid::end_edit);

  ASSERT_TRUE(grid.open_editor(3, 0));
  auto* line = qobject_cast<QLineEdit*>(grid.active_editor());
  ASSERT_NE(line, nullptr);
  // The editor must start from the stored text even though no item was set for this cell.
  EXPECT_EQ(line->text(), QStringLiteral("乙"));
  press(line, Qt::Key_Escape);
  EXPECT_EQ(grid.text(3, 0), QStringLiteral("乙"));

  ASSERT_TRUE(grid.open_editor(2, 2));
  type_and_enter(QStringLiteral("2.25"));
  EXPECT_EQ(grid.text(2, 2), QStringLiteral("2.25"));
  // 2.25 from the edited row plus 1 from row 3; the blank row 1 adds nothing. The 5 that row 2 was
  // stored with must no longer count.
  EXPECT_EQ(grid.text(total, 2), QStringLiteral("3.25"));

  for (int row : {2, 3}) {
    const QRect box = grid.visualRect(grid.model()->index(row, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
  }
  EXPECT_TRUE(grid.is_checked(2, 1));
  EXPECT_FALSE(grid.is_checked(3, 1));  // read-only
  // In the order of the steps above: Escape in (3, 0), Enter in (2, 2), the tick in (2, 1). The
  // click on the read-only box leaves no entry.
  const QList<QList<QVariant>> expected = {{3, 0, false}, {2, 2, true}, {2, 1, true}};
  ASSERT_EQ(ends.count(), static_cast<int>(expected.size()));
  for (int i = 0; i < ends.count(); ++i) EXPECT_EQ(ends[i], expected[i]) << i;
}

}  // namespace

namespace {

// A user edits a cell three ways: a click then typing (the first key opens the
// editor and stands in it), a double click, and F2; each Enter keeps the text.
TEST_F(GridEditingTest, ACellIsEditedByTypingOverItByDoubleClickAndByF2) {
  grid.activateWindow();
  // Keys are sent to the focus widget below, and Qt has one only while a window of the program is
  // active.
  QApplication::setActiveWindow(&grid);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.set_text(1, 1, QStringLiteral("400"));
  const auto type_keys = [this](const QString& text) {
    for (const QChar c : text) {
      // Looked up again for each key: the first lands on the grid and opens the editor, which then
      // takes the focus and the rest. Sending everything to one fixed widget would hide a lost
      // focus.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
      QTest::keyClick(target, c.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
    QTest::keyClick(target, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
  ASSERT_EQ(grid.current_row(), 1);
  type_keys(QStringLiteral("500"));
  // A first key lost on the way would leave "00", and one added to the old text would give
  // "400500".
  EXPECT_EQ(grid.text(1, 1), QStringLiteral("500"));

  double_click(2, 1);
  ASSERT_NE(grid.active_editor(), nullptr);
  type_and_enter(QStringLiteral("300"));
  EXPECT_EQ(grid.text(2, 1), QStringLiteral("300"));

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(3, 1));
  // F2 goes to the grid itself and acts on the cell made current by the click before it.
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_NE(grid.active_editor(), nullptr);
  type_and_enter(QStringLiteral("1000"));
  EXPECT_EQ(grid.text(3, 1), QStringLiteral("1000"));
}

}  // namespace
