/*
 * Carries a large file between machines as three script commands: one opens the transfer, one
 * brings each chunk, one reports progress. The sender fills a command through its long constructor
 * and Write stores the fields under keys; on arrival HandleToken fills a prototype from those
 * keys, IsValid judges the result and Execute acts on it. The commands share no members and meet
 * through registered objects: the CLargeFile under the handler id and the listener under its fixed
 * id. A "starttransfer" must therefore execute before the chunks of its transfer, which otherwise
 * find no object and are dropped.
 */
#include "engine/session/transfercommands.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/largefile.h"
#include "engine/session/session.h"
#include "engine/session/tcplargefile.h"
#include "engine/session/transferlistener.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

uint32_t MachineAddress(const CSession& session, int32_t machineId)
{
    return static_cast<uint32_t>(session.GetMachineAddress(machineId));
}

// The listener is looked up anew for each command and never stored, so no pointer here can outlast
// it. Callers must handle null.
CTransferListener* FindTransferListener()
{
    return FindObjectById<CTransferListener>(kTransferListenerId);
}

// floor((progress + 0.0005) * 1000), with progress held to 0.0 to 1.0.
CFixedPoint ProgressInThousandths(float progress)
{
    // The comparison is false for NaN as well, so NaN becomes 0.0 and never reaches the integer
    // cast below, where it would be undefined behaviour.
    const double held = progress >= 0.0f ? std::min(static_cast<double>(progress), 1.0) : 0.0;
    // Adding half a thousandth before the floor rounds to the nearest: 2/3 gives 667.17 and so
    // 667, 1/3 gives 333.83 and so 333. At 1.0 the sum is 1000.5, which still gives 1000.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::floor((held + 0.0005) * 1000.0)));
}

} // namespace

// --- starttransfer -------------------------------------------------------------

CStartFileTransfer::CStartFileTransfer() : CCommand(KEYWORD_STARTTRANSFER, false)
{
}

// The session is needed only while constructing, to turn the machine id into an address and port;
// neither it nor the id is kept. Nothing is checked here: a size out of range is refused only by
// IsValid.
CStartFileTransfer::CStartFileTransfer(const CSession& session, int32_t targetMachineId, int32_t size,
                                       const CId& handler, int32_t dataTag, std::string name, int32_t transferType)
    : CCommand(KEYWORD_STARTTRANSFER, true, MachineAddress(session, targetMachineId),
               session.GetMachinePort(targetMachineId)),
      m_size(size),
      m_handler(handler),
      m_dataTag(dataTag),
      m_transferName(std::move(name)),
      m_transferType(transferType)
{
}

void CStartFileTransfer::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_SIZE, m_size);
    writer.WriteKeyedId(KEYWORD_HANDLER, m_handler);
    writer.WriteInt(KEYWORD_DATA, m_dataTag);
    writer.WriteString(KEYWORD_NAME, m_transferName);
    writer.WriteInt(KEYWORD_TYPE, m_transferType);
}

// Each key is handled by its id, so the order in which they were written doesn't matter. A key
// that never comes leaves the prototype's value: without "size" it stays -1, which IsValid
// refuses.
void CStartFileTransfer::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SIZE:
        reader.ReadInt(m_size);
        break;
    case KEYWORD_HANDLER:
        m_handler = reader.ReadId();
        break;
    case KEYWORD_DATA:
        reader.ReadInt(m_dataTag);
        break;
    case KEYWORD_NAME:
        reader.ReadString(m_transferName);
        break;
    case KEYWORD_TYPE:
        reader.ReadInt(m_transferType);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CStartFileTransfer::Execute()
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer Name: " << m_transferName << " size: " << m_size
                                  << std::endl;
    CTransferListener* listener = FindTransferListener();
    CLargeFile* transfer = FindObjectById<CLargeFile>(m_handler);
    std::unique_ptr<CLargeFile> created;
    if (transfer != nullptr) {
        // An existing transfer keeps its object and its form; the type in the command is not
        // looked at on this path.
        transfer->SetName(m_transferName, m_dataTag);
    } else {
        // The receiving end works through the listener's session and is
        // handed to the listener: without one nobody would own or poll it.
        CSession* session = listener != nullptr ? listener->GetSession() : nullptr;
        if (session == nullptr) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "No transfer listener for " << m_transferName << std::endl;
            return;
        }
        // Any type other than the chunk form means TCP. IsValid picks its size limit by the same
        // test, and the two must stay in step.
        if (m_transferType != CLargeFile::FORM_CHUNKS)
            created = std::make_unique<CTcpLargeFile>(m_handler, session->GetLocalPlayer());
        else
            created = std::make_unique<CLargeFile>(m_handler, session->GetLocalPlayer());
        created->Init(*session);
        created->SetName(m_transferName, m_dataTag);
        // The plain pointer stays usable when `created` is moved into the listener's call below,
        // since the move changes the owner and not the object.
        transfer = created.get();
    }
    transfer->SetSize(m_size);
    // The listener can be null only for a transfer that already existed, because making one needs
    // the listener's session. A new transfer is thus never dropped here, and the listener sees it
    // with name and size already set.
    if (listener != nullptr)
        listener->OnTransferStarted(*transfer, std::move(created));
}

std::unique_ptr<CCommand> CStartFileTransfer::Clone(const std::string& name) const
{
    // The copy takes over all fields; SetName then renames the command itself, while the name of
    // the transfer stays as it was.
    auto clone = std::make_unique<CStartFileTransfer>(*this);
    clone->SetName(name);
    return clone;
}

bool CStartFileTransfer::IsValid() const
{
    // The size counts chunks in one form and bytes in the other, so each has its own limit. The
    // limit itself and 0 are both accepted.
    const int32_t largest =
        m_transferType != CLargeFile::FORM_CHUNKS ? kMaxTcpMessageSize : CLargeFile::kMaxChunkCount;
    if (m_size < 0 || m_size > largest)
        return false;
    // Transfers take run-time ids; a fixed id would let the new transfer
    // shadow an object of the game.
    if (!m_handler.IsRunTime())
        return false;
    // A free id is fine, since Execute makes the transfer under it, and so is one that names a
    // transfer, which Execute renames. An id held by any other kind of object is refused.
    const CIdHolder* holder = FindObjectById(m_handler);
    return holder == nullptr || dynamic_cast<const CLargeFile*>(holder) != nullptr;
}

// --- sendchunk -----------------------------------------------------------------

CSendChunkCommand::CSendChunkCommand() : CCommand(KEYWORD_SENDCHUNK, false)
{
}

CSendChunkCommand::CSendChunkCommand(const CSession& session, int32_t targetMachineId, const CByteBuffer& chunk,
                                     const CId& handler)
    : CCommand(KEYWORD_SENDCHUNK, true, MachineAddress(session, targetMachineId),
               session.GetMachinePort(targetMachineId)),
      m_data(chunk),
      m_handler(handler)
{
}

void CSendChunkCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteLongString(KEYWORD_DATA, m_data);
    writer.WriteKeyedId(KEYWORD_HANDLER, m_handler);
}

void CSendChunkCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_DATA:
        // Reading starts from a fresh buffer, so that a second "data" key can't mix its bytes with
        // those of the first.
        m_data = CByteBuffer();
        reader.ReadLongString(m_data);
        break;
    case KEYWORD_HANDLER:
        m_handler = reader.ReadId();
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

// The command carries no chunk number, so the bytes are appended in the order in which the
// commands execute. That order must be the order of the file.
void CSendChunkCommand::Execute()
{
    if (CLargeFile* transfer = FindObjectById<CLargeFile>(m_handler))
        transfer->AppendChunk(m_data);
}

std::unique_ptr<CCommand> CSendChunkCommand::Clone(const std::string& name) const
{
    auto clone = std::make_unique<CSendChunkCommand>(*this);
    clone->SetName(name);
    return clone;
}

// Only the amount of data is judged here; whether the handler names a transfer is settled when
// Execute looks it up.
bool CSendChunkCommand::IsValid() const
{
    return m_data.GetSize() > 0 && m_data.GetSize() <= CLargeFile::kChunkSize;
}

// --- chunkreceived -------------------------------------------------------------

CChunkReceivedCommand::CChunkReceivedCommand() : CCommand(KEYWORD_CHUNKRECEIVED, false)
{
}

// The base gets no target address or port, unlike in the two commands above. Progress is turned
// into whole thousandths at once, so GetUp already returns the rounded value before anything is
// written.
CChunkReceivedCommand::CChunkReceivedCommand(int32_t user, float progress, bool announceDone)
    : CCommand(KEYWORD_CHUNKRECEIVED, false),
      m_user(user),
      m_up(ProgressInThousandths(progress)),
      m_announceDone(announceDone)
{
}

void CChunkReceivedCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_USER, m_user);
    writer.WriteFixedPoint(KEYWORD_UP, m_up);
    writer.WriteBool(KEYWORD_ANNOUNCEDONE, m_announceDone);
}

void CChunkReceivedCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_USER:
        reader.ReadInt(m_user);
        break;
    case KEYWORD_UP:
        reader.ReadFixedPoint(m_up);
        break;
    case KEYWORD_ANNOUNCEDONE:
        reader.ReadBool(m_announceDone);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CChunkReceivedCommand::Execute()
{
    // The thousandths become a fraction again, so 667 reaches the listener as 0.667 and not as the
    // 2/3 the sender may have started from.
    if (CTransferListener* listener = FindTransferListener())
        listener->OnTransferProgress(m_user, static_cast<float>(static_cast<double>(m_up.GetThousandths()) / 1000.0),
                                     m_announceDone);
}

std::unique_ptr<CCommand> CChunkReceivedCommand::Clone(const std::string& name) const
{
    auto clone = std::make_unique<CChunkReceivedCommand>(*this);
    clone->SetName(name);
    return clone;
}

bool CChunkReceivedCommand::IsValid() const
{
    // -1 is the prototype's value, so a command that arrived without its "user" key is refused.
    return m_user != -1;
}
