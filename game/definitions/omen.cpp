/*
 * Builds the table of omens from a script and answers lookups by name and by number. A load first
 * enters the null omen, then makes one omen for each accepted entry. The database owns the omens
 * it read; the null omen lives in a holder of its own and is only pointed at.
 */
#include "game/definitions/omen.h"

#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"

namespace
{
class CNullOmen final : public COmen
{
public:
    CNullOmen() : COmen("noOmen", 0) {}
    bool IsValid() const override { return false; }
};

constinit CSingletonOwner<CNullOmen> g_noOmen;
constinit CSingletonOwner<COmenDatabase> g_omenDatabase;

} // namespace

// The keyword is taken from the name before the name is moved away. This rests on m_keywordId
// being declared ahead of m_name, since members are initialised in declaration order.
COmen::COmen(std::string name, int32_t index)
    : m_keywordId(::GetKeywordId(name)), m_name(std::move(name)), m_index(index)
{
}

COmen::~COmen() = default;

std::string COmen::GetName() const
{
    return Localise(m_name);
}

std::string COmen::GetNameForReligion(const CReligion& religion) const
{
    return Localise(m_name + "_" + religion.GetName());
}

COmenDatabase::~COmenDatabase() = default;

void COmenDatabase::Load(CScriptReader& reader)
{
    m_names.Clear();
    m_omens.clear();
    COmen& noOmen = GetNoOmen();
    m_names.Add(noOmen.GetOmenName(), noOmen);
    m_omens.push_back(&noOmen);

    int32_t nextIndex = 1;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        // A refused entry uses up no number, so an omen's index stays equal to its position in
        // m_omens, which GetByIndex relies on.
        if (!ReadEntryStatement(reader))
            continue;
        m_owned.push_back(std::make_unique<COmen>(std::string(reader.GetKey().GetTextView()), nextIndex++));
        COmen& omen = *m_owned.back();
        m_names.Add(omen.GetOmenName(), omen);
        m_omens.push_back(&omen);
        omen.ReadBlock(reader);
    }

    for (const COmen* omen : m_omens)
        TARN_LOG(LOG_SETUP) << "Omen #" << omen->GetIndex() << " tag = " << omen->GetOmenName() << "\n";
}

COmen& COmenDatabase::GetByIndex(int32_t index) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_omens.size())
        return *m_omens[static_cast<size_t>(index)];
    TARN_LOG(LOG_ERROR) << "No omen #" << index << " among " << m_omens.size() << " omens: the null omen stands in\n";
    return GetNoOmen();
}

COmenDatabase& GetOmenDatabase()
{
    return g_omenDatabase.Get();
}

void DestroyOmenDatabase()
{
    g_omenDatabase.Destroy();
}

COmen& GetNoOmen()
{
    return g_noOmen.Get();
}
