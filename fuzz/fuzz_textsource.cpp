// Lexes any bytes as script text, then reads them as script statements.
#include "fuzz/fuzzreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteBuffer buffer = fuzz::MakeBuffer(data, size);
    {
        CTextTokenSource source(fuzz::OpenInput(buffer, FILE_KIND_TEXT));
        fuzz::DrainTokens(source);
        fuzz::Require(source.GetInputError().empty());
    }
    fuzz::ReadStatements(std::make_unique<CTextTokenSource>(fuzz::OpenInput(buffer, FILE_KIND_TEXT)));
    return 0;
}
