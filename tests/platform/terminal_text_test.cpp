/*
 * Checks how EscapeForTerminal turns a report into text for a terminal: control bytes and bytes
 * that are not valid UTF-8 come out as visible hex escapes, while readable text passes unchanged.
 * Each case pairs a report with the exact text expected, and one parameterised test compares them.
 */
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CEscapeCase {
    const char* pszName;
    std::string strReport;
    // An escaped byte is four visible characters, a backslash, an x and two upper-case hex digits,
    // hence the doubled backslashes in the cases.
    std::string strShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CEscapeCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class EscapeForTerminalTest : public ::testing::TestWithParam<CEscapeCase> {};

// Only a CR LF at the very start or end of the report counts as framing. In
// "ForgedLineInAServerText" the inner pair becomes \x0D\x0A, so the text after it cannot pass for
// a line of its own, while the last pair stays.
TEST_P(EscapeForTerminalTest, ShowsControlBytesButKeepsTheFramingLineEnds) {
    EXPECT_EQ(EscapeForTerminal(GetParam().strReport), GetParam().strShown);
}

// Well-formed UTF-8 is not enough to pass: C2 9B encodes U+009B, a C1 control, and is escaped,
// while C2 A0, the first character after that range, stays. F4 8F BF BF is U+10FFFF, the last code
// point; F4 90 80 80 would be one more and is escaped byte by byte. Some literals are split
// because a hex escape takes in every hex digit that follows, so "\x9b" directly before "2J" would
// read as one longer escape.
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
                    "Remote error: Fichier d\xc3\xa9j\xc3\xa0 l\xc3\xa0\r\n"},
        CEscapeCase{"EightBitCsi",
                    "Remote error: \x9b"
                    "2Jgone\r\n",
                    "Remote error: \\x9B2Jgone\r\n"},
        CEscapeCase{"EveryRawC1Byte", "\x80\x85\x8d\x9f", "\\x80\\x85\\x8D\\x9F"},
        CEscapeCase{"C1EncodedAsUtf8",
                    "a\xc2\x9b"
                    "2Jb\xc2\x80\xc2\x9f",
                    "a\\xC2\\x9B2Jb\\xC2\\x80\\xC2\\x9F"},
        CEscapeCase{"FirstCharactersAfterC1", "\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},
        CEscapeCase{"EuroAndAFourByteCharacter", "5 \xe2\x82\xac \xf0\x9f\x93\x9e",
                    "5 \xe2\x82\xac \xf0\x9f\x93\x9e"},
        CEscapeCase{"Latin1ByteAlone", "d\xe9j\xe0", "d\\xE9j\\xE0"},
        CEscapeCase{"SequenceCutShortAtTheEnd", "ok \xe2\x82", "ok \\xE2\\x82"},
        CEscapeCase{"SequenceCutShortByAControl", "\xe2\x1b[2J", "\\xE2\\x1B[2J"},
        CEscapeCase{"StrayContinuationByte",
                    "a\xa9"
                    "b",
                    "a\\xA9b"},
        CEscapeCase{"OverlongSlashAndOverlongCsi", "\xc0\xaf\xe0\x82\x9b",
                    "\\xC0\\xAF\\xE0\\x82\\x9B"},
        CEscapeCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        CEscapeCase{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80\xf5", "\\xF4\\x90\\x80\\x80\\xF5"},
        CEscapeCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"}),
    [](const ::testing::TestParamInfo<CEscapeCase>& info) { return info.param.pszName; });

}  // namespace
