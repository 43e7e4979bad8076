/*
 * Splits a buffer into a queue of chunks on the sending side and joins arriving chunks on the
 * receiving side, with progress counted in chunks. Init must come first: without a session, Send
 * and SendNextChunk do nothing and progress is not posted. Failures are kept as text with two
 * flags, one for the state and one for whether it was shown.
 */
#include "engine/session/largefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/session/session.h"
#include "engine/session/transfercommands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

CLargeFile::CLargeFile(const CId& id, int32_t targetMachineId)
    : CIdHolder(id), m_targetMachineId(targetMachineId)
{
}

CLargeFile::~CLargeFile() = default;

void CLargeFile::Init(CSession& session)
{
    m_session = &session;
}

void CLargeFile::Send(const CByteBuffer& buffer)
{
    if (m_session == nullptr)
        return;
    const int32_t bytes = buffer.GetSize();
    if (bytes > kMaxTcpMessageSize) {
        Fail("Large file: " + std::to_string(bytes) + " bytes cannot be sent");
        return;
    }
    // Rounds up: 2500 bytes give (2500 + 1023) / 1024 = 3 chunks, of 1024, 1024 and 452 bytes. An
    // empty buffer gives none and counts as complete at once.
    m_size = (bytes + kChunkSize - 1) / kChunkSize;
    m_session->ExecuteCommands();
    for (int32_t i = 0; i < m_size; ++i) {
        CByteBuffer chunk = buffer.GetRange(i * kChunkSize, std::min((i + 1) * kChunkSize, bytes));
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Appending #" << i << " size: " << chunk.GetSize() << std::endl;
        m_chunks.push_back(std::move(chunk));
    }
    // Only the announcement is posted here; the chunks wait in the queue for SendNextChunk.
    PostStart(FORM_CHUNKS);
}

void CLargeFile::SendNextChunk()
{
    if (m_chunks.empty() || m_session == nullptr)
        return;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Sening blob size " << m_chunks.front().GetSize() << std::endl;
    m_session->PostCommand(
        std::make_unique<CSendChunkCommand>(*m_session, m_targetMachineId, m_chunks.front(), GetId()));
    m_chunks.pop_front();
}

void CLargeFile::SetName(std::string name, int32_t dataTag)
{
    m_name = std::move(name);
    m_dataTag = dataTag;
}

float CLargeFile::GetProgress() const
{
    if (m_size <= 0)
        return 0.0f;
    return static_cast<float>(m_done) / static_cast<float>(m_size);
}

void CLargeFile::AnnounceComplete()
{
    PostProgress(1.0f, true);
}

// The size must be set before the first chunk arrives: while size and done are both 0 the transfer
// counts as complete and the chunk is dropped. The last chunk is still reported as not complete,
// since only AnnounceComplete posts that.
void CLargeFile::AppendChunk(const CByteBuffer& chunk)
{
    if (IsComplete())
        return;
    m_data.Append(chunk);
    ++m_done;
    SendNextChunk();
    PostProgress(GetProgress(), false);
}

bool CLargeFile::TakeErrorReport()
{
    // Returns the old flag and sets it in one step, so a second call answers true until a
    // different error is recorded.
    return std::exchange(m_errorReported, true);
}

void CLargeFile::RecordError(const CException& exception)
{
    RecordErrorText(exception.GetDescription());
}

void CLargeFile::RecordErrorText(const std::string& text)
{
    // Compared before the text is replaced, so a failure that repeats with the same text is not
    // shown again.
    if (text != m_errorText)
        m_errorReported = false;
    m_errorText = text;
}

void CLargeFile::Fail(const CException& exception, const char* context)
{
    RecordError(exception);
    TARN_LOG(LOG_MESSAGING_DEBUG) << context << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << exception.GetText() << std::endl;
    m_ok = false;
}

void CLargeFile::Fail(const std::string& description)
{
    RecordErrorText(description);
    TARN_LOG(LOG_MESSAGING_DEBUG) << description << std::endl;
    m_ok = false;
}

// Uses the session unchecked, so callers must make sure that Init has run.
void CLargeFile::PostStart(EForm form)
{
    m_session->PostCommand(std::make_unique<CStartFileTransfer>(*m_session, m_targetMachineId, m_size, GetId(),
                                                                m_dataTag, m_name, form));
}

void CLargeFile::PostProgress(float progress, bool complete)
{
    if (m_session != nullptr)
        m_session->PostCommand(
            std::make_unique<CChunkReceivedCommand>(m_session->GetLocalPlayer(), progress, complete));
}
