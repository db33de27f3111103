/*
 * Describes each right as an entry for a well-known SID and hands all entries to the caller's list
 * in one Fill. The SIDs are function-local statics, made on first use and kept for the rest of the
 * run.
 */
#include "actions/ProtectedDirectoryAcl.h"

#include "rudaz/WindowsInfo.h"

namespace {

RIDez::Sid NtAuthoritySid(DWORD sub0)
{
    RIDez::Sid sid;
    sid.SetNtAuthority(sub0);
    return sid;
}

const RIDez::Sid& LocalSystemSid()
{
    static const RIDez::Sid sid = NtAuthoritySid(SECURITY_LOCAL_SYSTEM_RID);
    return sid;
}

const RIDez::Sid& AdministratorsSid()
{
    // The lambda runs once and lets the SID be const although it is filled in after construction.
    static const RIDez::Sid sid = [] {
        RIDez::Sid s;
        s.SetNtAuthority(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
        return s;
    }();
    return sid;
}

const RIDez::Sid& UsersSid()
{
    static const RIDez::Sid sid = [] {
        if (WindowsInfo::Instance().AtLeast(Windows2000))
            return NtAuthoritySid(SECURITY_AUTHENTICATED_USER_RID);
        RIDez::Sid everyone;
        everyone.SetWorld(SECURITY_WORLD_RID);
        return everyone;
    }();
    return sid;
}

EXPLICIT_ACCESS_A Entry(const RIDez::Sid& sid, DWORD mask)
{
    // The trustee only points to the SID, so sid must outlive the entry: pass one of the statics
    // above, not a temporary.
    return RIDez::MakeExplicitAccess(SET_ACCESS, mask, SUB_CONTAINERS_AND_OBJECTS_INHERIT,
                                     RIDez::MakeTrustee(sid.Get(), TRUSTEE_IS_WELL_KNOWN_GROUP));
}

}  // namespace

void FillProtectedDirectoryAcl(RIDez::Acl& acl)
{
    std::vector<EXPLICIT_ACCESS_A> entries = {
        Entry(LocalSystemSid(), FILE_ALL_ACCESS),
        Entry(AdministratorsSid(), FILE_ALL_ACCESS),
        Entry(UsersSid(), GENERIC_READ | GENERIC_EXECUTE),
    };
    acl.Fill(entries);
}

void FillAdministratorsOnlyAcl(RIDez::Acl& acl)
{
    std::vector<EXPLICIT_ACCESS_A> entries = {
        Entry(LocalSystemSid(), FILE_ALL_ACCESS),
        Entry(AdministratorsSid(), FILE_ALL_ACCESS),
    };
    acl.Fill(entries);
}
