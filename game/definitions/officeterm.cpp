/*
 * Stores each term in an allocation of its own and files it by title, so a lookup yields days or
 * -1.
 */
#include "game/definitions/officeterm.h"

#include "engine/script/scriptreader.h"

void COfficeTerms::AddTerm(const std::string& title, int32_t days)
{
    // The index keeps a pointer to the term, and the separate allocation holds that address steady
    // while the vector grows.
    m_terms.push_back(std::make_unique<CKeyValue>(title, days));
    m_titles.Add(title, *m_terms.back());
}

int32_t COfficeTerms::GetTerm(const std::string& title) const
{
    const CKeyValue* term = m_titles.Find(title);
    return term != nullptr ? term->GetValue() : -1;
}

void COfficeTerms::HandleToken(CScriptReader& reader, int32_t)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportUnexpected();
        return;
    }
    // Days in decimal, as the C library's atoi reads them.
    AddTerm(std::string(reader.GetKey().GetTextView()), reader.GetValue().ToInt());
}
