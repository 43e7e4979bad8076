// A large-file transfer: hands a byte buffer (the saved game) from the
// hosting machine to one joining machine. The transfer is registered under
// the same id on both machines; three commands tie the two ends together:
//
//   "starttransfer"  sender -> target   announces the transfer and its size,
//                                       and makes the receiving end
//   "sendchunk"      sender -> target   one chunk of the data (this form)
//   "chunkreceived"  target -> everyone the target's progress, for the
//                                       transfer listener (transferlistener.h)
//
// This class is the form that carries the data inside "sendchunk" commands,
// in chunks of 1024 bytes. CTcpLargeFile (tcplargefile.h) is the form the
// program uses, which streams the bytes over TCP.
//
// Failures never escape a transfer: each one is recorded as the transfer's
// error text and clears its ok flag, and the owner shows it once
// (TakeErrorReport).
//
// Thread use: the main thread only, polled from the owner's frame update.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/script/idholder.h"
#include "engine/session/tcpsocket.h"

#include <cstdint>
#include <deque>
#include <string>

class CException;
class CSession;

class CLargeFile : public CIdHolder
{
public:
    static constexpr int32_t kChunkSize = 1024;
    // The most chunks a transfer in this form carries: a buffer of
    // kMaxTcpMessageSize bytes.
    static constexpr int32_t kMaxChunkCount = (kMaxTcpMessageSize + kChunkSize - 1) / kChunkSize;
    // The "type" that "starttransfer" carries for each form.
    enum EForm : int32_t
    {
        FORM_CHUNKS = 0,
        FORM_TCP = 1,
    };

    // Registers under `id`, or under a new id of this machine when `id` is
    // null. `targetMachineId` is the machine at the other end: the joining
    // machine on the host, the own machine on the joining one.
    CLargeFile(const CId& id, int32_t targetMachineId);
    ~CLargeFile() override;

    // Takes the session through which the commands go.
    virtual void Init(CSession& session);
    // Cuts a copy of the buffer into chunks, runs the session's commands
    // once and posts "starttransfer". A buffer above kMaxTcpMessageSize
    // bytes is refused as an error.
    virtual void Send(const CByteBuffer& buffer);
    // Posts the next chunk still to be sent, if any, as a "sendchunk".
    virtual void SendNextChunk();
    // Done equals size.
    virtual bool IsComplete() const { return m_done == m_size; }
    // What arrived so far.
    virtual const CByteBuffer& GetData() const { return m_data; }
    // The per-frame step; nothing to do in this form.
    virtual void Update() {}

    // The owner's name for the transfer and a value it carries to the receiver.
    void SetName(std::string name, int32_t dataTag);
    const std::string& GetName() const { return m_name; }
    int32_t GetDataTag() const { return m_dataTag; }
    int32_t GetTargetMachineId() const { return m_targetMachineId; }

    // Chunks (this form) or bytes (the TCP form) in all and so far.
    int32_t GetSize() const { return m_size; }
    void SetSize(int32_t size) { m_size = size; }
    int32_t GetDone() const { return m_done; }
    // Done / size; 0 while the size is 0 or less.
    float GetProgress() const;
    void MarkComplete() { m_done = m_size; }
    // Posts a "chunkreceived" of this machine with progress 1.0, complete.
    void AnnounceComplete();
    // The receiving end of a "sendchunk": appends the chunk, sends the next
    // one of this machine's own (if any) and reports the progress. Nothing
    // happens once the transfer is complete.
    void AppendChunk(const CByteBuffer& chunk);

    // The owner gives the transfer up (it made no progress): the reason
    // becomes its failure, to be shown once.
    void GiveUp(const std::string& reason) { Fail(reason); }
    bool IsOk() const { return m_ok; }
    const std::string& GetErrorText() const { return m_errorText; }
    // Whether the current error has been reported; it counts as reported
    // from now on. The owner shows the error text when IsOk is false and
    // this answers false.
    bool TakeErrorReport();
    // Keeps the exception's description as the error text; a text that
    // differs from the previous one is to be reported again.
    void RecordError(const CException& exception);

protected:
    CSession* GetSession() const { return m_session; }
    void SetDone(int32_t done) { m_done = done; }
    // Records the failure, logs `context` and the exception's text, and
    // clears the ok flag.
    void Fail(const CException& exception, const char* context);
    // Records `description` as the failure, logs it and clears the ok flag.
    void Fail(const std::string& description);
    // Posts "starttransfer" for this transfer to the target machine.
    void PostStart(EForm form);
    // Posts this machine's "chunkreceived".
    void PostProgress(float progress, bool complete);

private:
    void RecordErrorText(const std::string& text);

    std::deque<CByteBuffer> m_chunks; // still to be sent, in order
    CByteBuffer m_data;
    int32_t m_size = 0;
    int32_t m_done = 0;
    CSession* m_session = nullptr;
    int32_t m_targetMachineId;
    std::string m_name;
    int32_t m_dataTag = -1;
    bool m_ok = true;
    std::string m_errorText = "undefined error";
    bool m_errorReported = true;
};
