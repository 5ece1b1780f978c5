#pragma once

#include "common/Outcome.h"
#include "common/PasswordHash.h"

namespace korvale {

struct NamesStore;

// Employees' test passwords from older names files stay in clear until each employee next
// types theirs. A site that wants them hashed at once runs this (korvale
// --hash-employee-passwords in the program folder): it reads the names file, hashes every
// clear test password, slowly as a password hash must be, before it takes the names file's
// turn, and then rewrites the file with each hash in place of the clear password it was made
// from, where that is still the employee's password. The outcome tells how many were hashed.
Outcome HashClearTestPasswords(const NamesStore& names, int iterations = PasswordHashIterations);

}  // namespace korvale
