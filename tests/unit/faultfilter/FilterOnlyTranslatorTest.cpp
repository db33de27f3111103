// The translator as Windows NT 4.0 and 2000 get it: without vectored
// handlers (the lookup is made to fail, as it does there), so the last-chance
// filter alone turns faults into throws. Its own program, so that no test
// installs the translator with a vectored handler first.
#include "ZeDezOva/StructuredException.h"
#include "tests/unit/errors/FaultingFunctions.h"

#include <gtest/gtest.h>

namespace {

using namespace faults;

FARPROC NoVectoredHandlers() { return nullptr; }

class FilterOnlyTranslator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_lookUpAddVectoredExceptionHandler = &NoVectoredHandlers;
        InstallStructuredExceptionTranslator();
    }
};

}  // namespace

TEST_F(FilterOnlyTranslator, FaultsUnwindLikeAThrow) { ExpectEachFaultUnwindsLikeAThrow(); }

TEST_F(FilterOnlyTranslator, FaultsThatASystemHandlerTakesStayThere)
{
    // lstrlenA catches the fault of a null string itself and answers 0: the
    // filter only sees what nobody handled.
    EXPECT_EQ(lstrlenA(nullptr), 0);
}
