/*
 * Checks that a password hash is salted, fits its width and verifies only against the exact
 * password it was made from.
 */
#include "core/shared/operator_password.h"

#include <gtest/gtest.h>

namespace {

TEST(OperatorPassword, SaltedHashVerifiesOnlyTheSamePassword) {
  const QString h = core::hash_operator_password("529");
  ASSERT_FALSE(h.isEmpty());
  EXPECT_LE(h.size(), core::kOperatorPasswordWidth);
  EXPECT_FALSE(h.contains("529"));
  EXPECT_NE(h, core::hash_operator_password("529"));  // a fresh salt each time
  EXPECT_TRUE(core::verify_operator_password(h, "529"));
  EXPECT_FALSE(core::verify_operator_password(h, "5290"));
  EXPECT_FALSE(core::verify_operator_password(h, "529 "));
  EXPECT_FALSE(core::verify_operator_password(h, ""));
}

TEST(OperatorPassword, ChineseAndLongPasswords) {
  // These are 42 characters, and the rejected password below lacks just the last one, so a hash
  // that ignored the tail of long input would fail here.
  const QString pw = QString("密码") + QString(40, 'x');
  const QString h = core::hash_operator_password(pw);
  EXPECT_TRUE(core::verify_operator_password(h, pw));
  EXPECT_FALSE(core::verify_operator_password(h, QString("密码") + QString(39, 'x')));
}

TEST(OperatorPassword, PlainOrDamagedStoredValueMatchesNothing) {
  // A table written by an older installation holds the password as text.
  EXPECT_FALSE(core::verify_operator_password("529", "529"));
  // An empty stored value must not count as a match for an empty password.
  EXPECT_FALSE(core::verify_operator_password("", ""));
  EXPECT_FALSE(core::verify_operator_password(QString(300, '$'), "529"));
}

}  // namespace
