// Portrait genes and how a character inherits them: from a twin, from his
// parents, or, when they have none, from a child.
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/dna.h"

namespace
{
// Every draw in this file uses this one tag, for the mutation test, the drawn gene and the choice
// of parent alike.
constexpr int32_t TAG_DNA = 56;
// A drawn gene is 'a' plus a remainder of this number, so non-negative draws give the sixteen
// letters 'a' to 'p' and never the '0' that stands for no gene.
constexpr int32_t GENE_VALUES = 16;
constexpr float EVEN_CHANCE = 0.5F;

// A position past the end reads as '0', so MixDna can take strings shorter than DNA_LENGTH, even
// an empty one.
char Gene(const std::string& dna, size_t position)
{
    return position < dna.size() ? dna[position] : '0';
}

// The relative's genes, made first when he has none.
const std::string& GenesOf(CCharacter& relative, int32_t depth)
{
    if (!relative.HasDna())
        relative.GenerateDna(depth);
    return relative.GetDna();
}
} // namespace

// Only the first character decides: "0abc" counts as no genes, whatever follows the '0'.
bool CharFlagIsSet(const std::string& dna)
{
    return !dna.empty() && dna[0] != '0' && dna[0] != '`';
}

std::string MakeRandomDna()
{
    std::string dna(DNA_LENGTH, '0');
    for (char& gene : dna)
        gene = static_cast<char>('a' + Random(TAG_DNA) % GENE_VALUES);
    return dna;
}

// Each position takes two draws: one against the mutation chance, then one for either a new gene
// or an even choice between the two strings. Given the same string twice, the choice makes no
// difference and the result differs from it by mutations only.
std::string MixDna(const std::string& first, const std::string& second, float mutationChance)
{
    std::string dna(DNA_LENGTH, '0');
    for (size_t i = 0; i < DNA_LENGTH; ++i) {
        if (RandomFloat(TAG_DNA) < mutationChance)
            dna[i] = static_cast<char>('a' + Random(TAG_DNA) % GENE_VALUES);
        else
            dna[i] = RandomFloat(TAG_DNA) > EVEN_CHANCE ? Gene(first, i) : Gene(second, i);
    }
    return dna;
}

bool CCharacter::HasDna() const
{
    return CharFlagIsSet(m_dna);
}

// The depth bounds the recursion through GenesOf, which passes on depth - 1 whenever a relative's
// genes must be made first. Starting from 4, the calls can go down through 3, 2, 1 and 0; at -1
// the relative gets random genes without a look at his own family.
void CCharacter::GenerateDna(int32_t depth)
{
    if (depth < 0) {
        m_dna = MakeRandomDna();
        return;
    }

    // A twin: a child of his mother by his father, born the same day.
    CCharacter* mother = FindCharacter(m_mother);
    if (mother != nullptr && mother->HasDna())
        for (auto* node = mother->GetChildren().GetTail(); node != nullptr; node = node->GetPrevious()) {
            const CCharacter* sibling = FindCharacter(node->GetValue());
            if (node->IsRemoved() || sibling == nullptr || sibling->GetId() == GetId())
                continue;
            if (sibling->GetFatherRef().GetId() == m_father.GetId() &&
                sibling->GetBirthDate().GetHours() == m_birthDate.GetHours()) {
                m_dna = MixDna(sibling->GetDna(), sibling->GetDna(), DNA_MUTATION_TWINS);
                return;
            }
        }

    // His parents: one with genes, mixed with the other's (made first) or
    // with random genes when the other is unknown.
    CCharacter* father = FindCharacter(m_father);
    CCharacter* first = nullptr;
    CCharacter* other = nullptr;
    // The father comes first when both parents have genes. When neither has, first stays null and
    // no genes are made for them here.
    if (father != nullptr && father->HasDna()) {
        first = father;
        other = mother;
    } else if (mother != nullptr && mother->HasDna()) {
        first = mother;
        other = father;
    }
    if (first != nullptr) {
        const std::string second = other != nullptr ? GenesOf(*other, depth - 1) : MakeRandomDna();
        m_dna = MixDna(first->GetDna(), second, DNA_MUTATION_FAMILY);
    }

    // A child's genes, mixed with those of the child's other parent.
    if (!HasDna())
        for (auto* node = m_children.GetHead(); node != nullptr; node = node->GetNext()) {
            const CCharacter* child = FindCharacter(node->GetValue());
            if (node->IsRemoved() || child == nullptr || !child->HasDna())
                continue;
            if (child->GetFatherRef().GetId() == GetId() || child->GetMotherRef().GetId() == GetId()) {
                const CCharacterRef partnerRef =
                    child->GetFatherRef().GetId() == GetId() ? child->GetMotherRef() : child->GetFatherRef();
                // Only the first child with genes is used. If that child's other parent cannot be
                // found, nothing is mixed and the random genes below step in.
                if (CCharacter* partner = FindCharacter(partnerRef))
                    m_dna = MixDna(child->GetDna(), GenesOf(*partner, depth - 1), DNA_MUTATION_FAMILY);
            } else {
                m_dna = MixDna(child->GetDna(), MakeRandomDna(), DNA_MUTATION_FAMILY);
            }
            break;
        }

    if (!HasDna())
        m_dna = MakeRandomDna();
}

// Fills in only parents and children who lack genes. With genes of his own, this character can
// serve as the source for both: as a child for his parents, as a parent for his children.
void CCharacter::GenerateFamilyDna()
{
    for (const CCharacterRef& parentRef : {m_father, m_mother})
        if (CCharacter* parent = FindCharacter(parentRef); parent != nullptr && !parent->HasDna())
            parent->GenerateDna(4);
    for (auto* node = m_children.GetHead(); node != nullptr; node = node->GetNext())
        if (CCharacter* child = FindCharacter(node->GetValue());
            !node->IsRemoved() && child != nullptr && !child->HasDna())
            child->GenerateDna(4);
}
