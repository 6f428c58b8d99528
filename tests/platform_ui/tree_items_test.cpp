// Tree unit: items by display index, adding, deleting, the tree image, renaming in
// place and the selection event with its cause.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <functional>

#include "platform/ui/tree.h"

namespace {

using platform::ui::Tree;
using platform::ui::TreeItemData;

// 服装 > (男士服装 > 男士休闲, 女士服装), 鞋帽
QList<TreeItemData> sample() {
  // Rows are in display order: text, image, selected image, value, depth. Depth alone makes the
  // tree, since a row's parent is the nearest earlier row one level up. With depths 1, 2, 3, 2, 1,
  // row 3 hangs under row 0, not row 2. The tests below rely on these exact positions and numbers.
  return {
      {QStringLiteral("服装"), 0, 1, 1, 1},     {QStringLiteral("男士服装"), 0, 1, 2, 2},
      {QStringLiteral("男士休闲"), 2, 3, 3, 3}, {QStringLiteral("女士服装"), 0, 1, 4, 2},
      {QStringLiteral("鞋帽"), 0, 1, 5, 1},
  };
}

QStringList texts(const Tree& t) {
  QStringList list;
  for (int i = 0; i < t.count(); ++i) list << t.text(i);
  return list;
}

TEST(TreeItems, DisplayOrderDepthParentAndChildren) {
  Tree t;
  ASSERT_TRUE(t.set_items(sample()));
  EXPECT_EQ(t.count(), 5);
  EXPECT_EQ(texts(t), (QStringList{"服装", "男士服装", "男士休闲", "女士服装", "鞋帽"}));
  EXPECT_EQ(t.depth(2), 3);
  EXPECT_EQ(t.depth(4), 1);
  // Real depths start at 1, so 0 can stand for an index that names no item.
  EXPECT_EQ(t.depth(9), 0);
  EXPECT_EQ(t.parent_index(2), 1);
  EXPECT_EQ(t.parent_index(3), 0);
  EXPECT_EQ(t.parent_index(0), -1);
  // Only direct children are listed: row 2 is missing here because it sits under row 1. The index
  // -1 stands for the top level.
  EXPECT_EQ(t.children(0), (QList<int>{1, 3}));
  EXPECT_EQ(t.children(-1), (QList<int>{0, 4}));
  EXPECT_EQ(t.image(2), 2);
  EXPECT_EQ(t.selected_image(2), 3);
  EXPECT_EQ(t.value(3), 4);
  EXPECT_EQ(t.items(), sample());

  // Collapsed items keep their place in the order.
  t.collapse_all_items();
  EXPECT_EQ(t.text(2), QStringLiteral("男士休闲"));

  t.set_value(1, QStringLiteral("A01"));
  EXPECT_EQ(t.value_text(1), QStringLiteral("A01"));
  t.set_value(1, 7);
  EXPECT_EQ(t.value(1), 7);

  // Depths that do not make a tree are refused and the tree stays.
  for (const QList<int>& depths : {QList<int>{2}, QList<int>{1, 3}, QList<int>{1, 0}}) {
    QList<TreeItemData> bad;
    for (int d : depths) bad.push_back({QStringLiteral("x"), 0, 0, 0, d});
    // The first list does not start at depth 1, the second skips from 1 to 3, and the third goes
    // below 1.
    EXPECT_FALSE(t.set_items(bad));
    EXPECT_EQ(t.count(), 5);
  }
  t.clear_items();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.selected(), -1);
}

TEST(TreeItems, AddBesideAndUnderThenDeleteWithSubtree) {
  Tree t;
  ASSERT_TRUE(t.set_items(sample()));
  // Beside = right after, under the same parent; under = last child.
  EXPECT_EQ(t.add_beside(1, QStringLiteral("童装")), 3);
  EXPECT_EQ(t.parent_index(3), 0);
  // The new row follows 男士休闲 at index 2, so it takes index 3 and pushes 童装 to 4.
  EXPECT_EQ(t.add_under(1, QStringLiteral("男士正装")), 3);
  EXPECT_EQ(t.parent_index(3), 1);
  EXPECT_EQ(texts(t), (QStringList{"服装", "男士服装", "男士休闲", "男士正装", "童装", "女士服装", "鞋帽"}));
  // Beside a top-level item is at the top level; -1 adds at the end of the top level.
  EXPECT_EQ(t.add_beside(0, QStringLiteral("配饰"), 4, 5), 6);  // after the whole sub-tree of 服装
  EXPECT_EQ(t.depth(6), 1);
  EXPECT_EQ(t.image(6), 4);
  EXPECT_EQ(t.selected_image(6), 5);
  EXPECT_EQ(t.text(7), QStringLiteral("鞋帽"));
  EXPECT_EQ(t.add_under(-1, QStringLiteral("其他")), 8);
  EXPECT_EQ(t.add_beside(-1, QStringLiteral("末尾")), 9);
  // A place that names no item is refused.
  EXPECT_EQ(t.add_beside(42, QStringLiteral("x")), -1);
  EXPECT_EQ(t.add_under(-2, QStringLiteral("x")), -1);
  EXPECT_EQ(t.count(), 10);

  EXPECT_TRUE(t.remove(0));  // 服装 and its six descendants
  EXPECT_EQ(texts(t), (QStringList{"配饰", "鞋帽", "其他", "末尾"}));
  // Four items are left, so index 4 is one past the end.
  EXPECT_FALSE(t.remove(4));
}

TEST(TreeItems, ImageBytesRoundTripWithPositionFlags) {
  Tree t;
  ASSERT_TRUE(t.set_items(sample()));
  const QByteArray bytes = t.image_bytes();
  // "服装" is 4 GBK bytes, then 0, image, selected image, value, flag, depth.
  ASSERT_GE(bytes.size(), 25);
  EXPECT_EQ(bytes.left(4), QByteArray("\xB7\xFE\xD7\xB0"));
  EXPECT_EQ(bytes[4], '\0');
  // Flag and depth are the last two 4-byte fields of a record, so the flag starts 8 bytes before
  // its end. A record is its GBK text plus 21 bytes: one zero byte and five integers. The first
  // ends at 4 + 21 = 25, the second at 25 + 8 + 21 = 54.
  const auto flag_at = [&](qsizetype record_end) {
    return qFromLittleEndian<qint32>(bytes.constData() + record_end - 8);
  };
  EXPECT_EQ(flag_at(25), 3);
  EXPECT_EQ(flag_at(bytes.size()), 0);  // 鞋帽, the last
  EXPECT_EQ(flag_at(25 + 8 + 21), 2);   // 男士服装

  Tree copy;
  ASSERT_TRUE(copy.load_image(bytes));
  EXPECT_EQ(copy.items(), sample());

  Tree single;
  single.add_under(-1, QStringLiteral("A"));
  const QByteArray one = single.image_bytes();
  ASSERT_EQ(one.size(), 22);
  // One text byte plus 21 makes 22, and 22 - 8 puts the flag at 14. An only item carries the same
  // flag as the first of several.
  EXPECT_EQ(qFromLittleEndian<qint32>(one.constData() + 14), 3);

  // The cut falls inside the last record's depth. The load must fail as a whole and leave the five
  // items already in the copy.
  EXPECT_FALSE(copy.load_image(bytes.left(bytes.size() - 3)));
  EXPECT_EQ(copy.count(), 5);
}

// Gives each test a shown, focused tree with the sample in it. Everything is expanded because a
// row inside a collapsed parent has no rectangle to click, and the wait for exposure comes before
// any mouse or key event is sent.
class TreeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.set_items(sample()));
    tree.expand_all_items();
    tree.resize(300, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.setFocus();
  }
  // What a user's double click delivers: press, release, double click, release.
  static void double_click(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  }
  // The rectangle is in viewport coordinates, so clicks at this point must go to tree.viewport(),
  // not to the tree. Ask again after the rows change, as the point is worked out from the current
  // layout.
  QPoint centre(int index) { return tree.visualItemRect(tree.item_of(index)).center(); }
  Tree tree;
};

TEST_F(TreeInputTest, SelectionCarriesItsCause) {
  QSignalSpy changes(&tree, &Tree::selection_changed);
  ASSERT_TRUE(tree.select(1));
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0], (QList<QVariant>{1, platform::ui::kByProgram}));

  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre(3));
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[1], (QList<QVariant>{3, platform::ui::kByMouse}));
  EXPECT_EQ(tree.selected(), 3);

  // Down moves on from the row the mouse chose, 3, to the next visible row, 4. The cause must
  // follow the latest input and not stay at the mouse.
  QTest::keyClick(tree.viewport(), Qt::Key_Down);
  ASSERT_EQ(changes.count(), 3);
  EXPECT_EQ(changes[2], (QList<QVariant>{4, platform::ui::kByKeyboard}));

  // The program again, after user input.
  tree.select(0);
  EXPECT_EQ(changes.last(), (QList<QVariant>{0, platform::ui::kByProgram}));
  tree.select(-1);
  EXPECT_EQ(tree.selected(), -1);
  EXPECT_EQ(changes.last()[0].toInt(), -1);
  EXPECT_FALSE(tree.select(99));
}

TEST_F(TreeInputTest, GettingTheFocusChoosesNoItemTheFirstKeyDoes) {
  QSignalSpy changes(&tree, &Tree::selection_changed);
  // SetUp has already given the tree the focus. Without dropping it first, the next call would
  // bring no focus event and the test would prove nothing.
  tree.clearFocus();
  tree.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(tree.hasFocus());
  EXPECT_EQ(tree.selected(), -1);
  EXPECT_EQ(changes.count(), 0);

  QTest::keyClick(tree.viewport(), Qt::Key_Down);
  ASSERT_EQ(changes.count(), 1);
  // The first Down lands on row 0. Had the focus quietly made row 0 current, the key would have
  // moved on to row 1.
  EXPECT_EQ(changes[0], (QList<QVariant>{0, platform::ui::kByKeyboard}));
}

TEST_F(TreeInputTest, RightClickDoubleClickAndEnterNameTheirItem) {
  tree.select(0);
  // The spies are made after the select above, so its event is not counted and the zero checked
  // below covers the right click alone.
  QSignalSpy changes(&tree, &Tree::selection_changed);
  QSignalSpy rights(&tree, &Tree::right_clicked);
  QSignalSpy doubles(&tree, &Tree::double_clicked);
  QSignalSpy enters(&tree, &Tree::enter_pressed);

  QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, centre(2));
  ASSERT_EQ(rights.count(), 1);
  EXPECT_EQ(rights[0][0].toInt(), 2);
  EXPECT_EQ(tree.selected(), 0);  // a right click leaves the selection alone
  EXPECT_EQ(changes.count(), 0);

  double_click(tree.viewport(), centre(4));
  ASSERT_EQ(doubles.count(), 1);
  EXPECT_EQ(doubles[0][0].toInt(), 4);

  QTest::keyClick(tree.viewport(), Qt::Key_Return);
  ASSERT_EQ(enters.count(), 1);
  EXPECT_EQ(enters[0][0].toInt(), tree.selected());
}

TEST_F(TreeInputTest, RenameInPlaceReportsTheNewText) {
  QSignalSpy renames(&tree, &Tree::renamed);
  ASSERT_TRUE(tree.rename(3));
  // An item view makes its editor a child of the viewport, which is why the search starts there.
  auto* editor = tree.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Kids"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits on a queued call
  EXPECT_EQ(tree.text(3), QStringLiteral("Kids"));
  ASSERT_EQ(renames.count(), 1);
  EXPECT_EQ(renames[0], (QList<QVariant>{3, QStringLiteral("Kids")}));

  // Escape keeps the old text and reports nothing.
  ASSERT_TRUE(tree.rename(0));
  editor = tree.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("zz"));
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(tree.text(0), QStringLiteral("服装"));
  EXPECT_EQ(renames.count(), 1);
  EXPECT_FALSE(tree.rename(17));
}

// A handler of `renamed` may show a message box: by then the editor has closed,
// however the edit ended.
TEST_F(TreeInputTest, ARenameIsToldOnlyAfterItsEditorHasClosed) {
  struct Case {
    const char* how;
    std::function<void(QLineEdit*)> end;
  };
  const Case cases[] = {
      {"Enter", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
      {"another item chosen", [this](QLineEdit*) { tree.select(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Starts as true so that the check below also fails if the handler never runs.
    bool editing_when_told = true;
    int told = 0;
    // Becomes null once the editor is deleted, so the handler can ask about it at any time without
    // touching a dead widget.
    QPointer<QLineEdit> open_editor;
    const auto connection = QObject::connect(&tree, &Tree::renamed, &tree, [&](int, const QString&) {
      ++told;
      editing_when_told = open_editor && open_editor->isVisible();
    });
    // The second case ends its edit by choosing row 1, so row 3 must be the selected one before
    // the edit starts.
    tree.select(3);
    ASSERT_TRUE(tree.rename(3));
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    open_editor = editor;
    // In the second round row 3 already holds this text from the first, so a commit that changes
    // nothing must still be told exactly once.
    editor->setText(QStringLiteral("盒/装"));
    c.end(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(editing_when_told);
    // The handler holds references to locals of this round, so it has to go before they do.
    QObject::disconnect(connection);
    // processEvents does not carry out deferred deletes. Sending them here removes the closed
    // editor, so that findChild in the next round cannot return the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TreeInputTest, DeletingTheSelectedItemSelectsAnotherWithProgramCause) {
  // The list holds only icons 0 and 1, while 男士休闲 in the sample asks for 2 and 3.
  tree.set_image_list({QIcon(), QIcon()});
  tree.select(1);
  QSignalSpy changes(&tree, &Tree::selection_changed);
  ASSERT_TRUE(tree.remove(1));  // 男士服装 and 男士休闲
  EXPECT_EQ(texts(tree), (QStringList{"服装", "女士服装", "鞋帽"}));
  // Two rows go, yet only one event may come. Which row is chosen next is left open: the checks
  // ask only that there is one and that the event names it.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_NE(tree.selected(), -1);
  EXPECT_EQ(changes.last()[0].toInt(), tree.selected());
  EXPECT_EQ(changes.last()[1].toInt(), platform::ui::kByProgram);
  tree.clear_items();
  EXPECT_EQ(tree.selected(), -1);
}

TEST_F(TreeInputTest, SelectedItemShowsItsSelectedImage) {
  QList<QIcon> icons;
  for (const QColor& c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) {
    QPixmap p(16, 16);
    p.fill(c);
    icons << QIcon(p);
  }
  tree.set_image_list(icons);
  // Copies of a QIcon share their cache key, so equal keys show which list entry a row uses
  // without comparing pixels.
  const auto shown = [&](int index) { return tree.item_of(index)->icon(0).cacheKey(); };
  tree.select(2);
  // Row 2 has images 2 and 3 and row 0 has 0 and 1, the second of each pair being for the selected
  // state. Moving the selection from row 2 to row 0 must therefore change both rows: 3 back to 2,
  // and 0 to 1.
  EXPECT_EQ(shown(2), icons[3].cacheKey());
  EXPECT_EQ(shown(0), icons[0].cacheKey());
  tree.select(0);
  EXPECT_EQ(shown(2), icons[2].cacheKey());
  EXPECT_EQ(shown(0), icons[1].cacheKey());
}

}  // namespace
