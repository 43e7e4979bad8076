// The base of every object that reads itself from a script file, a save game
// or a network message and writes itself back. Reading is a loop over the
// statements of the object's block that hands each key to HandleToken;
// writing is Write between the block's braces. Data errors are collected by
// the reader and logged on the error channel, with the file's name, at the
// end of the innermost block that ends after them; they never stop a read.
//
// Derived classes override Write, HandleToken and OnReadEnd; the block
// operations are shared by almost all of them.
#pragma once

#include <cstdint>
#include <memory>

class CScriptReader;
class CScriptWriter;

class CPersistent
{
public:
    CPersistent() = default;
    virtual ~CPersistent() = default;

    // BeginBlock, Write, EndBlock.
    virtual void WriteBlock(CScriptWriter& writer) const;
    // The object's statements; the base writes nothing.
    virtual void Write(CScriptWriter& writer) const;
    // Reads statements up to "}" or the end of input. The caller has placed
    // the reader at the start of a file or just after the block's "{".
    virtual void ReadBlock(CScriptReader& reader);
    // One statement, whose key, "=" and value the reader holds. The key id is
    // a keyword id, or the number kind for a number key, or the string kind
    // for an unknown word. The base reports the key as unexpected and skips
    // its value block.
    virtual void HandleToken(CScriptReader& reader, int32_t keyId);
    // Called at the end of ReadBlock when the reader holds no error.
    virtual void OnReadEnd();

protected:
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
};

// Makes the object for a key when the key chooses the object's type (commands,
// graphics and interface types, lobby messages).
class CScriptObjectFactory
{
public:
    CScriptObjectFactory() = default;
    virtual ~CScriptObjectFactory() = default;

    CScriptObjectFactory(const CScriptObjectFactory&) = delete;
    CScriptObjectFactory& operator=(const CScriptObjectFactory&) = delete;

    // A new object for the key, owned by the caller, or null after reporting
    // the key as unexpected (which skips its value block).
    virtual std::unique_ptr<CPersistent> CreateObject(CScriptReader& reader, int32_t keyId);
};
