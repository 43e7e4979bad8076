// Compression of whole byte buffers with bzip2 (block size 9, work factor
// 30): a bare bzip2 stream, with no header of our own and no record of the
// uncompressed size. The game setup compresses a save game before sending it
// to joining players; the lobby compresses game data the same way.
#pragma once

class CByteBuffer;

// The largest output either direction produces: a stream that would compress
// or decompress to more is refused.
constexpr unsigned int COMPRESSION_OUTPUT_LIMIT = 50000000;

// Both append to `destination` and answer true on success; on any failure they
// answer false and leave `destination` unchanged, never a partial result.
bool CompressBuffer(const CByteBuffer& source, CByteBuffer& destination);
bool DecompressBuffer(const CByteBuffer& source, CByteBuffer& destination);

// The library's buffer-to-buffer calls. `outputLength` holds the room in
// `output` on entry and the bytes produced on success; the result is true
// exactly when the library reports success.
class CCompressor
{
public:
    bool Compress(char* output, unsigned int& outputLength, const char* input, unsigned int inputLength);
    bool Decompress(char* output, unsigned int& outputLength, const char* input, unsigned int inputLength);
};
