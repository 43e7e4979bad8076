// The MD5 message digest (RFC 1321). The lobby sends the digest of a typed
// password, never the password: as 32 lower-case hexadecimal digits it is
// the sender's credential on every lobby request.
//
//     MD5 digest;
//     digest.update(bytes, count);
//     digest.finalize();
//     std::string text = digest.hex_digest();
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class MD5
{
public:
    MD5();

    // Feeds bytes; after finalize writes a complaint to standard error and
    // changes nothing.
    void update(const uint8_t* bytes, size_t count);
    void update(const std::string& text) { update(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    // Pads, appends the bit count and stores the digest; a second call
    // complains and changes nothing.
    void finalize();
    // The digest as 32 lower-case hexadecimal digits; before finalize a
    // complaint and the empty text.
    std::string hex_digest() const;

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> m_state;
    uint64_t m_count = 0; // bytes fed
    std::array<uint8_t, 64> m_buffer{};
    std::array<uint8_t, 16> m_digest{};
    bool m_finalized = false;
};

// The hexadecimal MD5 digest of the text's bytes.
std::string MD5HexDigest(const std::string& text);
