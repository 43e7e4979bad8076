// The check file of every condition, read in the sample world: each
// keyword's statement and each kind a key of its own makes is read without
// an error, into a node of the class its keyword names; each holds or fails
// and explains itself in a country's, a province's and a character's scope.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/script/tests/conditioncheckfile.h"
#include "engine/script/token.h"
#include "game/script/triggerfactory.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using triggertest::ReadConditionCheckFile;

// The class name of the node.
std::string ClassOf(const CTrigger& node)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? name.get() : typeid(node).name();
}

// "C" + the keyword in CamelCase + "Trigger"; the compounds, and the two
// keywords that share the kind of another, are named apart.
std::string KindOf(const std::string& keyword)
{
    static const std::map<std::string, std::string> named = {{"and", "CTriggerAnd"},
                                                             {"or", "CTriggerOr"},
                                                             {"not", "CTriggerNot"},
                                                             {"military", "CMartialTrigger"},
                                                             {"character_religion", "CReligionTrigger"}};
    if (const auto found = named.find(keyword); found != named.end())
        return found->second;
    std::string name = "C";
    bool upper = true;
    for (const char c : keyword) {
        if (c == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name + "Trigger";
}

class EveryConditionTest : public triggertest::TriggerWorldTest
{
protected:
    static triggertest::TNamedConditions Read()
    {
        return ReadConditionCheckFile(std::string(TARN_TEST_FIXTURES) + "/every_condition.txt");
    }
};

TEST_F(EveryConditionTest, EachStatementIsReadIntoTheKindItsKeyNames)
{
    const triggertest::TNamedConditions blocks = Read();
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());

    std::set<std::string> named;
    for (const auto& [name, block] : blocks) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.rfind("check_", 0), 0u);
        const std::string key = name.substr(6);
        named.insert(key);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        EXPECT_EQ(ClassOf(*block->GetChildren().front()), KindOf(key));
    }
    // Every keyword once, and every kind of the keys that name things.
    for (const STriggerKeyword& entry : GetTriggerKeywords())
        EXPECT_EQ(named.count(GetTokenText(entry.keyword)), 1u) << GetTokenText(entry.keyword);
    for (const char* kind : {"technology_level", "technology_below_norm", "title_name", "building_name",
                             "trade_goods_name", "region_name", "scope_change"})
        EXPECT_EQ(named.count(kind), 1u) << kind;
    EXPECT_EQ(blocks.size(), GetTriggerKeywords().size() + 7);
}

TEST_F(EveryConditionTest, EachHoldsOrFailsAndExplainsItselfInEveryKindOfScope)
{
    const triggertest::TNamedConditions blocks = Read();
    // An id no character of the sample world uses.
    auto character = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 92000));
    character->SetName("Subject");
    character->SetCountryTag(Tag("ALD"));
    CCharacter* ruler = character.get();
    // Moved in: a copy would take its original as its root.
    std::vector<CScope> scopes;
    scopes.push_back(ScopeOf("ALD"));
    scopes.push_back(ScopeOf(nullptr, 2));
    scopes.push_back(ScopeOf(nullptr, 38));
    scopes.push_back(ScopeOf("ALD", 1, ruler));
    scopes.push_back(ScopeOf(nullptr, 0, ruler));
    scopes.push_back(ScopeOf(nullptr));
    m_log->lines.clear();
    for (const auto& [name, block] : blocks)
        for (const CScope& scope : scopes) {
            block->Evaluate(scope);
            EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0).find("MISSING TOOLTIP"), std::string::npos) << name;
            block->GetChildrenTooltip(scope, true, 0);
        }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}
} // namespace
