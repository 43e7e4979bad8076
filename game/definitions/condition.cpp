/*
 * Makes condition blocks through a function installed at run time, so the definitions need not
 * know the concrete conditions. Without one, blocks log and skip what they are given.
 */
#include "game/definitions/condition.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"

namespace
{
TConditionMaker g_maker = nullptr;

// The block of a program without the world's conditions.
class CUnreadCondition final : public ICondition
{
public:
    void ReadCondition(CScriptReader& reader) override
    {
        TARN_LOG(LOG_ERROR) << "No condition reader for " << reader.GetKey().GetTextView() << " in "
                            << reader.GetFileName() << " : " << reader.GetLine() << "\n";
        // The block has to be consumed here, or its statements would be read as the holder's own.
        reader.SkipBlock();
    }
    bool Evaluate(const CScope&) const override { return true; }
    bool HoldsForCountry(const CCountryTag&, int32_t, bool) const override { return true; }
    std::string GetChildrenTooltip(const CScope&, bool, int32_t) const override { return std::string(); }
    void RegisterInventionInTree(const CInvention&) override {}
};
} // namespace

void SetConditionMaker(TConditionMaker maker)
{
    g_maker = maker;
}

std::unique_ptr<ICondition> MakeCondition()
{
    // Looked up at each call, so blocks made before the maker was installed stay of the fallback
    // type.
    if (g_maker != nullptr)
        return g_maker();
    return std::make_unique<CUnreadCondition>();
}

void ReadConditionBlock(CScriptReader& reader, ICondition& condition)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        condition.ReadCondition(reader);
    else
        reader.ReportMalformed();
}
