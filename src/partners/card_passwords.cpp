#include "partners/card_passwords.h"

#include <sodium.h>

#include <QList>
#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "core/shared/operator_password.h"
#include "partners/customer_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace partners {

namespace {

using platform::db::Table;

// A card password is a few digits: no cost makes guessing them slow, so the cost
// only has to keep the hash from being read back at once, and stays low enough
// for the upgrade of a large shop at its opening.
constexpr unsigned long long kCardHashOps = crypto_pwhash_OPSLIMIT_MIN;
constexpr size_t kCardHashMemory = crypto_pwhash_MEMLIMIT_MIN;

const QString kMask = QStringLiteral("******");

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Hashes every text, spread over the processor's cores: the upgrade of a large
// shop is nearly all hashing.
QStringList hash_all(const QStringList& texts) {
  QStringList hashes(texts.size());
  const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (qsizetype i = w; i < texts.size(); i += workers) hashes[i] = hash_card_password(texts[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  return hashes;
}

}  // namespace

QString hash_card_password(const QString& password) {
  if (password.isEmpty()) return QString();
  return core::hash_password(password, kCardHashOps, kCardHashMemory);
}

QString stored_card_password(const QString& entered) {
  if (entered.isEmpty() || core::is_password_hash(entered)) return entered;
  return hash_card_password(entered);
}

bool verify_card_password(const QString& stored, const QString& typed) {
  if (stored.isEmpty()) return typed.isEmpty();
  return core::verify_password(stored, typed);
}

QString shown_card_password(const QString& stored) { return stored.isEmpty() ? QString() : kMask; }

bool upgrade_card_passwords(const QString& customer_table, const QString& password, QString* error) {
  namespace f = customer_field;
  if (!platform::db::table_file_exists(customer_table)) return true;
  Table customers;
  if (!customers.open(customer_table, password)) return fail(error, customers.error());
  platform::db::FieldList fields = customers.fields();
  bool narrow = false;
  for (platform::db::FieldDef& field : fields) {
    if (field.name == f::kCardPassword && field.width < kCardPasswordWidth) {
      field.width = kCardPasswordWidth;
      narrow = true;
    }
  }
  // Every start asks this of the customer table: one count inside SQLite over the
  // field, rather than every customer record read into the program, tells a table
  // that holds no password as text (the usual case) from one that does.
  // (A hash begins as core::is_password_hash expects.)
  namespace db = platform::db;
  const int kept_as_text =
      customers.count(db::ne(f::kCardPassword, QString()) &&
                      !db::starts_with(f::kCardPassword, QString::fromLatin1(crypto_pwhash_STRPREFIX)));
  if (!narrow && kept_as_text == 0 && customers.error().isEmpty()) return true;
  QList<int> records;
  QStringList texts;
  for (customers.first(); !customers.eof(); customers.next()) {
    const QString stored = customers.text(f::kCardPassword);
    if (stored.isEmpty() || core::is_password_hash(stored)) continue;
    records << customers.recno();
    texts << stored;
  }
  if (!narrow && records.isEmpty()) return true;
  const QStringList hashes = hash_all(texts);
  if (hashes.contains(QString())) return fail(error, QStringLiteral("储值卡密码不能加密"));
  platform::db::AtomicChange change({customer_table});
  if (!change.ok()) return fail(error, change.error());
  // Changing the fields drops the table's indexes: they are made again in the change.
  if (narrow) {
    if (!customers.change_fields(fields)) return fail(error, customers.error());
    const SaveResult indexes = ensure_customer_indexes(customer_table, password);
    if (!indexes.ok) return fail(error, indexes.error);
  }
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (!customers.go(records[i]) || !customers.set(f::kCardPassword, hashes[i])) return fail(error, customers.error());
  }
  if (!change.commit()) return fail(error, change.error());
  return true;
}

}  // namespace partners
