// The record of a kept-aside site reads back as it was written, the commit
// mark included, and its deletion takes the held key copies with it; a
// record that a run ended while beginning reads as one that keeps nothing,
// and one whose data does not parse is refused rather than half believed.
#include "shared/KeptSiteRecord.h"

#include "installer/common/InstallationJournal.h"
#include "shared/KeptRegistryKey.h"
#include "tests/support/TestRegistry.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace {

const char kSite[] = "Ostrane-RecordUnit";
const char kScratch[] = "SOFTWARE\\OstraneRecordUnit";

// The key of the record itself. The tests need it to clean up, to damage a value behind the
// record's back and to see that nothing is left after Delete.
std::string RecordPath() { return std::string(InstallationJournal::KeyPath) + "\\" + kSite; }

// Removes the record and the scratch key before and after each test. The cleaning before matters
// after a run that was killed, because its TearDown never ran.
class KeptSiteRecordTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, RecordPath());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kScratch);
    }

    static KeptSite Sample()
    {
        KeptSite kept;
        kept.version = "4.26";
        kept.holdingFolder = "C:\\~Srv.kept.2";
        // Pairs of the original path and the held one. One name has a space in it, which must come
        // back unchanged.
        kept.files = {{"C:\\Srv\\Ostrane.exe", "C:\\~Srv.kept.2\\1"}, {"C:\\Srv\\a b.txt", "C:\\~Srv.kept.2\\2"}};
        kept.directories = {"C:\\Srv", "C:\\Srv\\Docs"};
        // The record names a key with its root in the text, while the registry helpers take the
        // root as a handle and kScratch alone.
        kept.keys = {std::string("HKEY_LOCAL_MACHINE\\") + kScratch};
        // One whose start type could be read, one whose could not.
        kept.services = {{"C:\\Srv\\Ostrane.exe", true, true, SERVICE_AUTO_START},
                         {"C:\\Srv\\Other.exe", false, false, 0}};
        kept.servers = {"C:\\Srv\\OstraneCfgManip.dll"};
        return kept;
    }
};

// Walks one record through its whole life: begun, completed, read, used to restore a key, marked
// as dropping and deleted. Each step builds on the one before, so the order cannot be changed.
TEST_F(KeptSiteRecordTest, ReadsBackWhatWasWrittenAndIsDeletedWhole)
{
    const KeptSite written = Sample();
    SetRegistryString(HKEY_LOCAL_MACHINE, kScratch, "DisplayName", "kept");
    KeptSiteRecord::Begin(kSite, written.version, written.holdingFolder);
    // The copy is taken while the key still exists and before the record is completed. Held keys
    // are numbered from 1, so keys[0] belongs to number 1 here and in the restoring below.
    ASSERT_TRUE(KeptRegistryKey(written.keys[0]).HoldIn(KeptSiteRecord::HeldKeyText(kSite, 1)));
    KeptSiteRecord::Complete(kSite, written);

    KeptSite read;
    ASSERT_TRUE(KeptSiteRecord::Read(kSite, read));
    EXPECT_EQ(written.version, read.version);
    EXPECT_EQ(written.holdingFolder, read.holdingFolder);
    // Fatal on a difference, because the loop uses one index for both lists and could run past the
    // end of the shorter one.
    ASSERT_EQ(written.files.size(), read.files.size());
    for (size_t i = 0; i < read.files.size(); ++i) {
        EXPECT_EQ(written.files[i].original, read.files[i].original);
        EXPECT_EQ(written.files[i].held, read.files[i].held);
    }
    EXPECT_EQ(written.directories, read.directories);
    EXPECT_EQ(written.keys, read.keys);
    ASSERT_EQ(written.services.size(), read.services.size());
    for (size_t i = 0; i < read.services.size(); ++i) {
        EXPECT_EQ(written.services[i].executable, read.services[i].executable);
        EXPECT_EQ(written.services[i].running, read.services[i].running);
        EXPECT_EQ(written.services[i].startTypeKnown, read.services[i].startTypeKnown);
        EXPECT_EQ(written.services[i].startType, read.services[i].startType);
    }
    EXPECT_EQ(written.servers, read.servers);
    // A completed record is not being dropped; the flag turns true only after MarkDropping below.
    EXPECT_FALSE(read.dropping);

    // The held copy gives the key back once the key itself is gone.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kScratch);
    std::string failure;
    // The key's name is taken from the record that was read, not from the sample, so this also
    // shows that the record is enough to restore from.
    EXPECT_TRUE(KeptRegistryKey::FromHeld(read.keys[0], KeptSiteRecord::HeldKeyText(kSite, 1)).Restore(failure))
        << failure;
    EXPECT_EQ("kept", ReadRegistryString(HKEY_LOCAL_MACHINE, kScratch, "DisplayName"));

    KeptSiteRecord::MarkDropping(kSite);
    ASSERT_TRUE(KeptSiteRecord::Read(kSite, read));
    EXPECT_TRUE(read.dropping);

    KeptSiteRecord::Delete(kSite);
    EXPECT_FALSE(KeptSiteRecord::Read(kSite, read));
    // Looks at the key itself: once it is gone, nothing can be left below it either.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, RecordPath()));
}

TEST_F(KeptSiteRecordTest, RecordOnlyBegunKeepsNothing)
{
    // Complete is left out on purpose. The holding folder is stored by now, and the lists that are
    // not yet written must read as empty, not as damage.
    KeptSiteRecord::Begin(kSite, "4.26", "C:\\~Srv.kept");
    KeptSite read;
    ASSERT_TRUE(KeptSiteRecord::Read(kSite, read));
    EXPECT_EQ("C:\\~Srv.kept", read.holdingFolder);
    EXPECT_TRUE(read.files.empty());
    EXPECT_TRUE(read.keys.empty());
    EXPECT_TRUE(read.services.empty());
}

// Each case spoils one value of a record that is otherwise complete, so a refusal can only come
// from that value. "running 2x" begins with a valid number: a parser that stops at the first
// character that is no digit would take it as 2.
TEST_F(KeptSiteRecordTest, DamagedRecordIsRefused)
{
    const struct {
        const char* what;
        const char* value;
        DWORD type;
        std::vector<std::string> items;  // a REG_SZ's text, a REG_MULTI_SZ's items
    } cases[] = {
        {"a file without its held name", "Files", REG_MULTI_SZ, {"C:\\Srv\\a"}},
        {"a service state of no known word", "Services", REG_MULTI_SZ, {"C:\\Srv\\Ostrane.exe", "paused"}},
        {"a start type that is no number", "Services", REG_MULTI_SZ, {"C:\\Srv\\Ostrane.exe", "running 2x"}},
        {"a list of the wrong type", "Directories", REG_SZ, {"C:\\Srv"}},
        {"a holding folder of the wrong type", "Holding folder", REG_DWORD, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew each turn, so that the damage of one case does not reach the next.
        KeptSiteRecord::Begin(kSite, "4.26", "C:\\~Srv.kept");
        KeptSiteRecord::Complete(kSite, Sample());
        std::string data;
        for (const std::string& item : c.items)
            data += item + '\0';
        // A list needs one more zero after its items: "C:\Srv\a" gives 8 characters, its zero and
        // the closing one, 10 bytes in all. The REG_SZ case ends after the zero of its single
        // item.
        if (c.type == REG_MULTI_SZ)
            data += '\0';
        // This case has no items; its data is the number 1 in four bytes, lowest byte first. The
        // length is given because the zeros would otherwise end the text.
        if (c.type == REG_DWORD)
            data.assign("\1\0\0\0", 4);
        HKEY key = nullptr;
        // Opens without creating, so it fails if the record is not where RecordPath expects it.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, RecordPath().c_str(), 0, KEY_SET_VALUE, &key));
        RegSetValueExA(key, c.value, 0, c.type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
        RegCloseKey(key);
        KeptSite read;
        EXPECT_THROW(KeptSiteRecord::Read(kSite, read), std::exception);
        KeptSiteRecord::Delete(kSite);
    }
}

}  // namespace
