/*
 * Makes and checks two kinds of salted password text with libsodium: slow Argon2id strings for
 * accounts and fast keyed hashes for hosted games. The functions that hash or draw random bytes
 * start the library first, so callers need no setup. A game hash can be checked just with the key
 * it was made with, so the caller has to keep that key as long as the hashes.
 */
#include "game/lobby/server/passwordhash.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace
{
bool s_cheap = false;

void StartSodium()
{
    // The static makes one initialisation serve every caller, also when two threads arrive
    // together. sodium_init gives 1 when the library already runs, hence the test for not
    // negative.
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
    // The library expects a terminated string that fits its fixed buffer, so a longer text cannot
    // be a hash.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), digest.data(), digest.size()) == 0;
}

bool PasswordDigestsEqual(const std::string& a, const std::string& b)
{
    // sodium_memcmp takes one length for both sides, so the sizes must match first.
    return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

void SetPasswordHashCheap(bool cheap)
{
    s_cheap = cheap;
}

namespace
{
constexpr std::string_view kGameHashPrefix = "$game$";
constexpr size_t kGameSaltBytes = 16;

std::string Hex(const unsigned char* bytes, size_t count)
{
    // sodium_bin2hex also writes a terminating zero: 16 bytes need 33 characters, and pop_back
    // leaves 32.
    std::string text(count * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, count);
    text.pop_back();
    return text;
}

// The salt goes in before the password as hex text of fixed length, so the border between the two
// is never ambiguous.
std::string KeyedHash(const std::string& key, const std::string& saltHex, const std::string& password)
{
    std::array<unsigned char, crypto_generichash_BYTES> mac{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size(), mac.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(saltHex.data()), saltHex.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_final(&state, mac.data(), mac.size());
    return Hex(mac.data(), mac.size());
}
} // namespace

std::string MakeGamePasswordKey()
{
    StartSodium();
    std::string key(crypto_generichash_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    return key;
}

std::string MakeGamePasswordHash(const std::string& key, const std::string& password)
{
    StartSodium();
    std::array<unsigned char, kGameSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    const std::string saltHex = Hex(salt.data(), salt.size());
    return std::string(kGameHashPrefix) + saltHex + "$" + KeyedHash(key, saltHex, password);
}

bool VerifyGamePasswordHash(const std::string& key, const std::string& hash, const std::string& password)
{
    StartSodium();
    // The prefix takes 6 characters and the salt 32, so the second dollar sign stands at index 38.
    // With 64 hex digits after it a valid text has 103 characters; checking the size first keeps
    // the index and the substr calls in range.
    const size_t saltEnd = kGameHashPrefix.size() + kGameSaltBytes * 2;
    if (hash.size() != saltEnd + 1 + crypto_generichash_BYTES * 2 || !hash.starts_with(kGameHashPrefix) ||
        hash[saltEnd] != '$')
        return false;
    const std::string saltHex = hash.substr(kGameHashPrefix.size(), kGameSaltBytes * 2);
    return PasswordDigestsEqual(KeyedHash(key, saltHex, password), hash.substr(saltEnd + 1));
}
