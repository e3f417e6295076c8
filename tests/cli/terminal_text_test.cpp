/*
 * Runs EscapeForTerminal over a table of reports and compares each result with the exact text a
 * terminal should get. The cases pin one rule: a CR LF at the very start or end of a report passes
 * through, while a control byte elsewhere becomes a backslash, x and two uppercase hex digits. The
 * bytes of UTF-8 letters stay as they are.
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CEscapeCase {
    const char* pszName;
    std::string strReport;
    std::string strShown;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure, not a
// dump of the struct's bytes.
void PrintTo(const CEscapeCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class EscapeForTerminalTest : public ::testing::TestWithParam<CEscapeCase> {};

TEST_P(EscapeForTerminalTest, ShowsControlBytesButKeepsTheFramingLineEnds) {
    EXPECT_EQ(EscapeForTerminal(GetParam().strReport), GetParam().strShown);
}

// In ForgedLineInAServerText the inner CR LF is escaped and the last one kept, so one report stays
// one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeForTerminalTest,
    ::testing::Values(
        CEscapeCase{"PlainReport", "Starting TFTP session\r\n", "Starting TFTP session\r\n"},
        CEscapeCase{"AfterTheDots", "\r\nFile upload complete. Bytes sent: 3\r\n",
                    "\r\nFile upload complete. Bytes sent: 3\r\n"},
        CEscapeCase{"NoLineEnd", "Transferring data.", "Transferring data."},
        CEscapeCase{"Dot", ".", "."},
        CEscapeCase{"ClearScreenInAServerText", "\r\nRemote error: \x1b[2J\x1b[Hgone\r\n",
                    "\r\nRemote error: \\x1B[2J\\x1B[Hgone\r\n"},
        CEscapeCase{"ForgedLineInAServerText",
                    "Remote error: x\r\nFile upload complete. Bytes sent: 1\r\n",
                    "Remote error: x\\x0D\\x0AFile upload complete. Bytes sent: 1\r\n"},
        CEscapeCase{"CarriageReturnOverwritingTheLine", "Remote error: bad\rgood\r\n",
                    "Remote error: bad\\x0Dgood\r\n"},
        CEscapeCase{"BellTabAndDelete", "Remote error: \a\t\x7f\r\n",
                    "Remote error: \\x07\\x09\\x7F\r\n"},
        CEscapeCase{"Utf8StaysAsItIs", "Remote error: Fichier d\xc3\xa9j\xc3\xa0 l\xc3\xa0\r\n",
                    "Remote error: Fichier d\xc3\xa9j\xc3\xa0 l\xc3\xa0\r\n"}),
    [](const ::testing::TestParamInfo<CEscapeCase>& info) { return info.param.pszName; });

}  // namespace
