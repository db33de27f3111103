// The install action that unpacks the package: it decodes the payload
// resource chunk by chunk and writes every file the stream describes into
// the installation directory while it decodes, so the package is never held
// whole in memory. Each file it creates is recorded; a rollback removes
// them again, the last one first. Files that existed before are overwritten
// only by the existing-file policy and are never removed.
#pragma once

#include "actions/InstallAction.h"
#include "payload/PayloadFraming.h"
#include "rudaz/Handles.h"

#include <windows.h>

#include <memory>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LzmaStreamDecoding;

// Told after each decoded chunk has been written how much of the stream's
// declared decoded size is done; called often, so it must stay cheap.
using PayloadProgressHook = void (*)(uint64_t decoded, uint64_t declared);

// Contract: the step's constructor writes the package of a resource (and
// removes what it created of it before a failure travels on); or construct
// (does nothing) and call WriteFiles once. Then Commit or let the
// destructor roll back. A second WriteFiles fails the library's check. After WriteFiles returns or throws, no file
// handle of the writer is open. Failures throw InstallError; a refused
// overwrite throws SilentExit(104).
class WriteFilesFromLzmaStream : public InstallAction, private PayloadMessageSink {
public:
    WriteFilesFromLzmaStream() = default;
    // The installation's step: WriteFiles(resourceId, targetDirectory) with
    // progress told to hook (may be null).
    WriteFilesFromLzmaStream(WORD resourceId, const std::string& targetDirectory, PayloadProgressHook hook);
    ~WriteFilesFromLzmaStream();

    // Decodes the "BINARY" resource `resourceId` of the program, taking
    // over its decoding when EarlyPayloadDecoding has started it.
    void WriteFiles(WORD resourceId, const std::string& targetDirectory);
    // The same for an LZMA-alone stream in memory (read in place).
    void WriteFiles(const BYTE* stream, std::size_t size, const std::string& targetDirectory);

    // Before WriteFiles; none by default.
    void SetProgressHook(PayloadProgressHook hook) { m_progressHook = hook; }

    // Full paths of the files this writer created, in creation order.
    const std::vector<std::string>& CreatedFiles() const { return m_createdFiles; }
    // Bytes written into the files of the package, overwritten ones included.
    unsigned long long BytesWritten() const { return m_bytesWritten; }

private:
    void WriteFiles(const BYTE* headerBytes, LzmaStreamDecoding& decoding, const std::string& targetDirectory);

    enum class FilePhase { None, Headers, Opened };

    void ProcessHeader(BYTE type, const BYTE* body, uint32_t length) override;
    void ProcessData(const BYTE* bytes, uint32_t count) override;
    void OpenCurrentFile();
    void CloseCurrentFile();
    void RemoveCreatedFiles() noexcept;
    // Once per writer.
    void BeginWriting();
    bool IsPlatformSelected() const;

    std::string m_targetDirectory;
    PayloadProgressHook m_progressHook = nullptr;
    bool m_writing = false;
    std::vector<std::string> m_createdFiles;
    unsigned long long m_bytesWritten = 0;

    FilePhase m_phase = FilePhase::None;
    RIDez::UniqueFile m_file;              // none for a skipped file
    std::string m_fileName;                // kept from one file to the next
    bool m_isUninstaller = false;
    BYTE m_platformMask = 3;
    std::string m_targetPath;
};
