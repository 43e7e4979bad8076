#include "engine/platform/compression.h"

#include "engine/platform/bytebuffer.h"

#include <bzlib.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int BLOCK_SIZE_100K = 9;
constexpr int WORK_FACTOR = 30;
constexpr int VERBOSITY = 0;
constexpr int SMALL_MEMORY = 0;

// Runs one direction into an output area of at most `room` bytes and appends
// the result to `destination` only when the whole stream succeeded.
template <typename Direction>
bool Transform(const CByteBuffer& source, CByteBuffer& destination, unsigned int room, Direction direction)
{
    // Left uninitialised: the area is large and only the produced bytes are read.
    const std::unique_ptr<char[]> output(new char[room]);
    unsigned int length = room;
    CCompressor compressor;
    // The library refuses a null input even when it is empty.
    static const char noInput = 0;
    const char* input = source.GetSize() > 0 ? reinterpret_cast<const char*>(source.GetData()) : &noInput;
    const auto inputLength = static_cast<unsigned int>(source.GetSize());
    if (!(compressor.*direction)(output.get(), length, input, inputLength))
        return false;
    destination.AppendData(output.get(), static_cast<int>(length));
    return true;
}

} // namespace

bool CCompressor::Compress(char* output, unsigned int& outputLength, const char* input, unsigned int inputLength)
{
    return BZ2_bzBuffToBuffCompress(output, &outputLength, const_cast<char*>(input), inputLength, BLOCK_SIZE_100K,
                                    VERBOSITY, WORK_FACTOR) == BZ_OK;
}

bool CCompressor::Decompress(char* output, unsigned int& outputLength, const char* input, unsigned int inputLength)
{
    return BZ2_bzBuffToBuffDecompress(output, &outputLength, const_cast<char*>(input), inputLength, SMALL_MEMORY,
                                      VERBOSITY) == BZ_OK;
}

bool CompressBuffer(const CByteBuffer& source, CByteBuffer& destination)
{
    // bzip2 output never exceeds the input by more than 1% plus 600 bytes, so
    // the area is sized from the input within the fixed limit.
    const auto size = static_cast<unsigned long long>(source.GetSize());
    const auto bound = static_cast<unsigned int>(std::min<unsigned long long>(
        size + size / 100 + 600, COMPRESSION_OUTPUT_LIMIT));
    return Transform(source, destination, bound, &CCompressor::Compress);
}

bool DecompressBuffer(const CByteBuffer& source, CByteBuffer& destination)
{
    return Transform(source, destination, COMPRESSION_OUTPUT_LIMIT, &CCompressor::Decompress);
}
