#include "actions/WriteFilesFromLzmaStream.h"

#include "ZeDezOva/Assertion.h"
#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/ScopeExit.h"
#include "actions/EarlyPayloadDecoding.h"
#include "actions/InstalledFile.h"
#include "actions/PathUtil.h"
#include "actions/RebootDelete.h"
#include "installer/common/Console.h"
#include "installer/common/ConsoleInterruption.h"
#include "installer/common/InstallSettings.h"
#include "installer/common/Product.h"
#include "payload/CompressedInput.h"
#include "payload/LzmaAloneDecoder.h"
#include "payload/PayloadErrorTexts.h"
#include "payload/PayloadFileName.h"
#include "payload/StartedPayload.h"
#include "rudaz/Paths.h"
#include "rudaz/WindowsInfo.h"

WriteFilesFromLzmaStream::WriteFilesFromLzmaStream(WORD resourceId, const std::string& targetDirectory,
                                                   PayloadProgressHook hook)
    : m_progressHook(hook)
{
    try {
        WriteFiles(resourceId, targetDirectory);
    } catch (...) {
        // No destructor runs for a step that was never made.
        CloseCurrentFile();
        RemoveCreatedFiles();
        throw;
    }
}

WriteFilesFromLzmaStream::~WriteFilesFromLzmaStream()
{
    CloseCurrentFile();
    RemoveCreatedFiles();
}

void WriteFilesFromLzmaStream::RemoveCreatedFiles() noexcept
{
    if (!ShouldUndo(!m_createdFiles.empty()))
        return;
    for (auto path = m_createdFiles.rbegin(); path != m_createdFiles.rend(); ++path)
        RemoveInstalledFile(*path);
}

void WriteFilesFromLzmaStream::BeginWriting()
{
    ZDZ_CHECK(!m_writing, "actions/WriteFiles", 1);
    m_writing = true;
}

void WriteFilesFromLzmaStream::WriteFiles(WORD resourceId, const std::string& targetDirectory)
{
    BeginWriting();
    std::unique_ptr<StartedPayload> payload = EarlyPayloadDecoding::Claim(resourceId);
    if (!payload)
        payload = StartPayloadDecoding(resourceId);
    WriteFiles(payload->resource.data, *payload->decoding, targetDirectory);
}

void WriteFilesFromLzmaStream::WriteFiles(const BYTE* stream, std::size_t size,
                                          const std::string& targetDirectory)
{
    BeginWriting();
    ReadLzmaAloneHeader(stream, size);
    CompressedInput body(stream + LzmaHeaderSize, size - LzmaHeaderSize);
    LzmaStreamDecoding decoding(stream, body);
    WriteFiles(stream, decoding, targetDirectory);
}

void WriteFilesFromLzmaStream::WriteFiles(const BYTE* headerBytes, LzmaStreamDecoding& decoding,
                                          const std::string& targetDirectory)
{
    m_phase = FilePhase::None;
    m_isUninstaller = false;
    m_platformMask = 3;
    m_fileName.clear();
    m_targetDirectory = targetDirectory;

    // The file being written is closed on every way out, so that a rollback
    // can delete it at once.
    ScopeExit closeOnExit([this] { CloseCurrentFile(); });

    PayloadFramer framer(*this);
    const PayloadProgressHook progress = m_progressHook;
    const uint64_t declared = progress ? ReadLzmaAloneHeader(headerBytes, LzmaHeaderSize).decodedSize : 0;
    uint64_t decoded = 0;
    std::size_t unread = decoding.Deliver([&](const BYTE* bytes, std::size_t count) {
        // Between two chunks no write is half done.
        ConsoleInterruption::StopIfRequested();
        framer.ProcessOutBytes(bytes, count);
        if (progress) {
            decoded += count;
            progress(decoded, declared);
        }
    });
    // A declared size that stops short of the last message would otherwise
    // leave a truncated file behind as if it were complete.
    framer.EndOfStream();
    // And one cut down to the end of a file would drop the later files.
    if (unread != 0)
        throw InstallError(PayloadText::DataBeyondDeclaredSize());
}

void WriteFilesFromLzmaStream::ProcessHeader(BYTE type, const BYTE* body, uint32_t length)
{
    if (m_phase != FilePhase::Headers) {
        // The first header after data begins the next file; its name stays
        // unless the new headers name it, so a later file may reuse it.
        CloseCurrentFile();
        m_phase = FilePhase::Headers;
        m_isUninstaller = false;
        m_platformMask = 3;
    }
    switch (type) {
    case PayloadMessage::FileName:
        m_fileName.assign(reinterpret_cast<const char*>(body), length);
        break;
    case PayloadMessage::Uninstaller:
        m_isUninstaller = true;
        break;
    case PayloadMessage::Platform:
        if (length != 0)
            m_platformMask = body[0];
        break;
    default:
        throw InstallError(PayloadText::UnsupportedHeaderType(type));
    }
}

void WriteFilesFromLzmaStream::ProcessData(const BYTE* bytes, uint32_t count)
{
    if (m_phase != FilePhase::Opened)
        OpenCurrentFile();
    if (!m_file)
        return;
    DWORD written = 0;
    if (!::WriteFile(m_file.get(), bytes, count, &written, nullptr))
        throw InstallError(PayloadText::WriteFileFailed(m_targetPath, GetLastError()));
    if (written != count)
        throw InstallError(PayloadText::WriteFileShort(m_targetPath, written, count));
    m_bytesWritten += written;
}

bool WriteFilesFromLzmaStream::IsPlatformSelected() const
{
    BYTE bit = WindowsInfo::Instance().IsPlatformNT() ? 1 : 2;
    return (m_platformMask & bit) != 0;
}

void WriteFilesFromLzmaStream::OpenCurrentFile()
{
    m_phase = FilePhase::Opened;
    if (!IsPlatformSelected())
        return;  // skipped: its data is consumed, nothing is recorded or shown

    if (m_isUninstaller) {
        m_targetPath = JoinPath(m_targetDirectory, UninstallerName);
    } else {
        if (m_fileName.empty())
            throw InstallError(PayloadText::FileHasNoName());
        if (!IsContainedFileName(m_fileName))
            throw InstallError(PayloadText::FileNameOutsideTarget(m_fileName));
        m_targetPath = JoinPath(m_targetDirectory, m_fileName);
    }

    AppendFileUninstallCommand(m_targetPath, JoinPath(m_targetDirectory, MainExeName));
    const bool existed = PathExists(m_targetPath);
    if (existed)
        ConfirmOverwrite(m_targetPath);
    WriteLine("Installing " + ToConsoleText(m_targetPath));

    // Recorded before the create, so that a file once created is always
    // rolled back; one whose creation failed was never ours and is dropped.
    if (!existed)
        m_createdFiles.push_back(m_targetPath);
    m_file.reset(CreateFileA(m_targetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) {
        DWORD error = GetLastError();
        if (!existed)
            m_createdFiles.pop_back();
        throw InstallError(PayloadText::CreateFileFailed(m_targetPath, error));
    }
    // A deletion left queued by an earlier uninstallation would remove the
    // new file at the next restart. Queued paths are matched by their short
    // form, which only an existing file has, so this comes after the create.
    CancelDeleteOnReboot(m_targetPath);
}

void WriteFilesFromLzmaStream::CloseCurrentFile() { m_file.reset(); }
