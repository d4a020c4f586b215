// The owners of files as SIDs: GetNamedSecurityInfoA, with the owner and
// the group and no access lists, and EqualSid.
#include "kernel/security.h"

#include "kernel/faults.h"
#include "kernel/file_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace layer::security {
namespace {

// The self-relative descriptor's header; the SIDs follow it.
struct RelativeDescriptor {
    BYTE Revision;
    BYTE Sbz1;
    WORD Control;
    // This and the next three fields are byte offsets from the start of the descriptor, 0 meaning
    // that the part is absent.
    DWORD Owner;
    DWORD Group;
    DWORD Sacl;
    DWORD Dacl;
};
// The first SID is written right behind the header, so padding would shift every offset.
static_assert(sizeof(RelativeDescriptor) == 20);

constexpr WORD self_relative = 0x8000; // SE_SELF_RELATIVE

// The SID's length, or 0 when it is not one.
DWORD sid_length(const void* sid) {
    if (sid == nullptr) return 0;
    const auto* bytes = static_cast<const BYTE*>(sid);
    // Revision 1 and at most 15 sub-authorities. Two of them, as write_sid() makes, give 8 + 4 * 2
    // = 16, which is sid_size.
    if (bytes[0] != 1 || bytes[1] > 15) return 0;
    return 8 + 4 * DWORD{bytes[1]};
}

} // namespace

void write_sid(void* out, SidKind kind, uint32_t id) {
    auto* bytes = static_cast<BYTE*>(out);
    // Revision, number of sub-authorities, then the authority as six bytes with the highest first,
    // so 22 comes last.
    const BYTE head[8] = {1, 2, 0, 0, 0, 0, 0, 22};
    std::memcpy(bytes, head, sizeof head);
    DWORD sub[2] = {kind, id};
    std::memcpy(bytes + 8, sub, sizeof sub);
}

} // namespace layer::security

using namespace layer;
using namespace layer::security;

DWORD WINAPI GetNamedSecurityInfoA(LPCSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                   SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner,
                                   PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                   PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
    if (faults::fails("GetNamedSecurityInfoA")) return GetLastError();
    if (pObjectName == nullptr || ObjectType != SE_FILE_OBJECT || ppSecurityDescriptor == nullptr)
        return ERROR_INVALID_PARAMETER;
    // A request for access lists is refused rather than answered with none.
    if ((SecurityInfo & ~DWORD{OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION}) != 0)
        return ERROR_NOT_SUPPORTED;
    // Follows symbolic links, so the owner reported is that of the link's target.
    struct stat st;
    if (stat(pObjectName, &st) != 0)
        return errno == ENOENT ? files::not_found_error(pObjectName) : files::error_of(errno);
    bool owner = (SecurityInfo & OWNER_SECURITY_INFORMATION) != 0;
    bool group = (SecurityInfo & GROUP_SECURITY_INFORMATION) != 0;
    // Header and SIDs share one block. With both asked for it is 20 + 16 + 16 = 52 bytes, the
    // owner at 20 and the group at 36; a group alone sits at 20.
    DWORD size = sizeof(RelativeDescriptor) + (owner ? sid_size : 0) + (group ? sid_size : 0);
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, size));
    if (block == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    RelativeDescriptor header{1, 0, self_relative, 0, 0, 0, 0};
    DWORD at = sizeof header;
    if (owner) {
        header.Owner = at;
        write_sid(block + at, user_sid, st.st_uid);
        at += sid_size;
    }
    if (group) {
        header.Group = at;
        write_sid(block + at, group_sid, st.st_gid);
    }
    // Copied last, once the offsets are filled in.
    std::memcpy(block, &header, sizeof header);
    // The pointers handed out lead into the block, so they are valid only until the caller frees
    // the descriptor.
    if (ppsidOwner != nullptr) *ppsidOwner = owner ? block + header.Owner : nullptr;
    if (ppsidGroup != nullptr) *ppsidGroup = group ? block + header.Group : nullptr;
    if (ppDacl != nullptr) *ppDacl = nullptr;
    if (ppSacl != nullptr) *ppSacl = nullptr;
    *ppSecurityDescriptor = block;
    return ERROR_SUCCESS;
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
    DWORD length = sid_length(pSid1);
    if (length == 0 || sid_length(pSid2) == 0) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // Clears the last error, so that FALSE for two different SIDs can be told from FALSE for an
    // invalid one.
    SetLastError(ERROR_SUCCESS);
    // The lengths are compared first, so memcmp never reads past the shorter SID.
    return length == sid_length(pSid2) && std::memcmp(pSid1, pSid2, length) == 0;
}
