#pragma once

// Stored-value card passwords are kept in the customer table as salted hashes,
// never as text: khsz.edb holds the card's balance beside it and is readable by
// anyone who has the folder. Every check of a typed card password goes through
// verify_card_password. No widgets.

#include <QString>

namespace partners {

// Width of 储值卡密码: a whole hash string fits.
inline constexpr int kCardPasswordWidth = 128;

// A new salted hash of a card password, at a cost that lets a shop of 100,000
// cards upgrade at one opening and a check at the counter take no noticeable time
// (see bench/card_password_bench.cpp). An empty password stays empty: the card has
// none. Empty, too, when hashing failed (out of memory).
QString hash_card_password(const QString& password);
// What a window hands over for 储值卡密码, as it is stored: a typed password
// hashed, the stored hash it showed (masked) kept as it is.
QString stored_card_password(const QString& entered);
// True when `typed` opens the card whose stored password is `stored`; a card
// without a password takes an empty one.
bool verify_card_password(const QString& stored, const QString& typed);
// How a window shows a stored card password: masked, never the hash.
QString shown_card_password(const QString& stored);

// Brings a customer table of an older version up to date, in one atomic change:
// 储值卡密码 widened to kCardPasswordWidth (the customer indexes made again) and
// every password kept as text replaced by its hash. A table already up to date,
// or missing, is left alone; telling it so costs one count inside SQLite, not a
// read of every customer record (the start runs this every time). False with the reason when it could not be written;
// then nothing of it stays.
[[nodiscard]] bool upgrade_card_passwords(const QString& customer_table, const QString& password, QString* error);

}  // namespace partners
