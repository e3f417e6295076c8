/*
 * Checks reports from two sides: one test runs a whole upload against the fake server and reads
 * the recorded reports in order, the other builds a report from each code without a session and
 * checks its name and words.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tftp/session_fixture.h"
#include "tftp/report_text.h"

// What the engine hands its owner: codes with their values, ticks as events of their own, and no
// line break of a presentation in any of them.

namespace {

using ReportEventsTest = SessionTest;

TEST_F(ReportEventsTest, SlowUploadIsReportedAsCodesWithTheirValues) {
    // 1500 bytes go as blocks of 512, 512 and 476, so with the request four answers are awaited at
    // 2000 ms each. This makes room for the ticks expected below, on virtual time.
    m_server.SetAnswerDelay(2000);
    StartUpload("name.bin", std::string(1500, 'x'));
    RunToEnd();

    std::vector<TftpReportCode> vecCodes;
    for (const CReport& recorded : m_owner.vecReports) {
        vecCodes.push_back(recorded.report.eCode);
    }
    using enum TftpReportCode;
    EXPECT_EQ(vecCodes, (std::vector<TftpReportCode>{StartingSession, Connected, TransferringData,
                                                     ProgressTick, ProgressTick, UploadComplete}));
    const CTftpReport& connected = m_owner.vecReports[1].report;
    EXPECT_EQ(connected.strName, "127.0.0.1");
    EXPECT_EQ(connected.uValue, m_server.TransferPort());
    EXPECT_EQ(m_owner.vecReports[3].report.Kind(), TftpReportKind::Tick);
    const CTftpReport& last = m_owner.Last().report;
    EXPECT_EQ(last.Kind(), TftpReportKind::Final);
    EXPECT_EQ(last.uValue, 1500U);
    EXPECT_EQ(ReportText(last), "File upload complete. Bytes sent: 1500\r\n");
}

TEST(ReportTextTest, EveryCodeHasWordsAndAStableNameOfItsOwn) {
    std::set<std::string> setNames;
    std::set<std::string> setTexts;
    // Rests on the codes running from 0 without gaps and on StoppedWithoutResult being the last: a
    // code added after it would go unchecked.
    const auto uCodes = static_cast<std::size_t>(TftpReportCode::StoppedWithoutResult) + 1;
    for (std::size_t i = 0; i < uCodes; ++i) {
        const CTftpReport report(static_cast<TftpReportCode>(i));
        const std::string strName = ReportCodeName(report.eCode);
        EXPECT_EQ(strName.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos);
        // insert() gives false for a name already in the set, so two codes sharing one fail here.
        EXPECT_TRUE(setNames.insert(strName).second) << strName;
        EXPECT_TRUE(setTexts.insert(ReportText(report)).second) << ReportText(report);
    }
}

}  // namespace
