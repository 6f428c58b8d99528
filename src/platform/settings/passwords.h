#pragma once

#include <QByteArray>
#include <QString>

// The table password and the settings-file password are never stored as text: the
// program carries stored material and a key and builds both at run time.
namespace platform::settings {

struct PasswordMaterial {
  QByteArray material;
  QString key;
};

// The material this program carries.
const PasswordMaterial& password_material();

QString build_table_password(const QByteArray& material, const QString& key);
QString build_settings_password(const QByteArray& material, const QString& key);

// Shorthands over the carried material.
QString table_password();
QString settings_password();

}  // namespace platform::settings
