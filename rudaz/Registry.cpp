#include "rudaz/Registry.h"

#include "ZeDezOva/TextConversion.h"
#include "rudaz/RIDezExceptions.h"

#include <cstring>

namespace RIDez {

namespace {

// Names of RegEnumKeyExA/RegEnumValueA results: 261 characters and the zero.
const DWORD kNameBufferSize = 262;

// The default value is named by a null pointer.
const char* ValueNameArg(const std::string& valueName) { return valueName.empty() ? nullptr : valueName.c_str(); }

REGSAM EnumerationAccess(unsigned flags)
{
    REGSAM access = 0;
    if (flags & EnumerateSubkeys)
        access |= KEY_ENUMERATE_SUB_KEYS;
    if (flags & EnumerateValues)
        access |= KEY_QUERY_VALUE;
    return access;
}

}  // namespace

RegKey::RegKey(HKEY root, const std::string& subkeyPath, ErrorMode mode)
    : m_root(root), m_subkeyPath(subkeyPath), m_mode(mode)
{
}

RegKey::RegKey(const std::string& keyText, ErrorMode mode) : m_mode(mode)
{
    KeyPath path = ParseKeyPath(keyText);
    m_root = path.root;
    m_subkeyPath = path.subkeyPath;
}

RegKey::~RegKey() = default;

bool RegKey::Check(const wchar_t* operationName, DWORD code)
{
    Record(operationName, code);
    if (code != ERROR_SUCCESS && m_mode == ErrorMode::Throwing)
        throw RegException(*this);
    return code == ERROR_SUCCESS;
}

bool RegKey::OpenKey(REGSAM access)
{
    m_key.reset();
    m_open = false;
    HKEY handle = nullptr;
    LONG result =
        RegOpenKeyExA(m_root, m_subkeyPath.empty() ? nullptr : m_subkeyPath.c_str(), 0, access, &handle);
    if (result == ERROR_SUCCESS) {
        m_key.reset(handle);
        m_open = true;
    }
    return Check(L"RegOpenKeyExA()", static_cast<DWORD>(result));
}

bool RegKey::CreateKey(REGSAM access, SECURITY_ATTRIBUTES* security)
{
    m_key.reset();
    m_open = false;
    HKEY handle = nullptr;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExA(m_root, m_subkeyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  security, &handle, &disposition);
    if (result == ERROR_SUCCESS) {
        m_key.reset(handle);
        m_open = true;
        m_disposition = disposition;
    }
    return Check(L"RegCreateKeyExA()", static_cast<DWORD>(result));
}

// Size first, then the data into a buffer of exactly that size; a value that
// grew in between fails the second call with ERROR_MORE_DATA.
bool RegKey::QueryRaw(const std::string& valueName, DWORD wantedType, DWORD otherWantedType)
{
    DWORD type = 0;
    DWORD size = 0;
    LONG result = RegQueryValueExA(m_key.get(), ValueNameArg(valueName), nullptr, &type, nullptr, &size);
    if (!Check(L"RegQueryValueExA()", static_cast<DWORD>(result)))
        return false;
    m_valueType = type;
    if (type != wantedType && type != otherWantedType)
        return Check(L"RegQueryValueExA()", ERROR_INVALID_DATATYPE);
    std::vector<BYTE> data(size);
    DWORD received = size;
    result = RegQueryValueExA(m_key.get(), ValueNameArg(valueName), nullptr, &type, data.data(), &received);
    if (!Check(L"RegQueryValueExA()", static_cast<DWORD>(result)))
        return false;
    m_valueType = type;
    data.resize(received);
    m_data.swap(data);
    return true;
}

bool RegKey::QueryString(const std::string& valueName, bool expand, std::string& text)
{
    if (!OpenKey(KEY_QUERY_VALUE) || !QueryRaw(valueName, REG_SZ, REG_EXPAND_SZ))
        return false;
    if (m_data.empty()) {
        text.clear();
        return true;
    }
    // Data without its terminating zero is never used: it may run on into
    // whatever follows it.
    if (m_data.back() != 0)
        return Check(L"RegQueryValueExA()", ERROR_INVALID_DATA);
    const char* data = reinterpret_cast<const char*>(m_data.data());
    if (m_valueType != REG_EXPAND_SZ || !expand) {
        text.assign(data);
        return true;
    }
    DWORD needed = ExpandEnvironmentStringsA(data, nullptr, 0);
    if (needed == 0) {
        DWORD error = GetLastError();
        return Check(L"ExpandEnvironmentStringsA()", error != ERROR_SUCCESS ? error : ERROR_INVALID_DATA);
    }
    // One byte more than asked for: the ANSI form has been seen to need it
    // with double-byte code pages, and the last byte stays a zero regardless.
    std::vector<char> expanded(needed + 2, '\0');
    if (ExpandEnvironmentStringsA(data, expanded.data(), needed + 1) == 0) {
        DWORD error = GetLastError();
        return Check(L"ExpandEnvironmentStringsA()", error != ERROR_SUCCESS ? error : ERROR_INVALID_DATA);
    }
    // The call was given one byte less than the zeroed buffer holds, so the
    // text is always terminated within it.
    text.assign(expanded.data(), strnlen(expanded.data(), expanded.size()));
    return true;
}

bool RegKey::QueryMultiString(const std::string& valueName, std::vector<std::string>& list)
{
    if (!OpenKey(KEY_QUERY_VALUE) || !QueryRaw(valueName, REG_MULTI_SZ, REG_MULTI_SZ))
        return false;
    std::vector<std::string> items;
    size_t size = m_data.size();
    // Two zeros are how the empty list is written; read literally they would
    // be one empty item.
    if (size <= 1 || (size == 2 && m_data[0] == 0 && m_data[1] == 0)) {
        list.swap(items);
        return true;
    }
    if (m_data.back() != 0)
        return Check(L"RegQueryValueExA()", ERROR_INVALID_DATA);
    // The list normally ends in an empty string; a value written without it
    // still reads up to its last zero.
    size_t length = m_data[size - 2] == 0 ? size - 1 : size;
    const char* data = reinterpret_cast<const char*>(m_data.data());
    for (size_t offset = 0; offset < length;) {
        items.emplace_back(data + offset);
        offset += items.back().size() + 1;
    }
    list.swap(items);
    return true;
}

bool RegKey::SetString(const std::string& valueName, const std::string& text, bool expand,
                       SECURITY_ATTRIBUTES* security)
{
    if (!CreateKey(KEY_SET_VALUE, security))
        return false;
    return SetValue(valueName, expand ? REG_EXPAND_SZ : REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool RegKey::SetMultiString(const std::string& valueName, const std::vector<std::string>& list,
                            SECURITY_ATTRIBUTES* security)
{
    if (!CreateKey(KEY_SET_VALUE, security))
        return false;
    std::string block;
    for (const std::string& item : list) {
        block += item;
        block += '\0';
    }
    block += '\0';
    // The empty list keeps the shape of every other list: an empty string
    // that ends it, then the zero that closes the block.
    if (list.empty())
        block += '\0';
    return SetValue(valueName, REG_MULTI_SZ, block.data(), static_cast<DWORD>(block.size()));
}

bool RegKey::SetValue(const std::string& valueName, DWORD type, const void* data, DWORD size)
{
    LONG result = RegSetValueExA(m_key.get(), ValueNameArg(valueName), 0, type, static_cast<const BYTE*>(data), size);
    return Check(L"RegSetValueExA()", static_cast<DWORD>(result));
}

bool RegKey::DeleteValue(const std::string& valueName)
{
    if (!OpenKey(KEY_SET_VALUE))
        return false;
    LONG result = RegDeleteValueA(m_key.get(), ValueNameArg(valueName));
    return Check(L"RegDeleteValueA()", static_cast<DWORD>(result));
}

bool RegKey::DeleteKey()
{
    try {
        std::vector<RegEntry> subkeys;
        if (!OpenKey(KEY_ENUMERATE_SUB_KEYS) || !EnumerateOpen(EnumerateSubkeys, subkeys))
            return false;
        if (subkeys.empty()) {
            m_key.reset();
            m_open = false;
            LONG result = RegDeleteKeyA(m_root, m_subkeyPath.c_str());
            return Check(L"RegDeleteKeyA()", static_cast<DWORD>(result));
        }
        // Subkeys may belong to someone else (another site, another product):
        // the key stays and only loses what is its own.
        return DeleteAllValues();
    } catch (const RegException& e) {
        Record(AnsiToWide(e.OperationName()), e.ResultCode());
        throw;
    }
}

bool RegKey::DeleteAllValues()
{
    std::vector<RegEntry> values;
    if (!OpenKey(KEY_QUERY_VALUE) || !EnumerateOpen(EnumerateValues, values))
        return false;
    for (const RegEntry& value : values) {
        RegKey valueKey(m_key.get(), std::string(), m_mode);
        if (!valueKey.DeleteValue(value.name)) {
            Record(valueKey.OperationName(), valueKey.ResultCode());
            return false;
        }
    }
    return true;
}

bool RegKey::Enumerate(unsigned flags, std::vector<RegEntry>& entries)
{
    std::vector<RegEntry> found;
    if (!OpenKey(EnumerationAccess(flags)) || !EnumerateOpen(flags, found))
        return false;
    entries.swap(found);
    return true;
}

bool RegKey::EnumerateOpen(unsigned flags, std::vector<RegEntry>& entries)
{
    char name[kNameBufferSize];
    if (flags & EnumerateSubkeys) {
        for (DWORD index = 0;; ++index) {
            DWORD size = kNameBufferSize - 1;
            LONG result = RegEnumKeyExA(m_key.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            if (!Check(L"RegEnumKeyExA()", static_cast<DWORD>(result)))
                return false;
            entries.push_back(RegEntry{std::string(name, size), RegEntry::Subkey, 0});
        }
    }
    if (flags & EnumerateValues) {
        for (DWORD index = 0;; ++index) {
            DWORD size = kNameBufferSize - 1;
            DWORD type = 0;
            LONG result = RegEnumValueA(m_key.get(), index, name, &size, nullptr, &type, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            if (!Check(L"RegEnumValueA()", static_cast<DWORD>(result)))
                return false;
            entries.push_back(RegEntry{std::string(name, size), RegEntry::Value, type});
        }
    }
    return true;
}

}  // namespace RIDez
