/*
 * Carries a packed saved game through both of its ends, which share one object and are driven by
 * polling. On the host, Prepare fills the packed bytes that SendTo needs, UpdateOutgoing is called
 * repeatedly, and OnTransferProgress records in the same map what each machine reports. On a
 * joined machine, OnTransferStarted decides between the local copy and the bytes to come, and
 * UpdateIncoming later performs the load. Reset clears the state of both ends except the last
 * incoming name and its local flag. Results reach the set-up through return values and the
 * optional hooks.
 */
#include "game/interface/frontend/savetransfer.h"

#include "engine/platform/compression.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/random.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "engine/session/session.h"
#include "engine/session/tcplargefile.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/savegame.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
std::string PlayerNotice(const char* key, const std::string& name)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("NAME", name);
    return text.GetString(GetSettings().GetTextFormat());
}

std::string LocalNotice(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

CSaveTransfer::CSaveTransfer(std::string folder, SHooks hooks) : m_folder(std::move(folder)), m_hooks(std::move(hooks))
{
}

CSaveTransfer::~CSaveTransfer()
{
    Reset();
}

bool CSaveTransfer::IsSafeSaveName(const std::string& name)
{
    constexpr std::string_view ending = ".tarn";
    // The size must exceed the ending's own, so a bare ".tarn" (5 bytes) fails while "a.tarn" (6
    // bytes) can pass.
    return name.size() > ending.size() && name.size() <= MAX_NAME_BYTES && name.ends_with(ending) &&
           name[0] != '.' && IsSaveNameAllowed(name);
}

std::chrono::steady_clock::time_point CSaveTransfer::Now() const
{
    return m_hooks.now ? m_hooks.now() : std::chrono::steady_clock::now();
}

void CSaveTransfer::Notice(const std::string& text) const
{
    if (m_hooks.notice)
        m_hooks.notice(text);
}

void CSaveTransfer::ShowFailure(CLargeFile& transfer) const
{
    // A true answer from TakeErrorReport suppresses the notice, so the callers can run this on
    // every poll without filling the chat.
    if (!transfer.IsOk() && !transfer.TakeErrorReport())
        Notice(transfer.GetErrorText());
}

bool CSaveTransfer::LoadFile(const std::string& path)
{
    bool loaded = false;
    // The load's draws are not the game's.
    SetInSyncSection(false);
    try {
        loaded = GetGameState()->LoadGameFile(path);
    } catch (const CException& exception) {
        TARN_LOG(LOG_ERROR) << "Error loading savegame: " << exception.GetDescription() << std::endl;
    } catch (...) {
        TARN_LOG(LOG_ERROR) << "Error loading savegame: " << path << std::endl;
    }
    // Reached after a failed load too, since both handlers above swallow the exception; the
    // section is switched on whatever it was before the call.
    SetInSyncSection(true);
    return loaded;
}

bool CSaveTransfer::LoadBytes(CByteBuffer& save)
{
    bool loaded = false;
    SetInSyncSection(false);
    try {
        auto file = std::make_unique<CMemoryFile>(&save, false, FILE_KIND_TEXT);
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::move(file)), "UNNAMED_SESSION");
        loaded = GetGameState()->LoadGame(reader);
    } catch (const CException& exception) {
        TARN_LOG(LOG_ERROR) << "Error loading savegame: " << exception.GetDescription() << std::endl;
    }
    SetInSyncSection(true);
    return loaded;
}

bool CSaveTransfer::PackFile(const std::string& path, CByteBuffer& packed)
{
    CByteBuffer bytes;
    try {
        CDiscFile file(path, FILE_KIND_BINARY, false);
        if (!file.ReadAll(bytes))
            return false;
    } catch (const CException& exception) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Save not read: " << exception.GetDescription() << std::endl;
        return false;
    }
    // An empty save packs to a stream of its own; it would load as nothing.
    return bytes.GetSize() > 0 && CompressBuffer(bytes, packed);
}

// Reads and compresses the whole file on each call, so it is too costly for a per-frame check.
int32_t CSaveTransfer::PackedSize(const std::string& path)
{
    CByteBuffer packed;
    return PackFile(path, packed) ? packed.GetSize() : -1;
}

// --- Host ---------------------------------------------------------------------------

bool CSaveTransfer::Prepare(const std::string& name)
{
    // Comes before the packing, so a failed Prepare leaves nothing prepared and SendTo then does
    // nothing.
    Reset();
    const std::string path = m_folder + name;
    CByteBuffer packed;
    if (!PackFile(path, packed)) {
        Notice(LocalNotice("COMPRESS_ERROR"));
        return false;
    }
    m_name = name;
    m_packed = std::move(packed);
    m_checksum = ChecksumFile(path);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending " << m_name << " with chksum " << m_checksum << " packed to "
                                  << m_packed.GetSize() << std::endl;
    // The socket stays while the host serves this save.
    KeepTransferSocket();
    return true;
}

void CSaveTransfer::SendTo(int32_t machineId)
{
    CSession* session = GetSession();
    if (session == nullptr || !IsPrepared())
        return;
    SOutgoing& outgoing = m_outgoing[machineId];
    // Destroys the machine's previous transfer and clears its finished mark and progress, so a
    // resend counts as pending again.
    outgoing = SOutgoing();
    // The stall clock starts with the sending; left at its default, the time point could look
    // older than the limit at the first poll.
    outgoing.lastProgress = Now();
    outgoing.transfer = std::make_unique<CTcpLargeFile>(CId(), machineId);
    CLargeFile& transfer = *outgoing.transfer;
    transfer.Init(*session);
    transfer.SetName(m_name, m_checksum);
    transfer.Send(m_packed);
    ShowFailure(transfer);
    if (m_hooks.progress)
        m_hooks.progress(machineId, 0.0, false);
}

void CSaveTransfer::Forget(int32_t machineId)
{
    m_outgoing.erase(machineId);
}

void CSaveTransfer::Reset()
{
    m_outgoing.clear();
    m_incoming.reset();
    m_packed = CByteBuffer();
    m_name.clear();
    m_checksum = -1;
    ReleaseTransferSocket();
}

bool CSaveTransfer::UpdateOutgoing()
{
    // Stays true when there are no transfers at all, so a host without joined machines has nothing
    // to wait for.
    bool all = true;
    const auto now = Now();
    // The notice hook can run inside this loop, so it must not call Forget or Reset, which would
    // erase the entry being visited.
    for (auto& [machineId, outgoing] : m_outgoing) {
        if (outgoing.finished)
            continue;
        // Cleared before the poll: a transfer that finishes during this Update still makes this
        // call answer false, and the next call answers true. One that failed never gets its
        // finished mark and keeps the answer false until it is forgotten or replaced.
        all = false;
        CLargeFile& transfer = *outgoing.transfer;
        transfer.Update();
        // Exactly 60 seconds without progress is still allowed. The IsOk test keeps a transfer
        // that has already failed from being given up again.
        if (transfer.IsOk() && now - outgoing.lastProgress > STALL_LIMIT) {
            // The machine's number stands in when no seat carries its id.
            std::string name = std::to_string(machineId);
            for (const CPlayerEntry& seat : GetGameState()->GetPlayers())
                if (seat.playerId == machineId)
                    name = seat.name;
            transfer.GiveUp(PlayerNotice("SAVE_TRANSFER_STALLED", name));
        }
        ShowFailure(transfer);
    }
    return all;
}

// --- Joined machine -----------------------------------------------------------------

void CSaveTransfer::OnTransferStarted(CLargeFile& transfer, std::unique_ptr<CLargeFile> created)
{
    // The host's own announcement, where it comes back: nothing to take.
    if (created == nullptr)
        return;
    const std::string name = transfer.GetName();
    if (!IsSafeSaveName(name)) {
        // The name is shown without its control characters.
        std::string shown = name;
        // The cast matters where char is signed: the byte 0xE9 would be -23, below 32, and an
        // accented letter would turn into '?'.
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }, '?');
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Refused a save named " << shown << std::endl;
        Notice(PlayerNotice("SAVE_TRANSFER_NAME_REFUSED", shown));
        return; // the receiving end goes, and reports nothing
    }
    // Replaces an earlier incoming transfer; a refused name returns above and leaves that one in
    // place.
    m_incoming = std::move(created);
    m_incomingName = name;
    const std::string path = m_folder + name;
    // The same save: the byte sum the host sent and the same packed size.
    const int32_t checksum = FileSystem::FileExists(path) ? ChecksumFile(path) : 0;
    // A sum of 0 stands for "no file", so a local file whose bytes sum to 0 is received again. The
    // packed size is compared last because it compresses the whole file.
    m_incomingLocal = checksum != 0 && checksum == transfer.GetDataTag() && PackedSize(path) == transfer.GetSize();
    if (m_incomingLocal) {
        // Lets UpdateIncoming go on to the load although no bytes have arrived.
        m_incoming->MarkComplete();
        m_incoming->AnnounceComplete();
        Notice(LocalNotice("LOADING_LOCAL_SAVE"));
    } else {
        Notice(LocalNotice("TRANSERING_SAVE"));
    }
}

void CSaveTransfer::OnTransferProgress(int32_t machineId, float progress, bool complete)
{
    auto found = m_outgoing.find(machineId);
    if (found != m_outgoing.end()) {
        SOutgoing& outgoing = found->second;
        // Progress is kept in whole thousandths: 0.4567 and 0.4569 both give 456, so a step
        // between them does not restart the stall clock. A first report of 0.0 does not either, as
        // lastDone starts at 0.
        const int32_t done = static_cast<int32_t>(progress * 1000.0f);
        if (done != outgoing.lastDone || complete) {
            outgoing.lastDone = done;
            outgoing.lastProgress = Now();
        }
        if (complete) {
            outgoing.finished = true;
            outgoing.transfer->MarkComplete();
        }
    }
    if (m_hooks.progress)
        m_hooks.progress(machineId, progress, complete);
}

bool CSaveTransfer::UpdateIncoming(bool& loaded)
{
    loaded = false;
    if (m_incoming == nullptr)
        return false;
    CLargeFile& transfer = *m_incoming;
    if (!m_incomingLocal)
        transfer.Update();
    ShowFailure(transfer);
    // A received transfer that is complete but holds no data is not loaded; it stays pending.
    if (!transfer.IsComplete() || (!m_incomingLocal && transfer.GetData().GetSize() == 0))
        return false;
    // Runs before the load, so these commands act on the old game state and not on the one just
    // read.
    if (CSession* session = GetSession())
        session->ExecuteCommands();
    if (m_incomingLocal) {
        loaded = LoadFile(m_folder + m_incomingName);
        if (!loaded)
            Notice(LocalNotice("LOAD_GAME_FAILED"));
    } else {
        loaded = TakeReceived();
    }
    // Called on failure as well, and before the transfer is dropped, so HasIncoming is still true
    // inside the hook.
    if (m_hooks.loaded)
        m_hooks.loaded(loaded);
    m_incoming.reset();
    return true;
}

bool CSaveTransfer::TakeReceived()
{
    CLargeFile& transfer = *m_incoming;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Received " << transfer.GetData().GetSize() << std::endl;
    CByteBuffer save;
    if (!DecompressBuffer(transfer.GetData(), save) || save.GetSize() == 0) {
        Notice(LocalNotice("COMPRESS_ERROR"));
        return false;
    }
    // Loaded first, stored once it read: a save that does not read leaves
    // the local file as it was.
    const std::string path = m_folder + m_incomingName;
    // In the same folder as the target, so the rename below stays within one directory.
    const std::string written = path + ".tmp";
    bool stored = false;
    try {
        // The file object ends with this block, so the file is closed before it is loaded, renamed
        // or removed.
        CDiscFile file(written, FILE_KIND_BINARY, true);
        file.WriteData(save.GetData(), save.GetSize());
        stored = file.Flush();
    } catch (const CException& exception) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << exception.GetDescription() << std::endl;
    }
    // Without a file of its own the game still loads from the bytes.
    const bool loaded = stored ? LoadFile(written) : LoadBytes(save);
    std::error_code error;
    if (loaded && stored) {
        std::filesystem::rename(ToSystemPath(written), ToSystemPath(path), error);
        if (error)
            TARN_LOG(LOG_MESSAGING_DEBUG) << "failed to store game locally" << std::endl;
    }
    // Clears the temporary file after a failed write, load or rename; after a successful rename
    // there is nothing left under this name and the call does nothing.
    std::filesystem::remove(ToSystemPath(written), error);
    if (!stored)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "failed to store game locally" << std::endl;
    if (!loaded) {
        Notice(LocalNotice("LOAD_GAME_FAILED"));
        return false;
    }
    // Depends on the load alone: a save that loaded but could not be stored is still announced as
    // complete.
    transfer.AnnounceComplete();
    Notice(LocalNotice("SAVE_TRANSFER_DONE"));
    return true;
}
