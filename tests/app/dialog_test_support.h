#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/dialog_template.h"
#include "app/qt/qt_event_loop.h"
#include "app/qt/template_dialog.h"
#include "tests/app/scoped_server_port.h"
#include "tests/app/transfer_wait.h"
#include "tests/support/fake_tftp_server.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

// Readable failure messages for Qt values.
inline void PrintTo(const QString& str, std::ostream* pStream) {
    *pStream << '"' << str.toStdString() << '"';
}
inline void PrintTo(const QRect& rect, std::ostream* pStream) {
    *pStream << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
inline void PrintTo(const QSize& size, std::ostream* pStream) {
    *pStream << size.width() << 'x' << size.height();
}

// The scripted fake TFTP server, running on the Qt loop of the test beside the dialog's own.
class CQtFakeServer {
public:
    CQtFakeServer();
    CFakeTftpServer& operator*() { return *m_pServer; }
    CFakeTftpServer* operator->() { return m_pServer.get(); }

private:
    QElapsedTimer m_clock;
    CQtEventLoop m_loop;
    std::unique_ptr<CFakeTftpServer> m_pServer;
};

// The controls of a template dialog by kind, found by their IDs.
QLineEdit* LineEditOf(const CTemplateDialog& dialog, int nId);
QPlainTextEdit* StatusBoxOf(const CTemplateDialog& dialog, int nId);
QAbstractButton* ButtonOf(const CTemplateDialog& dialog, int nId);

// The text that a control shows: a group box's title, a label's, a button's or an edit box's.
QString TextOf(const QWidget* pWidget);

// Shows the dialog and waits until it is the active window.
bool ShowAndActivate(CTemplateDialog& dialog);

// A mouse click on a button, a radio button or a check box where a user would click: on its
// indicator or in the middle of a push button.
void ClickControl(const CTemplateDialog& dialog, int nId);

// Clicks into the edit box, selects its whole text with the keyboard and types strText over it.
void TypeInto(const CTemplateDialog& dialog, int nId, const QString& strText);

// Runs fnRespond on the next modal dialog that opens (a file dialog or a message box), from the
// event loop of that dialog; arm it before the click that opens the dialog. Deleting the watch it
// gives disarms it, for a dialog that may not open.
QPointer<QTimer> RespondToNextModal(std::function<void(QWidget*)> fnRespond);

// Puts strPath into the file name box of the file dialog pModal and presses its Open or Save
// button.
void NameInFileDialog(QWidget* pModal, const std::string& strPath);
// The same in an open-file dialog, which then closes.
void ChooseInFileDialog(QWidget* pModal, const std::string& strPath);

// Checks every control of the template: kind, ID as object name, text, place and size converted
// from dialog units, the focus chain in template order, and the dialog's own caption and size.
void ExpectBuiltFromTemplate(const CTemplateDialog& dialog, const CDialogTemplate& dialogTemplate);
