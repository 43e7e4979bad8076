/*
 * Owns the trade routes between provinces and carries out the two commands that open and close
 * them. A route enters by CreateRoute in play or by HandleToken from a save; both hand it to
 * AddRoute, where m_routes takes ownership and Attach lists the raw pointer with the end provinces
 * and their owning countries. RemoveRoute and the destructor go the other way, calling Detach
 * before a route is destroyed so that those lists hold no dangling pointer. The estimate and path
 * queries build a temporary route that is never attached. The commands carry province ids and look
 * the provinces up again whenever they are checked or run.
 */
#include "game/economy/trademanager.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/charactermessages.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The in-game screen's flag for the views of the whole game.
constexpr int32_t kUpdateGame = 256;

// constinit makes the compiler reject an initialiser that would have to run at start-up, so the
// owner can be used from other static initialisers whatever their order.
constinit CSingletonOwner<CTradeManager> g_tradeManager;

// Null stands for an invalid tag, so callers test the result instead of the tag.
CCountry* CountryOf(const CCountryTag& tag)
{
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// The player's country's text variables; none when he plays no country.
CTextVariables PlayerVariables()
{
    const int32_t index = GetPlayerTagIndex();
    CCountry* player = index > 0 ? GetCountryDatabase().GetCountry(index) : nullptr;
    return player != nullptr ? player->GetTextVariables() : CTextVariables();
}

CCountryTag PlayerTag()
{
    const int32_t index = GetPlayerTagIndex();
    const CCountry* player = index > 0 ? GetCountryDatabase().GetCountry(index) : nullptr;
    return player != nullptr ? player->GetTag() : CCountryTag();
}

// The player takes part when his country owns an end of the route.
bool PlayerTakesPart(const CProvince& source, const CProvince& destination)
{
    const int32_t index = GetPlayerTagIndex();
    // The sign test comes first so that a negative player index is never compared with the index
    // of an owner.
    return index >= 0 && (destination.GetOwner().GetIndex() == index || source.GetOwner().GetIndex() == index);
}

// Takes the variables by value and moves them on, so callers give theirs up with std::move. The
// message is tied to the destination province, which is b in CreateRoute.
void PostRouteMessage(const char* type, CTextVariables variables, const CProvince& source,
                      const CProvince& destination)
{
    CMessageHandler::GetInstance().PostMessage(CMessage(type, std::move(variables), source.GetOwner(),
                                                        destination.GetOwner(), destination.GetId(), std::string()));
}

// The thousandths as whole units with two decimals ("1.25").
std::string MoneyText(CFixedPoint amount)
{
    char text[32];
    // The divisor is 1000.0, not 1000, because %.2f needs a double and whole division would drop
    // the fraction: 1250 thousandths give 1.25, not 1.
    std::snprintf(text, sizeof(text), "%.2f", amount.GetThousandths() / 1000.0);
    return text;
}

// Whether the relation between the two countries is at war.
bool AtWar(const CCountryTag& a, const CCountryTag& b)
{
    const CCountry* country = CountryOf(a);
    return country != nullptr && b.IsValid() && country->GetRelation(b).IsAtWar();
}

// Sets the flag on both countries' relations or on neither: with one country missing nothing is
// written, so the two sides can't come to disagree here.
void SetTrading(const CCountryTag& a, const CCountryTag& b, bool trading)
{
    CCountry* first = CountryOf(a);
    CCountry* second = CountryOf(b);
    if (first == nullptr || second == nullptr)
        return;
    first->GetRelation(b).SetTrading(trading);
    second->GetRelation(a).SetTrading(trading);
}

// Reports a difference and changes nothing; Attach carries on with the province's present owner.
void LogOwnerMismatch(const CCountryTag& current, const CCountryTag& stored)
{
    if (!(current == stored))
        TARN_LOG(LOG_ERROR) << "Trade route province owner " << current.GetName() << " does not match "
                            << stored.GetName() << std::endl;
}
} // namespace

CTradeManager& GetTradeManager()
{
    return g_tradeManager.Get();
}

bool HasTradeManager()
{
    return g_tradeManager.IsCreated();
}

void DestroyTradeManager()
{
    g_tradeManager.Destroy();
}

CTradeManager::CTradeManager() = default;

// All routes are detached while all of them still exist, because Detach walks a country's list and
// reads the other routes on it. Destroying them one by one inside the loop would rely on every
// earlier pointer having left every list.
CTradeManager::~CTradeManager()
{
    for (const std::unique_ptr<CTradeRoute>& route : m_routes)
        Detach(*route);
    m_routes.clear();
}

bool CTradeManager::HasLandPath(CProvince& a, CProvince& b) const
{
    // The last argument turns off the search in the constructor, so that FindPath can be asked for
    // a land way alone.
    CTradeRoute route(a, b, false);
    return route.FindPath(true);
}

bool CTradeManager::HasSeaPath(CProvince& a, CProvince& b) const
{
    // The answer the route's sea search would read, without its steps.
    CTradePathFinder finder;
    return finder.HasKeptSeaPath(a, b);
}

// An end held by someone other than its owner rules the route out, as does an end without a free
// slot. These cheap tests stand before the path questions, so no search runs for a pair that fails
// them.
bool CTradeManager::CanCreateRoute(CProvince& a, CProvince& b) const
{
    // The sea way first: its answers are kept, and where none joins the two
    // it is found missing at once; the land way is searched afresh.
    return a.GetOwner() == a.GetController() && b.GetOwner() == b.GetController() && a.GetFreeTradeRoutes() > 0 &&
           b.GetFreeTradeRoutes() > 0 && (HasSeaPath(a, b) || HasLandPath(a, b));
}

// The constructor does the path search here, and the income is worked out for the owner of b, not
// of a. The route dies on return without having been listed anywhere.
CFixedPoint CTradeManager::EstimateRouteIncome(CProvince& a, CProvince& b) const
{
    const CTradeRoute route(a, b, true);
    return route.CalculateIncome(b.GetOwner());
}

// The bound spares the path search where it already settles the answer. A bound of 999 thousandths
// returns 0 at once; with a bound of 3400 the search runs, and an estimate of 2750 gives 2, the
// rest being cut off. This holds only while EstimateMostRouteIncome never falls below the
// estimate.
int32_t CTradeManager::EstimateRouteIncomeUnits(CProvince& a, CProvince& b) const
{
    // The estimate is at least 0.010 and at most the bound, so below one
    // unit of the bound its whole units are none.
    if (EstimateMostRouteIncome(a, b).GetThousandths() < 1000)
        return 0;
    return EstimateRouteIncome(a, b).GetThousandths() / 1000;
}

// Answers the questions of EstimateRouteIncome and CanCreateRoute with one route, so a caller who
// needs both does not search twice.
CTradeManager::SRouteEstimate CTradeManager::EstimateRoute(CProvince& a, CProvince& b) const
{
    // As the route of EstimateRouteIncome searches it: over land, else by
    // sea. Either way found is one of the two CanCreateRoute asks for.
    CTradeRoute route(a, b, false);
    // The sea search runs only when no land way was found. When both fail the income is still
    // calculated and filled in; canCreate alone tells that the route can't be opened.
    const bool found = route.FindPath(true) || route.FindPath(false);
    SRouteEstimate estimate;
    estimate.income = route.CalculateIncome(b.GetOwner());
    estimate.canCreate = found && a.GetOwner() == a.GetController() && b.GetOwner() == b.GetController() &&
                         a.GetFreeTradeRoutes() > 0 && b.GetFreeTradeRoutes() > 0;
    return estimate;
}

// Needs no path, which is what makes it cheaper than the estimate. Any change to the income
// formula has to keep this an upper bound, since EstimateRouteIncomeUnits returns 0 on its word.
CFixedPoint CTradeManager::EstimateMostRouteIncome(CProvince& a, CProvince& b) const
{
    const CTradeRoute route(a, b, false);
    return route.CalculateMostIncome(b.GetOwner());
}

// Posts one message on each way out: failure for want of a slot, failure for want of a valid
// route, or success. Nothing is returned, and on failure m_routes and the lists stay as they were.
void CTradeManager::CreateRoute(CProvince& a, CProvince& b, bool search)
{
    const bool playerTakesPart = PlayerTakesPart(a, b);
    CTextVariables variables = PlayerVariables();
    variables.Add("GOODS", a.GetTradeGoods().GetName());
    variables.Add("GOODS_OTHER", b.GetTradeGoods().GetName());
    variables.Add("FROM", a.GetName());
    variables.Add("TO", b.GetName());
    variables.Add("OWNER", b.GetOwner().GetName());

    const bool slotA = a.GetFreeTradeRoutes() > 0;
    const bool slotB = b.GetFreeTradeRoutes() > 0;
    // Tested before the route is built, so a full province costs no path search.
    if (!slotA || !slotB) {
        CInternationalizedText reason = GetText(TARN_SOURCE_LOCATION, "TRADE_NO_NODE");
        if (!slotA)
            reason.AddVariable("PROV", a.GetName());
        if (!slotB)
            reason.AddVariable("PROV", b.GetName());
        // The reason is rendered only when the player owns an end; for other countries' routes the
        // variable is still supplied, but empty.
        variables.Add("REASON", playerTakesPart ? reason.GetString(GetSettings().GetTextFormat()) : std::string());
        PostRouteMessage(playerTakesPart ? "TR_FAIL_WE" : "TR_FAIL_OTHER", std::move(variables), a, b);
        return;
    }

    auto route = std::make_unique<CTradeRoute>(a, b, search);
    // An invalid route is still owned by the local pointer alone, so returning destroys it and
    // there is nothing to detach.
    if (!route->IsValid()) {
        variables.Add("REASON", playerTakesPart ? RenderText("TRADE_NO_PATH", {{"PROV1", a.GetName()},
                                                                               {"PROV2", b.GetName()}})
                                                : std::string());
        PostRouteMessage(playerTakesPart ? "TR_FAIL_WE" : "TR_FAIL_OTHER", std::move(variables), a, b);
        return;
    }
    // The sum is worked out for the player's country, even when he owns neither end; without a
    // country the tag is a default one.
    variables.Add("CASH", MoneyText(route->CalculateIncome(PlayerTag())));
    variables.Add("TOEFFECT", a.GetTradeGoods().GetDescription());
    variables.Add("FROMEFFECT", b.GetTradeGoods().GetDescription());
    if (playerTakesPart)
        PlayNamedSound("traderoute_opened");
    PostRouteMessage(playerTakesPart ? "TR_CREATE_WE" : "TR_CREATE_OTHER", std::move(variables), a, b);
    // Comes last because the move empties the local pointer, which the income line above still
    // reads.
    AddRoute(std::move(route));
}

// A null route, or one lacking an end, is dropped and destroyed here, so Attach may dereference
// both ends unchecked.
void CTradeManager::AddRoute(std::unique_ptr<CTradeRoute> route)
{
    if (route == nullptr || route->GetSource() == nullptr || route->GetDestination() == nullptr)
        return;
    // The lists keep the address of the route itself, which lives on the heap behind the
    // unique_ptr, so it stays the same when m_routes moves its entries.
    CTradeRoute& added = *m_routes.emplace_back(std::move(route));
    Attach(added);
}

// Lists the route with the provinces' present owners; the owners stored in the route serve only
// for the mismatch log. Both ends must be set.
void CTradeManager::Attach(CTradeRoute& route)
{
    CProvince& source = *route.GetSource();
    CProvince& destination = *route.GetDestination();
    LogOwnerMismatch(source.GetOwner(), route.GetSourceOwner());
    LogOwnerMismatch(destination.GetOwner(), route.GetDestinationOwner());
    destination.AddTradeRoute(route);
    source.AddTradeRoute(route);
    const CCountryTag& sourceOwner = source.GetOwner();
    const CCountryTag& destinationOwner = destination.GetOwner();
    // A route within one country is listed with it once and sets no trading flag. A second entry
    // would make the removal loops, which walk that list, meet the same route again after it was
    // destroyed.
    if (sourceOwner == destinationOwner) {
        if (CCountry* owner = CountryOf(sourceOwner))
            owner->AddTradeRoute(route);
        return;
    }
    SetTrading(sourceOwner, destinationOwner, true);
    if (CCountry* owner = CountryOf(sourceOwner))
        owner->AddTradeRoute(route);
    if (CCountry* owner = CountryOf(destinationOwner))
        owner->AddTradeRoute(route);
}

// Undoes Attach but leaves the route in m_routes, so the caller must destroy it afterwards. A
// country that is both stored and present owner is asked to remove the route twice, so
// RemoveTradeRoute has to accept one that is no longer listed.
void CTradeManager::Detach(CTradeRoute& route)
{
    CProvince* source = route.GetSource();
    CProvince* destination = route.GetDestination();
    // The stored owners' lists, and the present owners' too: the route was
    // listed with the owners of the day it was attached, and no list may
    // keep it once it is gone.
    for (const CCountryTag* tag : {&route.GetSourceOwner(), &route.GetDestinationOwner()})
        if (CCountry* country = CountryOf(*tag))
            country->RemoveTradeRoute(route);
    // Without both ends only the stored owners' lists can be cleared.
    if (source == nullptr || destination == nullptr)
        return;
    for (const CProvince* end : {source, destination})
        if (CCountry* country = CountryOf(end->GetOwner()))
            country->RemoveTradeRoute(route);
    const CCountryTag& sourceOwner = source->GetOwner();
    const CCountryTag& destinationOwner = destination->GetOwner();
    if (!(sourceOwner == destinationOwner)) {
        // A route either way round between the two keeps them trading.
        bool stillTrading = false;
        // Runs after the route has left the countries' lists, or it would find itself and the flag
        // would never be cleared. One country's list is enough, as Attach lists a route between
        // two countries with both. Say A and B have a route A to B and another B to A: closing the
        // first finds the second, whose source is B's, and trading stays on; closing the second
        // finds none and turns it off.
        if (const CCountry* owner = CountryOf(sourceOwner))
            for (const CTradeRoute* other : owner->GetTradeRoutes())
                if ((other->GetSource() != nullptr && other->GetSource()->GetOwner() == destinationOwner) ||
                    (other->GetDestination() != nullptr && other->GetDestination()->GetOwner() == destinationOwner))
                    stillTrading = true;
        if (!stillTrading)
            SetTrading(sourceOwner, destinationOwner, false);
    }
    source->RemoveTradeRoute(route);
    destination->RemoveTradeRoute(route);
}

// Finds the route by address; one that m_routes does not hold is ignored without a message. The
// route is destroyed when this returns, so the caller's reference and any copied pointer to it are
// dead afterwards.
void CTradeManager::RemoveRoute(CTradeRoute& route)
{
    const auto held = std::find_if(m_routes.begin(), m_routes.end(),
                                   [&](const std::unique_ptr<CTradeRoute>& entry) { return entry.get() == &route; });
    if (held == m_routes.end())
        return;
    Detach(route);
    // Ownership moves to a local so that the route outlives its entry in m_routes: the lines below
    // still read its ends for the message.
    std::unique_ptr<CTradeRoute> removed = std::move(*held);
    m_routes.erase(held);

    CProvince* source = removed->GetSource();
    CProvince* destination = removed->GetDestination();
    if (source == nullptr || destination == nullptr)
        return;
    CTextVariables variables = PlayerVariables();
    variables.Add("FROM", source->GetName());
    variables.Add("TO", destination->GetName());
    variables.Add("OWNER", destination->GetOwner().GetName());
    variables.Add("EFFECT", destination->GetTradeGoods().GetDescription());
    variables.Add("GOODS", destination->GetTradeGoods().GetName());
    variables.Add("GOODS_OTHER", source->GetTradeGoods().GetName());
    const bool playerTakesPart = PlayerTakesPart(*source, *destination);
    if (playerTakesPart)
        PlayNamedSound("traderoute_closed");
    PostRouteMessage(playerTakesPart ? "TR_REMOVE_WE" : "TR_REMOVE_OTHER", std::move(variables), *source,
                     *destination);
}

// Closes the country's routes whose path is no longer open or whose stored owners are at war with
// each other. They go through RemoveRoute, so each closing is announced like any other.
void CTradeManager::CloseBrokenRoutes(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    if (country == nullptr)
        return;
    // Collected first: each removal changes the list walked.
    std::vector<CTradeRoute*> broken;
    for (CTradeRoute* route : country->GetTradeRoutes())
        if (!route->IsPathOpen() || AtWar(route->GetSourceOwner(), route->GetDestinationOwner()))
            broken.push_back(route);
    // RemoveRoute destroys just the route it is given, so the pointers still waiting in the vector
    // stay good.
    for (CTradeRoute* route : broken)
        RemoveRoute(*route);
}

void CTradeManager::RemoveAllRoutes(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    if (country == nullptr)
        return;
    // A copy, not a reference: RemoveRoute takes the route out of the country's own list through
    // Detach, which would upset a loop walking that list.
    const std::vector<CTradeRoute*> routes = country->GetTradeRoutes();
    for (CTradeRoute* route : routes)
        RemoveRoute(*route);
}

void CTradeManager::Write(CScriptWriter& writer) const
{
    for (const std::unique_ptr<CTradeRoute>& route : m_routes)
        writer.WriteObject(KEYWORD_ROUTE, *route);
}

// The key id is not looked at: any token that arrives is read as a route block, the counterpart of
// Write. A loaded route goes straight to AddRoute, so no message or sound is produced, and Attach
// rebuilds the lists and trading flags. Attach reads the provinces' present owners, so these have
// to be known by then.
void CTradeManager::HandleToken(CScriptReader& reader, int32_t)
{
    auto route = std::make_unique<CTradeRoute>();
    ReadObjectBlock(reader, *route);
    if (route->IsValid()) {
        AddRoute(std::move(route));
        return;
    }
    // A bad route is logged and dropped, and loading goes on. The names can be given only when
    // both ends were resolved.
    if (route->GetSource() != nullptr && route->GetDestination() != nullptr)
        TARN_LOG(LOG_ERROR) << "Invalid traderoute from savegame, from " << route->GetSource()->GetName() << " to "
                            << route->GetDestination()->GetName() << std::endl;
    else
        TARN_LOG(LOG_ERROR) << "Invalid traderoute from savegame" << std::endl;
}

// --- create_traderoute ---

CCreateTradeRouteCommand::CCreateTradeRouteCommand() : CCommand(KEYWORD_CREATE_TRADEROUTE, false) {}

// The goods are needed for IsValid and are written out, but Execute does not use them; CreateRoute
// takes the goods from the provinces. The pointer is not owned.
CCreateTradeRouteCommand::CCreateTradeRouteCommand(int32_t source, int32_t destination, const CTradeGoods* goods)
    : CCommand(KEYWORD_CREATE_TRADEROUTE, false), m_source(source), m_destination(destination), m_goods(goods)
{
}

// Read from the source province at each call, not stored, so the answer follows a change of owner.
// An unknown province gives an empty string.
std::string CCreateTradeRouteCommand::GetActingCountry() const
{
    const CProvince* source = FindProvince(m_source);
    return source != nullptr ? source->GetOwner().GetLetters() : std::string();
}

// The goods travel as their key, since a pointer means nothing to the reader, which looks the key
// up in the goods database.
void CCreateTradeRouteCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_TRADE_GOODS, m_goods != nullptr ? m_goods->GetKey() : std::string());
    writer.WriteInt(KEYWORD_FROM, m_source);
    writer.WriteInt(KEYWORD_TO, m_destination);
}

void CCreateTradeRouteCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string name;
    switch (keyId) {
    case KEYWORD_TRADE_GOODS:
        // If the string can't be read, m_goods keeps its earlier value.
        if (reader.ReadString(name))
            m_goods = GetTradeGoodsDatabase().GetTradeGoods(name);
        break;
    case KEYWORD_FROM: reader.ReadInt(m_source); break;
    case KEYWORD_TO: reader.ReadInt(m_destination); break;
    // Keys not handled here are left to the base class, whose Write ran first and put its own
    // fields in the same block.
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CCreateTradeRouteCommand::Clone(const std::string&) const
{
    return std::make_unique<CCreateTradeRouteCommand>(*this);
}

bool CCreateTradeRouteCommand::IsValid() const
{
    // A route between two provinces of one country: one to another
    // country's province is that country's to accept, by the diplomatic
    // trade-route action. A province lost since the command was sent
    // leaves it behind.
    const CProvince* source = FindProvince(m_source);
    const CProvince* destination = FindProvince(m_destination);
    // Testing the source's owner for validity covers the destination too, because the indices must
    // then be equal. Without it two provinces with no valid owner could pass as one country's.
    return m_goods != nullptr && m_goods->IsValid() && source != nullptr && destination != nullptr &&
           source->GetOwner().IsValid() && source->GetOwner().GetIndex() == destination->GetOwner().GetIndex();
}

// The ids are resolved again and either may fail, which ends the command quietly. CreateRoute
// checks slots and path itself, so the command can run and still open nothing; the screen is asked
// to update in either case.
void CCreateTradeRouteCommand::Execute()
{
    CProvince* source = FindProvince(m_source);
    CProvince* destination = FindProvince(m_destination);
    if (source == nullptr || destination == nullptr)
        return;
    GetTradeManager().CreateRoute(*source, *destination, true);
    if (IGameScreen* screen = IsInGame() ? GetGameScreen() : nullptr)
        screen->RequestUpdate(kUpdateGame);
}

// --- remove_traderoute ---

CRemoveTradeRouteCommand::CRemoveTradeRouteCommand() : CCommand(KEYWORD_REMOVE_TRADEROUTE, false) {}

// A missing end is passed on as id -1.
CRemoveTradeRouteCommand::CRemoveTradeRouteCommand(const CTradeRoute& route, const CCountryTag& country)
    : CRemoveTradeRouteCommand(route.GetSource() != nullptr ? route.GetSource()->GetId() : -1,
                               route.GetDestination() != nullptr ? route.GetDestination()->GetId() : -1, country)
{
}

CRemoveTradeRouteCommand::CRemoveTradeRouteCommand(int32_t source, int32_t destination, const CCountryTag& country)
    : CCommand(KEYWORD_REMOVE_TRADEROUTE, false), m_source(source), m_destination(destination), m_country(country)
{
}

// The stored country comes first, which lets the destination's owner act as well; without one the
// source's owner is taken. IsValid picks the actor in the same order, and the two must stay in
// step.
std::string CRemoveTradeRouteCommand::GetActingCountry() const
{
    if (m_country.IsValid())
        return m_country.GetLetters();
    const CProvince* source = FindProvince(m_source);
    return source != nullptr ? source->GetOwner().GetLetters() : std::string();
}

void CRemoveTradeRouteCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_FROM, m_source);
    writer.WriteInt(KEYWORD_TO, m_destination);
    // Left out when no country was given. The reader then never sets m_country, and the source's
    // owner acts on that side too.
    if (m_country.IsValid())
        writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

void CRemoveTradeRouteCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string letters;
    switch (keyId) {
    case KEYWORD_FROM: reader.ReadInt(m_source); break;
    case KEYWORD_TO: reader.ReadInt(m_destination); break;
    case KEYWORD_COUNTRY:
        if (reader.ReadString(letters))
            m_country = GetCountryDatabase().FindTag(letters);
        break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CRemoveTradeRouteCommand::Clone(const std::string&) const
{
    return std::make_unique<CRemoveTradeRouteCommand>(*this);
}

// The actor must own one of the ends at the time of the check. With no stored country that is the
// source's owner, so the test comes down to his tag being valid.
bool CRemoveTradeRouteCommand::IsValid() const
{
    const CProvince* source = FindProvince(m_source);
    const CProvince* destination = FindProvince(m_destination);
    if (source == nullptr || destination == nullptr)
        return false;
    const CCountryTag actor = m_country.IsValid() ? m_country : source->GetOwner();
    return actor.IsValid() && (source->GetOwner() == actor || destination->GetOwner() == actor);
}

void CRemoveTradeRouteCommand::Execute()
{
    CProvince* source = FindProvince(m_source);
    CProvince* destination = FindProvince(m_destination);
    if (source == nullptr || destination == nullptr)
        return;
    for (CTradeRoute* route : destination->GetTradeRoutes())
        if (route->GetDestination() == destination && route->GetSource() == source) {
            GetTradeManager().RemoveRoute(*route);
            // Must leave at once, since RemoveRoute has just changed the list being walked. Of two
            // routes with the same ends, one command therefore closes one.
            return;
        }
}
