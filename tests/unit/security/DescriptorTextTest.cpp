// A directory's access list written into the journal as text and read back
// by the next run: the same list and protection come back, and a text that
// is not what the installer wrote (changed by hand, cut short) is refused
// rather than read past its end.
#include "rudaz/DescriptorText.h"

#include "tests/support/DescriptorStore.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of its own, built the way Windows builds one; null: a null DACL.
class OneEntryList {
public:
    explicit OneEntryList(const char* sidText, DWORD mask)
    {
        PSID sid = nullptr;
        ConvertStringSidToSidA(sidText, &sid);
        m_sid.reset(sid);
        EXPLICIT_ACCESS_A entry = {};
        entry.grfAccessPermissions = mask;
        entry.grfAccessMode = SET_ACCESS;
        entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.ptstrName = static_cast<LPSTR>(sid);
        PACL acl = nullptr;
        SetEntriesInAclA(1, &entry, nullptr, &acl);
        m_acl.reset(acl);
    }
    PACL Get() const { return static_cast<PACL>(m_acl.get()); }

private:
    RIDez::UniqueLocal m_sid;
    RIDez::UniqueLocal m_acl;
};

std::vector<BYTE> AclBytes(PACL acl)
{
    if (!acl)
        return {};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(acl);
    return std::vector<BYTE>(bytes, bytes + acl->AclSize);
}

const char* const Path = "C:\\OstraneDescriptorText";

TEST(DescriptorText, ListAndProtectionComeBackFromTheText)
{
    OneEntryList users("S-1-5-32-545", GENERIC_READ);
    const struct {
        const char* what;
        PACL dacl;
        SECURITY_DESCRIPTOR_CONTROL control;
    } cases[] = {
        {"inherited list", users.Get(), SE_DACL_AUTO_INHERITED},
        {"protected list", users.Get(), SE_DACL_AUTO_INHERITED | SE_DACL_PROTECTED},
        // everyone may do everything: restored as a null DACL, not as none
        {"null DACL", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DescriptorStore store;
        store.Put(Path, c.dacl, c.control);
        const RIDez::FileDacl before = RIDez::ReadFileDacl(Path);

        const std::string text = RIDez::FileDaclText(before);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
        const RIDez::FileDacl after = RIDez::FileDaclFromText(text);

        EXPECT_EQ(AclBytes(after.dacl), AclBytes(before.dacl));
        EXPECT_EQ(after.dacl == nullptr, c.dacl == nullptr);
        EXPECT_EQ(after.control & SE_DACL_PROTECTED, c.control & SE_DACL_PROTECTED);
    }
}

TEST(DescriptorText, TextThatIsNotAWrittenDescriptorIsRefused)
{
    OneEntryList users("S-1-5-32-545", GENERIC_READ);
    DescriptorStore store;
    store.Put(Path, users.Get(), SE_DACL_AUTO_INHERITED);
    const std::string good = RIDez::FileDaclText(RIDez::ReadFileDacl(Path));
    // The DACL's offset is the descriptor's fifth DWORD (text 32 to 39).
    std::string daclBeyond = good;
    daclBeyond.replace(32, 8, "FF000000");
    // The control word's high byte (text 6 and 7) holds the self-relative bit.
    std::string absolute = good;
    absolute.replace(6, 2, "00");

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"odd count of digits", good.substr(1)},
        {"not a digit", "0G" + good.substr(2)},
        {"only the header", good.substr(0, 40)},
        {"cut short inside the list", good.substr(0, good.size() - 8)},
        {"list beyond the end", daclBeyond},
        {"absolute, not self-relative", absolute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(RIDez::FileDaclFromText(c.text), std::exception);
    }
}

}  // namespace
