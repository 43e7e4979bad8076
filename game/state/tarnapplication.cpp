#include "game/state/tarnapplication.h"

#include "engine/graphics/graphics.h"
#include "engine/platform/applicationsettings.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"

CTarnApplication::CTarnApplication(CSystem* system, CApplicationSettings* settings)
    : CApplication(system, settings, NAME, VERSION_NAME)
{
}

void CTarnApplication::Init()
{
    ShowAppWindow();
    if (GetSettings()->GetMasterVolume() < 0.0f) {
        TARN_LOG(LOG_SETUP) << "Sound disabled (mastervolume is set to a negative value in settings.txt).\n";
        SetMusicPlayer(std::make_unique<CSilentMusicPlayer>());
        SetSoundManager(std::make_unique<CSilentSoundManager>());
    } else {
        SetMusicPlayer(GetSystem()->CreateMusic());
        SetSoundManager(GetSystem()->CreateSound());
    }
}

void CTarnApplication::OnRunStart()
{
    TARN_LOG(LOG_GAME) << "Main loop started.\n";
}

bool CTarnApplication::IsDeviceLost() const
{
    const CGraphics* graphics = CGraphics::GetGraphics();
    return graphics != nullptr && !graphics->IsDeviceReady();
}
