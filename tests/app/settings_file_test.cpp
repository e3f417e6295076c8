/*
 * Saves and loads the settings in a temporary folder and checks both the answers and what is left
 * on the disk. A load gives the saved settings, or the defaults when the file is missing, damaged
 * or unreadable; its log line is empty unless the file was there and could not be used. A damaged
 * file is moved aside under a free name, while an unreadable one stays in place. A save answers
 * with an empty text or with its error, and a failed write must leave the earlier file as it was.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/path_kind.h"
#include "tests/support/faulty_file_api.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

// A folder is listed in no set order, so the names are sorted before a test compares them.
Names NamesIn(const std::filesystem::path& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Settings that differ from the defaults in every field, with names in several scripts.
CFleetSettings ChangedSettings() {
    // A field left at its default here would come back equal even if it were never saved, so a new
    // field of the settings needs a changed value here too.
    CFleetSettings settings;
    settings.vecGateways = {"10.0.0.7", "шлюз-1.example", "ゲートウェイ", "gw \"quoted\", b"};
    settings.strLastFolder = "/home/opérateur/Прошивки/固件";
    settings.eKind = UpgradeFileType::VoiceCoders;
    settings.transfers = {4, 3, 1428, true, 8, true};
    settings.uWindowWidth = 1024;
    settings.uWindowHeight = 768;
    settings.vecColumnWidths = {160, 90, 0, 300};
    return settings;
}

// Each test has a temporary folder of its own, so no file of one test is seen by another.
class SettingsFileTest : public ::testing::Test {
protected:
    // The settings folder inside the test's folder, made by the first save.
    std::string Folder() const { return m_dir.File("config"); }
    std::filesystem::path FolderPath() const { return m_dir / "config"; }
    // Writes the bytes past CSettingsFile, so that a test can put there what a save never would.
    // The folder is made first, since writing a file does not make it.
    void WriteSettings(const std::string& strBytes) const {
        std::filesystem::create_directories(FolderPath());
        WriteFileBytes(FolderPath() / SETTINGS_FILE_NAME, strBytes);
    }

    // Everything a test writes lies under this folder; "config" is missing until a save or
    // WriteSettings makes it.
    CTempDir m_dir;
};

// None saved yet: the defaults, nothing to tell, and nothing made on the disk.
TEST_F(SettingsFileTest, GivesTheDefaultsSilentlyWhenNoneWereSaved) {
    const CSettingsLoad load = CSettingsFile(Folder()).Load();
    EXPECT_EQ(load.settings, CFleetSettings());
    EXPECT_EQ(load.strLogLine, "");
    // The load must not have made even the "config" folder.
    EXPECT_EQ(m_dir.Names(), Names());
}

// Neither "config" nor "voipupgrade" inside it exists yet, so the save has two levels of folders
// to make.
TEST_F(SettingsFileTest, GivesBackWhatWasSavedInAFolderItMade) {
    const std::string strFolder = Folder() + "/voipupgrade";
    const CSettingsFile file(strFolder);
    ASSERT_EQ(file.Save(ChangedSettings()), "");
    // Loaded through a new object, so that the settings can come only from the disk and not from
    // something the first one kept.
    const CSettingsLoad load = CSettingsFile(strFolder).Load();
    EXPECT_EQ(load.strLogLine, "");
    EXPECT_EQ(load.settings, ChangedSettings());
    EXPECT_EQ(load.settings.strLastFolder, "/home/opérateur/Прошивки/固件");
}

// A person may add a field of their own, or leave one out: what the program knows is read, the
// rest keeps its default.
TEST_F(SettingsFileTest, IgnoresUnknownFieldsAndDefaultsMissingOnes) {
    // "note" and "colour" are unknown, one at the top and one in a nested object; of the transfers
    // only the retries are given, and the others must keep their defaults.
    WriteSettings(R"({"format": "voipupgrade-fleet-settings", "version": 1, "note": "mine",
                      "gateways": ["gw-a"], "transfers": {"retries": 2, "colour": "blue"}})");
    const CSettingsLoad load = CSettingsFile(Folder()).Load();
    EXPECT_EQ(load.strLogLine, "");
    CFleetSettings expected;
    expected.vecGateways = {"gw-a"};
    expected.transfers.nRetries = 2;
    EXPECT_EQ(load.settings, expected);
}

// A damaged file's bytes with the fault expected of them. The bytes are also compared with the
// file set aside, so they are kept exactly as written.
struct CDamagedCase {
    const char* pszName;
    std::string strBytes;
    const char* pszFault;  // what the log line says of it
};

// Lets a failed test print the case by its name; GoogleTest finds the operator through the type's
// namespace.
std::ostream& operator<<(std::ostream& out, const CDamagedCase& damaged) {
    return out << damaged.pszName;
}

// A valid file with one field replaced by strField's text.
std::string With(const std::string& strFields) {
    // The marker and the version are valid, so a case made with it can fail only on the field it
    // adds and not on an earlier check.
    return R"({"format": "voipupgrade-fleet-settings", "version": 1, )" + strFields + "}";
}

// Numbers lie just outside their ranges, as 0 and 1001 do for 1 to 1000. A block size of 7 is
// within 0 to 65464 but in the gap between 0 and 8, hence its different message from 65465. In
// NotUtf8, the byte E9 opens a sequence of three bytes in UTF-8, but the "r" after it cannot
// continue one.
const CDamagedCase DAMAGED_CASES[] = {
    {"Empty", "", "it is not JSON"},
    {"CutShort", R"({"format": "voipupgrade-fleet-settings", "version": 1, "gateways": ["gw)",
     "it is not JSON"},
    {"NotUtf8", With("\"lastFolder\": \"/home/op\xE9rateur\""), "it is not JSON"},
    {"AList", "[1, 2]", "it is not a JSON object"},
    {"NoMarker", R"({"gateways": ["gw-a"]})", "it is not a settings file of this program"},
    {"ForeignFormat", R"({"format": "other-program", "version": 1})",
     "it is not a settings file of this program"},
    {"NoVersion", R"({"format": "voipupgrade-fleet-settings"})", "it has no version"},
    {"LaterVersion", R"({"format": "voipupgrade-fleet-settings", "version": 2})",
     "it was written by a later version (format 2)"},
    {"GatewaysNotAList", With(R"("gateways": "gw-a")"), "\"gateways\" is not a list of texts"},
    {"GatewayNotText", With(R"("gateways": ["gw-a", 7])"), "\"gateways\" is not a list of texts"},
    {"FolderNotText", With(R"("lastFolder": null)"), "\"lastFolder\" is not text"},
    {"UnknownKind", With(R"("kind": "bootloader")"), "\"kind\" names no kind of upgrade"},
    {"TransfersNotObject", With(R"("transfers": 16)"), "\"transfers\" is not an object"},
    {"NoParallel", With(R"("transfers": {"parallel": 0})"),
     "\"parallel\" is not a whole number from 1 to 1000"},
    {"TooParallel", With(R"("transfers": {"parallel": 1001})"),
     "\"parallel\" is not a whole number from 1 to 1000"},
    {"NegativeRetries", With(R"("transfers": {"retries": -1})"),
     "\"retries\" is not a whole number from 0 to 100"},
    {"FractionRetries", With(R"("transfers": {"retries": 1.5})"),
     "\"retries\" is not a whole number from 0 to 100"},
    {"BlockTooSmall", With(R"("transfers": {"blockSize": 7})"),
     "\"blockSize\" is neither 0 nor a block size from 8 to 65464"},
    {"BlockTooLarge", With(R"("transfers": {"blockSize": 65465})"),
     "\"blockSize\" is not a whole number from 0 to 65464"},
    {"WindowTooLarge", With(R"("transfers": {"windowSize": 65536})"),
     "\"windowSize\" is not a whole number from 0 to 65535"},
    {"TsizeNotFlag", With(R"("transfers": {"tsize": "yes"})"),
     "\"tsize\" is neither true nor false"},
    {"NegativeWidth", With(R"("window": {"width": -1})"),
     "\"width\" is not a whole number from 0 to 65535"},
    {"ColumnNotNumber", With(R"("window": {"columns": [100, "wide"]})"),
     "\"columns\" is not a whole number from 0 to 65535"},
    {"ColumnsNotAList", With(R"("window": {"columns": 100})"),
     "\"columns\" is not a list of numbers"},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time, beside the one that SettingsFileTest already has.
class DamagedSettingsTest : public SettingsFileTest,
                            public ::testing::WithParamInterface<CDamagedCase> {};

// The file is set aside whole, where the operator can look at it, the line tells where, and the
// window starts with the defaults.
TEST_P(DamagedSettingsTest, IsSetAsideAndTheDefaultsCome) {
    WriteSettings(GetParam().strBytes);
    const CSettingsFile file(Folder());
    const CSettingsLoad load = file.Load();
    EXPECT_EQ(load.settings, CFleetSettings());
    // The whole line is compared, so a change of its wording has to be made here too. For the case
    // AList the brackets hold "it is not a JSON object".
    EXPECT_EQ(load.strLogLine, "The settings in " + file.Path() + " are damaged (" +
                                   GetParam().pszFault + "); they were moved to " + file.Path() +
                                   ".damaged and the defaults are used");
    // The operator's file must survive byte for byte, even when it is empty or not UTF-8.
    EXPECT_EQ(ReadFileBytes(FolderPath() / "settings.json.damaged"), GetParam().strBytes);
    // Nothing is left under the old name, so the next load finds no settings rather than the same
    // damage again.
    EXPECT_EQ(KindOfPath(file.Path().c_str()), PathKind::Missing);
}

// The names become parts of the tests' names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsTest, ::testing::ValuesIn(DAMAGED_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A file set aside before is never replaced by the next damaged one.
TEST_F(SettingsFileTest, SetsASecondDamagedFileAsideUnderTheNextFreeName) {
    // This write makes the folder that the next line needs; its bytes are replaced by "second"
    // before the load.
    WriteSettings("first");
    WriteFileBytes(FolderPath() / "settings.json.damaged", "first");
    WriteSettings("second");
    const CSettingsLoad load = CSettingsFile(Folder()).Load();
    // The name ".damaged" is taken, so the line must tell the numbered name under which the file
    // really went.
    EXPECT_NE(load.strLogLine.find("settings.json.damaged.1 and the defaults are used"),
              std::string::npos)
        << load.strLogLine;
    EXPECT_EQ(ReadFileBytes(FolderPath() / "settings.json.damaged"), "first");
    EXPECT_EQ(ReadFileBytes(FolderPath() / "settings.json.damaged.1"), "second");
}

// What keeps a file from being read is no damage of its own: it stays where it is.
TEST_F(SettingsFileTest, LeavesAFileItCannotReadWhereItIs) {
    // A folder under the file's name cannot be read as a file whatever rights the test runs with,
    // whereas a file without read permission would still open for root.
    std::filesystem::create_directories(FolderPath() / SETTINGS_FILE_NAME);
    const CSettingsFile file(Folder());
    const CSettingsLoad load = file.Load();
    EXPECT_EQ(load.settings, CFleetSettings());
    EXPECT_EQ(load.strLogLine, "The settings in " + file.Path() + " cannot be read (" +
                                   FileErrorText(EISDIR) + "); the defaults are used");
    // Still the folder under its own name, so it was not set aside as damaged.
    EXPECT_EQ(KindOfPath(file.Path().c_str()), PathKind::Directory);
}

// A save that fails half way leaves the settings saved before whole, and no file of its own.
TEST_F(SettingsFileTest, KeepsTheOldFileWhenAWriteFails) {
    // The first save goes through the real file API, so that there is a good file for the failing
    // save to endanger.
    ASSERT_EQ(CSettingsFile(Folder()).Save(ChangedSettings()), "");
    const std::string strSaved = ReadFileBytes(FolderPath() / SETTINGS_FILE_NAME);
    CFaultyFileApi files;
    // The first write made through this API fails with ENOSPC, as on a full disk.
    files.nFailWriteNumber = 1;
    files.nError = ENOSPC;
    const CSettingsFile file(Folder(), files);
    EXPECT_EQ(file.Save(CFleetSettings()),
              "Cannot save the settings to " + file.Path() + ": " + FileErrorText(ENOSPC));
    EXPECT_EQ(ReadFileBytes(FolderPath() / SETTINGS_FILE_NAME), strSaved);
    // A temporary file left behind, or the old one set aside, would show up as a second name.
    EXPECT_EQ(NamesIn(FolderPath()), Names({"settings.json"}));
    EXPECT_EQ(CSettingsFile(Folder()).Load().settings, ChangedSettings());
}

TEST_F(SettingsFileTest, TellsWhyItsFolderCannotBeMade) {
    // A plain file stands where the parent folder should be, so no folder can be made beneath it.
    WriteFileBytes(m_dir / "config", "a file");
    const std::string strError = CSettingsFile(Folder() + "/voipupgrade").Save(CFleetSettings());
    // Only the start is compared, up to the colon; the reason after it is left open and printed if
    // the test fails.
    EXPECT_EQ(strError.rfind("Cannot make the folder " + Folder() + "/voipupgrade: ", 0), 0U)
        << strError;
}

}  // namespace
