/*
 * Checks how the outcome of a Windows or COM call is put into words and turned into an exception.
 * A result pairs an operation name with a code, and its kind decides the category name, the text
 * for the code and what counts as success. The same description then travels on: Copy keeps it
 * behind a base pointer, and the exceptions carry it as their what() text.
 */
#include "rudaz/ComResult.h"
#include "rudaz/OperationResult.h"
#include "rudaz/RIDezExceptions.h"

#include "ZeDezOva/TextConversion.h"
#include "ZeDezOva/WinErrorText.h"

#include <gtest/gtest.h>

namespace {

// A kind without a category, which the description spells "error code: ".
class UncategorisedResult : public WinResult {
public:
    using WinResult::WinResult;
    std::wstring CategoryName() const override { return std::wstring(); }
};

// Windows words its messages in the display language, so the expected text is fetched at run time
// instead of being spelled out.
std::wstring SystemText(DWORD code) { return AnsiToWide(WinErrorMessage(code)); }

}  // namespace

TEST(OperationResult, DescriptionsSaySucceededOrFailedWithCategoryCodeAndText)
{
    const WinResult notFound(L"RegOpenKeyExA()", ERROR_FILE_NOT_FOUND);
    const WinResult opened(L"RegOpenKeyExA()", ERROR_SUCCESS);
    const ComResult comFailure(L"CoCreateInstance()", E_FAIL);
    // The literal is unsigned and needs the cast. Read as a signed 32-bit number, 0x80040154 is
    // 2147746132 - 4294967296 = -2147221164, the number the table expects.
    const ComResult comNoText(L"CoCreateInstance()", static_cast<HRESULT>(0x80040154));
    const ComResult comPartial(L"IPersistFile::Save()", S_FALSE);
    const ComResult comOutOfMemory(L"CoCreateInstance()", E_OUTOFMEMORY);
    const UncategorisedResult uncategorised(L"Call()", ERROR_ACCESS_DENIED);
    struct Case {
        // A reference keeps the derived kind, which a copy into the base type would lose. The
        // results above outlive the table.
        const OperationResult& result;
        bool succeeded;
        std::wstring description;
    } cases[] = {
        // the registry's own example: category, decimal code and system text
        {notFound, false, L"RegOpenKeyExA() failed: Windows error: 2: " + SystemText(2)},
        {opened, true, L"RegOpenKeyExA() succeeded."},
        // an HRESULT prints signed, with its own text
        {comFailure, false, L"CoCreateInstance() failed: COM error: -2147467259: Unspecified error."},
        // a code without a text ends in a full stop
        {comNoText, false, L"CoCreateInstance() failed: COM error: -2147221164."},
        // S_FALSE is not negative, so it is a success
        {comPartial, true, L"IPersistFile::Save() succeeded."},
        {comOutOfMemory, false, L"CoCreateInstance() failed: COM error: -2147024882: Out of memory error."},
        {uncategorised, false, L"Call() failed: error code: 5: " + SystemText(5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.Succeeded(), c.succeeded) << WideToAnsi(c.description);
        EXPECT_EQ(c.result.Failed(), !c.succeeded) << WideToAnsi(c.description);
        EXPECT_EQ(c.result.Description(), c.description);
    }
}

TEST(OperationResult, CopyKeepsKindNameAndCode)
{
    const ComResult original(L"CoCreateInstance()", E_NOINTERFACE);
    std::unique_ptr<OperationResult> copy = original.Copy();
    // The copy is seen through the base type, so this name shows that the derived kind survived.
    // The next check covers operation name and code together.
    EXPECT_EQ(copy->CategoryName(), L"COM");
    EXPECT_EQ(copy->FailureDescription(), original.FailureDescription());
}

TEST(WrapperExceptions, CarryTheFailureDescriptionNameCodeAndCodeText)
{
    const WinResult denied(L"RegSetValueExA()", ERROR_ACCESS_DENIED);
    try {
        throw RIDez::RegException(denied);
    } catch (const RIDez::BaseException& e) {
        EXPECT_EQ(std::string(e.what()), WideToAnsi(denied.FailureDescription()));
        // A cast to a reference throws std::bad_cast on the wrong type, so the test cannot carry
        // on with another exception.
        const auto& reg = dynamic_cast<const RIDez::RegException&>(e);
        EXPECT_EQ(reg.OperationName(), "RegSetValueExA()");
        EXPECT_EQ(reg.ResultCode(), 5ul);
        EXPECT_EQ(reg.CodeText(), SystemText(5));
    }

    const ComResult aborted(L"CoCreateInstance()", E_ABORT);
    try {
        // The kind of result picks the exception type: a COM result throws ComException, whose
        // code is compared as signed, while the registry code above is unsigned.
        aborted.ThrowIfFailed();
        FAIL() << "a failed COM result did not throw";
    } catch (const RIDez::ComException& e) {
        EXPECT_STREQ(e.what(), "CoCreateInstance() failed: COM error: -2147467260: Operation aborted error.");
        EXPECT_EQ(e.ResultCode(), static_cast<long>(E_ABORT));
    }
    // S_FALSE is 1, so a plain comparison with zero would wrongly throw here.
    EXPECT_NO_THROW(ComResult(L"CoInitialize()", S_FALSE).ThrowIfFailed());
}
