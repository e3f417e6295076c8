#include "app/address_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ipv4_address.h"

CAddressDlg::CAddressDlg(QWidget* pParent)
    : QDialog(pParent),
      m_editAddress(new QLineEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(QStringLiteral("VOIP Upgrade"));
    m_editAddress->setPlaceholderText(QStringLiteral("192.168.0.10"));
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow(QStringLiteral("Gateway address (IPv4):"), m_editAddress);
    pLayout->addRow(m_buttons);
    connect(m_editAddress, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    OnTextChanged();
}

std::string CAddressDlg::Address() const {
    return m_editAddress->text().trimmed().toStdString();
}

void CAddressDlg::OnTextChanged() {
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(IsDottedIPv4(Address().c_str()));
}

std::optional<std::string> AskGatewayAddress() {
    CAddressDlg dlg;
    if (dlg.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dlg.Address();
}
