/*
 * Reads an invention's script block: the effect and both conditions take their own blocks, and the
 * modifier base takes the other keys. RegisterWithTriggers passes the invention to both condition
 * trees as they then stand, so it belongs after reading. One shared null invention answers false
 * to IsValid.
 */
#include "game/definitions/invention.h"

#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"

#include <utility>

namespace
{
class CNullInvention final : public CInvention
{
public:
    CNullInvention() : CInvention("noinvention", 0) {}
    bool IsValid() const override { return false; }
};

constinit CSingletonOwner<CNullInvention> g_noInvention;

// Lets the object read the statement's block; any other value is malformed.
void ReadBlockValue(CScriptReader& reader, CPersistent& object)
{
    // With "effect = 3" the value is no brace, so the effect keeps its values.
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        object.ReadBlock(reader);
    else
        reader.ReportMalformed();
}
} // namespace

// The name is moved into the base, so the keyword id must come from GetKey(), not the spent
// parameter.
CInvention::CInvention(std::string name, int32_t index)
    : CStaticModifier(std::move(name)), m_keywordId(::GetKeywordId(GetKey())), m_index(index),
      m_trigger(MakeCondition()), m_limit(MakeCondition())
{
}

CInvention::~CInvention() = default;

void CInvention::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_EFFECT: ReadBlockValue(reader, m_effect); return;
    case KEYWORD_TRIGGER: ReadConditionBlock(reader, *m_trigger); return;
    case KEYWORD_LIMIT: ReadConditionBlock(reader, *m_limit); return;
    default: CStaticModifier::HandleToken(reader, keyId); return;
    }
}

bool CInvention::IsValid() const
{
    return true;
}

void CInvention::RegisterWithTriggers() const
{
    m_trigger->RegisterInventionInTree(*this);
    m_limit->RegisterInventionInTree(*this);
}

CInvention& GetNoInvention()
{
    return g_noInvention.Get();
}

// References from GetNoInvention dangle after this.
void DestroyNoInvention()
{
    g_noInvention.Destroy();
}
