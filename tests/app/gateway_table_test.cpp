// The operator's list of gateways: what may be added, by hand, pasted or from a file, and what
// the cells of a row say.

#include "app/gateway_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GatewayTableTest, AddsEachGatewayOnceAndRefusesSlipsWithTheirReason) {
    CGatewayTable table;
    EXPECT_EQ(table.Add("  10.0.0.1 \t"), "");
    EXPECT_EQ(table.Add("10.0.0.1"), "");
    EXPECT_EQ(table.Add("gw-é.example"), "");
    EXPECT_NE(table.Add("10.0.0.1 10.0.0.2"), "");
    EXPECT_NE(table.Add("300.1.2.3"), "");
    EXPECT_EQ(table.Hosts(), (std::vector<std::string>{"10.0.0.1", "gw-é.example"}));
}

// Pasted text and hosts files follow the command line's rules: on a bad line nothing is added,
// and the line is named.
TEST(GatewayTableTest, PastedTextAndHostsFilesAddAllOrNothing) {
    CGatewayTable table;
    EXPECT_EQ(table.AddLines("10.0.0.1\r\n# a comment\n\n10.0.0.2  # the second\n"), "");
    const std::string strError = table.AddLines("10.0.0.3\n10.0.0.4 10.0.0.5\n");
    EXPECT_EQ(strError.rfind("line 2: ", 0), 0U) << strError;
    EXPECT_EQ(table.RowCount(), 2U);

    const CTempDir dir;
    std::string strUtf16 = "\xFF\xFE";  // as Notepad saves "Unicode"
    for (const char c : std::string("10.0.0.9\r\n")) {
        strUtf16 += {c, '\0'};
    }
    WriteFileBytes(dir / "hosts.txt", strUtf16);
    EXPECT_EQ(table.Import((dir / "hosts.txt").string()), "");
    EXPECT_NE(table.Import((dir / "missing.txt").string()), "");
    EXPECT_EQ(table.Hosts(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.9"}));
}

// A paste of many gateways keeps the rows listed as they were and adds each new one once, where it
// was first named, whether it repeats a row or a line of its own.
TEST(GatewayTableTest, PastedGatewaysAlreadyListedAreNotAddedAgain) {
    CGatewayTable table;
    ASSERT_EQ(table.Add("b"), "");
    ASSERT_EQ(table.AddLines("a\nb\nc\na\n"), "");
    ASSERT_EQ(table.AddLines("c\nd\nb\n"), "");
    EXPECT_EQ(table.Hosts(), (std::vector<std::string>{"b", "a", "c", "d"}));
}

TEST(GatewayTableTest, RemovesTheRowsNamedInAnyOrder) {
    CGatewayTable table;
    ASSERT_EQ(table.AddLines("a\nb\nc\nd\ne\n"), "");
    table.Remove({3, 0, 3, 9});
    EXPECT_EQ(table.Hosts(), (std::vector<std::string>{"b", "c", "e"}));
    table.Clear();
    EXPECT_EQ(table.RowCount(), 0U);
}

// A row before any run shows its text alone; under way, the bar and the rate of its attempt.
TEST(GatewayTableTest, CellsShowWhatTheRowKnows) {
    CGatewayTable table;
    ASSERT_EQ(table.Add("gw1"), "");
    EXPECT_EQ(table.CellText(0, GatewayColumn::Gateway), "gw1");
    for (const GatewayColumn eColumn :
         {GatewayColumn::Address, GatewayColumn::State, GatewayColumn::Progress,
          GatewayColumn::Rate, GatewayColumn::Attempts, GatewayColumn::Outcome}) {
        EXPECT_EQ(table.CellText(0, eColumn), "");
    }
    EXPECT_EQ(table.ProgressPerMille(0), std::nullopt);

    CGatewayRow& row = table.Row(0);
    row.address = 0x0A000001;
    row.state = FleetGatewayState::Sending;
    row.uImageSize = 2000;
    row.uBytesSent = 1500;
    row.uAttemptMs = 1000;
    row.nAttempts = 2;
    EXPECT_EQ(table.CellText(0, GatewayColumn::Address), "10.0.0.1");
    EXPECT_EQ(table.CellText(0, GatewayColumn::State), "sending");
    EXPECT_EQ(table.ProgressPerMille(0), 750);
    EXPECT_EQ(table.CellText(0, GatewayColumn::Progress), "75%");
    EXPECT_EQ(table.CellText(0, GatewayColumn::Rate), "1.5 kB/s");
    EXPECT_EQ(table.CellText(0, GatewayColumn::Attempts), "2");
    row.uBytesSent = 3'000'000;
    row.uImageSize = 3'000'000;
    EXPECT_EQ(table.CellText(0, GatewayColumn::Rate), "3.0 MB/s");
}

}  // namespace
