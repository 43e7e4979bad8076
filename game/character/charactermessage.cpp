#include "game/character/charactermessage.h"

#include <utility>

namespace
{
CCallbackMessage::Handler g_handler = nullptr;
std::vector<std::unique_ptr<CCallbackMessage>> g_popups;
constexpr int32_t SETTINGS_ABOVE_MOUSE = 150;
CMessagePopup::SettingsOpener g_settingsOpener;
} // namespace

CCallbackMessage::CCallbackMessage(int32_t owner, Handler handler, std::string type, CTextVariables variables,
                                   const CCountryTag& first, const CCountryTag& second, int32_t province,
                                   int32_t value1, int32_t value2)
    : CMessage(std::move(type), std::move(variables), first, second, province, std::string(), value1, value2)
{
    SetAnswer(owner, handler);
}

void SetCharacterMessageHandler(CCallbackMessage::Handler handler)
{
    g_handler = handler;
}

CCallbackMessage::Handler GetCharacterMessageHandler()
{
    return g_handler;
}

void PostCharacterMessage(const CCallbackMessage& message)
{
    CMessageHandler::GetInstance().PostMessage(message);
    g_popups.push_back(message.Clone());
}

std::vector<std::unique_ptr<CCallbackMessage>> TakeCharacterPopups()
{
    return std::exchange(g_popups, {});
}

CMessagePopup::SPoint CMessagePopup::PlaceSettingWindow(SPoint mouse, SPoint windowSize, SPoint screenSize)
{
    SPoint position{mouse.x, mouse.y - SETTINGS_ABOVE_MOUSE};
    if (position.y + windowSize.y > screenSize.y)
        position.y = screenSize.y - windowSize.y;
    if (position.x + windowSize.x > screenSize.x)
        position.x = screenSize.x - windowSize.x;
    return position;
}

void CMessagePopup::SetSettingsOpener(SettingsOpener opener)
{
    g_settingsOpener = std::move(opener);
}

void CMessagePopup::OpenMessageSettings() const
{
    if (g_settingsOpener)
        g_settingsOpener(*m_message);
}
