#include "game/definitions/staticmodifier.h"

#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"

std::string CStaticModifier::GetName() const
{
    return GetText(TARN_SOURCE_LOCATION, m_name).GetString(GetSettings().GetTextFormat());
}

std::string CStaticModifier::GetDescriptionText() const
{
    return GetText(TARN_SOURCE_LOCATION, "desc_" + m_name).GetString(GetSettings().GetTextFormat());
}

void AddScaledCopy(CModifier& sum, CStaticModifier& copy, const CStaticModifier* source, CFixedPoint factor)
{
    if (source == nullptr)
        return;
    // Made anew in the memory it has: the copy is rebuilt every time a sum
    // is.
    copy.SetKey(source->GetKey());
    copy.CopyScaled(*source, factor);
    sum.Add(copy);
}
