#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_anchor.h"
#include "app/dialog_host.h"
#include "app/dialog_logic.h"
#include "app/dialog_template.h"
#include "app/resource.h"
#include "platform/utf8_path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// What every window of a dialog's logic keeps of its controls, whatever toolkit makes it: text in
// UTF-8, byte for byte and shown as its letters, check marks, the enabled state, the whole text
// of a status box. A kit opens a dialog from a template in a window of its kind:
//   IDialogHost& Open(const CDialogTemplate& dialog);  // shown; the template outlives the kit
//   std::string ShownText(int nId) const;  // what the control shows, in UTF-8, line ends as "\n"
//   bool IsEnabled(int nId) const;
// A kit of a window on the screen passes the window contract as well:
//   std::string ShownCaption() const;
//   CBrowseRun Browse(const char* pszFilter, const std::string& strStartFolder,
//                     const std::optional<std::string>& choice);
//     runs the host's open-file dialog, notes the file types it offers and the folder it shows,
//     then opens the path choice from its name box, or cancels when there is none.
//   CSaveRun Save(const char* pszFilter, const std::string& strChoice, bool bReplace);
//     runs the host's save-file dialog and saves as strChoice from its name box; answers the
//     question whether to replace a file Yes when bReplace, else No and then cancels the dialog.
// A kit of a window with a table passes the table contract as well:
//   void Attach(CDialogLogic& logic);  // events and cells go to logic from now on
//   void Detach();
//   std::size_t ShownRowCount(int nId) const;  // as the toolkit's own view counts them
//   std::string ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const;  // read there too
//   void ClickRow(int nId, std::size_t uRow);  // the operator selects that row alone
//   void PressDelete(int nId);  // the Delete key with the focus in the table
//   void PressEnter(int nId);  // the Enter key with the focus in that control
//   void DropFiles(const std::vector<std::string>& vecPaths);  // dragged onto the window
//   CControlRect ShownRect(int nId) const;  // where the control stands, in pixels
//   CControlRect ShownClientRect() const;  // the window's inside, in pixels

struct CBrowseRun {
    std::vector<std::string> m_vecOffered;
    std::string m_strShownFolder;
    std::optional<std::string> m_result;
};

struct CSaveRun {
    bool m_bAskedToReplace = false;
    std::optional<std::string> m_result;
};

// Letters of two, three and four bytes in UTF-8, the last a surrogate pair in UTF-16: an accent,
// the euro sign, and a Japanese family name written with the variant of its first letter.
inline constexpr const char* LETTERS = "Café 5 € 𠮷田";

// IDs of no control of the program's own templates.
inline constexpr int IDC_CONTRACT_LABEL = 2001;
inline constexpr int IDC_CONTRACT_EDIT = 2002;
inline constexpr int IDC_CONTRACT_BUTTON = 2003;
inline constexpr int IDC_CONTRACT_CHECK = 2004;
inline constexpr int IDC_CONTRACT_FIRST_RADIO = 2005;
inline constexpr int IDC_CONTRACT_SECOND_RADIO = 2006;
inline constexpr int IDC_CONTRACT_STATUS = 2007;

inline constexpr CControlTemplate CONTRACT_CONTROLS[] = {
    {IDC_CONTRACT_LABEL, ControlKind::Static, "Nom du fichier é € 𠮷田", 7, 7, 150, 8, STYLE_GROUP},
    {IDC_CONTRACT_EDIT, ControlKind::Edit, "", 7, 18, 150, 14,
     STYLE_BORDER | STYLE_TABSTOP | STYLE_AUTOHSCROLL},
    {IDC_CONTRACT_BUTTON, ControlKind::PushButton, "Öffnen…", 162, 18, 50, 14, STYLE_TABSTOP},
    {IDC_CONTRACT_CHECK, ControlKind::AutoCheckBox, "Paquet é € 𠮷田", 7, 38, 100, 10,
     STYLE_TABSTOP},
    {IDC_CONTRACT_FIRST_RADIO, ControlKind::AutoRadioButton, "Première", 7, 52, 60, 10,
     STYLE_GROUP},
    {IDC_CONTRACT_SECOND_RADIO, ControlKind::AutoRadioButton, "Zweite €", 72, 52, 60, 10, 0},
    {IDC_CONTRACT_STATUS, ControlKind::Edit, "", 7, 66, 205, 45,
     STYLE_MULTILINE | STYLE_READONLY | STYLE_WANTRETURN | STYLE_VSCROLL | STYLE_BORDER |
         STYLE_TABSTOP},
};

inline constexpr CDialogTemplate CONTRACT_DIALOG = {
    4001, "Réglages € 𠮷田", 220, 118, "MS Sans Serif", 8, 0, CONTRACT_CONTROLS,
};

inline std::string Utf8PathText(const std::filesystem::path& path) {
    const std::u8string strPath = path.u8string();
    return {strPath.begin(), strPath.end()};
}

template <class TKit>
class DialogHostContractTest : public testing::Test {
protected:
    void SetUp() override { m_pHost = &m_kit.Open(CONTRACT_DIALOG); }

    IDialogHost& Host() { return *m_pHost; }

    TKit m_kit;
    IDialogHost* m_pHost = nullptr;
};

TYPED_TEST_SUITE_P(DialogHostContractTest);

TYPED_TEST_P(DialogHostContractTest, TextSetIsReadBackByteForByteAndShownAsItsLetters) {
    for (const int nId : {IDC_CONTRACT_EDIT, IDC_CONTRACT_LABEL, IDC_CONTRACT_STATUS}) {
        for (const std::string strText : {LETTERS, "192.168.0.10", ""}) {
            SCOPED_TRACE(testing::Message() << "control " << nId << ", \"" << strText << '"');
            this->Host().SetControlText(nId, strText);
            EXPECT_EQ(this->Host().ControlText(nId), strText);
            EXPECT_EQ(this->m_kit.ShownText(nId), strText);
        }
    }
}

TYPED_TEST_P(DialogHostContractTest, TemplateTextsAreShownAsTheirLetters) {
    for (const CControlTemplate& control : CONTRACT_CONTROLS) {
        EXPECT_EQ(this->m_kit.ShownText(control.m_nId), control.m_pszText) << control.m_nId;
    }
    EXPECT_EQ(this->Host().ControlText(IDC_CONTRACT_LABEL), CONTRACT_CONTROLS[0].m_pszText);
}

// A check sets the one button it names: radio buttons exclude each other only when clicked.
TYPED_TEST_P(DialogHostContractTest, CheckAndUncheckSetTheButtonNamedOnly) {
    struct CStep {
        int nId;
        bool bCheck;
        bool bCheckBox;
        bool bFirstRadio;
        bool bSecondRadio;
    };
    const CStep STEPS[] = {
        {IDC_CONTRACT_CHECK, true, true, false, false},
        {IDC_CONTRACT_FIRST_RADIO, true, true, true, false},
        {IDC_CONTRACT_SECOND_RADIO, true, true, true, true},
        {IDC_CONTRACT_FIRST_RADIO, false, true, false, true},
        {IDC_CONTRACT_CHECK, false, false, false, true},
        {IDC_CONTRACT_SECOND_RADIO, false, false, false, false},
    };
    int nStep = 0;
    for (const CStep& step : STEPS) {
        SCOPED_TRACE(testing::Message() << "step " << ++nStep);
        this->Host().CheckControl(step.nId, step.bCheck);
        EXPECT_EQ(this->Host().IsControlChecked(IDC_CONTRACT_CHECK), step.bCheckBox);
        EXPECT_EQ(this->Host().IsControlChecked(IDC_CONTRACT_FIRST_RADIO), step.bFirstRadio);
        EXPECT_EQ(this->Host().IsControlChecked(IDC_CONTRACT_SECOND_RADIO), step.bSecondRadio);
    }
}

TYPED_TEST_P(DialogHostContractTest, EachControlIsDisabledAndEnabledAgain) {
    for (const CControlTemplate& control : CONTRACT_CONTROLS) {
        SCOPED_TRACE(testing::Message() << "control " << control.m_nId);
        this->Host().EnableControl(control.m_nId, false);
        EXPECT_FALSE(this->m_kit.IsEnabled(control.m_nId));
        this->Host().EnableControl(control.m_nId, true);
        EXPECT_TRUE(this->m_kit.IsEnabled(control.m_nId));
    }
}

// Reports come in pieces, a row of progress dots among them, each with its own line ends or none.
TYPED_TEST_P(DialogHostContractTest, AppendedTextsAreReadBackWholeInTheirOrder) {
    const char* const PIECES[] = {"Starting TFTP session\r\n", "Transferring data", ".", ".\r\n",
                                  "Envoyé : Café € 𠮷田.bin\r\n"};
    std::string strAll;
    for (const char* pszPiece : PIECES) {
        this->Host().AppendStatusText(IDC_CONTRACT_STATUS, pszPiece);
        strAll += pszPiece;
        EXPECT_EQ(this->Host().ControlText(IDC_CONTRACT_STATUS), strAll) << pszPiece;
    }
    EXPECT_EQ(this->m_kit.ShownText(IDC_CONTRACT_STATUS),
              "Starting TFTP session\nTransferring data..\nEnvoyé : Café € 𠮷田.bin\n");
}

REGISTER_TYPED_TEST_SUITE_P(DialogHostContractTest,
                            TextSetIsReadBackByteForByteAndShownAsItsLetters,
                            TemplateTextsAreShownAsTheirLetters,
                            CheckAndUncheckSetTheButtonNamedOnly,
                            EachControlIsDisabledAndEnabledAgain,
                            AppendedTextsAreReadBackWholeInTheirOrder);

template <class TKit>
class DialogWindowContractTest : public DialogHostContractTest<TKit> {};

TYPED_TEST_SUITE_P(DialogWindowContractTest);

TYPED_TEST_P(DialogWindowContractTest, CaptionIsShownAsItsLetters) {
    EXPECT_EQ(this->m_kit.ShownCaption(), CONTRACT_DIALOG.m_pszCaption);
}

// The filter as a classic file dialog takes it: a description and a pattern for each file type,
// and a second vertical bar that ends the list.
TYPED_TEST_P(DialogWindowContractTest, BrowseOffersEachFileTypeOfTheFilterInItsOrder) {
    struct CFilterCase {
        const char* pszFilter;
        std::vector<std::string> vecOffered;
    };
    const CFilterCase CASES[] = {
        {"Bin files (*.bin)|*.bin|All files (*.*)|*.*||", {"Bin files (*.bin)", "All files (*.*)"}},
        {"bin files(*.bin)|*.bin|", {"bin files(*.bin)"}},
        {"Fichiers é € 𠮷田 (*.bin)|*.bin||Ignored (*.x)|*.x|", {"Fichiers é € 𠮷田 (*.bin)"}},
    };
    for (const CFilterCase& test : CASES) {
        const CBrowseRun run = this->m_kit.Browse(test.pszFilter, {}, std::nullopt);
        EXPECT_EQ(run.m_vecOffered, test.vecOffered) << test.pszFilter;
        EXPECT_EQ(run.m_result, std::nullopt) << test.pszFilter;
    }
}

TYPED_TEST_P(DialogWindowContractTest, BrowseGivesTheChosenPathInUtf8) {
    const CTempDir folder;
    const std::filesystem::path path = folder / std::u8string(u8"Envoyé € 𠮷田.bin");
    WriteFileBytes(path, "image");
    const CBrowseRun run = this->m_kit.Browse("bin files(*.bin)|*.bin|", {}, Utf8PathText(path));
    EXPECT_EQ(run.m_result, Utf8PathText(path));
}

TYPED_TEST_P(DialogWindowContractTest, BrowseOpensInTheFolderItIsGiven) {
    const CTempDir root;
    const std::filesystem::path folder = root / std::u8string(u8"Прошивки € 𠮷田");
    std::filesystem::create_directory(folder);
    const CBrowseRun run =
        this->m_kit.Browse("bin files(*.bin)|*.bin|", Utf8PathText(folder), std::nullopt);
    EXPECT_TRUE(std::filesystem::equivalent(Utf8Path(run.m_strShownFolder), folder))
        << run.m_strShownFolder;
}

// A new file is taken as named; a file that exists only once the operator agrees to replace it.
// The host itself writes nothing.
TYPED_TEST_P(DialogWindowContractTest, SaveAsksBeforeItTakesAFileThatExists) {
    const CTempDir folder;
    const std::filesystem::path existing = folder / std::u8string(u8"Exporté € 𠮷田.csv");
    WriteFileBytes(existing, "kept");
    const std::string strExisting = Utf8PathText(existing);
    const std::string strNew = Utf8PathText(folder / "new.csv");
    struct CSaveCase {
        const std::string& strChoice;
        bool bReplace;
        bool bAsked;
        std::optional<std::string> result;
    };
    const CSaveCase CASES[] = {
        {strNew, false, false, strNew},
        {strExisting, true, true, strExisting},
        {strExisting, false, true, std::nullopt},
    };
    for (const CSaveCase& test : CASES) {
        SCOPED_TRACE(testing::Message() << test.strChoice << (test.bReplace ? " replaced" : ""));
        const CSaveRun run =
            this->m_kit.Save("Tables (*.csv)|*.csv|", test.strChoice, test.bReplace);
        EXPECT_EQ(run.m_bAskedToReplace, test.bAsked);
        EXPECT_EQ(run.m_result, test.result);
    }
    EXPECT_EQ(ReadFileBytes(existing), "kept");
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(strNew)));
}

REGISTER_TYPED_TEST_SUITE_P(DialogWindowContractTest, CaptionIsShownAsItsLetters,
                            BrowseOffersEachFileTypeOfTheFilterInItsOrder,
                            BrowseGivesTheChosenPathInUtf8, BrowseOpensInTheFolderItIsGiven,
                            SaveAsksBeforeItTakesAFileThatExists);

inline void PrintTo(const CControlRect& rect, std::ostream* pStream) {
    *pStream << rect.m_nX << ',' << rect.m_nY << ' ' << rect.m_nWidth << 'x' << rect.m_nHeight;
}
inline void PrintTo(const CDialogSize& size, std::ostream* pStream) {
    *pStream << size.m_nWidth << 'x' << size.m_nHeight;
}

// A resizable window that takes files, with a table of three columns, the last a progress bar.
inline constexpr int IDC_CONTRACT_TABLE = 2101;
inline constexpr int IDC_CONTRACT_REMOVE = 2102;
inline constexpr int IDC_CONTRACT_LOG = 2103;
inline constexpr int IDC_CONTRACT_TABLE_LABEL = 2104;
inline constexpr int IDC_CONTRACT_START = 2105;

inline constexpr CTableColumn CONTRACT_COLUMNS[] = {
    {"Passerelle é", 80, false},
    {"Adresse", 60, false},
    {"Progrès 𠮷", 70, true},
};

inline constexpr CControlTemplate CONTRACT_TABLE_CONTROLS[] = {
    {IDC_CONTRACT_TABLE_LABEL, ControlKind::Static, "&Passerelles", 7, 7, 100, 8, STYLE_GROUP},
    {IDC_CONTRACT_TABLE, ControlKind::Table, "", 7, 18, 220, 90,
     STYLE_BORDER | STYLE_TABSTOP | STYLE_GROW_RIGHT | STYLE_GROW_DOWN, CONTRACT_COLUMNS},
    {IDC_CONTRACT_REMOVE, ControlKind::PushButton, "&Retirer", 232, 18, 50, 14,
     STYLE_TABSTOP | STYLE_MOVE_RIGHT},
    {IDC_CONTRACT_START, ControlKind::PushButton, "&Démarrer", 232, 36, 50, 14,
     STYLE_TABSTOP | STYLE_DEFAULT | STYLE_MOVE_RIGHT},
    {IDC_CONTRACT_LOG, ControlKind::Edit, "", 7, 114, 275, 40,
     STYLE_MULTILINE | STYLE_READONLY | STYLE_VSCROLL | STYLE_BORDER | STYLE_TABSTOP |
         STYLE_GROW_RIGHT | STYLE_MOVE_DOWN},
};

inline constexpr CDialogTemplate CONTRACT_TABLE_DIALOG = {
    4002,
    "Passerelles é € 𠮷田",
    290,
    160,
    "MS Sans Serif",
    8,
    DIALOG_RESIZABLE | DIALOG_ACCEPTFILES,
    CONTRACT_TABLE_CONTROLS,
};

// The logic of the table's window: rows of its own, cells made from them, and a note of each
// event that reaches it and of the files dropped.
class CTableContractLogic final : public CDialogLogic {
public:
    explicit CTableContractLogic(IDialogHost& host) : CDialogLogic(host) {}

    void OnInitDialog() override {}

    CTableCell TableCell(int nId, std::size_t uRow, std::size_t uColumn) const override {
        if (nId != IDC_CONTRACT_TABLE) {
            return {};
        }
        const std::string strRow = std::to_string(uRow);
        switch (uColumn) {
            case 0:
                return {"Passerelle é 𠮷田 " + strRow + m_strEdited.at(uRow), std::nullopt};
            case 1:
                return {"10.0." + std::to_string(uRow / 256) + "." + std::to_string(uRow % 256),
                        std::nullopt};
            default:
                return {std::to_string(uRow % 1001) + " ‰", static_cast<int>(uRow % 1001)};
        }
    }

    void SetRows(std::size_t uRows) {
        m_strEdited.assign(uRows, "");
        m_host.SetTableRowCount(IDC_CONTRACT_TABLE, uRows);
    }

    void EditRow(std::size_t uRow, const std::string& strEdit) { m_strEdited.at(uRow) = strEdit; }

    std::vector<std::pair<int, DialogEvent>> m_vecEvents;
    std::vector<std::size_t> m_vecSelectedAtEvent;
    std::vector<std::string> m_vecDropped;

protected:
    std::span<const CMessageEntry> MessageMap() const override { return MESSAGE_MAP; }
    void DoDataExchange(bool /*bSaveAndValidate*/) override {}

private:
    void OnSelectionChanged() {
        m_vecEvents.emplace_back(IDC_CONTRACT_TABLE, DialogEvent::SelectionChanged);
        m_vecSelectedAtEvent = m_host.SelectedTableRows(IDC_CONTRACT_TABLE);
    }
    void OnDeletePressed() {
        m_vecEvents.emplace_back(IDC_CONTRACT_TABLE, DialogEvent::DeletePressed);
    }
    void OnFilesDropped() {
        m_vecEvents.emplace_back(NO_CONTROL, DialogEvent::FilesDropped);
        m_vecDropped = m_host.DroppedFiles();
    }
    void OnStart() { m_vecEvents.emplace_back(IDC_CONTRACT_START, DialogEvent::Clicked); }
    void OnOK() override { m_vecEvents.emplace_back(ID_OK, DialogEvent::Clicked); }

    static inline const CMessageEntry MESSAGE_MAP[] = {
        {IDC_CONTRACT_TABLE, DialogEvent::SelectionChanged,
         MessageHandler(&CTableContractLogic::OnSelectionChanged)},
        {IDC_CONTRACT_TABLE, DialogEvent::DeletePressed,
         MessageHandler(&CTableContractLogic::OnDeletePressed)},
        {NO_CONTROL, DialogEvent::FilesDropped,
         MessageHandler(&CTableContractLogic::OnFilesDropped)},
        {IDC_CONTRACT_START, DialogEvent::Clicked, MessageHandler(&CTableContractLogic::OnStart)},
    };

    std::vector<std::string> m_strEdited;
};

template <class TKit>
class DialogTableContractTest : public testing::Test {
protected:
    void SetUp() override {
        m_pHost = &m_kit.Open(CONTRACT_TABLE_DIALOG);
        m_pLogic = std::make_unique<CTableContractLogic>(*m_pHost);
        m_kit.Attach(*m_pLogic);
    }
    void TearDown() override { m_kit.Detach(); }

    IDialogHost& Host() { return *m_pHost; }
    CTableContractLogic& Logic() { return *m_pLogic; }

    TKit m_kit;
    IDialogHost* m_pHost = nullptr;
    std::unique_ptr<CTableContractLogic> m_pLogic;
};

TYPED_TEST_SUITE_P(DialogTableContractTest);

TYPED_TEST_P(DialogTableContractTest, RowsAndCellsAreShownAsTheLogicGivesThem) {
    for (const std::size_t uRows : {std::size_t{0}, std::size_t{3}, std::size_t{1500}}) {
        SCOPED_TRACE(testing::Message() << uRows << " rows");
        this->Logic().SetRows(uRows);
        EXPECT_EQ(this->m_kit.ShownRowCount(IDC_CONTRACT_TABLE), uRows);
        for (const std::size_t uRow : {std::size_t{0}, uRows / 2, uRows - 1}) {
            if (uRow >= uRows) {
                continue;
            }
            for (std::size_t uColumn = 0; uColumn < std::size(CONTRACT_COLUMNS); ++uColumn) {
                EXPECT_EQ(this->m_kit.ShownCell(IDC_CONTRACT_TABLE, uRow, uColumn),
                          this->Logic().TableCell(IDC_CONTRACT_TABLE, uRow, uColumn).m_strText)
                    << "row " << uRow << ", column " << uColumn;
            }
        }
    }
}

TYPED_TEST_P(DialogTableContractTest, RefreshedRowsShowTheirNewCells) {
    this->Logic().SetRows(20);
    for (const std::size_t uRow : {std::size_t{4}, std::size_t{5}}) {
        this->Logic().EditRow(uRow, " — fini");
    }
    this->Host().RefreshTableRows(IDC_CONTRACT_TABLE, 4, 5);
    EXPECT_EQ(this->m_kit.ShownCell(IDC_CONTRACT_TABLE, 4, 0), "Passerelle é 𠮷田 4 — fini");
    EXPECT_EQ(this->m_kit.ShownCell(IDC_CONTRACT_TABLE, 5, 0), "Passerelle é 𠮷田 5 — fini");
    EXPECT_EQ(this->m_kit.ShownCell(IDC_CONTRACT_TABLE, 6, 0), "Passerelle é 𠮷田 6");
}

// A new row count clears the selection: the rows it named may be others now.
TYPED_TEST_P(DialogTableContractTest, SelectedRowsAreReadBackAndANewCountClearsThem) {
    this->Logic().SetRows(1200);
    const std::vector<std::vector<std::size_t>> SELECTIONS = {{3}, {0, 7, 1199}, {}, {2, 3, 4, 5}};
    for (const std::vector<std::size_t>& vecRows : SELECTIONS) {
        this->Host().SelectTableRows(IDC_CONTRACT_TABLE, vecRows);
        EXPECT_EQ(this->Host().SelectedTableRows(IDC_CONTRACT_TABLE), vecRows);
    }
    this->Logic().SetRows(10);
    EXPECT_TRUE(this->Host().SelectedTableRows(IDC_CONTRACT_TABLE).empty());
    EXPECT_TRUE(this->Logic().m_vecEvents.empty()) << "the logic's own choices are no events";
}

TYPED_TEST_P(DialogTableContractTest, TheOperatorsSelectionAndDeleteReachTheLogic) {
    this->Logic().SetRows(10);
    this->m_kit.ClickRow(IDC_CONTRACT_TABLE, 6);
    ASSERT_FALSE(this->Logic().m_vecEvents.empty());
    EXPECT_EQ(this->Logic().m_vecEvents.back(),
              std::make_pair(IDC_CONTRACT_TABLE, DialogEvent::SelectionChanged));
    EXPECT_EQ(this->Logic().m_vecSelectedAtEvent, std::vector<std::size_t>{6});
    this->m_kit.PressDelete(IDC_CONTRACT_TABLE);
    EXPECT_EQ(this->Logic().m_vecEvents.back(),
              std::make_pair(IDC_CONTRACT_TABLE, DialogEvent::DeletePressed));
}

TYPED_TEST_P(DialogTableContractTest, ColumnWidthsStartAsTheTemplateSaysAndAreReadBack) {
    std::vector<int> vecTemplate;
    for (const CTableColumn& column : CONTRACT_COLUMNS) {
        vecTemplate.push_back(column.m_nWidth);
    }
    EXPECT_EQ(this->Host().TableColumnWidths(IDC_CONTRACT_TABLE), vecTemplate);
    for (const std::vector<int>& vecWidths : {std::vector<int>{40, 120, 33}, vecTemplate}) {
        this->Host().SetTableColumnWidths(IDC_CONTRACT_TABLE, vecWidths);
        EXPECT_EQ(this->Host().TableColumnWidths(IDC_CONTRACT_TABLE), vecWidths);
    }
}

TYPED_TEST_P(DialogTableContractTest, DroppedFilesReachTheLogicAsUtf8Paths) {
    const CTempDir folder;
    const std::vector<std::filesystem::path> PATHS = {
        folder / std::u8string(u8"Envoyé.bin"), folder / std::u8string(u8"𠮷田 ゲートウェイ.txt")};
    std::vector<std::string> vecPaths;
    for (const std::filesystem::path& path : PATHS) {
        WriteFileBytes(path, "10.0.0.1\n");
        vecPaths.push_back(Utf8PathText(path));
    }
    this->m_kit.DropFiles(vecPaths);
    EXPECT_EQ(this->Logic().m_vecEvents.back(),
              std::make_pair(NO_CONTROL, DialogEvent::FilesDropped));
    EXPECT_EQ(this->Logic().m_vecDropped, vecPaths);
    EXPECT_EQ(this->Host().DroppedFiles(), vecPaths);
}

// Grown by some dialog units, the window's anchored controls grow or move by just as many pixels
// as its inside did; a control without anchors stays where it was.
TYPED_TEST_P(DialogTableContractTest, AnchoredControlsFollowTheResizedWindow) {
    const CDialogSize TEMPLATE_SIZE = {CONTRACT_TABLE_DIALOG.m_nWidth,
                                       CONTRACT_TABLE_DIALOG.m_nHeight};
    EXPECT_EQ(this->Host().WindowSize(), TEMPLATE_SIZE);
    std::vector<CControlRect> vecBefore;
    for (const CControlTemplate& control : CONTRACT_TABLE_CONTROLS) {
        vecBefore.push_back(this->m_kit.ShownRect(control.m_nId));
    }
    const CControlRect clientBefore = this->m_kit.ShownClientRect();
    const CDialogSize GROWN = {TEMPLATE_SIZE.m_nWidth + 60, TEMPLATE_SIZE.m_nHeight + 40};
    this->Host().SetWindowSize(GROWN);
    EXPECT_EQ(this->Host().WindowSize(), GROWN);
    const CControlRect clientAfter = this->m_kit.ShownClientRect();
    const int nGrowX = clientAfter.m_nWidth - clientBefore.m_nWidth;
    const int nGrowY = clientAfter.m_nHeight - clientBefore.m_nHeight;
    EXPECT_GT(nGrowX, 0);
    EXPECT_GT(nGrowY, 0);
    for (std::size_t i = 0; i < std::size(CONTRACT_TABLE_CONTROLS); ++i) {
        const CControlTemplate& control = CONTRACT_TABLE_CONTROLS[i];
        EXPECT_EQ(this->m_kit.ShownRect(control.m_nId),
                  AnchoredRect(vecBefore[i], control.m_uStyle, nGrowX, nGrowY))
            << "control " << control.m_nId;
    }
}

// Enter clicks the default push button in place of ID_OK; while that button is disabled, Enter
// does nothing, as in a dialog box of Windows.
TYPED_TEST_P(DialogTableContractTest, EnterClicksTheDefaultButtonWhileItIsEnabled) {
    this->Logic().SetRows(3);
    this->m_kit.PressEnter(IDC_CONTRACT_TABLE);
    const std::vector<std::pair<int, DialogEvent>> CLICKED = {
        {IDC_CONTRACT_START, DialogEvent::Clicked}};
    EXPECT_EQ(this->Logic().m_vecEvents, CLICKED);
    this->Host().EnableControl(IDC_CONTRACT_START, false);
    this->m_kit.PressEnter(IDC_CONTRACT_TABLE);
    EXPECT_EQ(this->Logic().m_vecEvents, CLICKED);
}

REGISTER_TYPED_TEST_SUITE_P(DialogTableContractTest, RowsAndCellsAreShownAsTheLogicGivesThem,
                            RefreshedRowsShowTheirNewCells,
                            SelectedRowsAreReadBackAndANewCountClearsThem,
                            TheOperatorsSelectionAndDeleteReachTheLogic,
                            ColumnWidthsStartAsTheTemplateSaysAndAreReadBack,
                            DroppedFilesReachTheLogicAsUtf8Paths,
                            AnchoredControlsFollowTheResizedWindow,
                            EnterClicksTheDefaultButtonWhileItIsEnabled);
