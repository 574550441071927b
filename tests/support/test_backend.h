#pragma once
// Where the real test backend that scripts/test.sh starts can be reached.
// Under CI its absence fails the test; elsewhere the test is skipped.

#include <QString>
#include <QTest>

namespace testsupport {

inline QString parseUrl() { return qEnvironmentVariable("MORVIK_TEST_PARSE_URL"); }
inline QString parseMasterKey() { return qEnvironmentVariable("MORVIK_TEST_PARSE_MASTER_KEY"); }
inline QString mailLogPath() { return qEnvironmentVariable("MORVIK_TEST_MAIL_LOG"); }

}  // namespace testsupport

// Use at the top of a test function that needs the backend.
#define REQUIRE_TEST_BACKEND()                                                                    \
    do {                                                                                          \
        if (testsupport::parseUrl().isEmpty()) {                                                  \
            if (qEnvironmentVariableIsSet("CI"))                                                  \
                QFAIL("MORVIK_TEST_PARSE_URL is not set: run the tests through scripts/test.sh"); \
            QSKIP("no test backend (run through scripts/test.sh)");                               \
        }                                                                                         \
    } while (false)
