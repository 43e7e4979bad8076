// The lobby's stored password form: an Argon2id string (libsodium) of the
// password digest a client sends, with its own random salt and cost inside
// the string. A stolen database then holds nothing a client could send.
#pragma once

#include <cstdint>
#include <string>

// Throws std::runtime_error when libsodium cannot start or the hash cannot
// be made (out of memory).
std::string MakePasswordHash(const std::string& digest);
// False for a wrong digest or a string that is not such a hash.
bool VerifyPasswordHash(const std::string& hash, const std::string& digest);
// Equal texts, compared in a time that does not depend on where they differ.
bool PasswordDigestsEqual(const std::string& a, const std::string& b);
// The cost of new hashes: interactive logins by default; the smallest the
// library allows when `cheap` (the tests, which make many).
void SetPasswordHashCheap(bool cheap);
