// The staff roster's tables: numbering, the uniqueness of numbers, photos, the
// department rules and the option lists.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <functional>

#include "platform/db/table.h"
#include "support/kept_document_fields.h"
#include "wages_test_support.h"

namespace {

using namespace wages;

class RosterTablesTest : public wages_test::RosterTest {
 protected:
  QStringList departments() const { return rows(files_.departments, kDepartmentLevelFields); }
  QStringList staff_departments() const { return rows(files_.roster, {u("姓名"), u("一级部门"), u("二级部门"), u("三级部门")}); }
};

TEST_F(RosterTablesTest, TheFirstRecordOfAnEmptyRosterIsNumbered1001AndLaterOnesStartEmpty) {
  empty_roster();
  int count = 0;
  ASSERT_TRUE(append_staff_record(files_, &count).done);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(append_staff_record(files_, &count).done);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(rows(files_.roster, {kStaffNumberField}), (QStringList{u("1001"), QString()}));
  // A new record's dates were never set: nothing shows for them.
  const RosterRow row = load_staff(files_, staff(2).id);
  ASSERT_EQ(row.texts.size(), kRosterFieldCount);
  EXPECT_EQ(row.texts[9], QString());
  EXPECT_EQ(shown_field_text(u("100年1月1日")), QString());
  EXPECT_EQ(shown_field_text(u("2020年3月1日")), u("2020年3月1日"));
  ASSERT_TRUE(delete_staff(files_, staff(1)).done);
  EXPECT_EQ(rows(files_.roster, {kStaffNumberField}), QStringList{QString()});
}

TEST_F(RosterTablesTest, ANumberAnotherRecordHoldsIsRefusedAndNothingIsCut) {
  // Record 2 (1002) may keep its own number, not take 1001; empty numbers never clash.
  EXPECT_TRUE(save_staff_text(files_, staff(2), kStaffNumberField, u("1002")).done);
  const RosterOutcome taken = save_staff_text(files_, staff(2), kStaffNumberField, u("1001"));
  EXPECT_FALSE(taken.done);
  EXPECT_EQ(taken.message, kDuplicateNumberMessage);
  EXPECT_TRUE(save_staff_text(files_, staff(2), kStaffNumberField, QString()).done);
  EXPECT_TRUE(save_staff_text(files_, staff(3), kStaffNumberField, QString()).done);
  EXPECT_TRUE(save_staff_text(files_, staff(3), kStaffNumberField, u("2001")).done);
  // 婚况 holds 4 bytes: a longer text is refused naming the field, the old one stays.
  const RosterOutcome too_long = save_staff_text(files_, staff(1), u("婚况"), u("已婚已育"));
  EXPECT_FALSE(too_long.done);
  EXPECT_TRUE(too_long.message.contains(u("婚况")));
  EXPECT_EQ(load_staff(files_, staff(1).id).texts[12], u("已婚"));
  EXPECT_EQ(rows(files_.roster, {kStaffNumberField}).mid(0, 3), (QStringList{u("1001"), QString(), u("2001")}));
}

TEST_F(RosterTablesTest, APhotoOfAtMost72000BytesIsStored) {
  for (const auto& [size, stored] : {std::pair{72000, true}, std::pair{72001, false}}) {
    SCOPED_TRACE(size);
    const QByteArray bytes(size, char(size % 200));
    const RosterOutcome outcome = save_staff_photo(files_, staff(1), bytes);
    EXPECT_EQ(outcome.done, stored);
    EXPECT_EQ(outcome.message, stored ? QString() : kPhotoTooLargeMessage);
  }
  EXPECT_EQ(load_staff(files_, staff(1).id).photo, QByteArray(72000, char(72000 % 200)));
  EXPECT_EQ(load_staff(files_, staff(1).id).texts[1], u("张晓燕"));
}

TEST_F(RosterTablesTest, AddingFillsTheParentsRowAndRefusesOnlyASiblingOfTheSameName) {
  ASSERT_TRUE(add_department(files_, {1}, u("A")).done);
  ASSERT_TRUE(add_department(files_, {2, u("A")}, u("B")).done);
  ASSERT_TRUE(add_department(files_, {3, u("A"), u("B")}, u("C")).done);
  EXPECT_EQ(departments().mid(6), QStringList{u("A|B|C")});
  ASSERT_TRUE(add_department(files_, {3, u("A"), u("B")}, u("D")).done);
  ASSERT_TRUE(add_department(files_, {2, u("财务部")}, u("B")).done);  // the same name, another parent
  EXPECT_EQ(departments().mid(4), (QStringList{u("财务部|B|"), u("仓储部||"), u("A|B|C"), u("A|B|D")}));
  for (const auto& [parent, name] : {std::pair{DepartmentPath{1}, u("A")}, std::pair{DepartmentPath{2, u("A")}, u("B")},
                                     std::pair{DepartmentPath{3, u("A"), u("B")}, u("D")}}) {
    EXPECT_EQ(add_department(files_, parent, name).message, kDepartmentNameRepeated);
  }
  EXPECT_EQ(add_department(files_, {1}, QString()).message, kDepartmentNameMissing);
  EXPECT_EQ(departments().size(), 8);
  EXPECT_EQ(departments_at_level(files_, 2), (QStringList{u("南门店"), u("主店"), u("B")}));
  EXPECT_EQ(second_level_departments(files_, u("门店")), (QStringList{u("南门店"), u("主店")}));
  EXPECT_EQ(third_level_departments(files_, u("门店"), u("主店")), (QStringList{u("女装组"), u("鞋帽组")}));
}

// A name is taken without the blanks at its ends: with them it would stand beside
// its sibling looking the same, and a staff member typed under the plain name
// would never be found under it.
TEST_F(RosterTablesTest, NamesAreTakenWithoutTheBlanksAtTheirEnds) {
  const QStringList staff = staff_departments();
  const struct {
    const char* what;
    std::function<RosterOutcome()> run;
    QString message;
  } refused[] = {
      {"add beside 门店", [this] { return add_department(files_, {1}, u(" 门店")); }, kDepartmentNameRepeated},
      {"add beside 主店", [this] { return add_department(files_, {2, u("门店")}, u("主店\t")); }, kDepartmentNameRepeated},
      {"add blanks", [this] { return add_department(files_, {1}, u("\u3000 ")); }, kDepartmentNameMissing},
      {"rename onto 门店", [this] { return rename_department(files_, {1, u("财务部")}, u("门店 ")); }, kDepartmentNameRepeated},
      {"rename to blanks", [this] { return rename_department(files_, {2, u("门店"), u("南门店")}, u("  ")); },
       kDepartmentNameMissing},
  };
  const QStringList before = departments();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const RosterOutcome outcome = c.run();
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(departments(), before);
  }
  ASSERT_TRUE(add_department(files_, {1}, u(" 行政部 ")).done);
  ASSERT_TRUE(rename_department(files_, {1, u("财务部")}, u("\u3000财务中心")).done);
  EXPECT_TRUE(departments().contains(u("行政部||")));
  EXPECT_TRUE(departments().contains(u("财务中心||")));
  EXPECT_EQ(staff_departments()[4], u("刘芳|财务中心||"));
  EXPECT_EQ(staff_departments().mid(0, 4), staff.mid(0, 4));
}

// A department the staff still stand under is not deleted (they could never be
// chosen by it again, nor moved by a rename); once nobody does, its whole branch
// goes and the parent of a last child keeps a row of its own.
TEST_F(RosterTablesTest, ADepartmentTheStaffStandUnderIsNotDeletedAndALastChildKeepsItsParent) {
  const QStringList before = departments();
  const QStringList staff = staff_departments();
  // The handler list's departments go with the department: only the roster holds one.
  const struct {
    DepartmentPath path;
    const char* name;
    const char* holders;
  } named[] = {{{3, u("门店"), u("主店"), u("女装组")}, "女装组", "人员花名册"},
               {{2, u("门店"), u("南门店")}, "南门店", "人员花名册"},
               {{1, u("门店")}, "门店", "人员花名册"},
               {{1, u("财务部")}, "财务部", "人员花名册"}};
  for (const auto& c : named) {
    SCOPED_TRACE(c.name);
    const QString refusal = u("部门“%1”仍被%2使用，不能删除").arg(u(c.name), u(c.holders));
    EXPECT_EQ(department_delete_refusal(files_, c.path), refusal);
    const RosterOutcome outcome = delete_department(files_, c.path);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, refusal);
  }
  EXPECT_EQ(departments(), before);
  EXPECT_EQ(staff_departments(), staff);

  // Everyone of 门店 moves to 仓储部, in both tables.
  for (const QString& file : {files_.roster, path(u("rsk/jsyg.edb"))}) {
    platform::db::Table t(file, files_.password);
    ASSERT_TRUE(t.replace(platform::db::eq(u("一级部门"), u("门店")), u("一级部门"), u("仓储部")));
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(delete_department(files_, {3, u("门店"), u("主店"), u("女装组")}).done);
  ASSERT_TRUE(delete_department(files_, {3, u("门店"), u("主店"), u("鞋帽组")}).done);
  EXPECT_TRUE(departments().contains(u("门店|主店|")));
  ASSERT_TRUE(delete_department(files_, {2, u("门店"), u("南门店")}).done);
  ASSERT_TRUE(delete_department(files_, {2, u("门店"), u("主店")}).done);
  EXPECT_EQ(departments(), (QStringList{u("财务部||"), u("仓储部||"), u("门店||")}));
  ASSERT_TRUE(delete_department(files_, {1, u("门店")}).done);
  EXPECT_EQ(departments(), (QStringList{u("财务部||"), u("仓储部||")}));
  EXPECT_EQ(delete_department(files_, {}).message, kNoDepartmentChosen);
}

// The handler list stands beside the roster with the roster's fields: a rename
// carries both, in the one change, by the whole path.
TEST_F(RosterTablesTest, ARenameCarriesEveryTableThatNamesDepartments) {
  const QString handlers = path(u("rsk/jsyg.edb"));
  {
    platform::db::Table t(handlers, files_.password);
    ASSERT_TRUE(t.is_open());
    ASSERT_TRUE(t.remove({}));
    for (const char* row : {"王丽|门店|南门店", "刘芳|门店|主店", "赵敏|财务部|"}) {
      const QStringList f = u(row).split(u'|');
      ASSERT_TRUE(t.append_blank());
      ASSERT_TRUE(t.set(u("姓名"), f[0]) && t.set(u("一级部门"), f[1]) && t.set(u("二级部门"), f[2]));
    }
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(rename_department(files_, {2, u("门店"), u("南门店")}, u("西门店")).done);
  ASSERT_TRUE(rename_department(files_, {1, u("门店")}, u("卖场")).done);
  EXPECT_EQ(rows(handlers, {u("姓名"), u("一级部门"), u("二级部门")}),
            (QStringList{u("王丽|卖场|西门店"), u("刘芳|卖场|主店"), u("赵敏|财务部|")}));
  // A handler under a department keeps it from nothing: the copy goes with it.
  {
    platform::db::Table t(files_.roster, files_.password);
    ASSERT_TRUE(t.replace(platform::db::eq(u("一级部门"), u("财务部")), u("一级部门"), u("仓储部")));
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(delete_department(files_, {1, u("财务部")}).done);
  EXPECT_EQ(rows(handlers, {u("姓名"), u("一级部门"), u("二级部门")}).last(), u("赵敏||"));
}

// The handler list keeps copies of its people's departments that no window shows:
// a department nobody on the roster stands under is deleted, and a handler under
// it then stands under its parent; the sample's 张晓燕 and 李建国 of 门店/南门店.
TEST_F(RosterTablesTest, ADepartmentOnlyTheHandlerListNamesIsDeletedAndItsHandlersStandUnderTheParent) {
  const QString handlers = path(u("rsk/jsyg.edb"));
  const QStringList fields = {u("姓名"), u("一级部门"), u("二级部门"), u("三级部门")};
  ASSERT_EQ(rows(handlers, fields), (QStringList{u("张晓燕|门店|南门店|"), u("李建国|门店|南门店|"), u("孙伟|仓储部||")}));
  {
    platform::db::Table t(files_.roster, files_.password);
    ASSERT_TRUE(t.replace(platform::db::eq(u("二级部门"), u("南门店")), u("二级部门"), u("主店")));
  }
  platform::db::close_all_tables();
  const RosterOutcome outcome = delete_department(files_, {2, u("门店"), u("南门店")});
  EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_EQ(rows(handlers, fields), (QStringList{u("张晓燕|门店||"), u("李建国|门店||"), u("孙伟|仓储部||")}));
  EXPECT_FALSE(departments().contains(u("门店|南门店|女装组")));
  // A level deeper, the rest of the path stays.
  {
    platform::db::Table t(handlers, files_.password);
    ASSERT_TRUE(t.replace(platform::db::eq(u("姓名"), u("孙伟")), u("一级部门"), u("门店")));
    ASSERT_TRUE(t.replace(platform::db::eq(u("姓名"), u("孙伟")), u("二级部门"), u("主店")));
    ASSERT_TRUE(t.replace(platform::db::eq(u("姓名"), u("孙伟")), u("三级部门"), u("鞋帽组")));
    platform::db::Table roster(files_.roster, files_.password);
    ASSERT_TRUE(roster.replace(platform::db::eq(u("三级部门"), u("鞋帽组")), u("三级部门"), QString()));
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(delete_department(files_, {3, u("门店"), u("主店"), u("鞋帽组")}).done);
  EXPECT_EQ(rows(handlers, fields).last(), u("孙伟|门店|主店|"));
}

// The tables that name staff by name: the commissioned staff (rsk\tcyg), the
// commission links (tck\glyg) and the wage structures' members (gzk\jg). The
// sample names 王丽 in tcyg and glyg; she is made a member of a structure too.
class StaffNamesTest : public RosterTablesTest {
 protected:
  void SetUp() override {
    RosterTablesTest::SetUp();
    platform::db::Table t(path(u("gzk/jg.edb")), files_.password);
    ASSERT_TRUE(t.append({u("管理人员"), u("管理费用"), u("工资"), u("王丽")}));
    ASSERT_TRUE(t.close());
  }
  // Every name the three tables hold, each table's in record order.
  QStringList holders() const {
    return rows(path(u("rsk/tcyg.edb")), {u("提成人")}) + rows(path(u("tck/glyg.edb")), {u("提成人")}) +
           rows(path(u("gzk/jg.edb")), {u("姓名")});
  }
  QStringList names() const { return rows(files_.roster, {kStaffNameField}); }
  // The roster person of that name, the first when two have it.
  StaffKey named(const QString& name) const {
    for (const RosterRow& r : load_roster(files_))
      if (r.texts.value(1) == name) return r.key();
    return {};
  }
};

TEST_F(StaffNamesTest, ANewNameIsCarriedIntoEveryTableThatNamesThePersonUnlessItWouldBeUnclearWhom) {
  const QString held = u("工资结构、提成人员、附加提成");
  const QStringList roster = names();
  const QStringList before = holders();
  // Onto a name another person has, or the tables name already: two people, one name.
  const struct {
    const char* name;
    QString message;
  } unclear[] = {{"陈志强", kStaffNameTakenMessage.arg(u("陈志强"), held, u("王丽"))},
                 {"张敏", kStaffNameTakenMessage.arg(u("张敏"), held, u("王丽"))}};
  for (const auto& c : unclear) {
    SCOPED_TRACE(c.name);
    const RosterOutcome outcome = save_staff_text(files_, named(u("王丽")), kStaffNameField, u(c.name));
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(names(), roster);
    EXPECT_EQ(holders(), before);
  }

  ASSERT_TRUE(save_staff_text(files_, named(u("王丽")), kStaffNameField, u("王莉")).done);
  QStringList carried = before;
  carried.replaceInStrings(QRegularExpression(u("^王丽$")), u("王莉"));
  EXPECT_EQ(holders(), carried);
  EXPECT_FALSE(holders().contains(u("王丽")));
  EXPECT_EQ(names()[2], u("王莉"));

  // Nobody names 李建国 once the handler list leaves him out: he may take any
  // name, one another person has too.
  {
    platform::db::Table handlers(path(u("rsk/jsyg.edb")), files_.password);
    ASSERT_TRUE(handlers.remove(platform::db::eq(u("姓名"), u("李建国"))));
  }
  platform::db::close_all_tables();
  ASSERT_TRUE(save_staff_text(files_, named(u("李建国")), kStaffNameField, u("王莉")).done);
  EXPECT_EQ(holders(), carried);
  // Now 王莉 of the tables may be either of them: neither is renamed.
  const QList<RosterRow> two = load_roster(files_);
  for (const StaffKey& person : {two[1].key(), two[2].key()}) {
    const RosterOutcome outcome = save_staff_text(files_, person, kStaffNameField, u("王丽"));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, kStaffNamesakeMessage.arg(u("王莉"), held));
  }
  EXPECT_EQ(holders(), carried);
  EXPECT_EQ(names().mid(1, 2), (QStringList{u("王莉"), u("王莉")}));
}

// With blanks around, another person's name would pass for a free one, and the
// tables would hold two names that look like one person.
TEST_F(StaffNamesTest, ANameTypedWithBlanksAroundIsTheNameWithoutThem) {
  const QString held = u("工资结构、提成人员、附加提成");
  const QStringList roster = names();
  const QStringList before = holders();
  const RosterOutcome taken = save_staff_text(files_, named(u("王丽")), kStaffNameField, u(" 陈志强 "));
  EXPECT_FALSE(taken.done);
  EXPECT_EQ(taken.message, kStaffNameTakenMessage.arg(u("陈志强"), held, u("王丽")));
  EXPECT_EQ(names(), roster);
  EXPECT_EQ(holders(), before);

  // Her own name with blanks around changes nothing.
  ASSERT_TRUE(save_staff_text(files_, named(u("王丽")), kStaffNameField, u(" 王丽 ")).done);
  EXPECT_EQ(names(), roster);
  EXPECT_EQ(holders(), before);

  ASSERT_TRUE(save_staff_text(files_, named(u("王丽")), kStaffNameField, u(" 王莉　")).done);
  EXPECT_EQ(names()[2], u("王莉"));
  EXPECT_TRUE(holders().contains(u("王莉")));
  EXPECT_FALSE(holders().contains(u("王丽")));
}

TEST_F(StaffNamesTest, APersonTheCommissionTablesNameIsNotDeletedWhileNobodyElseHasTheName) {
  const struct {
    const char* name;
    const char* refusal;  // empty: deleted
  } cases[] = {{"张晓燕", "职员“张晓燕”仍被提成人员、附加提成、经手人名单使用，不能删除"},
               {"赵敏", "职员“赵敏”仍被提成人员使用，不能删除"},
               {"孙伟", "职员“孙伟”仍被经手人名单使用，不能删除"},
               // Only a wage structure's member: what was typed into it stays as typed.
               {"王丽", nullptr},
               {"刘芳", nullptr}};
  {
    platform::db::Table t(path(u("rsk/tcyg.edb")), files_.password);
    ASSERT_TRUE(t.remove(platform::db::eq(u("提成人"), u("王丽"))));
    platform::db::Table links(path(u("tck/glyg.edb")), files_.password);
    ASSERT_TRUE(links.remove(platform::db::eq(u("提成人"), u("王丽"))));
    platform::db::Table handlers(path(u("rsk/jsyg.edb")), files_.password);
    ASSERT_TRUE(handlers.remove(platform::db::eq(u("姓名"), u("李建国"))));
  }
  platform::db::close_all_tables();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList roster = names();
    const RosterOutcome outcome = delete_staff(files_, named(u(c.name)));
    EXPECT_EQ(outcome.done, c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(outcome.message, u(c.refusal));
      EXPECT_EQ(names(), roster);
    } else {
      EXPECT_FALSE(names().contains(u(c.name)));
    }
  }
  // With a second 张晓燕 on the roster either may go, not the last.
  ASSERT_TRUE(save_staff_text(files_, named(u("李建国")), kStaffNameField, u("张晓燕")).done);
  ASSERT_TRUE(delete_staff(files_, named(u("张晓燕"))).done);
  EXPECT_EQ(delete_staff(files_, named(u("张晓燕"))).message,
            u("职员“张晓燕”仍被提成人员、附加提成、经手人名单使用，不能删除"));
  EXPECT_TRUE(names().contains(u("张晓燕")));
}

// A name is what the tables hold of the person: one typed with blanks at its ends
// is stored and compared without them, a record that had no name yet takes its
// first one without the tables' empty names becoming it, and a name the tables
// hold is not emptied. The handler list names roster people as the commission
// tables do: it follows a rename and holds back a delete.
TEST_F(StaffNamesTest, ANameIsTakenWithoutBlanksAndNeverMadeFromOrIntoAnEmptyOne) {
  const QString held = u("工资结构、提成人员、附加提成");
  {
    // A commission link not yet given its person.
    platform::db::Table links(path(u("tck/glyg.edb")), files_.password);
    ASSERT_TRUE(links.append({u("店长"), QString(), u("固定比例")}));
  }
  platform::db::close_all_tables();
  const QStringList handlers_before = rows(path(u("rsk/jsyg.edb")), {u("姓名")});
  const QStringList before = holders();
  const QStringList roster = names();
  // Onto another person's name, blanks around it: two people the tables cannot tell apart.
  RosterOutcome outcome = save_staff_text(files_, named(u("王丽")), kStaffNameField, u(" 陈志强 "));
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message, kStaffNameTakenMessage.arg(u("陈志强"), held, u("王丽")));
  // Emptied while the tables name it: they would name nobody.
  outcome = save_staff_text(files_, named(u("王丽")), kStaffNameField, u("  "));
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message, kStaffNameNeededMessage.arg(u("王丽"), held));
  EXPECT_EQ(names(), roster);
  EXPECT_EQ(holders(), before);

  ASSERT_TRUE(save_staff_text(files_, named(u("王丽")), kStaffNameField, u("王莉 ")).done);
  EXPECT_EQ(names()[2], u("王莉"));
  QStringList carried = before;
  carried.replaceInStrings(QRegularExpression(u("^王丽$")), u("王莉"));
  EXPECT_EQ(holders(), carried);

  // A new record's first name: the link without a person keeps none.
  qint64 id = 0;
  ASSERT_TRUE(append_staff_record(files_, nullptr, &id).done);
  ASSERT_TRUE(save_staff_text(files_, load_staff(files_, id).key(), kStaffNameField, u("新员工")).done);
  EXPECT_EQ(holders(), carried);
  EXPECT_EQ(names().last(), u("新员工"));

  // The handler list: 张晓燕 follows her rename, 孙伟 stays while it names him.
  ASSERT_TRUE(handlers_before.contains(u("张晓燕")));
  ASSERT_TRUE(handlers_before.contains(u("孙伟")));
  ASSERT_TRUE(save_staff_text(files_, named(u("张晓燕")), kStaffNameField, u("张小燕")).done);
  QStringList handlers = handlers_before;
  handlers.replaceInStrings(QRegularExpression(u("^张晓燕$")), u("张小燕"));
  EXPECT_EQ(rows(path(u("rsk/jsyg.edb")), {u("姓名")}), handlers);
  EXPECT_EQ(delete_staff(files_, named(u("孙伟"))).message, u("职员“孙伟”仍被经手人名单使用，不能删除"));
  EXPECT_TRUE(names().contains(u("孙伟")));
}

// A kept (saved, not posted) document names its handler by name, part 5 of its
// header: a rename carries it with the rest, and the last person of the name
// stays while one does.
class KeptHandlerTest : public StaffNamesTest {
 protected:
  static QString header(const QString& handler) {
    QStringList parts(11, u(" "));
    parts[0] = u("0");
    parts[1] = u("散客");
    parts[4] = handler;
    parts[5] = u("系统管理员");
    return parts.join(u("$"));
  }
  void keep(const char* folder, const QString& handler) {
    const QString table = path(QString::fromUtf8(folder) + u("/lszdt.edb"));
    ASSERT_TRUE(platform::db::make_table_if_missing(table, tessaro_test::kept_document_fields(), files_.password));
    platform::db::Table kept(table, files_.password);
    ASSERT_TRUE(kept.append({QDateTime(QDate(2008, 8, 20), QTime()), u("K1"), header(handler)}));
  }
  QStringList kept_headers() const {
    return rows(path(u("xsk/lszdt.edb")), {u("基本")}) + rows(path(u("cgk/lszdt.edb")), {u("基本")});
  }
};

TEST_F(KeptHandlerTest, ARenameCarriesTheHandlerOfKeptDocumentsAndTheLastOfTheNameIsNotDeleted) {
  keep("xsk", u("刘芳"));
  keep("cgk", u("刘芳"));
  platform::db::close_all_tables();
  ASSERT_TRUE(save_staff_text(files_, named(u("刘芳")), kStaffNameField, u("刘方")).done);
  EXPECT_EQ(kept_headers(), (QStringList{header(u("刘方")), header(u("刘方"))}));

  const QStringList roster = names();
  const RosterOutcome refused = delete_staff(files_, named(u("刘方")));
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, u("职员“刘方”仍被保留的销售单据、保留的采购和仓储单据使用，不能删除"));
  EXPECT_EQ(names(), roster);
  // With a second 刘方 on the roster either may go, not the last.
  qint64 id = 0;
  ASSERT_TRUE(append_staff_record(files_, nullptr, &id).done);
  ASSERT_TRUE(save_staff_text(files_, load_staff(files_, id).key(), kStaffNameField, u("刘方")).done);
  ASSERT_TRUE(delete_staff(files_, named(u("刘方"))).done);
  EXPECT_FALSE(delete_staff(files_, named(u("刘方"))).done);
  EXPECT_TRUE(names().contains(u("刘方")));
  EXPECT_EQ(kept_headers(), (QStringList{header(u("刘方")), header(u("刘方"))}));
}

// The kept documents' header parts are separated by "$", their lines' cells by "￥":
// a name holding either, carried into a kept document as its handler, would shift
// every part after it (the maker read as the handler's second half), and a
// document choosing the person would be refused. Such a name is refused, nothing
// written; a name stored so by an older version passes as stored when another
// box is saved.
TEST_F(KeptHandlerTest, ANameHoldingADocumentSeparatorIsRefusedAndNothingIsWritten) {
  keep("xsk", u("刘芳"));
  platform::db::close_all_tables();
  const QStringList roster = names();
  for (const char* typed : {"刘$芳", "刘芳￥", "$"}) {
    SCOPED_TRACE(typed);
    const RosterOutcome outcome = save_staff_text(files_, named(u("刘芳")), kStaffNameField, u(typed));
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.message, u("姓名中不能含有“$”或“￥”，请修改"));
    EXPECT_EQ(names(), roster);
    EXPECT_EQ(rows(path(u("xsk/lszdt.edb")), {u("基本")}), QStringList{header(u("刘芳"))});
  }
  // A new person is not named so either.
  qint64 id = 0;
  ASSERT_TRUE(append_staff_record(files_, nullptr, &id).done);
  EXPECT_FALSE(save_staff_text(files_, load_staff(files_, id).key(), kStaffNameField, u("新$人")).done);

  // Stored so by an older version: the name passes as stored, another box saves.
  {
    platform::db::Table t(files_.roster, files_.password);
    ASSERT_TRUE(t.find(platform::db::eq(kStaffNameField, u("孙伟"))));
    ASSERT_TRUE(t.set(kStaffNameField, u("孙$伟")));
    ASSERT_TRUE(t.close());
  }
  const QString stored = u("孙$伟");
  EXPECT_TRUE(save_staff_text(files_, named(stored), kStaffNameField, stored, &stored).done);
  EXPECT_TRUE(save_staff_text(files_, named(stored), u("籍贯"), u("浙江金华")).done);
}

// A window's lists are read once: a department another window renamed or deleted
// since is neither renamed, deleted nor added under, and nothing is written.
TEST_F(RosterTablesTest, APathAnotherWindowChangedIsRefused) {
  ASSERT_TRUE(rename_department(files_, {2, u("门店"), u("南门店")}, u("西门店")).done);
  const QStringList before = departments();
  const QStringList staff = staff_departments();
  const DepartmentPath stale = {2, u("门店"), u("南门店")};
  const RosterOutcome outcomes[] = {
      rename_department(files_, stale, u("北门店")),
      rename_department(files_, {3, u("门店"), u("南门店"), u("女装组")}, u("少女组")),
      delete_department(files_, stale),
      add_department(files_, {3, u("门店"), u("南门店")}, u("童装组")),
      add_department(files_, {2, u("商场")}, u("一楼")),
  };
  for (const RosterOutcome& outcome : outcomes) {
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, kDepartmentsChangedMessage);
  }
  EXPECT_EQ(department_delete_refusal(files_, stale), kDepartmentsChangedMessage);
  EXPECT_EQ(departments(), before);
  EXPECT_EQ(staff_departments(), staff);
}

TEST_F(RosterTablesTest, ARenameReachesTheStaffOfThatPathOnly) {
  ASSERT_TRUE(rename_department(files_, {3, u("门店"), u("南门店"), u("女装组")}, u("少女组")).done);
  ASSERT_TRUE(rename_department(files_, {2, u("门店"), u("主店")}, u("东店")).done);
  ASSERT_TRUE(rename_department(files_, {1, u("门店")}, u("卖场")).done);
  EXPECT_EQ(departments(), (QStringList{u("卖场|南门店|少女组"), u("卖场|南门店|男装组"), u("卖场|东店|女装组"),
                                        u("卖场|东店|鞋帽组"), u("财务部||"), u("仓储部||")}));
  const QStringList staff = staff_departments();
  EXPECT_EQ(staff[2], u("王丽|卖场|南门店|少女组"));
  EXPECT_EQ(staff[7], u("周婷婷|卖场|东店|女装组"));  // 主店/女装组 is no 南门店/女装组
  EXPECT_EQ(staff[4], u("刘芳|财务部||"));
  // A name already under the same parent would merge two departments: refused, nothing written.
  EXPECT_EQ(rename_department(files_, {2, u("卖场"), u("东店")}, u("南门店")).message, kDepartmentNameRepeated);
  EXPECT_EQ(rename_department(files_, {1, u("卖场")}, QString()).message, kDepartmentNameMissing);
  EXPECT_EQ(staff_departments(), staff);
}

TEST_F(RosterTablesTest, OptionListsStartWithTheDefaultsAndAreReplacedWhole) {
  ASSERT_TRUE(ensure_default_options(files_).done);
  ASSERT_TRUE(ensure_default_options(files_).done);
  const QStringList defaults = rows(files_.options, {kOptionListField, kOptionChoiceField});
  ASSERT_EQ(defaults.size(), 12);
  EXPECT_EQ(defaults[5], u("岗位|请修改名称"));
  bool found = false;
  EXPECT_EQ(option_choices(files_, u("岗位"), &found), QStringList{kDefaultOptionChoice});
  EXPECT_TRUE(found);
  option_choices(files_, u("姓名"), &found);
  EXPECT_FALSE(found);

  const QList<OptionList> lists = {{u("民族"), {u("汉族"), u("回族")}}, {u("婚况"), {}}};
  ASSERT_TRUE(save_option_lists(files_, lists).done);
  EXPECT_EQ(rows(files_.options, {kOptionListField, kOptionChoiceField}),
            (QStringList{u("民族|汉族"), u("民族|回族"), u("婚况|")}));
  // Sorted as the tree shows them; the list without choices keeps one empty choice.
  EXPECT_EQ(load_option_lists(files_), (QList<OptionList>{{u("婚况"), {QString()}}, {u("民族"), {u("汉族"), u("回族")}}}));
  // A list name its field cannot hold fails the save: the old rows stay.
  EXPECT_FALSE(save_option_lists(files_, {{u("民族"), {u("汉族")}}, {QString(30, u'名'), {u("x")}}}).done);
  EXPECT_EQ(rows(files_.options, {kOptionListField, kOptionChoiceField}).size(), 3);
}

}  // namespace

namespace {

// Two windows read the roster; the first deletes the staff member of record 1 and
// renames the one of record 2. The second, still showing both as they were, names
// them by key: every write and delete of either is refused, nothing written, where
// by position they would have landed on the next staff member.
TEST_F(RosterTablesTest, AStaleWindowsWritesNameTheirRecordByKeyAndAreRefused) {
  release_staff();
  const StaffKey gone = staff(1);
  const StaffKey renamed = staff(2);
  ASSERT_FALSE(gone.name.isEmpty());
  ASSERT_TRUE(delete_staff(files_, gone).done);
  ASSERT_TRUE(save_staff_text(files_, staff(1), kStaffNameField, u("新名字")).done);
  const QStringList before = rows(files_.roster, roster_field_names().mid(0, 36));
  const QByteArray photo(100, 'p');
  struct Case {
    const char* what;
    std::function<RosterOutcome(const StaffKey&)> act;
  };
  const Case cases[] = {
      {"删除", [&](const StaffKey& k) { return delete_staff(files_, k); }},
      {"文字", [&](const StaffKey& k) { return save_staff_text(files_, k, u("婚况"), u("未婚")); }},
      {"编号", [&](const StaffKey& k) { return save_staff_text(files_, k, kStaffNumberField, u("9009")); }},
      {"日期", [&](const StaffKey& k) { return save_staff_date(files_, k, u("出生年月"), QDate(1990, 1, 2)); }},
      {"照片", [&](const StaffKey& k) { return save_staff_photo(files_, k, photo); }},
      {"长文字", [&](const StaffKey& k) { return save_long_texts(files_, k, {u("甲"), u("乙"), u("丙"), u("丁")}); }},
  };
  for (const Case& c : cases) {
    for (const StaffKey& stale : {gone, renamed}) {
      SCOPED_TRACE(std::string(c.what) + " " + stale.name.toStdString());
      const RosterOutcome outcome = c.act(stale);
      EXPECT_FALSE(outcome.done);
      EXPECT_EQ(outcome.message, kStaffChangedMessage);
      EXPECT_EQ(rows(files_.roster, roster_field_names().mid(0, 36)), before);
      EXPECT_NE(load_staff(files_, staff(1).id).photo, photo);
    }
  }
  // Read again, the same writes go to the record meant.
  const StaffKey fresh = staff(1);
  EXPECT_EQ(fresh.id, renamed.id);
  EXPECT_TRUE(save_staff_text(files_, fresh, u("婚况"), u("未婚")).done);
  EXPECT_EQ(load_staff(files_, fresh.id).texts[12], u("未婚"));
  EXPECT_TRUE(delete_staff(files_, fresh).done);
  EXPECT_EQ(load_staff(files_, fresh.id).id, 0);
}

}  // namespace
