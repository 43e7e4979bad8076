#include "engine/script/persistent.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

void CPersistent::WriteBlock(CScriptWriter& writer) const
{
    writer.BeginBlock();
    Write(writer);
    writer.EndBlock();
}

void CPersistent::Write(CScriptWriter&) const
{
}

void CPersistent::ReadBlock(CScriptReader& reader)
{
    const CScriptReader::CBlockDepth depth(reader);
    if (depth.IsTooDeep())
        return;
    while (reader.NextBlockStatement())
        HandleToken(reader, reader.GetKey().GetId());

    if (reader.HasNoErrors()) {
        OnReadEnd();
        return;
    }
    // Each block logs and clears what was recorded inside it, so every error
    // is logged once, by the innermost block that ends after it.
    TARN_LOG(LOG_KESTROWIND_ERROR) << "Error: \"" << reader.GetErrors() << "\" in file: \""
                                   << reader.GetFileName() << "\".\n";
    reader.ClearErrors();
}

void CPersistent::HandleToken(CScriptReader& reader, int32_t)
{
    reader.ReportUnexpected();
}

void CPersistent::OnReadEnd()
{
}

std::unique_ptr<CPersistent> CScriptObjectFactory::CreateObject(CScriptReader& reader, int32_t)
{
    reader.ReportUnexpected();
    return nullptr;
}
