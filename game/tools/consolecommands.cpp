// The console's commands (CConsole::RunCommand): the first word is compared
// with each command word in the order of the table, exactly and with case
// counting; the first equal one runs. Every answer is a printed line; a
// command whose required words are missing does nothing unless it names a
// line for that.
#include "game/tools/console.h"

#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/revolts.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/script/scope.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/tools/luainterface.h"

#include <algorithm>

namespace
{
// Both switches start on and live at file scope, so every console in the process shares them and a
// console built later finds them as the last flip left them.
bool g_rbord = true;
bool g_rcorn = true;

// The most player records "morehumans" adds in one line: a game has no
// more seats than this.
constexpr int32_t MAX_MORE_HUMANS = 64;

// The player's country: the tag the game state holds for the local player.
CCountryTag PlayerTag()
{
    // Looked up afresh on each call, so a command run after the player's tag has changed works on
    // the new country.
    return GetCountryDatabase().GetTagAt(GetPlayerTagIndex());
}

// A tag typed into the console, letter case aside; "---" when unknown.
CCountryTag TypedTag(const std::string& word)
{
    // The word is copied and the copy turned to capitals, so "rom" and "Rom" both look for "ROM"
    // and the caller's word keeps its spelling.
    std::string letters = word;
    MakeUpper(letters);
    return GetCountryDatabase().FindTag(letters);
}

// The player's country, or null while the tag is not valid. A valid tag's GetCountry is handed on
// as it is, so callers test the result before using it.
CCountry* PlayerCountry()
{
    const CCountryTag tag = PlayerTag();
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

CDate Today()
{
    return GetGameState()->GetDate();
}

// The province of an index typed into the console: null outside the
// province table.
CProvince* ProvinceAt(int32_t index)
{
    // With 100 provinces the indexes 0 to 99 pass. The bounds are tested here because the number
    // comes straight from the keyboard, and because the capital read in RunEvent goes through the
    // same check.
    CGameState* game = GetGameState();
    if (index < 0 || index >= game->GetProvinceCount())
        return nullptr;
    return game->GetProvince(index);
}

// A character id typed into the console: only a character is taken.
CCharacter* CharacterById(int32_t number)
{
    // The id pairs the type with the number, so the number of an event finds nothing here. A
    // negative number wraps round in the cast: -1 asks for 4294967295.
    return FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, static_cast<uint32_t>(number)));
}

// Null when the country's ruler id leads to no character. RunTestChar asks again after a death,
// since the id may by then name someone else.
CCharacter* RulerOf(const CCountry& country)
{
    return FindObjectById<CCharacter>(country.GetRulerId());
}

// Dead: a death date after year 1 that lies behind today.
bool IsDead(const CCharacter& character, const CDate& today)
{
    // Both halves are needed: a death date in year 1 or earlier counts as not dead, whatever
    // IsAlive answers.
    return character.GetDeathDate().GetYear() > 1 && !character.IsAlive(today);
}

bool IsNormalCountryTag(const CCountryTag& tag)
{
    // The null test lets RunCountryCivilWar use GetCountry() without another check.
    return tag.IsNormalCountry() && tag.GetCountry() != nullptr;
}

// A chunk or function that went past its bounds is named in the console;
// its other errors are only logged.
void PrintLuaStop(CConsole& console, const CLuaInterface& lua)
{
    // Has to be called after the chunk or function has run, since it reads the reason left on the
    // interface. An empty reason prints nothing.
    if (!lua.GetStopReason().empty())
        console.Print("The Lua chunk was stopped: " + lua.GetStopReason());
}
} // namespace

bool CConsole::GetRbord()
{
    return g_rbord;
}

bool CConsole::GetRcorn()
{
    return g_rcorn;
}

void CConsole::RunCommand(const std::vector<std::string>& words)
{
    // At least one word must be there, as front() of an empty vector is undefined. SplitWords
    // keeps to this even for an empty line, whose one empty word ends at "Unknown command."
    const std::string& word = words.front();
    // The count includes the command word itself, so n >= 2 means that at least one argument was
    // typed.
    const size_t n = words.size();
    if (word == "help") {
        Print("No help for you!");
    } else if (word == "luarun") {
        if (n >= 2)
            if (CLuaInterface* lua = GetLuaInterface(0)) {
                // Only the function's name is passed on; words typed after it are ignored.
                lua->CallGlobal(words[1]);
                PrintLuaStop(*this, *lua);
            }
    } else if (word == "rbord") {
        g_rbord = !g_rbord;
    } else if (word == "rcorn") {
        g_rcorn = !g_rcorn;
    } else if (word == "luado") {
        if (n >= 2) {
            std::string chunk;
            for (size_t i = 1; i < n; ++i)
                chunk += words[i];
            if (CLuaInterface* lua = GetLuaInterface(0)) {
                lua->RunChunk(chunk);
                PrintLuaStop(*this, *lua);
            }
        }
    } else if (word == "window") {
        RunWindow(words);
    } else if (word == "reload") {
        RunReload(words);
    } else if (word == "reloadtreelight") {
        // RequireInGameScreen prints the refusal itself. A screen without map objects or province
        // manager is passed over in silence.
        if (CInGameIdler* screen = RequireInGameScreen())
            if (CMapObjects* objects = screen->GetMapObjects(); objects != nullptr && objects->GetProvinceManager())
                objects->GetProvinceManager()->ReloadTreeLight();
    } else if (word == "reloadinterface") {
        RunReloadInterface();
    } else if (word == "reloadfx") {
        RunReloadFx(words);
    } else if (word == "testchar") {
        RunTestChar();
    } else if (word == "testcountry") {
        RunTestCountry();
    } else if (word == "event") {
        RunEvent(words);
    } else if (word == "tag") {
        RunTag(words);
    } else if (word == "pirate") {
        Print("No pirates here, only ninjas");
    } else if (word == "cash") {
        RunCash();
    } else if (word == "stability") {
        RunStability();
    } else if (word == "fow") {
        RunFogOfWar(words);
    } else if (word == "revolt") {
        RunRevolt(words);
    } else if (word == "kill") {
        RunKill(words);
    } else if (word == "horde") {
        RunHorde(words);
    } else if (word == "loyalty") {
        RunLoyalty(words);
    } else if (word == "govrevolt") {
        RunGovernorRevolt(words);
    } else if (word == "courtrevolt") {
        // One method serves both civil war commands; the flag picks the populist kind.
        RunCountryCivilWar(words, false);
    } else if (word == "poprevolt") {
        RunCountryCivilWar(words, true);
    } else if (word == "morehumans") {
        RunMoreHumans(words);
    } else if (word == "fullscreen") {
        RunFullScreen();
    } else {
        Print("Unknown command.");
    }
}

void CConsole::RunWindow(const std::vector<std::string>& words)
{
    if (words.size() < 2) {
        Print("Valid commands are: open  close");
        return;
    }
    // "window open" without a name fails this test and falls through to the last branch, whose
    // usage line names the missing argument.
    if (words[1] == "open" && words.size() > 2) {
        // One console window at a time: the one open goes first.
        if (m_window != nullptr && m_gui.Contains(m_window))
            m_window->Close();
        // The pointer is overwritten even when no window could be made. The previous window is
        // closed by then, so after an unknown name none is open and m_window is null.
        m_window = m_gui.CreateWindow(words[2]);
        if (m_window != nullptr)
            m_window->Show();
        else
            Print("Couldn't find that window.");
    } else if (words[1] == "close") {
        // The manager is asked whether it still holds the window before the pointer is used,
        // because a window closed in some other way would leave m_window pointing at an object
        // that is gone.
        if (m_window != nullptr && m_gui.Contains(m_window))
            m_window->Close();
        // Cleared even when there was nothing to close, so GetOpenWindow never hands out a stale
        // pointer after this command.
        m_window = nullptr;
    } else {
        Print("Valid commands are: open <windowName> close");
    }
}

void CConsole::RunReload(const std::vector<std::string>& words)
{
    // A bare file name of the interface folder: no folder, no step out.
    if (words.size() < 2 || words[1].find_first_of("/\\:") != std::string::npos || words[1] == "." ||
        words[1] == ".." || !IsRelativeDataPath(words[1])) {
        // The size test stands first, so the second word is read only if it exists. "sub/a.gui",
        // "c:a.gui" and ".." all end here, and the path built below stays directly inside the
        // interface folder.
        Print("Valid arguments are: file.gui");
        return;
    }
    const std::string path = "interface\\" + words[1];
    if (!FileSystem::FileExists(path)) {
        Print("File " + path + " doesn't exist.");
        return;
    }
    // The order counts: the types are resolved once the file has been read, so that its
    // definitions take part.
    m_gui.ReadInterfaceFile(path);
    m_gui.ResolveTypes();
}

void CConsole::RunReloadFx(const std::vector<std::string>& words)
{
    if (words.size() < 2) {
        Print("Valid arguments are: effect_name");
        return;
    }
    // Tested before the effect names, so the word "map" is never looked up as an effect. It
    // rebinds the province manager's shader parameters and reloads no effect by name.
    if (words[1] == "map") {
        CInGameIdler* screen = RequireInGameScreen();
        if (screen == nullptr)
            return;
        if (CMapObjects* objects = screen->GetMapObjects(); objects != nullptr && objects->GetProvinceManager())
            objects->GetProvinceManager()->BindShaderParameters();
        Print("Map reloaded!");
        return;
    }
    if (m_graphics.GetEffectHandler().ReloadEffect(words[1], m_graphics.GetDevice()))
        Print(words[1] + " reloaded!");
    else
        Print("Reload failed");
}

void CConsole::RunReloadInterface()
{
    if (CInGameIdler* screen = RequireInGameScreen())
        screen->BuildDomesticViews();
}

// Runs every option of every character event that is not triggered only, with the player's ruler
// as subject. The options act on the running game and nothing is undone afterwards.
void CConsole::RunTestChar()
{
    CCountry* country = PlayerCountry();
    CCharacter* ruler = country != nullptr ? RulerOf(*country) : nullptr;
    if (ruler == nullptr)
        return;
    for (const std::unique_ptr<CEvent>& event : GetEventManager().GetCharacterEvents()) {
        if (event == nullptr || event->IsTriggeredOnly())
            continue;
        // A new scope for each event, so that nothing held in the scope carries over to the next
        // one.
        CScope scope(0);
        scope.SetDate(Today());
        scope.SetCharacter(ruler);
        // The answer is dropped: the options below run even when the event's conditions do not
        // hold.
        event->IsPossible(scope);
        // The options run one after another on the same scope and ruler, so a later option meets
        // the effects of the earlier ones. That is why death is checked after each option and not
        // once for each event.
        for (size_t option = 0; option < event->GetOptions().size(); ++option) {
            event->ExecuteOption(scope, static_cast<int32_t>(option));
            if (!IsDead(*ruler, Today()))
                continue;
            // The ruler died of the option: his successor takes his place.
            CCharacter* successor = RulerOf(*country);
            if (successor == nullptr || successor == ruler) {
                // Reached when the country has no ruler or still names the dead one; a country
                // that has already moved on to a successor keeps him. If the choice brings nobody,
                // the whole run ends, as no subject is left.
                country->ChooseNewRuler();
                successor = RulerOf(*country);
            }
            if (successor == nullptr)
                return;
            // The remaining options of this event and all later events go on with the successor.
            ruler = successor;
            scope.SetCharacter(ruler);
        }
    }
}

void CConsole::RunTestCountry()
{
    // Read once before the loop, so the run stays with this country even if an option changes
    // which one the player holds.
    const CCountryTag tag = PlayerTag();
    if (!tag.IsValid())
        return;
    for (const std::unique_ptr<CEvent>& event : GetEventManager().GetCountryEvents()) {
        if (event == nullptr || event->IsTriggeredOnly())
            continue;
        CScope scope(0);
        scope.SetDate(Today());
        scope.SetThis(tag);
        // As in RunTestChar, the answer is not used and each option runs regardless.
        event->IsPossible(scope);
        for (size_t option = 0; option < event->GetOptions().size(); ++option)
            event->ExecuteOption(scope, static_cast<int32_t>(option));
    }
}

void CConsole::RunEvent(const std::vector<std::string>& words)
{
    CCountryTag target = PlayerTag();
    // Zero stands for "no number typed" and makes the tag decide. "event 100 25" sets 25 and
    // clears the tag; "event 100 rom" reads 0 and looks for the tag "ROM"; "event 100" keeps the
    // player's own tag.
    int32_t targetNumber = 0;
    if (words.size() > 2) {
        targetNumber = ReadNumber(words[2]);
        if (targetNumber != 0)
            target = CCountryTag();
        else
            target = TypedTag(words[2]);
    }
    if (words.size() < 2) {
        Print("You must type an event number!");
        return;
    }
    const int32_t id = ReadNumber(words[1]);
    const CEvent* event = FindObjectById<CEvent>(CId(CEvent::ID_TYPE, static_cast<uint32_t>(id)));
    if (event == nullptr) {
        Print("There is no event with ID #" + std::to_string(id));
        return;
    }
    // Only a target given by tag is tested here. After a typed number the tag is deliberately
    // empty, and the number is looked up below, once the kind of event is known.
    if (targetNumber == 0 && (!target.IsValid() || target.GetCountry() == nullptr)) {
        Print("Target tag is invalid.");
        return;
    }
    CInGameIdler* screen = RequireInGameScreen();
    if (screen == nullptr)
        return;

    CScope scope(0);
    scope.SetDate(Today());
    const CEventManager& events = GetEventManager();
    if (events.IsCharacterEvent(*event)) {
        // For a character event the number is a character id. Without one, or when it finds
        // nobody, the player's ruler stands in; a typed tag plays no part in the choice.
        CCharacter* character = targetNumber != 0 ? CharacterById(targetNumber) : nullptr;
        if (character == nullptr)
            if (CCountry* own = PlayerCountry())
                character = RulerOf(*own);
        scope.SetCharacter(character);
    } else if (events.IsProvinceEvent(*event)) {
        // For a province event the number is a province index; a tag stands for that country's
        // capital. Both go through ProvinceAt, so an index outside the table gives null.
        CProvince* province = nullptr;
        if (targetNumber != 0)
            province = ProvinceAt(targetNumber);
        else if (CCountry* country = target.GetCountry())
            province = ProvinceAt(country->GetCapital());
        scope.SetProvince(province);
    } else {
        scope.SetThis(target);
    }

    // The conditions are collected for reading only, before the event is shown. Nothing here tests
    // them, so the event appears even if they fail.
    const std::string conditions = event->GetTrigger().GetChildrenTooltip(scope, false, 1);
    CLogEntry("console", 492, LOG_APPLICATION_DEBUG).GetStream()
        << "Debug Log for event " << id << ":\n  " << conditions << "\n";
    PrintLines(conditions);
    screen->ShowEvent(*event, scope);
    Print("Executed #" + std::to_string(id));
}

void CConsole::RunTag(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return;
    const CCountryTag tag = TypedTag(words[1]);
    if (!tag.IsValid() || tag.GetCountry() == nullptr)
        return;
    CInGameIdler* screen = RequireInGameScreen();
    if (screen == nullptr)
        return;
    CSession* session = screen->GetSession();
    // Without a session the machine number is 0.
    const int32_t machine = session != nullptr ? session->GetLocalPlayer() : 0;
    // The change is posted and not made here, so that it takes its place among the session's
    // ordered commands. PlayerTag() gives the country held at the time of posting, and the line
    // printed next reports the request.
    screen->PostCommand(std::make_unique<CSetControllerCommand>(tag, PlayerTag(), machine));
    Print("Now Playing - " + tag.GetName());
}

void CConsole::RunCash()
{
    CCountry* country = PlayerCountry();
    if (country == nullptr)
        return;
    // The amount is in thousandths: 5000000 stands for 5000.
    country->AddIncome(3, CFixedPoint::FromThousandths(5000000));
    Print("Now we have cash!");
}

void CConsole::RunStability()
{
    CCountry* country = PlayerCountry();
    if (country == nullptr)
        return;
    // 6000 thousandths raise stability by 6.
    country->ChangeStability(CFixedPoint::FromThousandths(6000));
    Print("Stability for the people!");
}

void CConsole::RunFogOfWar(const std::vector<std::string>& words)
{
    CProvince* province = TypedProvince(words);
    if (province == nullptr)
        return;
    // The province's own flag (the one the screen's visibility pass keeps,
    // which picking reads) and the template's mark, which the map draws.
    const bool fogged = !province->HasHiddenFlag();
    // The new state is the opposite of the province's own flag, and the template is set to that
    // same value rather than flipped by itself. The two therefore agree after each use, even if
    // they differed before.
    province->SetHidden(fogged);
    if (CMap* map = GetMap())
        if (CProvinceTemplate* shape = map->GetProvinceTemplate(province->GetId()))
            shape->SetFogged(fogged);
    // GetInGameScreen is used and not RequireInGameScreen: without the screen the flags still
    // change and only the request for an update is left out, with no refusal printed.
    if (CInGameIdler* screen = GetInGameScreen())
        screen->RequestProvinceUpdate(static_cast<int32_t>(CIdler::REFRESH_VISIBILITY), province->GetId());
    Print(fogged ? "Fog Of War turned on." : "Fog Of War turned off.");
}

CProvince* CConsole::TypedProvince(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return nullptr;
    // ReadNumber gives 0 for a word without digits, so "fow abc" means province 0 and not an
    // invalid one.
    CProvince* province = ProvinceAt(ReadNumber(words[1]));
    if (province == nullptr)
        Print("Invalid Province");
    return province;
}

void CConsole::RunRevolt(const std::vector<std::string>& words)
{
    CProvince* province = TypedProvince(words);
    if (province == nullptr)
        return;
    // "revolt 12" asks for size 1, "revolt 12 5" for size 5.
    const int32_t size = words.size() > 2 ? ReadNumber(words[2]) : 1;
    GetRevolts().SpawnRebels(*province, size);
    Print("Revolt created.");
}

void CConsole::RunKill(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return;
    CCharacter* character = CharacterById(ReadNumber(words[1]));
    // The null test has to come first, since the other two use the character. Someone already dead
    // is refused, so a death is not carried out twice.
    if (character == nullptr || !character->IsValid() || IsDead(*character, Today())) {
        Print("Invalid Character");
        return;
    }
    // Copied before Die, so the printed line does not depend on what the death does to the
    // character.
    const std::string name = character->GetName();
    character->Die(Today(), true, true);
    Print(name + " DIES!");
}

void CConsole::RunHorde(const std::vector<std::string>& words)
{
    CProvince* province = TypedProvince(words);
    if (province == nullptr)
        return;
    const int32_t strength = words.size() > 2 ? ReadNumber(words[2]) : 0;
    // Bounded before the multiplication below, which is done in int32_t: 1000000 * 1000 is
    // 1000000000 and fits, while 3000000 * 1000 would overflow. A typed 3000000 is therefore taken
    // as 1000000.
    const int32_t bounded = std::clamp(strength, -1000000, 1000000);
    GetGameState()->SpawnHordeOrArmy(province, CFixedPoint::FromThousandths(bounded * 1000));
    Print("Horde created.");
}

void CConsole::RunLoyalty(const std::vector<std::string>& words)
{
    if (words.size() < 3)
        return;
    if (CCharacter* character = CharacterById(ReadNumber(words[1])); character != nullptr && character->IsValid()) {
        // The same bound as in RunHorde, for the same reason. The sign is kept: -50 becomes -50000
        // thousandths and takes 50 away.
        const int32_t amount = std::clamp(ReadNumber(words[2]), -1000000, 1000000);
        character->AddLoyalty(CFixedPoint::FromThousandths(amount * 1000));
    }
    Print("Character Loyalty Changed!");
}

void CConsole::RunGovernorRevolt(const std::vector<std::string>& words)
{
    CProvince* province = TypedProvince(words);
    if (province == nullptr)
        return;
    const CCountryTag owner = province->GetOwner();
    // An unowned province ends the command without a line, as does one without a governor below.
    CCountry* country = owner.IsValid() ? owner.GetCountry() : nullptr;
    if (country == nullptr)
        return;
    const CCharacterView* view = province->GetGovernor();
    // The province only gives a view of its governor; the character himself is found through the
    // view's id, since StartGovernorIndependence needs the full object.
    CCharacter* governor = view != nullptr ? FindObjectById<CCharacter>(view->GetId()) : nullptr;
    if (governor == nullptr)
        return;
    const CJob& job = governor->GetJob();
    // The job is cast only after IsProvinceJob has confirmed its kind, as the cast itself checks
    // nothing. A governor with another job, or none, passes an empty region.
    const std::string region =
        job.IsValid() && job.IsProvinceJob() ? static_cast<const CProvinceJob&>(job).GetRegion() : std::string();
    country->StartGovernorIndependence(*governor, region);
    Print("Governor revolt!");
}

void CConsole::RunCountryCivilWar(const std::vector<std::string>& words, bool populist)
{
    if (words.size() < 2)
        return;
    const CCountryTag tag = TypedTag(words[1]);
    // A tag that is unknown, not a normal country or without a country object is dropped in
    // silence.
    if (!IsNormalCountryTag(tag))
        return;
    if (populist) {
        tag.GetCountry()->CheckPopulistWar(true);
        Print("Populist Civil War!");
    } else {
        tag.GetCountry()->CheckCouncillorRevolt(true);
        Print("Councillor Civil War!");
    }
}

void CConsole::RunMoreHumans(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return;
    // Only the upper end is bounded: 1000 becomes 64, while zero or a negative number simply gives
    // the loop below nothing to do.
    const int32_t count = std::min(ReadNumber(words[1]), MAX_MORE_HUMANS);
    CGameState* game = GetGameState();
    for (int32_t i = 0; i < count; ++i) {
        CPlayerEntry entry;
        entry.name = std::to_string(i);
        // The ids start at 10: "morehumans 3" adds players named "0", "1" and "2" with the ids 10,
        // 11 and 12.
        entry.playerId = i + 10;
        entry.chatRecipient = true;
        game->AddPlayer(entry);
    }
}

void CConsole::RunFullScreen()
{
    CGraphicsSettings& settings = GetSettings().GetGraphicsSettings();
    // Flipped before the reset, which reads the new mode back from the settings. Width and height
    // are those in use now, so the picture keeps its resolution.
    settings.SetFullScreen(!settings.IsFullScreen());
    const auto [width, height] = m_graphics.GetResolution();
    m_graphics.Reset(width, height, settings.GetRefreshRate(), settings.IsFullScreen());
}
