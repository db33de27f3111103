#include "actions/DirectoryAclUndo.h"

#include "actions/UninstallParams.h"
#include "rudaz/DescriptorText.h"
#include "rudaz/WindowsInfo.h"
#include "installer/common/Unthrowing.h"

namespace DirectoryAclUndo {

void RecordAhead(const std::string& directory, const RIDez::FileDacl& previous) noexcept
{
    WithoutThrowing("DirectoryAclUndo::RecordAhead",
                    [&] { RecordUndoAhead(RstDirAcl, directory + ":" + RIDez::FileDaclText(previous)); });
}

bool SplitArgument(const std::string& argument, std::string& directory, std::string& descriptorText)
{
    // The path may hold a colon itself, so the last one separates: "C:\App:text" gives "C:\App"
    // and "text".
    const std::string::size_type colon = argument.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == argument.size())
        return false;
    // The outputs are set only on success; after false they keep their old values.
    directory = argument.substr(0, colon);
    descriptorText = argument.substr(colon + 1);
    return true;
}

void Restore(const std::string& directory, const RIDez::FileDacl& previous)
{
    // Protection is not part of the list, so one of the two flags must state it explicitly.
    SECURITY_INFORMATION information = DACL_SECURITY_INFORMATION;
    if (WindowsInfo::Instance().AtLeast(Windows2000))
        information |= (previous.control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                               : UNPROTECTED_DACL_SECURITY_INFORMATION;
    RIDez::WriteFileDacl(directory, information, previous.dacl);
}

}  // namespace DirectoryAclUndo
