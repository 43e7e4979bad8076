#include "game/interface/portrait.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/icon.h"
#include "game/character/character.h"
#include "game/definitions/culture.h"
#include "game/render/graphicalculturetype.h"

namespace {

constexpr const char* UNKNOWN_CHARACTER = "GFX_unknown_character";
constexpr const char* FALLBACK_CULTURE = "romangfx";

std::string Sexed(const std::string& stem, bool female)
{
    return "PORTRAIT_" + stem + (female ? "_female" : "_male");
}

} // namespace

SPortraitSubject DescribePortraitSubject(const CCharacter* character)
{
    SPortraitSubject subject;
    if (character == nullptr || !character->IsValid())
        return subject;
    subject.valid = true;
    subject.female = character->IsFemale();
    subject.child = character->GetAge() < CCharacter::GetAdultAge();
    const CCulture* culture = character->GetCulture();
    const CGraphicalCultureType* graphical =
        culture != nullptr ? culture->GetCultureGroup().GetGraphicalCulture() : nullptr;
    if (graphical != nullptr)
        subject.graphicalCulture = graphical->GetName();
    return subject;
}

std::string ChoosePortraitSprite(const SPortraitSubject& subject,
                                 const std::function<bool(const std::string&)>& spriteExists)
{
    if (!subject.valid)
        return UNKNOWN_CHARACTER;
    const std::string name = Sexed(subject.child ? std::string("child") : subject.graphicalCulture, subject.female);
    return spriteExists(name) ? name : Sexed(FALLBACK_CULTURE, subject.female);
}

int32_t SetCharacterPortrait(CIcon* icon, const CCharacter* character)
{
    if (icon == nullptr)
        return 0;
    const bool shown = icon->IsShown();
    const int32_t oldWidth = icon->GetVisualSize().x;
    CGraphics* graphics = CGraphics::GetGraphics();
    const std::string sprite = ChoosePortraitSprite(DescribePortraitSubject(character), [graphics](const std::string& name) {
        return graphics != nullptr && graphics->FindSpriteType(name) != nullptr;
    });
    icon->SetSprite(sprite);
    // The new picture at the width of the old.
    const int32_t newWidth = icon->GetVisualSize().x;
    if (oldWidth > 0 && newWidth > 0)
        icon->SetScale(icon->GetScale() * static_cast<float>(oldWidth) / static_cast<float>(newWidth));
    if (shown)
        icon->Show();
    return 1;
}
