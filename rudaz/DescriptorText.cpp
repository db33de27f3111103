/*
 * Writes a security descriptor as two hexadecimal digits per byte and reads it back. Reading
 * trusts nothing but the text's length at first: it converts the digits, checks the header and the
 * DACL's place in the buffer, and only then lets Windows interpret the bytes. The result owns the
 * buffer, and its DACL pointer points into it.
 */
#include "rudaz/DescriptorText.h"

#include "ZeDezOva/Exceptions.h"

#include <cstring>
#include <stdexcept>

namespace RIDez {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// Accepts small letters too, although the writer uses capitals; -1 marks any other character.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The layout of a self-relative descriptor: revision, padding, control, then
// the offsets of owner, group, SACL and DACL from its start.
constexpr DWORD HeaderSize = 20;
// 1 byte of revision, 1 of padding, 2 of control and three 4-byte offsets come before it.
constexpr DWORD DaclOffsetAt = 16;

// Copied rather than read through a DWORD pointer, so the address needs no alignment.
DWORD ReadDword(const BYTE* bytes)
{
    DWORD value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// IsValidSecurityDescriptor does not know how long the buffer is: a text
// changed by hand could send it reading beyond it. The DACL, the one part the
// restore reads, must lie inside.
bool DaclLiesInside(const BYTE* bytes, DWORD size)
{
    const DWORD offset = ReadDword(bytes + DaclOffsetAt);
    if (offset == 0)
        return true;  // a null DACL
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap. With 48 bytes and offset 20, 28 remain, so AclSize may be 8 to 28.
    if (offset < HeaderSize || offset > size || size - offset < sizeof(ACL))
        return false;
    ACL header;
    std::memcpy(&header, bytes + offset, sizeof header);
    return header.AclSize >= sizeof(ACL) && header.AclSize <= size - offset;
}

const char* const NotADescriptor = "the text is not a security descriptor";

}  // namespace

std::string FileDaclText(const FileDacl& dacl)
{
    PSECURITY_DESCRIPTOR descriptor = dacl.descriptor.get();
    if (!descriptor || !IsValidSecurityDescriptor(descriptor))
        throw SystemError("IsValidSecurityDescriptor()", ERROR_INVALID_SECURITY_DESCR);
    const DWORD size = GetSecurityDescriptorLength(descriptor);
    const BYTE* bytes = static_cast<const BYTE*>(descriptor);
    std::string text;
    text.reserve(size * 2);
    for (DWORD i = 0; i < size; ++i) {
        // High half first: the byte 0x9C becomes "9C".
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}

FileDacl FileDaclFromText(const std::string& text)
{
    if (text.empty() || text.size() % 2 != 0)
        throw std::runtime_error(NotADescriptor);
    const DWORD size = static_cast<DWORD>(text.size() / 2);
    // The control word and the DACL offset are read from fixed places below, so the whole header
    // must be there.
    if (size < HeaderSize)
        throw std::runtime_error(NotADescriptor);
    FileDacl read;
    read.descriptor.reset(LocalAlloc(LMEM_FIXED, size));
    if (!read.descriptor)
        throw SystemError("LocalAlloc()", GetLastError());
    BYTE* bytes = static_cast<BYTE*>(read.descriptor.get());
    for (DWORD i = 0; i < size; ++i) {
        const int high = DigitValue(text[2 * i]);
        const int low = DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            throw std::runtime_error(NotADescriptor);
        bytes[i] = static_cast<BYTE>(high << 4 | low);
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    std::memcpy(&control, bytes + 2, sizeof control);
    // The order matters: the offsets count from the start only in a self-relative descriptor, and
    // the DACL must be known to lie inside before Windows follows it.
    if (!(control & SE_SELF_RELATIVE) || !DaclLiesInside(bytes, size) || !IsValidSecurityDescriptor(bytes))
        throw std::runtime_error(NotADescriptor);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorDacl(bytes, &present, &read.dacl, &defaulted)) {
        DWORD error = GetLastError();
        throw SystemError("GetSecurityDescriptorDacl()", error);
    }
    // A null DACL marked as present passes; only a descriptor that has none is refused.
    if (!present)
        throw std::runtime_error(NotADescriptor);
    try {
        SecurityDescriptor(bytes).GetControl(&read.control);
    } catch (const std::exception&) {
        // An unreadable control word does not reject the descriptor; it is recorded as 0.
        read.control = 0;
    }
    return read;
}

}  // namespace RIDez
