/*
 * Checks how a list of hosts is read, at three levels: text already in memory through
 * ParseHostLines, files on disk through ReadHostsFile, and the dropping of repeats through
 * WithoutRepeats. Each parameterised fixture runs one test body over a table of cases. The file
 * tests write bytes to hosts.txt in the fixture's own temporary folder and read them back by path.
 * Failure cases compare the whole message, so a change of wording, quoting or line count shows up
 * here.
 */
#include "fleet/host_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// pszName becomes the last part of the test's name, so it must be unique in its table and hold
// only letters, digits and underscores, as GoogleTest requires.
struct CHostsCase {
    const char* pszName;
    std::string strText;
    std::vector<std::string> vecHosts;
};

class HostLinesTest : public ::testing::TestWithParam<CHostsCase> {};

TEST_P(HostLinesTest, ReadsOneHostALine) {
    std::vector<std::string> vecHosts;
    std::string strError;
    // Streaming strError puts the parser's own reason into the output when a text that should be
    // accepted is refused.
    EXPECT_TRUE(ParseHostLines(GetParam().strText, &vecHosts, &strError)) << strError;
    EXPECT_EQ(vecHosts, GetParam().vecHosts);
}

// The mark before an address is a literal of its own because a hex escape takes in every hex digit
// that follows: joined, \xBF would run on into the 10 of the address. Before gw1 no split is
// needed, as g is no hex digit. A # starts a comment even right after a host, and what follows it
// is not checked, not even a control byte. Repeats stay in the result, since removing them is the
// work of WithoutRepeats.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostLinesTest,
    ::testing::Values(
        CHostsCase{"Empty", "", {}}, CHostsCase{"OneWithoutLineEnd", "10.0.0.1", {"10.0.0.1"}},
        CHostsCase{"Several",
                   "10.0.0.1\n10.0.0.2\ngw3.example\n",
                   {"10.0.0.1", "10.0.0.2", "gw3.example"}},
        CHostsCase{"CarriageReturnLineEnds", "10.0.0.1\r\n10.0.0.2\r\n", {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"BlanksAroundDropped", "  10.0.0.1\t \n\t10.0.0.2", {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"BlankLinesSkipped", "\n\n   \n10.0.0.1\n\n\t\n", {"10.0.0.1"}},
        CHostsCase{"CommentLines", "# site A\n10.0.0.1\n   # spare\n", {"10.0.0.1"}},
        CHostsCase{"CommentAfterHost",
                   "10.0.0.1# rack 1\n10.0.0.2   # rack 2\n",
                   {"10.0.0.1", "10.0.0.2"}},
        CHostsCase{"RepeatsKeptForLater", "10.0.0.1\n10.0.0.1\n", {"10.0.0.1", "10.0.0.1"}},
        CHostsCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBFgw1.example\n10.0.0.2\n",
                   {"gw1.example", "10.0.0.2"}},
        CHostsCase{"ByteOrderMarkBeforeAnAddress",
                   "\xEF\xBB\xBF"
                   "10.0.0.1\r\n",
                   {"10.0.0.1"}},
        CHostsCase{"AnythingInAComment", "10.0.0.1 # \x01 10.0.0.2 0x7f.1\n", {"10.0.0.1"}},
        CHostsCase{"NamesWithDigits", "3com-gw1\n4.example\n", {"3com-gw1", "4.example"}}),
    [](const ::testing::TestParamInfo<CHostsCase>& info) { return info.param.pszName; });

// Shared by two suites that read it differently. For HostsFileLineTest, strText is one line and
// pszError the words after the line number; for Utf16HostsFileFaultTest, strText is the whole file
// and pszError begins with the line number. strText is a std::string so that it can hold zero
// bytes.
struct CBadLineCase {
    const char* pszName;
    std::string strText;
    const char* pszError;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CBadLineCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

// A real file, read as the command reads it: the first line that names no gateway is the whole
// file's failure, with the file and the line named.
class HostsFileLineTest : public ::testing::TestWithParam<CBadLineCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no case sees the hosts.txt of another.
    CTempDir m_folder;
};

TEST_P(HostsFileLineTest, NamesTheFileAndTheLine) {
    const std::string strPath = (m_folder.Path() / "hosts.txt").string();
    WriteFileBytes(strPath, "# rack 1\n127.0.10.1\n\n" + GetParam().strText + "\n127.0.10.9\n");
    std::vector<std::string> vecHosts;
    std::string strError;

    EXPECT_FALSE(ReadHostsFile(strPath, &vecHosts, &strError));

    EXPECT_EQ(strError, "the hosts file " + strPath + ", line 4: " + GetParam().pszError);
    EXPECT_TRUE(vecHosts.empty());
}

// The length 15 for Nul is 10 address characters, the zero byte and 4 of "junk"; without it the
// string would end at the zero. Messages quote the line after its comment and outer blanks are
// gone, with control bytes written as \x and two upper-case digits. A tab between hosts is
// reported as a blank, not as a control byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, HostsFileLineTest,
    ::testing::Values(
        CBadLineCase{"TwoAddressesWithASpace", "127.0.10.2 127.0.10.3",
                     "\"127.0.10.2 127.0.10.3\" has a blank inside; one host a line"},
        CBadLineCase{"TwoAddressesWithATab", "127.0.10.2\t127.0.10.3",
                     "\"127.0.10.2\\x09127.0.10.3\" has a blank inside; one host a line"},
        CBadLineCase{"TwoNames", "gw1 gw2 # spares",
                     "\"gw1 gw2\" has a blank inside; one host a line"},
        CBadLineCase{"Nul", std::string("127.0.10.2\0junk", 15),
                     "\"127.0.10.2\\x00junk\" holds a control byte"},
        CBadLineCase{"Escape", "gw\x1b[2J", "\"gw\\x1B[2J\" holds a control byte"},
        CBadLineCase{"LeadingZero", "127.0.1.010",
                     "\"127.0.1.010\" is neither a name nor an address of four decimal numbers 0 "
                     "to 255"},
        CBadLineCase{"ShortForm", "127.1",
                     "\"127.1\" is neither a name nor an address of four decimal numbers 0 to 255"},
        CBadLineCase{"Hexadecimal", "0x7f.1",
                     "\"0x7f.1\" is neither a name nor an address of four decimal numbers 0 to "
                     "255"},
        CBadLineCase{"PartAbove255", "127.0.10.256",
                     "\"127.0.10.256\" is neither a name nor an address of four decimal numbers "
                     "0 to 255"},
        CBadLineCase{"TrailingDot", "127.0.10.2.",
                     "\"127.0.10.2.\" is neither a name nor an address of four decimal numbers 0 "
                     "to 255"}),
    [](const ::testing::TestParamInfo<CBadLineCase>& info) { return info.param.pszName; });

std::string LittleEndian(std::u16string_view strText) {
    return Utf16FileBytes(strText, false);
}

std::string BigEndian(std::u16string_view strText) {
    return Utf16FileBytes(strText, true);
}

// strBytes is the complete file, byte for byte; vecHosts holds the names as UTF-8, whichever
// encoding the file had.
struct CEncodedCase {
    const char* pszName;
    std::string strBytes;
    std::vector<std::string> vecHosts;
};

void PrintTo(const CEncodedCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class Utf16HostsFileTest : public ::testing::TestWithParam<CEncodedCase> {
protected:
    CTempDir m_folder;
};

TEST_P(Utf16HostsFileTest, ReadsTheTextItHolds) {
    const std::string strPath = (m_folder.Path() / "hosts.txt").string();
    // Nothing is put around the bytes, because an encoding mark counts only at the very start of a
    // file.
    WriteFileBytes(strPath, GetParam().strBytes);
    std::vector<std::string> vecHosts;
    std::string strError;
    EXPECT_TRUE(ReadHostsFile(strPath, &vecHosts, &strError)) << strError;
    EXPECT_EQ(vecHosts, GetParam().vecHosts);
}

// U+1F600 is stored in UTF-16 as the pair D83D DE00 and must come out as one four-byte UTF-8
// character, not as two halves. A file with no text is a success with no hosts.
INSTANTIATE_TEST_SUITE_P(
    Files, Utf16HostsFileTest,
    ::testing::Values(
        CEncodedCase{"LittleEndian", LittleEndian(u"10.0.0.1\n10.0.0.2"), {"10.0.0.1", "10.0.0.2"}},
        CEncodedCase{"BigEndian", BigEndian(u"10.0.0.1\n10.0.0.2\n"), {"10.0.0.1", "10.0.0.2"}},
        CEncodedCase{"PowerShellRedirect",
                     LittleEndian(u"10.0.0.1\r\n10.0.0.2\r\n\r\n"),
                     {"10.0.0.1", "10.0.0.2"}},
        CEncodedCase{
            "Comments", LittleEndian(u"# площадка A\r\n10.0.0.1  # стойка 1\r\n"), {"10.0.0.1"}},
        CEncodedCase{"NamesBeyondAscii",
                     BigEndian(u"шлюз-1.example\r\npasserelle-é.example\r\n"),
                     {"шлюз-1.example", "passerelle-é.example"}},
        CEncodedCase{
            "SurrogatePair", LittleEndian(u"gw-\U0001F600.example\n"), {"gw-\U0001F600.example"}},
        CEncodedCase{"OnlyTheMark", LittleEndian(u""), {}},
        CEncodedCase{"Utf8KeptAsItIs", "\xEF\xBB\xBFшлюз.example\r\n", {"шлюз.example"}}),
    [](const ::testing::TestParamInfo<CEncodedCase>& info) { return info.param.pszName; });

// Malformed UTF-16 is named like any other bad line; the strict reading of a line applies to the
// decoded text as to any other.
class Utf16HostsFileFaultTest : public ::testing::TestWithParam<CBadLineCase> {
protected:
    CTempDir m_folder;
};

TEST_P(Utf16HostsFileFaultTest, NamesTheFileAndTheLine) {
    const std::string strPath = (m_folder.Path() / "hosts.txt").string();
    WriteFileBytes(strPath, GetParam().strText);
    std::vector<std::string> vecHosts;
    std::string strError;

    EXPECT_FALSE(ReadHostsFile(strPath, &vecHosts, &strError));

    // The line number comes from the case here, since each case lays out its own file.
    EXPECT_EQ(strError, "the hosts file " + strPath + ", " + GetParam().pszError);
    EXPECT_TRUE(vecHosts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Utf16HostsFileFaultTest,
    ::testing::Values(
        CBadLineCase{"HighSurrogateAlone", LittleEndian(u"10.0.0.1\r\ngw\xD83D.example\r\n"),
                     "line 2: a UTF-16 surrogate without its pair"},
        CBadLineCase{"LowSurrogateAlone", BigEndian(u"# a\n\n\xDE00gw\n"),
                     "line 3: a UTF-16 surrogate without its pair"},
        CBadLineCase{"HighSurrogateAtTheEnd", LittleEndian(u"10.0.0.1\n\xD83D"),
                     "line 2: a UTF-16 surrogate without its pair"},
        CBadLineCase{"OddLength", LittleEndian(u"10.0.0.1\r\n10.0.0.2") + "\n",
                     "line 2: the UTF-16 text ends in half a character (an odd number of bytes)"},
        CBadLineCase{"TwoAddressesOnALine", LittleEndian(u"10.0.0.1\r\n10.0.0.2 10.0.0.3\r\n"),
                     "line 2: \"10.0.0.2 10.0.0.3\" has a blank inside; one host a line"},
        CBadLineCase{"ShortForm", BigEndian(u"127.1\r\n"),
                     "line 1: \"127.1\" is neither a name nor an address of four decimal numbers "
                     "0 to 255"}),
    [](const ::testing::TestParamInfo<CBadLineCase>& info) { return info.param.pszName; });

// b and a are kept at their first places, the second b is dropped, c is kept and the second a
// dropped; the result follows the order of naming and is not sorted.
TEST(HostListTest, RepeatsGoWhereTheHostWasFirstNamed) {
    EXPECT_EQ(WithoutRepeats({"b", "a", "b", "c", "a"}), (std::vector<std::string>{"b", "a", "c"}));
}

}  // namespace
