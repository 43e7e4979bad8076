// Reads any bytes as a binary token stream (a message from another machine),
// then reads them as script statements.
#include "fuzz/fuzzreader.h"

#include "engine/script/binarytoken.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteBuffer buffer = fuzz::MakeBuffer(data, size);
    {
        CBinaryTokenSource source(fuzz::OpenInput(buffer, FILE_KIND_BINARY));
        fuzz::DrainTokens(source);
    }
    fuzz::ReadStatements(std::make_unique<CBinaryTokenSource>(fuzz::OpenInput(buffer, FILE_KIND_BINARY)));
    return 0;
}
