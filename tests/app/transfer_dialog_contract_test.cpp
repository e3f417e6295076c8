#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

#include "app/qt/qt_dialog.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/transfer_dialog_contract.h"

// The transfer-dialog contract over the Qt windows, with the fake server on the Qt loop in real
// time.

namespace {

class CQtHostKit {
public:
    CFakeTftpServer& Server() { return *m_server; }

    template <class TLogic, class... TArgs>
    TLogic& Open(TArgs&... args) {
        auto pDlg = std::make_unique<CQtDialog<TLogic>>(args...);
        TLogic& logic = *pDlg;
        m_pDlg = std::move(pDlg);
        EXPECT_TRUE(ShowAndActivate(*m_pDlg));
        return logic;
    }

    void Type(int nId, const std::string& strText) {
        TypeInto(*m_pDlg, nId, QString::fromStdString(strText));
    }
    void Click(int nId) { ClickControl(*m_pDlg, nId); }
    void Close() { m_pDlg->close(); }

    std::string StatusText(int nId) const {
        return StatusBoxOf(*m_pDlg, nId)->toPlainText().toStdString();
    }
    bool IsEnabled(int nId) const { return ButtonOf(*m_pDlg, nId)->isEnabled(); }
    bool IsOpen() const { return m_pDlg->isVisible(); }
    int EndResult() const { return m_pDlg->result() == QDialog::Accepted ? ID_OK : ID_CANCEL; }

    bool RunUntil(const std::function<bool()>& fnDone, int nMaxMs) {
        return QTest::qWaitFor(fnDone, nMaxMs);
    }
    void RunFor(int nMs) { QTest::qWait(nMs); }

private:
    CQtFakeServer m_server;
    CScopedServerPort m_port{m_server->Port()};
    std::unique_ptr<CTemplateDialog> m_pDlg;
};

using QtDialogs = testing::Types<CContractCase<CQtHostKit, CUpgradeDialogDriver>,
                                 CContractCase<CQtHostKit, CClientDialogDriver>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TransferDialogContractTest, QtDialogs);

}  // namespace
