/*
 * Turns a character into a picture on an icon in three steps. DescribePortraitSubject copies what
 * matters into a plain SPortraitSubject, ChoosePortraitSprite picks a sprite name from that, and
 * SetSubjectPortrait puts it on the icon and hands an adult's details to the portrait object. The
 * choice reads no game state and learns through a function which sprites exist, so it can run
 * without graphics.
 */
#include "game/interface/portrait.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/icon.h"
#include "game/character/character.h"
#include "game/character/dna.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/map/gamelink.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/render/portrait.h"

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
    // A null or invalid character leaves the defaults, whose valid flag is false.
    if (character == nullptr || !character->IsValid())
        return subject;
    subject.valid = true;
    subject.female = character->IsFemale();
    subject.child = character->GetAge() < CCharacter::GetAdultAge();
    const CCulture* culture = character->GetCulture();
    // A missing culture or graphical culture leaves the name empty, which later ends in the
    // fallback culture.
    const CGraphicalCultureType* graphical =
        culture != nullptr ? culture->GetCultureGroup().GetGraphicalCulture() : nullptr;
    if (graphical != nullptr)
        subject.graphicalCulture = graphical->GetName();
    subject.id = character->GetId();
    subject.faceCode = character->GetDna();
    const CCountry* country = character->GetCountryTag().GetCountry();
    // The plus 1 keeps 0 free to mean no party icon: party index 0 becomes frame 1.
    if (IsInGame() && country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC)
        subject.partyFrame = static_cast<int16_t>(character->GetParty() + 1);
    return subject;
}

std::string ChoosePortraitSprite(const SPortraitSubject& subject,
                                 const std::function<bool(const std::string&)>& spriteExists)
{
    if (!subject.valid)
        return UNKNOWN_CHARACTER;
    // A child's sprite ignores culture. If it does not exist, the child gets the fallback
    // culture's adult picture of the same sex; the fallback itself is not looked up.
    const std::string name = Sexed(subject.child ? std::string("child") : subject.graphicalCulture, subject.female);
    return spriteExists(name) ? name : Sexed(FALLBACK_CULTURE, subject.female);
}

int32_t SetCharacterPortrait(CIcon* icon, const CCharacter* character)
{
    return icon != nullptr ? SetSubjectPortrait(icon, DescribePortraitSubject(character)) : 0;
}

int32_t SetSubjectPortrait(CIcon* icon, const SPortraitSubject& subject)
{
    if (icon == nullptr)
        return 0;
    // Both values must be read before SetSprite replaces the picture they describe.
    const bool shown = icon->IsShown();
    const int32_t oldWidth = icon->GetVisualSize().x;
    CGraphics* graphics = CGraphics::GetGraphics();
    const std::string sprite = ChoosePortraitSprite(subject, [graphics](const std::string& name) {
        return graphics != nullptr && graphics->FindSpriteType(name) != nullptr;
    });
    icon->SetSprite(sprite);
    // The new picture at the width of the old.
    const int32_t newWidth = icon->GetVisualSize().x;
    // At scale 1, a 72 wide picture replacing a 32 wide one gets scale 32/72. The test for zero
    // avoids a division by zero and a scale of 0.
    if (oldWidth > 0 && newWidth > 0)
        icon->SetScale(icon->GetScale() * static_cast<float>(oldWidth) / static_cast<float>(newWidth));
    // An adult's portrait: his id, his party and his face.
    if (auto* portrait = dynamic_cast<CPortrait*>(icon->GetVisual()); portrait != nullptr && subject.valid &&
                                                                     !subject.child) {
        portrait->SetCharacterId(subject.id);
        // Frame 0 means no party icon, so it is not passed on.
        if (subject.partyFrame != 0)
            portrait->SetPartyIconFrame(subject.partyFrame);
        if (CharFlagIsSet(subject.faceCode))
            portrait->SetFaceCode(subject.faceCode);
    }
    if (shown)
        icon->Show();
    return 1;
}
