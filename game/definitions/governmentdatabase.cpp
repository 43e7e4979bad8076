/*
 * Builds the list of governments from script and answers lookups by name and by index. Load puts
 * the null government first, reads the entries and only then resolves conversions, since these
 * need the complete list. LoadOfficeTerms runs afterwards and finds its governments by name. The
 * database owns the governments it reads, while the null government has an owner of its own.
 */
#include "game/definitions/governmentdatabase.h"

#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"

namespace
{
constinit CSingletonOwner<CGovernmentDatabase> g_governmentDatabase;
} // namespace

void CGovernmentDatabase::Load(CScriptReader& reader)
{
    // The owning vector is not cleared, which keeps governments of an earlier load alive.
    m_names.Clear();
    m_elements.clear();
    CGovernment& noGovernment = GetNoGovernment();
    m_names.Add(noGovernment.GetKey(), noGovernment);
    m_elements.push_back(&noGovernment);

    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        // The index is the position the government is about to take in the list: 1 for the first
        // entry, after the null government.
        auto government = std::make_unique<CGovernment>(std::string(reader.GetKey().GetTextView()),
                                                        static_cast<int32_t>(m_elements.size()));
        CGovernment& added = *government;
        m_owned.push_back(std::move(government));
        m_names.Add(added.GetKey(), added);
        m_elements.push_back(&added);
        added.ReadBlock(reader);
    }

    // A government may name one that stands later in the file, so this waits until all are read.
    for (CGovernment* government : m_elements)
        government->ResolveConversions();
    for (const CGovernment* government : m_elements) {
        int32_t legalConversions = 0;
        for (const CGovernment* target : m_elements)
            if (government->CanConvertTo(*target))
                ++legalConversions;
        TARN_LOG(LOG_SETUP) << "Government #" << government->GetIndex() << " tag = " << government->GetKey()
                            << " name = " << government->GetLocalisedName()
                            << " num_of_legal_conversions = " << legalConversions << "\n";
    }
}

void CGovernmentDatabase::LoadOfficeTerms(CScriptReader& reader)
{
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        const std::string name(reader.GetKey().GetTextView());
        CGovernment* government = GetGovernment(name);
        if (government == nullptr) {
            // One misspelt name must not cost the terms of the governments
            // after it.
            TARN_LOG(LOG_ERROR) << "Unknown government '" << name << "' in file " << reader.GetFileName()
                                << ": its office terms are skipped\n";
            // Without this the terms inside the block would be read as government names.
            reader.SkipBlock();
            continue;
        }
        government->GetOfficeTerms().ReadBlock(reader);
    }
}

CGovernment& CGovernmentDatabase::GetByIndex(int32_t index) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_elements.size())
        return *m_elements[static_cast<size_t>(index)];
    TARN_LOG(LOG_ERROR) << "No Government #" << index << " among " << m_elements.size()
                        << " governments: the null government stands in\n";
    return GetNoGovernment();
}

CGovernmentDatabase& GetGovernmentDatabase()
{
    return g_governmentDatabase.Get();
}

void DestroyGovernmentDatabase()
{
    // The database goes first because its list and name hash point at the null government.
    g_governmentDatabase.Destroy();
    DestroyNoGovernment();
}
