// Renders the two dialogs offscreen into PNG pictures for the documentation: the upgrade dialog
// during an upgrade and after it, and the client utility dialog after a download. The reports are
// handed to the dialogs as the engine hands them over; nothing goes on the network.
// Usage: voipupgrade-render-dialogs OUTPUT_DIR

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "app/client_dlg.h"
#include "app/qt/framed_picture.h"
#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"

namespace {

constexpr const char* GATEWAY_IP = "10.0.0.5";

// nFocusId: the control that has the focus after what the operator did last.
bool Save(CTemplateDialog& dialog, int nFocusId, const QDir& folder, const char* pszName) {
    dialog.show();
    dialog.Control(nFocusId)->setFocus();
    // The texts were typed, not selected: only the focus-in of the first field selected one.
    for (QLineEdit* pEdit : dialog.findChildren<QLineEdit*>()) {
        pEdit->deselect();
    }
    QApplication::processEvents();
    const QString strPath = folder.filePath(QString::fromLatin1(pszName));
    if (!FramedPicture(dialog).save(strPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(strPath));
        return false;
    }
    std::printf("%s\n", qPrintable(strPath));
    return true;
}

void Report(ITftpOwner& owner, std::initializer_list<CTftpReport> reports) {
    for (const CTftpReport& report : reports) {
        owner.OnTftpStatus(report);
    }
}

CTftpReport Connected(std::uint64_t uPort) {
    return CTftpReport(TftpReportCode::Connected, GATEWAY_IP, {}, uPort);
}

const CTftpReport TICK(TftpReportCode::ProgressTick);

void SetText(const CTemplateDialog& dialog, int nId, const char* pszText) {
    qobject_cast<QLineEdit*>(dialog.Control(nId))->setText(QString::fromLatin1(pszText));
}

bool RenderUpgradeDialog(const QDir& folder) {
    CUpgradeCommandLineInfo cmdInfo;
    cmdInfo.m_bGatewayIPGiven = true;
    cmdInfo.m_strGatewayIP = GATEWAY_IP;
    CQtDialog<CUpgradeDlg> dlg(cmdInfo);
    SetText(dlg, IDC_FILE_PATH, "/home/operator/firmware/gw-5.2.bin");
    dlg.Control(IDC_START_UPGRADE)->setEnabled(false);
    Report(dlg, {CTftpReport(TftpReportCode::PreparingUpgrade),
                 CTftpReport(TftpReportCode::StartingSession), Connected(49152),
                 CTftpReport(TftpReportCode::TransferringData), TICK, TICK, TICK});
    if (!Save(dlg, IDC_UPGRADE_STATUS, folder, "upgrade-dialog-transferring.png")) {
        return false;
    }
    Report(dlg, {TICK, CTftpReport(TftpReportCode::UploadComplete, {}, {}, 412160)});
    return Save(dlg, IDC_START_UPGRADE, folder, "upgrade-dialog-complete.png");
}

bool RenderClientDialog(const QDir& folder) {
    CQtDialog<CClientDlg> dlg;
    SetText(dlg, IDC_REMOTE_HOST, GATEWAY_IP);
    SetText(dlg, IDC_REMOTE_FILE, "config.ini");
    SetText(dlg, IDC_DEST_DIR, "/home/operator/backup");
    SetText(dlg, IDC_LOCAL_FILE, "/home/operator/firmware/gw-5.2.bin");
    Report(dlg, {CTftpReport(TftpReportCode::StartingSession), Connected(49153),
                 CTftpReport(TftpReportCode::TransferringData),
                 CTftpReport(TftpReportCode::DownloadComplete, {}, {}, 2310)});
    return Save(dlg, IDC_DOWNLOAD, folder, "client-dialog.png");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: voipupgrade-render-dialogs OUTPUT_DIR\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    return RenderUpgradeDialog(folder) && RenderClientDialog(folder) ? 0 : 1;
}
