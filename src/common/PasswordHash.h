#pragma once

#include <QString>

namespace korvale {

// Passwords that are only ever checked (administrator, employee, certificate access) are kept
// as salted PBKDF2-HMAC-SHA256 hashes in the field that used to hold them in clear:
// "$pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in base64, which holds no comma
// and so fits a settings or names file item. Empty still means "no password".

inline constexpr int PasswordHashIterations = 600000;

// The stored form of a password entered in clear; the empty text stays empty.
QString HashPassword(const QString& password, int iterations = PasswordHashIterations);

bool IsPasswordHash(const QString& stored);

// Whether `entered` is the password `stored` stands for. A stored value that is not a hash is
// a clear value from an older file and must be typed exactly; an empty stored value accepts
// only the empty text. A damaged hash accepts nothing.
bool PasswordMatches(const QString& stored, const QString& entered);

// What is written for a stored password: a clear value is hashed, a hash or the empty text
// is kept.
QString StoredPassword(const QString& stored);

}  // namespace korvale
