// The message types, and the message handler's table of them: read from
// the type files and written to the custom file.
#include "game/state/messagetype.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "engine/script/idtables.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Builds the table of message types from the type files, writes it out again, and turns a message
// into its text, its place on the map and the view it opens. LoadMessageTypes reads the custom
// file first and the base file second, and the first definition of a name wins. A block passes
// through CTypeFile, which hands the type on when it was read without error. Two members form the
// table and must change together: m_ordered owns the types and keeps their order, while m_byName
// points into them. A lookup that misses returns a shared placeholder, not null.
CMessageType::CMessageType(std::string name) : m_name(std::move(name))
{
}

void CMessageType::Write(CScriptWriter& writer) const
{
    writer.WriteBool(KEYWORD_LOG, m_log);
    writer.WriteBool(KEYWORD_ONMAP, m_onMap);
    writer.WriteBool(KEYWORD_POPUP, m_popup);
    writer.WriteBool(KEYWORD_IDLE, m_idle);
    writer.WriteBool(KEYWORD_OPTION, m_option);
    writer.WriteBool(KEYWORD_PAUSEPOPUP, m_pausePopup);
}

// A known key just picks the member to fill, so one ReadBool and one error path serve all six. A
// key that is absent leaves its flag at the default: a block holding only "popup = yes" gives a
// type that both logs and opens a popup.
void CMessageType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    bool* flag = nullptr;
    switch (keyId) {
    case KEYWORD_ONMAP:
        flag = &m_onMap;
        break;
    case KEYWORD_LOG:
        flag = &m_log;
        break;
    case KEYWORD_POPUP:
        flag = &m_popup;
        break;
    case KEYWORD_IDLE:
        flag = &m_idle;
        break;
    case KEYWORD_PAUSEPOPUP:
        flag = &m_pausePopup;
        break;
    case KEYWORD_OPTION:
        flag = &m_option;
        break;
    default:
        // The error is kept in the type because CTypeFile asks for it after the block has ended.
        // The return below also keeps the null flag pointer from reaching ReadBool.
        m_readError = true;
        CPersistent::HandleToken(reader, keyId);
        return;
    }
    if (!reader.ReadBool(*flag)) {
        m_readError = true;
        // A block in a flag's place is passed over whole.
        reader.SkipBlock();
    }
}

// Failed lookups share this one object, so setting a flag on it changes the flag for all unknown
// types.
CMessageType& GetNullMessageType()
{
    static CMessageType nullType("NULL_MESSAGE");
    return nullType;
}

namespace
{
// One file of types: each top-level statement names a type and holds its
// block.
class CTypeFile final : public CPersistent
{
public:
    using Accept = std::function<void(std::unique_ptr<CMessageType>)>;
    CTypeFile(std::string fileName, Accept accept) : m_fileName(std::move(fileName)), m_accept(std::move(accept)) {}

    // The key's id is ignored, as the type takes its name from the key's text.
    void HandleToken(CScriptReader& reader, int32_t) override
    {
        auto type = std::make_unique<CMessageType>(std::string(reader.GetKey().GetTextView()));
        // A statement such as "NEWIDEAWE = yes" ends here, before ReadBlock, and does not reach
        // the table.
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            TARN_LOG(LOG_ERROR) << "Refused message type " << type->GetName() << " in " << m_fileName
                                << ": it is no block\n";
            return;
        }
        type->ReadBlock(reader);
        // One bad key or value refuses the whole type, even when its other flags were read. A
        // custom entry refused here leaves its name free, so the base file's definition can still
        // fill it.
        if (type->HasReadError()) {
            TARN_LOG(LOG_ERROR) << "Refused message type " << type->GetName() << " in " << m_fileName
                                << ": a key or value it cannot read\n";
            return;
        }
        m_accept(std::move(type));
    }

private:
    std::string m_fileName;
    Accept m_accept;
};

// The reader takes over the token source, so the returned pointer is the one object to keep alive
// while reading.
std::unique_ptr<CScriptReader> OpenTypeFile(const char* path)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
}

// Adds the types of one file that the table does not hold yet, up to
// `limit` types; `given`, when there is one, gathers every name the file
// gives, whether the table took it or held it already.
void ReadTypes(CScriptReader& reader, std::vector<std::unique_ptr<CMessageType>>& ordered,
               std::unordered_map<std::string, CMessageType*>& byName, int32_t limit,
               std::unordered_set<std::string>* given)
{
    const std::string fileName = reader.GetFileName();
    // The lambda holds its surroundings by reference, which works because the file object is used
    // only by the Read call below and ends with this function.
    CTypeFile file(fileName, [&](std::unique_ptr<CMessageType> type) {
        // Noted before the tests that may drop the type, so a name refused for the limit is
        // gathered as well.
        if (given != nullptr)
            given->insert(type->GetName());
        // The first definition stays. This also covers a name given twice in one file: the second
        // is dropped without a log line.
        if (byName.contains(type->GetName()))
            return;
        // Tested before adding, so with a limit of 3 the third type enters at size 2 and the
        // fourth is refused at size 3.
        if (static_cast<int32_t>(ordered.size()) >= limit) {
            TARN_LOG(LOG_ERROR) << "Refused message type " << type->GetName() << " in " << fileName << ": more than "
                                << limit << " types\n";
            return;
        }
        // The raw pointer must be taken before the move empties the unique_ptr. The object itself
        // stays at its address when the vector grows, so the map entry remains good.
        byName.emplace(type->GetName(), type.get());
        ordered.push_back(std::move(type));
    });
    reader.Read(file);
}
} // namespace

// Starts from an empty table, so pointers that FindMessageType or GetMessageTypes gave out earlier
// are dead after this call and must be looked up again.
void CMessageHandler::LoadMessageTypes()
{
    m_byName.clear();
    m_ordered.clear();
    const bool custom = GetSystem()->FileExists(CUSTOM_FILE);
    if (custom)
        ReadMessageTypes(*OpenTypeFile(CUSTOM_FILE));
    // Custom types sit at the front of m_ordered, so an index below this count marks one. With 5
    // custom types and 40 more from the base file, indices 0 to 4 are tested against the known
    // names below and 5 to 44 are kept untested.
    const int32_t fromCustom = GetTypeCount();
    // The base file's names, also those the custom file took first.
    std::unordered_set<std::string> known;
    ReadTypes(*OpenTypeFile(BASE_FILE), m_ordered, m_byName, MAX_TYPES, &known);
    if (!custom)
        return;
    // The player's file keeps settings only: a name the base file does not
    // give is dropped.
    std::vector<std::unique_ptr<CMessageType>> kept;
    kept.reserve(m_ordered.size());
    for (int32_t i = 0; i < GetTypeCount(); ++i) {
        std::unique_ptr<CMessageType>& type = m_ordered[static_cast<size_t>(i)];
        if (i < fromCustom && !known.contains(type->GetName())) {
            TARN_LOG(LOG_ERROR) << "Skipped message type " << type->GetName() << " of " << CUSTOM_FILE
                                << ": the game has no such type\n";
            // The map entry has to go too: the type is left behind in the old vector and freed
            // when m_ordered is replaced, which would leave the map pointing at a dead object.
            m_byName.erase(type->GetName());
            continue;
        }
        kept.push_back(std::move(type));
    }
    m_ordered = std::move(kept);
}

void CMessageHandler::ReadMessageTypes(CScriptReader& reader)
{
    ReadTypes(reader, m_ordered, m_byName, MAX_TYPES, nullptr);
}

CMessageType* CMessageHandler::FindMessageType(const std::string& name) const
{
    if (const auto found = m_byName.find(name); found != m_byName.end())
        return found->second;
    // Logged at each failed lookup, not just the first for a name.
    TARN_LOG(LOG_ERROR) << "Failed to find message type: " << name << "\n";
    return &GetNullMessageType();
}

// The pointers are borrowed from the table and follow its order, with types from the custom file
// ahead of those the base file added.
std::vector<CMessageType*> CMessageHandler::GetMessageTypes() const
{
    std::vector<CMessageType*> types;
    types.reserve(m_ordered.size());
    for (const auto& type : m_ordered)
        types.push_back(type.get());
    return types;
}

// Writes the whole table, not just what the player changed, in table order. A later load therefore
// meets these flags before those of the base file.
void CMessageHandler::WriteCustomFile() const
{
    CScriptWriter writer(CUSTOM_FILE);
    for (const auto& type : m_ordered)
        writer.WriteNamedObject(type->GetName(), *type);
    writer.Commit();
}

std::string CMessageHandler::GetText(const std::string& key)
{
    // The leading :: is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return ::GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// For a type named NEWIDEAWE this looks up NEWIDEAWE_SETUP.
std::string CMessageHandler::GetSetupText(const CMessageType& type)
{
    return GetText(type.GetName() + "_SETUP");
}

// The message's type and the suffix are joined to make the key. The variables must be added before
// GetString, which produces the finished text.
std::string RenderMessageText(const CMessage& message, const std::string& suffix)
{
    CInternationalizedText text = ::GetText(TARN_SOURCE_LOCATION, message.GetType() + suffix);
    for (const auto& [key, value] : message.GetVariables().GetAll())
        text.AddVariable(key, value);
    return text.GetString(GetSettings().GetTextFormat());
}

std::string GetMessageLogText(const CMessage& message)
{
    const CGameState* game = GetGameState();
    const std::string date = game != nullptr ? game->GetDate().ToLongText(false, GetSettings().GetTextFormat()) : "";
    return date + " " + RenderMessageText(message, "_LOG");
}

namespace
{
// Gives 0 for a tag without a country, which FindMessagePlace reads as no place.
int32_t CapitalOf(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr ? country->GetCapital() : 0;
}
} // namespace

// The message's own province comes first, then the first tag's capital, then the second's. A valid
// first tag settles the matter: if it yields no capital the result is 0, and the second tag is not
// tried.
int32_t FindMessagePlace(const CMessage& message)
{
    if (message.GetProvince() > 0)
        return message.GetProvince();
    const CGameState* game = GetGameState();
    if (game == nullptr || game->GetProvinceCount() == 0)
        return 0;
    const int32_t capital = message.GetFirstTag().IsValid()    ? CapitalOf(message.GetFirstTag())
                            : message.GetSecondTag().IsValid() ? CapitalOf(message.GetSecondTag())
                                                               : 0;
    // A capital counts only when the game has a province of that number.
    return game->GetProvince(capital) != nullptr ? capital : 0;
}

void CMessageHandler::GoToPlace(int32_t, const CMessage& message)
{
    IGameScreen* screen = GetGameScreen();
    if (screen == nullptr)
        return;
    if (message.GetProvince() > 0)
        screen->CenterOnProvince(message.GetProvince());
    else
        screen->CenterOnProvince(CapitalOf(message.GetFirstTag().IsValid() ? message.GetFirstTag()
                                                                           : message.GetSecondTag()));
}

// The message holds an id, not a pointer, so the unit is looked up at the moment of the click. If
// it is gone by then, nothing happens.
void CMessageHandler::SelectUnit(int32_t, const CMessage& message)
{
    const CId& id = message.GetObjectId();
    IGameScreen* screen = GetGameScreen();
    if (screen == nullptr || id.IsNull() || id.GetType() == NO_OBJECT_TYPE)
        return;
    if (CUnit* unit = FindObjectById<CUnit>(id))
        screen->GoToUnit(*unit);
}

// Unlike GoToPlace, this acts only when FindMessagePlace finds a province above 0.
void CMessageHandler::GoToAndSelectPlace(int32_t, const CMessage& message)
{
    IGameScreen* screen = GetGameScreen();
    const int32_t place = FindMessagePlace(message);
    if (screen != nullptr && place > 0)
        screen->SelectPlace(place);
}

// The guards are those of SelectUnit, but the lookup is not bound to one class, and the screen is
// handed whatever object bears the id.
void CMessageHandler::OpenObject(int32_t, const CMessage& message)
{
    const CId& id = message.GetObjectId();
    IGameScreen* screen = GetGameScreen();
    if (screen == nullptr || id.IsNull() || id.GetType() == NO_OBJECT_TYPE)
        return;
    if (CIdHolder* object = FindObjectById(id))
        screen->OpenObjectView(object);
}
