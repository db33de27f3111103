// The one wrapper through which the installer and the uninstaller read, write
// and delete registry keys and values (8-bit functions, ANSI code page).
// A key object names its key, performs one operation and records the last
// Windows call it made; it is itself a Windows operation result, so every
// registry failure has the same description text.
#pragma once

#include "rudaz/Handles.h"
#include "rudaz/OperationResult.h"
#include "rudaz/RegistryKeyPath.h"

#include <windows.h>

#include <string>
#include <vector>

namespace RIDez {

enum class ErrorMode {
    Throwing,   // a failed call throws RIDez::RegException
    Recording,  // a failed call is only recorded; ask Succeeded()/Failed()
};

// One item of Enumerate.
struct RegEntry {
    enum Kind : int { Subkey = 1, Value = 2 };
    std::string name;
    int kind = Subkey;
    DWORD type = 0;  // the value's registry type; 0 for a subkey
};

// Flags of Enumerate.
enum : unsigned { EnumerateSubkeys = 1, EnumerateValues = 2 };

// A key named by (root, subkey path) or by one key text. Each operation opens
// or creates the key itself and returns Succeeded(); in recording mode a
// failed operation leaves its output argument untouched. Empty value names
// mean the key's default value. Owns the handle it opens; not copyable.
class RegKey : public WinResult {
public:
    RegKey(HKEY root, const std::string& subkeyPath, ErrorMode mode = ErrorMode::Throwing);
    explicit RegKey(const std::string& keyText, ErrorMode mode = ErrorMode::Throwing);
    ~RegKey() override;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // RegOpenKeyExA; an empty subkey path opens a new handle to the root.
    bool OpenKey(REGSAM access);
    // RegCreateKeyExA; Disposition() tells whether the key was new.
    bool CreateKey(REGSAM access, SECURITY_ATTRIBUTES* security = nullptr);

    // REG_SZ or REG_EXPAND_SZ (1804 for other types, 13 for data without its
    // terminating zero); REG_EXPAND_SZ is expanded when expand is set.
    bool QueryString(const std::string& valueName, bool expand, std::string& text);
    // REG_MULTI_SZ (1804 for other types, 13 for unterminated data).
    bool QueryMultiString(const std::string& valueName, std::vector<std::string>& list);
    // Create the key when missing, then write REG_EXPAND_SZ or REG_SZ.
    bool SetString(const std::string& valueName, const std::string& text, bool expand,
                   SECURITY_ATTRIBUTES* security = nullptr);
    // Create the key when missing, then write REG_MULTI_SZ (two zero bytes
    // for the empty list).
    bool SetMultiString(const std::string& valueName, const std::vector<std::string>& list,
                        SECURITY_ATTRIBUTES* security = nullptr);
    // Raw write into the key this object holds open (OpenKey or CreateKey
    // with KEY_SET_VALUE first).
    bool SetValue(const std::string& valueName, DWORD type, const void* data, DWORD size);
    // A missing value fails with code 2.
    bool DeleteValue(const std::string& valueName);
    // Never recursive: a key with subkeys is kept (with its subkeys) and only
    // loses its own values. A missing key fails in RegOpenKeyExA with code 2.
    bool DeleteKey();
    // Subkeys first, then values, each in index order.
    bool Enumerate(unsigned flags, std::vector<RegEntry>& entries);

    HKEY Root() const { return m_root; }
    const std::string& SubkeyPath() const { return m_subkeyPath; }
    bool IsOpen() const { return m_open; }
    HKEY Handle() const { return m_key.get(); }
    ErrorMode Mode() const { return m_mode; }
    DWORD ValueType() const { return m_valueType; }
    const std::vector<BYTE>& Data() const { return m_data; }
    // REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY after CreateKey; 0 before.
    DWORD Disposition() const { return m_disposition; }
    bool CreatedNewKey() const { return m_open && m_disposition == REG_CREATED_NEW_KEY; }

private:
    // Records the call and, in throwing mode, throws when it failed.
    bool Check(const wchar_t* operationName, DWORD code);
    bool QueryRaw(const std::string& valueName, DWORD wantedType, DWORD otherWantedType);
    bool EnumerateOpen(unsigned flags, std::vector<RegEntry>& entries);
    bool DeleteAllValues();

    HKEY m_root;
    std::string m_subkeyPath;
    bool m_open = false;
    UniqueRegKey m_key;
    ErrorMode m_mode;
    DWORD m_valueType = 0;
    std::vector<BYTE> m_data;
    DWORD m_disposition = 0;
};

}  // namespace RIDez
