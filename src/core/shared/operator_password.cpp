/*
 * Makes and checks salted password hashes with libsodium. The operator functions are thin fronts:
 * one fixes the cost of new hashes, the other passes on to the general check. That check reads
 * salt and cost from the stored string itself, so hashes made at different costs verify alike.
 */
#include "core/shared/operator_password.h"

#include <sodium.h>

namespace core {

QString hash_password(const QString& password, unsigned long long ops, size_t memory) {
  // Repeated calls of sodium_init are harmless: it returns 1 once initialised, and only a negative
  // result means failure.
  if (sodium_init() < 0) return QString();
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, memory) != 0) {
    return QString();
  }
  return QString::fromLatin1(out);
}

bool verify_password(const QString& stored, const QString& typed) {
  if (stored.isEmpty() || sodium_init() < 0) return false;
  const QByteArray hash = stored.toLatin1();
  // The constant counts the closing zero, so a hash string is always shorter than this.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray utf8 = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

bool is_password_hash(const QString& stored) {
  return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) && stored.size() < crypto_pwhash_STRBYTES;
}

QString hash_operator_password(const QString& password) {
  return hash_password(password, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

bool verify_operator_password(const QString& stored, const QString& typed) { return verify_password(stored, typed); }

}  // namespace core
