/*
 * Each function runs one operation on a short-lived RegKey in its default throwing mode, so the
 * boolean results need no test: a failure arrives as RegException and leaves as InstallError. The
 * writers create a missing key first and return whether they did.
 */
#include "rudaz/RegistryValues.h"

#include "ZeDezOva/Exceptions.h"
#include "rudaz/RIDezExceptions.h"
#include "rudaz/Registry.h"

using RIDez::RegKey;
using RIDez::RegException;

std::string ReadRegString(HKEY root, const std::string& subkeyPath, const std::string& valueName)
{
    try {
        RegKey key(root, subkeyPath);
        std::string text;
        // A missing value or a non-string type throws; only empty stored data gives empty text.
        key.QueryString(valueName, true, text);
        return text;
    } catch (const RegException& e) {
        throw InstallError(e.what());
    }
}

bool WriteRegString(HKEY root, const std::string& subkeyPath, const std::string& valueName,
                    const std::string& text, bool expand)
{
    try {
        RegKey key(root, subkeyPath);
        key.SetString(valueName, text, expand);
        return key.CreatedNewKey();
    } catch (const RegException& e) {
        throw InstallError(e.what());
    }
}

bool WriteRegDword(HKEY root, const std::string& subkeyPath, const std::string& valueName, DWORD value)
{
    try {
        RegKey key(root, subkeyPath);
        // SetValue writes through the handle already open, so the key must be created first;
        // SetString does this itself.
        key.CreateKey(KEY_SET_VALUE);
        key.SetValue(valueName, REG_DWORD, &value, sizeof value);
        return key.CreatedNewKey();
    } catch (const RegException& e) {
        throw InstallError(e.what());
    }
}

std::vector<std::string> ReadRegMultiString(HKEY root, const std::string& subkeyPath,
                                            const std::string& valueName)
{
    try {
        RegKey key(root, subkeyPath);
        std::vector<std::string> list;
        // Data that is just two zero bytes gives an empty list, not one empty item.
        key.QueryMultiString(valueName, list);
        return list;
    } catch (const RegException& e) {
        throw InstallError(e.what());
    }
}

bool WriteRegMultiString(HKEY root, const std::string& subkeyPath, const std::string& valueName,
                         const std::vector<std::string>& list)
{
    try {
        RegKey key(root, subkeyPath);
        // Replaces the whole stored list: "a" and "b" become a, 0, b, 0, 0, five bytes.
        key.SetMultiString(valueName, list);
        return key.CreatedNewKey();
    } catch (const RegException& e) {
        throw InstallError(e.what());
    }
}
