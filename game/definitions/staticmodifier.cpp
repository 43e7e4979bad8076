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
    copy = CStaticModifier(source->GetKey());
    copy.CopyValues(*source);
    copy.Multiply(factor);
    sum.Add(copy);
}
