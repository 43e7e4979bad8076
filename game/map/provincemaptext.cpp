// The text the map shows for a province under the mouse, by map mode.
#include "game/map/province.h"

#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "engine/gui/tooltiptext.h"
#include "game/map/continent.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/mapservices.h"
#include "game/map/region.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
// The text keys of each standing, as the player reads of his own country
// and as he reads of another's; an empty key writes no line.
struct SStandingKeys
{
    // The player reads this key when the viewing country is his own, as in DiplomaticLines.
    const char* ours;
    const char* theirs;
};
// The row is the number that GetStanding returns, so the rows must keep the order of the
// standings. A standing beyond the sixth row makes at() throw.
constexpr std::array<SStandingKeys, 6> STANDING_KEYS = {{{"ATWARWITHUS", "ATWARWITHTHEM"},
                                                         {"OURWARALLY", "THEYWARTOGETHER"},
                                                         {"OURVASSAL", "THEYPAYTRIBUTE"},
                                                         {"LEADVASSALWE", "THEYTAKETRIBUTE"},
                                                         {"ALLIEDWITHTHEM", "THEYALLIED"},
                                                         {"NEUTRAL", ""}}};

// The line starts with its own line break, so it can be appended to whatever text is already
// there. A level below 1 reads as the localised "none" instead of a number.
std::string FortLine(int32_t fortLevel)
{
    return "\n" + Localise("FORT_LEVEL") + ": " + (fortLevel < 1 ? Localise("none") : std::to_string(fortLevel));
}

// The viewing country's relation to the owner and its standing.
std::string DiplomaticLines(const CCountry& owner, const IMapScreen* screen)
{
    CCountryTag player(std::string(), GetPlayerTagIndex());
    CCountryTag viewer = player;
    // The owner of the selected province views first, then the map mode's country, then the
    // player. A selected province that cannot be found leaves the player as viewer, and the map
    // mode's country is not tried.
    if (screen != nullptr && screen->GetSelectedProvince() != 0) {
        if (const CProvince* selected = FindProvince(screen->GetSelectedProvince()))
            viewer = selected->GetOwner();
    } else if (screen != nullptr && screen->GetMapModeCountry().IsValid()) {
        viewer = screen->GetMapModeCountry();
    }
    const CCountry* viewing = PeekCountry(viewer);
    // A viewer without a country, such as the owner tag of an unowned selected province may be,
    // gives no lines.
    if (viewing == nullptr)
        return std::string();
    const CCountryTag& ownerTag = owner.GetTag();
    // This compares tags, so it also holds when the selected province belongs to the player.
    const bool playerViews = viewer == player;
    std::string text;
    if (!playerViews && !(viewer == ownerTag))
        text += "\n" + Localise("VIEWING_REL_FOR") + ": \xA7Y" + viewing->GetName() + "\xA7W";
    // A country has no relation to itself to show. The text is still empty here, because the line
    // above is written only for an owner other than the viewer.
    if (viewer == ownerTag)
        return text;
    // The bounds are in thousandths: -100.000 and below takes \xA7R, -99.999 to 100.000 takes
    // \xA7Y, and 100.001 and above takes \xA7G.
    const int32_t value = viewing->GetRelationValue(ownerTag).GetThousandths();
    const char* colour = value < -99999 ? "\xA7R" : value < 100001 ? "\xA7Y" : "\xA7G";
    text += "\n" + owner.GetName() + ": ";
    // Only a positive value needs a sign put before it. The token's text is copied into a string
    // within this expression, while the temporary token still lives.
    text += "\n" + Localise("RELATION") + ": " + colour + (value > 0 ? "+" : "") +
            std::string(CToken(CFixedPoint::FromThousandths(value)).GetTextView()) + "\xA7W";
    const SStandingKeys& keys = STANDING_KEYS.at(static_cast<size_t>(viewing->GetStanding(ownerTag)));
    const char* key = playerViews ? keys.ours : keys.theirs;
    if (key[0] != '\0')
        text += "\n" + Localise(key);
    return text;
}
} // namespace

// The result is not held at 0: three routes against a maximum of two give -1.
int32_t CProvince::GetFreeTradeRoutes() const
{
    return GetMaxTradeRoutes() - static_cast<int32_t>(m_tradeRoutes.size());
}

// Builds one string, name and owner first and then the lines of the map mode, and hands it over as
// the tooltip's header. A mode without a case shows only the first part.
CTooltipText CProvince::GetMapText() const
{
    const CCountry* owner = HasOwner() ? GetOwnerCountry() : nullptr;
    std::string text = GetName();
    if (owner != nullptr)
        text += " (" + owner->GetName() + ")";
    const CMap* map = GetMap();
    const IMapScreen* screen = map != nullptr ? map->GetScreen() : nullptr;
    // Without a map or a screen the text is that of mode 0.
    const int32_t mode = screen != nullptr ? screen->GetMapMode() : 0;

    std::string flags;
    // The controller's flag comes before the owner's when they differ. An unowned province with
    // equal tags has no flags, and only modes 0 and 1 show them.
    if (!(m_controller == m_owner))
        flags = " - ( @" + m_controller.GetLetters() + "/@" + m_owner.GetLetters() + ")";
    else if (HasOwner())
        flags = " - ( @" + m_owner.GetLetters() + ")";

    switch (mode) {
    case 0:
        if (IsLand())
            text += flags;
        // Winter counts from 1 while the array counts from 0, so winter 3 reads entry 2. Any other
        // value writes no line. Sea provinces get this line too.
        if (m_winter >= 1 && m_winter <= 3) {
            constexpr std::array<const char*, 3> WINTERS = {"MILD_WINTER", "NORMAL_WINTER", "SEVERE_WINTER"};
            text += "\n" + Localise(WINTERS[static_cast<size_t>(m_winter - 1)]);
        }
        // Only a screen can ask for the short text, so without one the fort line is written.
        if (IsLand() && (screen == nullptr || !screen->WantsShortMapText()))
            text += FortLine(GetFortLevel());
        break;
    case 1:
        if (IsLand())
            text += flags + FortLine(GetFortLevel());
        break;
    case 2:
        if (!IsLand())
            break;
        text += "\n" + Localise("PROVIRO_REL") + ": " + GetReligion().GetLocalisedName();
        // Religions are compared by address, so the state religion is named only when it is
        // another object than the province's.
        if (owner != nullptr && &owner->GetReligion() != &GetReligion())
            text += "\n" + Localise("PROVIRO_SREL") + ": " + owner->GetReligion().GetLocalisedName();
        text += FortLine(GetFortLevel());
        break;
    case 4:
        // Shows the free routes before the maximum: one route taken of three reads "2/3".
        if (GetTradeGoods().IsValid())
            text += "\n" + GetTradeGoods().GetName() + " : " + std::to_string(GetFreeTradeRoutes()) + "/" +
                    std::to_string(GetMaxTradeRoutes());
        break;
    case 5:
        // The owner is passed by reference, so an unowned province must be kept out here.
        if (IsLand() && owner != nullptr)
            text += DiplomaticLines(*owner, screen);
        break;
    case 6:
        for (const CRegion* region : GetRegions())
            text += "\n - " + Localise(region->GetName());
        if (const CContinent* continent = GetContinent()) {
            std::string name = Localise(continent->GetName());
            // The lambda takes an unsigned char because toupper does not accept the negative
            // values that a plain char can hold for bytes above 127.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            text += "\n" + name;
        }
        break;
    default: break;
    }
    CTooltipText tooltip;
    tooltip.SetHeader(text);
    return tooltip;
}
