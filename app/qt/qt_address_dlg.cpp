/*
 * Builds the address prompt's window and runs it modally on request. The widgets are registered
 * under their IDs first, then the logic is attached, and it is initialised last, so that it finds
 * its controls and receives their events from the start.
 */
#include "app/qt/qt_address_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/resource.h"

CQtAddressDlg::CQtAddressDlg(QWidget* pParent)
    : CQtDialogHost(pParent, Qt::WindowFlags()), CAddressDlg(static_cast<CQtDialogHost&>(*this)) {
    setWindowTitle(QString::fromUtf8(ADDRESS_PROMPT_CAPTION));
    auto* pEdit = new QLineEdit(this);
    pEdit->setPlaceholderText(QString::fromUtf8(ADDRESS_PROMPT_EXAMPLE));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow(QString::fromUtf8(ADDRESS_PROMPT_LABEL), pEdit);
    pLayout->addRow(pButtons);
    AddControl(IDC_GATEWAY_ADDRESS, pEdit);
    AddControl(ID_OK, pButtons->button(QDialogButtonBox::Ok));
    AddControl(ID_CANCEL, pButtons->button(QDialogButtonBox::Cancel));
    Attach(*this);
    OnInitDialog();
}

CQtAddressDlg::~CQtAddressDlg() {
    // Stops events from reaching the logic while the object is taken apart.
    Detach();
}

std::optional<std::string> AskGatewayAddress() {
    CQtAddressDlg dlg;
    if (dlg.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dlg.Address();
}
