#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QDialogButtonBox;
class QLineEdit;

// Asks for the gateway's address when the program was started without one (from a menu, say).
// OK is offered only while the text is a dotted IPv4 address.
class CAddressDlg final : public QDialog {
public:
    explicit CAddressDlg(QWidget* pParent = nullptr);

    std::string Address() const;

private:
    void OnTextChanged();

    QLineEdit* m_editAddress;
    QDialogButtonBox* m_buttons;
};

// Runs the dialog; the address, or nothing when the operator cancelled.
std::optional<std::string> AskGatewayAddress();
