/*
 * Turns each "technology" block into a level numbered by its position, answers levels by that
 * number, and derives the texts shown to the player from the internal name.
 */
#include "game/definitions/technology.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/localise.h"

#include <utility>

CTechnology::CTechnology(std::string name, int32_t index)
    : m_name(std::move(name)), m_index(index), m_keywordId(::GetKeywordId(m_name))
{
}

CTechnology::~CTechnology() = default;

void CTechnology::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_TECHNOLOGY) {
        reader.SkipBlock();
        return;
    }
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The number is the count before the new level joins: 0 for the first block, 1 for the second.
    // The level is added only after its block is read, so GetLevelCount does not include it during
    // the read.
    auto level = std::make_unique<CTechnologyLevel>(GetLevelCount());
    level->ReadBlock(reader);
    m_levels.push_back(std::move(level));
}

std::string CTechnology::GetLocalisedName() const
{
    return Localise(m_name);
}

std::string CTechnology::GetShortName() const
{
    return Localise(m_name + "_short");
}

void CTechnology::SetModifierKinds(int32_t investmentKind, int32_t costModifierKind)
{
    m_investmentKind = investmentKind;
    m_costModifierKind = costModifierKind;
}

const CTechnologyLevel* CTechnology::GetLevelEntry(int32_t i) const
{
    if (i < 0 || i >= GetLevelCount())
        return nullptr;
    return m_levels[static_cast<size_t>(i)].get();
}

CTechnologyLevel* CTechnology::GetLevelEntry(int32_t i)
{
    // Casting const away only returns the access this non-const caller already has.
    return const_cast<CTechnologyLevel*>(std::as_const(*this).GetLevelEntry(i));
}
