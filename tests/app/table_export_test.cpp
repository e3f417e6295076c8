/*
 * Checks the exact text that CsvText and JsonLinesText make from a table, and what ExportTable
 * leaves on disk when it succeeds and when a write fails. The text tests work in memory; the
 * export tests write into a temporary folder and read the bytes back, so line ends count: CRLF
 * after a CSV row, a bare LF after a JSON object. The failure test hands ExportTable its own file
 * layer, so the error needs no full disk.
 */
#include "app/table_export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file.h"
#include "tests/support/faulty_file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

struct CCsvFieldCase {
    const char* pszName;
    std::string strCell;
    std::string strField;  // as the line holds it
};

// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const CCsvFieldCase& field) {
    return out << field.pszName;
}

// A comma, a quote, CR or LF makes a field quoted; blanks and non-ASCII letters alone do not.
// Inner quotes are doubled before the outer pair goes on, so the 8 characters of say "hi" become
// 12, and a lone quote becomes four.
const CCsvFieldCase CSV_FIELD_CASES[] = {
    {"Plain", "10.0.0.7", "10.0.0.7"},
    {"Empty", "", ""},
    {"Spaces", " gw a ", " gw a "},
    {"Comma", "Timeout, no answer", "\"Timeout, no answer\""},
    {"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"OnlyAQuote", "\"", "\"\"\"\""},
    {"LineFeed", "one\ntwo", "\"one\ntwo\""},
    {"CarriageReturn", "one\rtwo", "\"one\rtwo\""},
    {"NonAscii", "шлюз, 固件", "\"шлюз, 固件\""},
};

class CsvFieldTest : public ::testing::TestWithParam<CCsvFieldCase> {};

// The cell stands between two others, so that the separators show what belongs to it.
TEST_P(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    const CTableText table{{"a", "b", "c"}, {{"x", GetParam().strCell, "y"}}};
    EXPECT_EQ(CsvText(table), "a,b,c\r\nx," + GetParam().strField + ",y\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvFieldTest, ::testing::ValuesIn(CSV_FIELD_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Every row has the header's columns: a missing cell is empty, one beyond them is left out.
TEST(TableExportTest, GivesEveryRowTheHeadersColumns) {
    const CTableText table{{"host", "result"}, {{"gw-a"}, {"gw-b", "failed", "extra"}}};
    EXPECT_EQ(CsvText(table), "host,result\r\ngw-a,\r\ngw-b,failed\r\n");
    EXPECT_EQ(JsonLinesText(table),
              "{\"host\":\"gw-a\",\"result\":\"\"}\n{\"host\":\"gw-b\",\"result\":\"failed\"}\n");
}

TEST(TableExportTest, WritesAnObjectARowKeyedByTheColumns) {
    const CTableText table{{"host", "result", "reason"},
                           {{"10.0.0.7", "complete", ""}, {"шлюз", "failed", "Timeout,\n\"x\""}}};
    const std::string strText = JsonLinesText(table);
    // The ordered type keeps the keys as written. Plain nlohmann::json sorts them, which would
    // give host, reason, result and hide the column order.
    std::vector<nlohmann::ordered_json> vecObjects;
    std::size_t uStart = 0;
    // Splitting at each line feed works only because the one inside the last cell is escaped in
    // the JSON text; a raw one would cut that object in two.
    for (std::size_t uEnd = strText.find('\n'); uEnd != std::string::npos;
         uStart = uEnd + 1, uEnd = strText.find('\n', uStart)) {
        vecObjects.push_back(nlohmann::ordered_json::parse(strText.substr(uStart, uEnd - uStart)));
    }
    // Holds only if the text ends with a line feed, with nothing after the last object.
    EXPECT_EQ(uStart, strText.size());
    ASSERT_EQ(vecObjects.size(), 2U);
    for (std::size_t uRow = 0; uRow < vecObjects.size(); ++uRow) {
        std::vector<std::string> vecKeys;
        for (const auto& item : vecObjects[uRow].items()) {
            vecKeys.push_back(item.key());
            // The key was pushed just before, so the size less one is this item's column.
            EXPECT_EQ(item.value(), table.vecRows[uRow][vecKeys.size() - 1]);
        }
        EXPECT_EQ(vecKeys, table.vecColumns);
    }
}

TEST(TableExportTest, WritesTheChosenFormatAtThePath) {
    CTempDir dir;
    const CTableText table{{"host"}, {{"gw-a"}}};
    // An empty result means success; otherwise it is the message to show.
    ASSERT_EQ(ExportTable(dir.File("fleet.csv"), ExportFormat::Csv, table), "");
    ASSERT_EQ(ExportTable(dir.File("fleet.jsonl"), ExportFormat::JsonLines, table), "");
    EXPECT_EQ(ReadFileBytes(dir / "fleet.csv"), "host\r\ngw-a\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "fleet.jsonl"), "{\"host\":\"gw-a\"}\n");
}

// An export that fails leaves the file that stood at the path as it was, and none of its own.
TEST(TableExportTest, LeavesTheOldFileWhenAWriteFails) {
    CTempDir dir;
    WriteFileBytes(dir / "fleet.csv", "old");
    CFaultyFileApi files;
    files.nFailWriteNumber = 1;
    files.nError = ENOSPC;
    const std::string strPath = dir.File("fleet.csv");
    EXPECT_EQ(ExportTable(strPath, ExportFormat::Csv, {{"host"}, {{"gw-a"}}}, files),
              "Cannot export the table to " + strPath + ": " + FileErrorText(ENOSPC));
    EXPECT_EQ(ReadFileBytes(dir / "fleet.csv"), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>({"fleet.csv"}));
}

}  // namespace
