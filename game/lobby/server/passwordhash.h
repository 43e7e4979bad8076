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

// A hosted game's join password as the server keeps it: a keyed BLAKE2b of
// the password with a salt of its own, under a key the server draws at its
// start and never stores, so that the database holds nothing that gives the
// password back. Fast, since games are announced and joined on the server's
// thread; the guesses are throttled instead.
std::string MakeGamePasswordKey();
std::string MakeGamePasswordHash(const std::string& key, const std::string& password);
// False for a wrong password or a text that is not such a hash.
bool VerifyGamePasswordHash(const std::string& key, const std::string& hash, const std::string& password);
