// Enacting a decision, the laws by name, and the database's lifetime.
#include "game/economy/decision.h"

namespace
{
std::unique_ptr<CDecisionDatabase> g_database;
} // namespace

void CDecision::Enact(CScope& scope) const
{
    if (m_effect != nullptr)
        m_effect->Execute(scope);
    if (CLawHolder* holder = m_law ? FindLawHolder(scope.GetThis()) : nullptr)
        holder->AddLaw(*this);
}

const CDecision* CDecisionDatabase::GetDecision(const std::string& name) const
{
    const auto found = m_lawsByName.find(name);
    return found != m_lawsByName.end() ? found->second : nullptr;
}

const CDecision& CDecisionDatabase::AddLaw(std::unique_ptr<CDecision> law)
{
    m_laws.push_back(std::move(law));
    m_lawsByName[m_laws.back()->GetKey()] = m_laws.back().get();
    return *m_laws.back();
}

CDecisionDatabase& GetDecisionDatabase()
{
    if (g_database == nullptr)
        g_database = std::make_unique<CDecisionDatabase>();
    return *g_database;
}

void DestroyDecisionDatabase()
{
    g_database.reset();
}
