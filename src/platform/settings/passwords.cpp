/*
 * Computes two passwords on request from one constant set of material and key. The forms without
 * arguments pass that set to the build functions, which differ only in the purpose word they mix
 * in.
 */
#include "platform/settings/passwords.h"

#include <sodium.h>

namespace platform::settings {
namespace {

// Hashes material, key, a zero byte and purpose, in that order, to 16 bytes given as 32 lowercase
// hex digits. Empty when libsodium cannot start.
QString derive(const QByteArray& material, const QString& key, const char* purpose) {
  if (sodium_init() < 0) return QString();
  QByteArray k = key.toUtf8();
  // The zero byte marks where the key ends: without it, key "ab" with purpose "c" would hash like
  // "a" with "bc".
  k.append('\0');
  k.append(purpose);
  unsigned char out[16];
  // generichash takes at most a 64-byte key, so the key and the purpose are hashed
  // in after the material instead.
  QByteArray input = material;
  input.append(k);
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(input.constData()),
                     static_cast<unsigned long long>(input.size()), nullptr, 0);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

}  // namespace

const PasswordMaterial& password_material() {
  static const PasswordMaterial m{
      QByteArray::fromHex("5a17c3e08b4d92f61e0a7bd4c9335e81f2a6047d1cb8e953"),
      QStringLiteral("lanhe-3.821")};
  return m;
}

QString build_table_password(const QByteArray& material, const QString& key) {
  return derive(material, key, "table");
}

QString build_settings_password(const QByteArray& material, const QString& key) {
  return derive(material, key, "settings");
}

QString table_password() {
  const auto& m = password_material();
  return build_table_password(m.material, m.key);
}

QString settings_password() {
  const auto& m = password_material();
  return build_settings_password(m.material, m.key);
}

}  // namespace platform::settings
