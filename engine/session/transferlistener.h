// The object through which the large-file transfers report to the screen
// that set them up (the game setup). It is found by its fixed id, so a
// machine without that screen simply has no listener, and the transfer
// commands then report to nobody.
#pragma once

#include "engine/script/idholder.h"

#include <cstdint>
#include <memory>

class CLargeFile;
class CSession;

// The id the listener is registered under.
inline constexpr CId kTransferListenerId(26, 27);

class CTransferListener : public CIdHolder
{
public:
    ~CTransferListener() override = default;

    // A machine's progress, 0.0 to 1.0, as its "chunkreceived" reports it.
    virtual void OnTransferProgress(int32_t machineId, float progress, bool complete) = 0;
    // A "starttransfer" started or renamed `transfer` on this machine. A
    // transfer the command made here comes with its ownership in `created`
    // (which then holds `transfer`); one that existed stays with its owner
    // and `created` is null.
    virtual void OnTransferStarted(CLargeFile& transfer, std::unique_ptr<CLargeFile> created) = 0;
    // The session a transfer made on this machine works with; null when
    // there is none.
    virtual CSession* GetSession() = 0;

protected:
    // Registers under kTransferListenerId.
    CTransferListener() : CIdHolder(kTransferListenerId) {}
};
