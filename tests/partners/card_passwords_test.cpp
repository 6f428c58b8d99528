/*
 * Checks how card passwords are hashed, verified and masked, and how a customer table that still
 * holds them as plain text is upgraded. The fixture builds such a table with three customers, and
 * each upgrade test starts from a fresh one. The upgrade is run twice to show that it leaves
 * existing hashes alone, and once under a competing hold on the table. Results are read back from
 * the table by record number, starting at 1.
 */
#include "partners/card_passwords.h"

#include <gtest/gtest.h>

#include "core/shared/operator_password.h"
#include "partners/customer_queries.h"
#include "partners/customer_table.h"
#include "partners_test_support.h"
#include "platform/db/table.h"
#include "support/held_file.h"
#include "support/text_literal.h"

namespace {

using namespace partners;
using partners_test::kPassword;
using platform::db::Table;

TEST(CardPasswordTest, OneVerifyRoutineTakesOnlyTheRightPassword) {
  const QString hash = hash_card_password(u("1234"));
  ASSERT_TRUE(core::is_password_hash(hash));
  EXPECT_NE(hash_card_password(u("1234")), hash);  // salted
  // The last case begins like an Argon2 hash but is malformed, so verification has to answer false
  // for it rather than take the prefix as proof.
  const struct {
    QString stored, typed;
    bool opens;
  } cases[] = {
      {hash, u("1234"), true},       {hash, u("1235"), false},     {hash, QString(), false},
      {QString(), QString(), true},  {QString(), u("1234"), false},  // a card without a password
      {u("1234"), u("1234"), false},  // text is no hash: an old file not yet upgraded opens nothing
      {u("$argon2id$v=19$broken"), u("1234"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(verify_card_password(c.stored, c.typed), c.opens) << c.stored.toStdString();
  // What a window hands back: its masked stored hash stays, a typed password is hashed.
  EXPECT_EQ(stored_card_password(hash), hash);
  EXPECT_TRUE(verify_card_password(stored_card_password(u("9999")), u("9999")));
  EXPECT_EQ(stored_card_password(QString()), QString());
  EXPECT_EQ(shown_card_password(hash), u("******"));
  EXPECT_EQ(shown_card_password(QString()), QString());
}

// A customer table as an older version left it: 储值卡密码 20 wide, passwords as text.
class CardPasswordUpgradeTest : public partners_test::CustomerTablesTest {
 protected:
  void SetUp() override {
    CustomerTablesTest::SetUp();
    table_ = customer_table_path(folder());
    platform::db::FieldList fields = customer_table_fields();
    for (platform::db::FieldDef& f : fields) {
      // Narrowed before the table is created, so that the upgrade has a field to widen; a hash
      // would not fit in 20.
      if (f.name == customer_field::kCardPassword) f.width = 20;
    }
    ASSERT_TRUE(platform::db::create_table(table_, fields, kPassword));
    hashed_ = hash_card_password(u("5678"));
    Table t(table_, kPassword);
    for (const QVariantList& r : {QVariantList{800001, u("甲"), u("J")}, QVariantList{800002, u("乙"), u("Y")},
                                  QVariantList{800003, u("丙"), u("B")}})
      ASSERT_TRUE(t.append(r));
    // Only record 1 gets a password, as text. Record 2 stays without one to show that an empty
    // password is not hashed, and record 3 is free for the hash written after the first upgrade.
    ASSERT_TRUE(t.go(1) && t.set_values({{customer_field::kCardNumber, u("C1")}, {customer_field::kCardPassword, u("1234")}}));
    t.close();
    ASSERT_TRUE(ensure_customer_indexes(table_, kPassword).ok);
  }
  // Opens the table anew on each call, so a test sees what the upgrade left there and not an
  // earlier handle's view.
  QString stored(int record) {
    Table t(table_, kPassword);
    EXPECT_TRUE(t.go(record));
    return t.text(customer_field::kCardPassword);
  }
  QString table_, hashed_;
};

TEST_F(CardPasswordUpgradeTest, PasswordsKeptAsTextAreHashedAndTheFieldWidened) {
  QString error;
  ASSERT_TRUE(upgrade_card_passwords(table_, kPassword, &error)) << error.toStdString();
  for (const platform::db::FieldDef& f : platform::db::table_fields(table_, kPassword)) {
    if (f.name == customer_field::kCardPassword) {
      EXPECT_EQ(f.width, kCardPasswordWidth);
    }
  }
  EXPECT_TRUE(verify_card_password(stored(1), u("1234")));
  EXPECT_FALSE(verify_card_password(stored(1), u("1235")));
  EXPECT_EQ(stored(2), QString());
  // Now a hash fits: written as this version writes one, it is kept by a second run.
  {
    Table t(table_, kPassword);
    ASSERT_TRUE(t.go(3) && t.set(customer_field::kCardPassword, hashed_));
  }
  // Hashing is salted, so a second run that hashed records 1 or 3 again would change their text
  // and the comparison would fail.
  const QStringList before = tessaro_test::table_records(table_, kPassword);
  ASSERT_TRUE(upgrade_card_passwords(table_, kPassword, &error)) << error.toStdString();
  EXPECT_EQ(tessaro_test::table_records(table_, kPassword), before);
  EXPECT_EQ(stored(3), hashed_);
  // The rest of each record, the order and the indexes stay.
  Table t(table_, kPassword);
  EXPECT_EQ(t.count(), 3);
  ASSERT_TRUE(t.go(2));
  EXPECT_EQ(t.text(customer_field::kName), u("乙"));
  for (const QString& index : {kNumberIndex, kNameIndex, kAreaIndex}) EXPECT_TRUE(t.has_index(index)) << index.toStdString();
  // The customer list shows the password masked.
  const CustomerList list = read_customer_list(table_, kPassword);
  ASSERT_EQ(list.rows.size(), 3);
  // The column is looked up by its caption, so the check does not depend on the field order.
  const int column = static_cast<int>(list.header.indexOf(customer_field::kCardPassword));
  EXPECT_EQ(list.rows[0][column], u("******"));
  EXPECT_EQ(list.rows[1][column], QString());
}

TEST_F(CardPasswordUpgradeTest, AnUpgradeThatCannotCommitLeavesTheTableAsItWas) {
  tessaro_test::expect_refused_while_held(
      {"upgrade", table_, [this](QString* why) { return upgrade_card_passwords(table_, kPassword, why); }}, kPassword);
  // Plain text opens nothing, so this holds only if record 1 is a hash by now: the upgrade must
  // have gone through after the refusal, with the password still 1234.
  EXPECT_TRUE(verify_card_password(stored(1), u("1234")));
}

}  // namespace
