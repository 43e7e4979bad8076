// The commands of the large-file transfer (largefile.h).
//
// "starttransfer" and "sendchunk" go to the one target machine
// (asynchronous, with the target's address and port from the session's
// transport); "chunkreceived" is an ordinary command that every machine
// executes in order. All three arrive from other machines: sizes are
// bounded and the ids they carry must name an object of the right kind.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "engine/session/command.h"

#include <cstdint>
#include <string>

class CSession;

// "starttransfer": announces a transfer to its target, which makes (or
// renames) its end of it and tells the transfer listener.
class CStartFileTransfer final : public CCommand
{
public:
    // The prototype: size -1, the null handler, data tag -1, no name, the chunk form.
    CStartFileTransfer();
    // For the transfer `handler` to the machine `targetMachineId` of the session.
    CStartFileTransfer(const CSession& session, int32_t targetMachineId, int32_t size, const CId& handler,
                       int32_t dataTag, std::string name, int32_t transferType);

    // The base keys, "size", "handler", "data", "name", "type".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Renames the transfer registered under the handler id, or else makes
    // the receiving end (a CTcpLargeFile unless the type is the chunk form)
    // under that id with the listener's session; then sets its size and
    // hands it to the listener. Without a listener no transfer is made.
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The size lies between 0 and what the form carries at most, and the
    // handler is a run-time id that names a transfer or nothing.
    bool IsValid() const override;

    int32_t GetSize() const { return m_size; }
    const CId& GetHandler() const { return m_handler; }
    int32_t GetDataTag() const { return m_dataTag; }
    const std::string& GetTransferName() const { return m_transferName; }
    int32_t GetTransferType() const { return m_transferType; }

private:
    int32_t m_size = -1;            // "size": chunks or bytes
    CId m_handler;                  // "handler"
    int32_t m_dataTag = -1;         // "data"
    std::string m_transferName;     // "name"
    int32_t m_transferType = 0;     // "type"
};

// "sendchunk": one chunk of a transfer in the chunk form.
class CSendChunkCommand final : public CCommand
{
public:
    // The prototype: no data, the null handler.
    CSendChunkCommand();
    CSendChunkCommand(const CSession& session, int32_t targetMachineId, const CByteBuffer& chunk,
                      const CId& handler);

    // The base keys, "data" (the bytes as Base64 in quoted parts), "handler".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Appends the chunk to the transfer registered under the handler id;
    // nothing happens when no transfer is.
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The chunk holds 1 to 1024 bytes.
    bool IsValid() const override;

    const CByteBuffer& GetData() const { return m_data; }
    const CId& GetHandler() const { return m_handler; }

private:
    CByteBuffer m_data; // "data"
    CId m_handler;      // "handler"
};

// "chunkreceived": a machine's progress in receiving a transfer.
class CChunkReceivedCommand final : public CCommand
{
public:
    // The prototype: user -1, progress 0, not done.
    CChunkReceivedCommand();
    // The progress is carried in thousandths, floor((progress + 0.0005) *
    // 1000); a progress outside 0.0 to 1.0 counts as the nearer end.
    CChunkReceivedCommand(int32_t user, float progress, bool announceDone);

    // The base keys, "user", "up", "announcedone".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Tells the transfer listener, when there is one.
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The user is not -1.
    bool IsValid() const override;

    int32_t GetUser() const { return m_user; }
    CFixedPoint GetUp() const { return m_up; }
    bool GetAnnounceDone() const { return m_announceDone; }

private:
    int32_t m_user = -1;        // "user"
    CFixedPoint m_up;           // "up"
    bool m_announceDone = false; // "announcedone"
};
