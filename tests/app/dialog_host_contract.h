#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_host.h"
#include "app/dialog_template.h"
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
//   CBrowseRun Browse(const char* pszFilter, const std::optional<std::string>& choice);
//     runs the host's open-file dialog, notes the file types it offers, then opens the path
//     choice from its name box, or cancels when there is none.

struct CBrowseRun {
    std::vector<std::string> m_vecOffered;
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
        const CBrowseRun run = this->m_kit.Browse(test.pszFilter, std::nullopt);
        EXPECT_EQ(run.m_vecOffered, test.vecOffered) << test.pszFilter;
        EXPECT_EQ(run.m_result, std::nullopt) << test.pszFilter;
    }
}

TYPED_TEST_P(DialogWindowContractTest, BrowseGivesTheChosenPathInUtf8) {
    const CTempDir folder;
    const std::filesystem::path path = folder / std::u8string(u8"Envoyé € 𠮷田.bin");
    WriteFileBytes(path, "image");
    const CBrowseRun run = this->m_kit.Browse("bin files(*.bin)|*.bin|", Utf8PathText(path));
    EXPECT_EQ(run.m_result, Utf8PathText(path));
}

REGISTER_TYPED_TEST_SUITE_P(DialogWindowContractTest, CaptionIsShownAsItsLetters,
                            BrowseOffersEachFileTypeOfTheFilterInItsOrder,
                            BrowseGivesTheChosenPathInUtf8);
