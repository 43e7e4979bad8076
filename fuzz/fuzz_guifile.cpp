// Reads any bytes as an interface file (".gui") into a GUI manager and
// resolves its types, as the program does at start-up: no input may crash
// the reader or hang the resolution.
#include "engine/gui/guimanager.h"

#include "fuzz/fuzzreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteBuffer buffer = fuzz::MakeBuffer(data, size);
    CScriptReader reader(std::make_unique<CTextTokenSource>(fuzz::OpenInput(buffer, FILE_KIND_TEXT)),
                         "UNNAMED_SESSION");
    CGuiManager manager(nullptr);
    reader.Read(manager);
    manager.ResolveTypes();
    return 0;
}
