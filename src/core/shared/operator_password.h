#pragma once

#include <QString>
#include <cstddef>

// Operator passwords are kept in the operator table as salted hashes, never as
// text: the table files are readable by anyone who has the folder. Every check of
// a typed password against the table goes through verify_operator_password.
namespace core {

// Salted password hashes (libsodium crypto_pwhash_str, argon2id) at a cost the
// caller chooses: `ops` passes over `memory` bytes. Empty when hashing failed (out
// of memory).
QString hash_password(const QString& password, unsigned long long ops, size_t memory);
// The one check of a typed password against a stored hash of any cost: true when
// `typed` is the password whose hash is `stored`. An empty or damaged stored value
// matches nothing.
bool verify_password(const QString& stored, const QString& typed);
// Whether a stored value is such a hash rather than a password kept as text.
bool is_password_hash(const QString& stored);

// Width of the 密码 field: a whole hash string fits.
inline constexpr int kOperatorPasswordWidth = 128;

// A new salted hash of `password` (libsodium crypto_pwhash_str, interactive
// limits); empty when hashing failed (out of memory).
QString hash_operator_password(const QString& password);
// True when `typed` is the password whose hash is `stored`. An empty or damaged
// stored value matches nothing.
bool verify_operator_password(const QString& stored, const QString& typed);

}  // namespace core
