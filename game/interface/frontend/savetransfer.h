// The chosen saved game on its way from the host to every joined machine of
// the set-up, over the large-file transfers of the shared TCP socket.
//
// Host: Prepare reads the file of the saves folder, packs it (bzip2) and
// takes its byte sum; SendTo starts a transfer of the packed bytes to one
// machine, named with the file name and carrying the byte sum. Update polls
// them; a transfer whose machine reports no progress for the stall limit is
// given up with "SAVE_TRANSFER_STALLED" (the player's row stays, and so the
// launch waits until the host kicks him). The host loads the save itself
// once every transfer has finished (the set-up does that).
//
// Joined machine: the host's "starttransfer" hands the receiving end here. Its
// name must be a bare save name (IsSafeSaveName), else the transfer is refused
// ("SAVE_TRANSFER_NAME_REFUSED") and reports nothing. A local file of that
// name with the same byte sum and the same packed size is the same save: its
// completion is reported at once ("LOADING_LOCAL_SAVE") and it is loaded from
// the disc. Otherwise the received bytes are unpacked, loaded into the game
// state and only then stored: written next to the old file and renamed over
// it. A failure to unpack ("COMPRESS_ERROR") or to load ("LOAD_GAME_FAILED")
// keeps the local file and reports no completion.
//
// Every load runs outside the counted section of the random generator.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/transferlistener.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CLargeFile;
class CSession;

class CSaveTransfer final : public CTransferListener
{
public:
    // The longest name a host may give a save.
    static constexpr size_t MAX_NAME_BYTES = 100;
    // A transfer without progress this long is given up.
    static constexpr std::chrono::seconds STALL_LIMIT{60};

    struct SHooks
    {
        // The session the transfers work through (the front end's).
        std::function<CSession*()> session;
        // A line for the chat, its text ready to show.
        std::function<void(const std::string&)> notice;
        // A machine's share of its transfer, 0.0 to 1.0.
        std::function<void(int32_t machineId, double progress, bool finished)> progress;
        // A save was loaded into the game state here (true) or failed to
        // (false); the set-up refreshes the world either way.
        std::function<void(bool loaded)> loaded;
        // The clock the stall limit is measured with (tests set it).
        std::function<std::chrono::steady_clock::time_point()> now;
    };

    CSaveTransfer(std::string folder, SHooks hooks);
    ~CSaveTransfer() override;

    // The saves folder (the mod's own when one runs).
    void SetFolder(std::string folder) { m_folder = std::move(folder); }

    // A name a host may give a save: a name the save page takes
    // (IsSaveNameAllowed: not empty, at most MAX_NAME_BYTES, without "..",
    // '/', '\', ':' or a control character), ending ".tarn" and not
    // beginning with '.'.
    static bool IsSafeSaveName(const std::string& name);

    // --- Host ---
    // Reads, packs and sums the save; false ("COMPRESS_ERROR" told) when it
    // cannot. The transfers of an earlier save are given up.
    bool Prepare(const std::string& name);
    bool IsPrepared() const { return m_packed.GetSize() > 0; }
    // A transfer of the prepared save to the machine, in place of its
    // previous one.
    void SendTo(int32_t machineId);
    // The machine's transfer goes (its player left).
    void Forget(int32_t machineId);
    // Everything of the save and the transfers both ways goes.
    void Reset();
    // Polls the transfers; true when every one has finished.
    bool UpdateOutgoing();
    bool HasOutgoing(int32_t machineId) const { return m_outgoing.count(machineId) != 0; }
    int32_t GetChecksum() const { return m_checksum; }
    int32_t GetPackedSize() const { return m_packed.GetSize(); }

    // --- Joined machine ---
    // Polls the incoming transfer; once it is complete, loads the save and
    // answers true (`loaded` then says whether it was).
    bool UpdateIncoming(bool& loaded);
    bool HasIncoming() const { return m_incoming != nullptr; }
    // The name of the save the host sent last.
    const std::string& GetIncomingName() const { return m_incomingName; }

    // --- The transfer listener ---
    void OnTransferProgress(int32_t machineId, float progress, bool complete) override;
    void OnTransferStarted(CLargeFile& transfer, std::unique_ptr<CLargeFile> created) override;
    CSession* GetSession() override { return m_hooks.session ? m_hooks.session() : nullptr; }

    // Loads the save file into the game state outside the counted section;
    // false when it could not be read.
    static bool LoadFile(const std::string& path);
    // Loads a save held in memory (text) likewise.
    static bool LoadBytes(CByteBuffer& save);
    // The packed size of a file, -1 when it cannot be read or packed.
    static int32_t PackedSize(const std::string& path);
    // The file's bytes packed; false when it cannot be read or packed.
    static bool PackFile(const std::string& path, CByteBuffer& packed);

private:
    struct SOutgoing
    {
        std::unique_ptr<CLargeFile> transfer;
        bool finished = false;
        int32_t lastDone = 0;
        std::chrono::steady_clock::time_point lastProgress;
    };

    std::chrono::steady_clock::time_point Now() const;
    void Notice(const std::string& text) const;
    // The transfer's failure text in the chat, once.
    void ShowFailure(CLargeFile& transfer) const;
    // Unpacks, loads and stores the received save; true when loaded.
    bool TakeReceived();

    std::string m_folder;
    SHooks m_hooks;
    // Host: the prepared save.
    std::string m_name;
    CByteBuffer m_packed;
    int32_t m_checksum = -1;
    std::map<int32_t, SOutgoing> m_outgoing;
    // Joined machine: the transfer from the host, and whether the local
    // copy is the same save.
    std::unique_ptr<CLargeFile> m_incoming;
    std::string m_incomingName;
    bool m_incomingLocal = false;
};
