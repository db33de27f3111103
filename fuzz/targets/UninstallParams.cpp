// The uninstall parameter string: any text must parse or be refused without
// a fault, and every list of commands the installer writes (through its own
// writer) must read back as exactly those commands, values unchanged.
#include "actions/UninstallParams.h"
#include "installer/common/InstallationJournal.h"
#include "shared/UninstParam.h"

#include "targets/FuzzCheck.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kCommandCount = sizeof UndoCommands::Table / sizeof UndoCommands::Table[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_fuzzAnsiCodePage = 1252;
    const std::string text(reinterpret_cast<const char*>(data), size);
    UninstParam any;
    if (!any.ParseParams(text))
        FUZZ_CHECK(any.Empty());

    // The same bytes as a list of commands: each byte below the number of
    // commands starts the command it indexes, the bytes after it up to the
    // next such byte are its value. The writer's contract: no double quote
    // and no NUL in a value.
    std::vector<UninstCommand> written;
    InstallationJournal::StartUninstallParams(std::string());
    for (size_t i = 0; i < size; ++i) {
        if (data[i] < kCommandCount) {
            written.push_back(UninstCommand{UndoCommands::Table[data[i]].kind, std::string(), false});
        } else if (!written.empty() && data[i] != '"') {
            written.back().argument += static_cast<char>(data[i]);
        }
    }
    for (size_t i = 0; i < written.size(); ++i)
        AppendUninstallCommand(written[i].kind, written[i].argument);
    UninstParam back;
    FUZZ_CHECK(back.ParseParams(InstallationJournal::UninstallParams()));
    FUZZ_CHECK(back.Entries().size() == written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        FUZZ_CHECK(back.Entries()[i].kind == written[i].kind);
        FUZZ_CHECK(back.Entries()[i].argument == written[i].argument);
    }
    return 0;
}
