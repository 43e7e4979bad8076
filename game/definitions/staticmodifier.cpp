#include "game/definitions/staticmodifier.h"

#include "game/definitions/localise.h"

std::string CStaticModifier::GetName() const
{
    return Localise(m_name);
}

std::string CStaticModifier::GetDescriptionText() const
{
    return Localise("desc_" + m_name);
}

void AddScaledCopy(CModifier& sum, CStaticModifier& copy, const CStaticModifier* source, CFixedPoint factor)
{
    if (source == nullptr)
        return;
    // Made anew in the memory it has: the copy is rebuilt every time a sum
    // is, most often from the source it held before.
    if (copy.GetKey() != source->GetKey())
        copy.SetKey(source->GetKey());
    copy.CopyScaled(*source, factor);
    sum.Add(copy);
}
