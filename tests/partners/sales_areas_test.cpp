#include "partners/sales_areas.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>

#include "core/shared/area_rates.h"
#include "partners/customer_table.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "support/text_literal.h"

namespace {

using partners::SalesArea;
using partners_test::kPassword;
using platform::db::FieldType;
using platform::db::Table;

class SalesAreasTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("tck")));
    tables_ = {folder() + "/fqsz.edb", partners::customer_table_path(folder()), path("tck") + "/tcb.edb", kPassword};
    ASSERT_TRUE(platform::db::create_table(
        tables_.area_table, {{"区域编号", FieldType::kInt, 0}, {"区域名称", FieldType::kText, 30}}, kPassword));
    Table areas(tables_.area_table, kPassword);
    for (const auto& [number, name] : {std::pair{10001, "城东"}, {10002, "城西"}, {10003, "城南"}})
      ASSERT_TRUE(areas.append({number, u(name)}));
    QVariantList wang(19), chen(19);
    wang[0] = 800001, wang[1] = u("王丽华"), wang[7] = u("城西");
    chen[0] = 800002, chen[1] = u("陈志远"), chen[7] = u("城南");
    make_customers({wang, chen});
  }

  void make_rates(const QStringList& lists, const QString& field = QStringLiteral("提成比例")) {
    ASSERT_TRUE(platform::db::create_table(
        tables_.rate_table, {{"商品编号", FieldType::kText, 20}, {field, FieldType::kText, 100}}, kPassword));
    Table rates(tables_.rate_table, kPassword);
    for (const QString& list : lists) ASSERT_TRUE(rates.append({"G" + list, list}));
  }

  QStringList rate_lists() {
    QStringList lists;
    Table rates(tables_.rate_table, kPassword);
    for (rates.first(); !rates.eof(); rates.next()) lists << rates.text(2);
    return lists;
  }

  QStringList areas() {
    QList<SalesArea> list;
    QString error;
    EXPECT_TRUE(partners::load_areas(tables_.area_table, kPassword, &list, &error)) << error.toStdString();
    QStringList texts;
    for (const SalesArea& area : list) texts << area.number + "/" + area.name;
    return texts;
  }

  QStringList customer_areas() {
    QStringList texts;
    Table customers(tables_.customer_table, kPassword);
    for (customers.first(); !customers.eof(); customers.next()) texts << customers.text("所属区域");
    return texts;
  }

  partners::SalesAreaTables tables_;
};

TEST(RateListElement, RemovingAnAreasElement) {
  struct Case {
    const char* list;
    int position;
    const char* expected;
  };
  for (const Case& c : {Case{"0.1&0.2&0.3", 2, "0.1&0.3"}, Case{"0.1&0.2&0.3", 3, "0.1&0.2"},
                        Case{"0.1&&0.3", 3, "0.1& "}, Case{"0.1&0.2", 3, "0.1&0.2"}, Case{"0.1&", 5, "0.1& "},
                        Case{"0.1", 1, ""}, Case{"0.1&0.2& ", 1, "0.2& "}})
    EXPECT_EQ(core::remove_rate_list_element(c.list, c.position), QString(c.expected)) << c.list << " " << c.position;
}

TEST_F(SalesAreasTest, DeletingAnAreaRemovesItsElementFromEveryRateList) {
  make_rates({"0.1&0.2&0.3", "0.4&&0.6", "0.7"});
  // The customers moved to 城东 first: an area they name is not deleted.
  ASSERT_TRUE(Table(tables_.customer_table, kPassword).replace({}, QStringLiteral("所属区域"), u("城东")));
  ASSERT_TRUE(partners::delete_area(tables_, SalesArea{"10002", u("城西")}).ok);
  EXPECT_EQ(areas(), (QStringList{u("10001/城东"), u("10003/城南")}));
  EXPECT_EQ(rate_lists(), (QStringList{"0.1&0.3", "0.4&0.6", "0.7"}));

  ASSERT_TRUE(partners::delete_area(tables_, SalesArea{"10003", u("城南")}).ok);
  EXPECT_EQ(rate_lists(), (QStringList{"0.1", "0.4", "0.7"}));
}

// An area deleted while customers name it would leave them in an area no list
// holds: refused naming how many, and nothing written.
TEST_F(SalesAreasTest, DeletingAnAreaItsCustomersNameIsRefused) {
  make_rates({"0.1&0.2&0.3"});
  const partners::SaveResult refused = partners::delete_area(tables_, SalesArea{"10002", u("城西")});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, u("区域“城西”尚有1位客户，不能删除；请先为这些客户另选区域"));
  EXPECT_EQ(areas().size(), 3);
  EXPECT_EQ(rate_lists(), QStringList{"0.1&0.2&0.3"});
  EXPECT_EQ(customer_areas(), (QStringList{u("城西"), u("城南")}));
  EXPECT_EQ(partners::customers_in_area(tables_, u("城西")), 1);
  // An area nobody names goes.
  EXPECT_TRUE(partners::delete_area(tables_, SalesArea{"10001", u("城东")}).ok);
  EXPECT_EQ(rate_lists(), QStringList{"0.2&0.3"});
}

TEST_F(SalesAreasTest, AFailedRateRewriteLeavesTheAreaInPlace) {
  ASSERT_TRUE(Table(tables_.customer_table, kPassword).replace({}, QStringLiteral("所属区域"), u("城东")));
  // A rate table without its list field cannot be rewritten: the area stays.
  make_rates({"0.1&0.2&0.3"}, QStringLiteral("比例"));
  const partners::SaveResult deleted = partners::delete_area(tables_, SalesArea{"10002", u("城西")});
  EXPECT_FALSE(deleted.ok);
  EXPECT_FALSE(deleted.error.isEmpty());
  EXPECT_EQ(areas().size(), 3);
  EXPECT_EQ(rate_lists(), QStringList{"0.1&0.2&0.3"});
  // An area another row no longer shows is not deleted in its place.
  make_rates({"0.1&0.2&0.3"});
  EXPECT_FALSE(partners::delete_area(tables_, SalesArea{"10002", u("城北")}).ok);
  EXPECT_EQ(rate_lists(), QStringList{"0.1&0.2&0.3"});
}

TEST_F(SalesAreasTest, RenameKeepsTheNumberAndTakesTheCustomersAlong) {
  ASSERT_TRUE(partners::rename_area(tables_, SalesArea{"10002", u("城西")}, u("西湖")).ok);
  EXPECT_EQ(areas(), (QStringList{u("10001/城东"), u("10002/西湖"), u("10003/城南")}));
  EXPECT_EQ(customer_areas(), (QStringList{u("西湖"), u("城南")}));

  for (const char* taken : {"城东", "西湖", " 城东", "城南 "}) {
    const partners::SaveResult refused = partners::rename_area(tables_, SalesArea{"10002", u("西湖")}, u(taken));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, u("名称不能相同"));
  }
  // No name at all would take every customer of the area out of it.
  for (const char* blank : {"", "  ", "\t"}) {
    const partners::SaveResult refused = partners::rename_area(tables_, SalesArea{"10002", u("西湖")}, u(blank));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, u("区域名称不能为空"));
  }
  // A separator of the documents' texts would split every document naming the area.
  for (const char* separated : {"西$湖", "西湖￥"}) {
    const partners::SaveResult refused =
        partners::rename_area(tables_, SalesArea{"10002", u("西湖")}, u(separated));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(u("区域名称中不能含有"))) << refused.error.toStdString();
  }
  EXPECT_EQ(customer_areas(), (QStringList{u("西湖"), u("城南")}));
  // A name the customer table cannot hold (the area table can) undoes the area's rename too.
  const QString too_long = u("一二三四五六七八九十一");
  EXPECT_FALSE(partners::rename_area(tables_, SalesArea{"10003", u("城南")}, too_long).ok);
  EXPECT_EQ(areas().last(), u("10003/城南"));
  EXPECT_EQ(customer_areas(), (QStringList{u("西湖"), u("城南")}));
}

// A name typed with blanks around it is stored without them, and its customers
// take it so: " 西湖 " beside "西湖" would be two areas no list tells apart.
TEST_F(SalesAreasTest, ARenameStoresTheNameWithoutTheBlanksTypedAroundIt) {
  ASSERT_TRUE(partners::rename_area(tables_, SalesArea{"10002", u("城西")}, u(" 西湖\t")).ok);
  ASSERT_TRUE(partners::rename_area(tables_, SalesArea{"10003", u("城南")}, u("　城北 ")).ok);
  EXPECT_EQ(areas(), (QStringList{u("10001/城东"), u("10002/西湖"), u("10003/城北")}));
  EXPECT_EQ(customer_areas(), (QStringList{u("西湖"), u("城北")}));
}

TEST_F(SalesAreasTest, TheProposedNumberIsTheFirstFree) {
  const partners::FreeNumber proposal = partners::propose_area_number(tables_.area_table, kPassword);
  ASSERT_TRUE(proposal.proposed());
  EXPECT_EQ(proposal.text, "10004");
}

}  // namespace
