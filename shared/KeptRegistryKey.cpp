#include "shared/KeptRegistryKey.h"

#include "ZeDezOva/Exceptions.h"
#include "ZeDezOva/WinErrorText.h"
#include "rudaz/Registry.h"

#include <exception>

KeptRegistryKey::KeptRegistryKey(const std::string& keyText, const std::string* onlyValue) : m_keyText(keyText)
{
    try {
        m_exists = ReadValues(keyText, onlyValue, RIDez::ErrorMode::Recording);
    } catch (const std::exception&) {
        // A key text that names no root: there is nothing the site could
        // have had there.
        m_exists = false;
        m_values.clear();
    }
}

KeptRegistryKey KeptRegistryKey::FromHeld(const std::string& keyText, const std::string& heldKeyText)
{
    KeptRegistryKey key;
    key.m_keyText = keyText;
    // Throwing: a record whose copy is gone is a record that cannot be read.
    if (!key.ReadValues(heldKeyText, nullptr, RIDez::ErrorMode::Throwing))
        throw AException(heldKeyText + ": " + FailedCallText("RegQueryInfoKeyA()", GetLastError()));
    key.m_exists = true;
    return key;
}

bool KeptRegistryKey::ReadValues(const std::string& sourceKeyText, const std::string* onlyValue,
                                 RIDez::ErrorMode mode)
{
    m_values.clear();
    RIDez::RegKey key(sourceKeyText, mode);
    if (!key.OpenKey(KEY_QUERY_VALUE))
        return false;
    DWORD valueCount = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyA(key.Handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount,
                         &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    std::vector<char> name(longestName + 2);
    std::vector<BYTE> data(longestData + 2);
    for (DWORD index = 0; index < valueCount; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        Value value;
        if (RegEnumValueA(key.Handle(), index, name.data(), &nameLength, nullptr, &value.type, data.data(),
                          &dataLength) != ERROR_SUCCESS)
            continue;
        value.name.assign(name.data(), nameLength);
        if (onlyValue && lstrcmpiA(value.name.c_str(), onlyValue->c_str()) != 0)
            continue;
        value.data.assign(data.begin(), data.begin() + dataLength);
        m_values.push_back(value);
    }
    return true;
}

bool KeptRegistryKey::IsIntact() const noexcept
{
    try {
        RIDez::RegKey key(m_keyText, RIDez::ErrorMode::Recording);
        if (!key.OpenKey(KEY_QUERY_VALUE))
            return false;
        for (const Value& value : m_values)
            if (RegQueryValueExA(key.Handle(), value.name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptRegistryKey::Restore(std::string& failure) const noexcept
{
    if (!m_exists)
        return true;
    try {
        return WriteValues(m_keyText, failure);
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
}

bool KeptRegistryKey::HoldIn(const std::string& heldKeyText) const noexcept
{
    try {
        std::string failure;
        return WriteValues(heldKeyText, failure);
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptRegistryKey::WriteValues(const std::string& targetKeyText, std::string& failure) const
{
    RIDez::RegKey key(targetKeyText, RIDez::ErrorMode::Recording);
    if (!key.CreateKey(KEY_SET_VALUE)) {
        failure = FailedCallText("RegCreateKeyExA()", key.ResultCode());
        return false;
    }
    for (const Value& value : m_values) {
        LONG result = RegSetValueExA(key.Handle(), value.name.c_str(), 0, value.type,
                                     value.data.empty() ? nullptr : value.data.data(),
                                     static_cast<DWORD>(value.data.size()));
        if (result != ERROR_SUCCESS) {
            failure = FailedCallText("RegSetValueExA()", static_cast<DWORD>(result));
            return false;
        }
    }
    return true;
}
