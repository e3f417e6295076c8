/*
 * Appends gateway results to a history in a temporary folder and checks both the file and the text
 * that Append returns: empty when the line was added, otherwise the reason. Fixed results and one
 * fixed entry go in, and the file is read back and parsed line by line against JSON built from the
 * same values. The failure cases use a folder that cannot be made and a write that fails.
 */
#include "fleet/fleet_history.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fleet/gateway_result_json.h"
#include "platform/file.h"
#include "tests/support/faulty_file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono;

CGatewayResult Complete() {
    CGatewayResult result;
    result.strHost = "10.0.0.7";
    result.bComplete = true;
    result.uBytes = 123456;
    result.uMs = 2500;
    result.nAttempts = 1;
    return result;
}

CGatewayResult Failed() {
    CGatewayResult result;
    // Beyond ASCII, so the host has to come back from the file as the same UTF-8 text.
    result.strHost = "шлюз-2";
    result.uMs = 15000;
    result.nAttempts = 3;
    result.strLastFailure = "Timeout: no answer from the gateway";
    result.eLastFailure = TftpReportCode::StoppedWithoutResult;
    return result;
}

// Three quarters of a second past, which the record leaves out.
CHistoryEntry Entry() {
    CHistoryEntry entry;
    // sys_days counts in UTC, so this is 04:19:47.750Z; the test expects 04:19:47Z, where rounding
    // would give 48.
    entry.time = sys_days(year(2026) / December / 18) + hours(4) + minutes(19) + seconds(47) +
                 milliseconds(750);
    entry.eKind = UpgradeFileType::VoiceCoders;
    entry.strFile = "/srv/images/ACBIN.hst";
    // The leading zero shows that the record pads the number to four hex digits.
    entry.nCrc = 0x0A5F;
    return entry;
}

std::vector<nlohmann::ordered_json> HistoryLines(const std::filesystem::path& path) {
    const std::string strText = ReadFileBytes(path);
    std::vector<nlohmann::ordered_json> vecLines;
    std::size_t uStart = 0;
    // For "{}\n{}\n" the line ends are at 2 and 5, so uStart goes 0, 3, 6 and stops at the text's
    // size; an unended last line would leave it short.
    for (std::size_t uEnd = strText.find('\n'); uEnd != std::string::npos;
         uStart = uEnd + 1, uEnd = strText.find('\n', uStart)) {
        vecLines.push_back(nlohmann::ordered_json::parse(strText.substr(uStart, uEnd - uStart)));
    }
    EXPECT_EQ(uStart, strText.size()) << "the history ends in the middle of a line";
    return vecLines;
}

// The folder is made with the first line, each result is a line of its own after those before it,
// and each line is the gateway's result as the command line gives it, with what was sent and when.
TEST(FleetHistoryTest, AppendsALineAResultThatReadsBack) {
    CTempDir dir;
    // Neither folder level exists yet, so the first Append has to make both.
    const CFleetHistory history(dir.File("state") + "/voipupgrade");
    ASSERT_EQ(history.Append(Complete(), Entry()), "");
    ASSERT_EQ(history.Append(Failed(), Entry()), "");

    const std::vector<nlohmann::ordered_json> vecLines =
        HistoryLines(dir / "state" / "voipupgrade" / "history.jsonl");
    ASSERT_EQ(vecLines.size(), 2U);
    const CGatewayResult results[] = {Complete(), Failed()};
    for (std::size_t uLine = 0; uLine < vecLines.size(); ++uLine) {
        // The four fields of the entry are added after the result's own, and ordered_json keeps
        // that order for the dump below.
        nlohmann::ordered_json expected = GatewayResultJson(results[uLine]);
        expected["time"] = "2026-12-18T04:19:47Z";
        expected["kind"] = "voice-coders";
        expected["file"] = "ACBIN.hst";
        expected["crc"] = "0x0A5F";
        EXPECT_EQ(vecLines[uLine], expected);
        EXPECT_EQ(vecLines[uLine].dump(), expected.dump()) << "the fields' order";
    }
    // Written out here because GatewayResultJson made the expected lines too, and a change in it
    // could pass the loop unnoticed.
    EXPECT_EQ(vecLines[1]["host"], "шлюз-2");
    EXPECT_EQ(vecLines[1]["code"], "stopped_without_result");
    EXPECT_EQ(vecLines[1]["reason"], "Timeout: no answer from the gateway");
}

// A history that cannot be written is told of, for the log, and nothing more.
TEST(FleetHistoryTest, TellsWhyALineCouldNotBeAdded) {
    CTempDir dir;
    // A plain file holds the parent's name, so no folder can be made beneath it.
    WriteFileBytes(dir / "state", "a file");
    const std::string strFolder = dir.File("state") + "/voipupgrade";
    const std::string strError = CFleetHistory(strFolder).Append(Complete(), Entry());
    // Only the beginning is compared, since the system's own reason follows it.
    EXPECT_EQ(strError.rfind("Cannot make the folder " + strFolder + ": ", 0), 0U) << strError;

    CFaultyFileApi files;
    files.nFailWriteNumber = 1;
    files.nError = ENOSPC;
    const CFleetHistory history(dir.File("other"), files);
    EXPECT_EQ(
        history.Append(Complete(), Entry()),
        "Cannot add 10.0.0.7 to the history " + history.Path() + ": " + FileErrorText(ENOSPC));
}

}  // namespace
