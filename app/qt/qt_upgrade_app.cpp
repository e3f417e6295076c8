/*
 * Supplies the windows the upgrade application asks for: a warning box, the address prompt and the
 * upgrade dialog.
 */
#include "app/qt/qt_upgrade_app.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/qt/qt_address_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/qt/resources.h"
#include "app/upgrade_dlg.h"

CQtUpgradeApp theApp;

void CQtUpgradeApp::ShowMessage(int nStringId) {
    QMessageBox::warning(nullptr, QCoreApplication::applicationName(),
                         LoadStringResource(nStringId));
}

std::optional<std::string> CQtUpgradeApp::AskGatewayAddress() {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::AskGatewayAddress();
}

void CQtUpgradeApp::RunUpgradeDialog() {
    CQtDialog<CUpgradeDlg> dlg(m_cmdInfo);
    dlg.exec();
}
