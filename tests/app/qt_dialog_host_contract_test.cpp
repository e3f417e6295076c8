#include <QComboBox>
#include <QFileDialog>

#include <memory>

#include "app/qt/template_dialog.h"
#include "tests/app/dialog_host_contract.h"
#include "tests/app/dialog_test_support.h"

// The host contract over the Qt window of a template, offscreen; what it shows is read from its
// widgets, and the open-file dialog is answered from its own event loop.

namespace {

class CQtWindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pDlg = std::make_unique<CTemplateDialog>(dialog);
        EXPECT_TRUE(ShowAndActivate(*m_pDlg));
        return *m_pDlg;
    }

    std::string ShownText(int nId) const { return TextOf(m_pDlg->Control(nId)).toStdString(); }
    bool IsEnabled(int nId) const { return m_pDlg->Control(nId)->isEnabled(); }
    std::string ShownCaption() const { return m_pDlg->windowTitle().toStdString(); }

    CBrowseRun Browse(const char* pszFilter, const std::optional<std::string>& choice) {
        CBrowseRun run;
        RespondToNextModal([&run, &choice](QWidget* pModal) {
            const auto* pTypes = pModal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(pTypes, nullptr);
            for (int nIndex = 0; nIndex < pTypes->count(); ++nIndex) {
                run.m_vecOffered.push_back(pTypes->itemText(nIndex).toStdString());
            }
            if (choice) {
                ChooseInFileDialog(pModal, *choice);
            } else {
                static_cast<QDialog*>(pModal)->reject();
            }
        });
        run.m_result = m_pDlg->BrowseForFile(pszFilter);
        return run;
    }

private:
    std::unique_ptr<CTemplateDialog> m_pDlg;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogHostContractTest, CQtWindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogWindowContractTest, CQtWindowKit);

}  // namespace
