#include "game/lobby/server/passwordhash.h"

#include <sodium.h>

#include <stdexcept>

namespace
{
bool s_cheap = false;

void StartSodium()
{
    static const bool started = sodium_init() >= 0;
    if (!started)
        throw std::runtime_error("libsodium cannot start");
}
} // namespace

std::string MakePasswordHash(const std::string& digest)
{
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long operations = s_cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = s_cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(hash, digest.data(), digest.size(), operations, memory, crypto_pwhash_ALG_ARGON2ID13) !=
        0)
        throw std::runtime_error("the password hash cannot be made");
    return hash;
}

bool VerifyPasswordHash(const std::string& hash, const std::string& digest)
{
    StartSodium();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), digest.data(), digest.size()) == 0;
}

bool PasswordDigestsEqual(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

void SetPasswordHashCheap(bool cheap)
{
    s_cheap = cheap;
}
