/*
 * Works real Qt dialogs from tests with synthesized clicks and keys, and checks a finished dialog
 * against its template. Controls are looked up by ID and cast to the widget class a helper needs,
 * so one of another class comes out as null and fails that helper's ASSERT. A modal dialog holds
 * up the call that opens it, so its answer is armed beforehand on a timer and runs inside the
 * modal loop. Focus checks count on the dialog being active, which ShowAndActivate waits for.
 */
#include "tests/app/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <vector>

// m_pServer is declared last, so the clock and the loop are built before it and destroyed after
// it. The clock must run before Start(), as elapsed() has no meaningful result until then.
CQtFakeServer::CQtFakeServer()
    : m_pServer(std::make_unique<CFakeTftpServer>(
          m_loop, [this] { return static_cast<std::uint64_t>(m_clock.elapsed()); })) {
    m_clock.start();
    EXPECT_TRUE(m_pServer->Start());
}

QLineEdit* LineEditOf(const CTemplateDialog& dialog, int nId) {
    return qobject_cast<QLineEdit*>(dialog.Control(nId));
}

QPlainTextEdit* StatusBoxOf(const CTemplateDialog& dialog, int nId) {
    return qobject_cast<QPlainTextEdit*>(dialog.Control(nId));
}

QAbstractButton* ButtonOf(const CTemplateDialog& dialog, int nId) {
    return qobject_cast<QAbstractButton*>(dialog.Control(nId));
}

// Gives false when the window is not active within QTest's default timeout.
bool ShowAndActivate(CTemplateDialog& dialog) {
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

void ClickControl(const CTemplateDialog& dialog, int nId) {
    QAbstractButton* pButton = ButtonOf(dialog, nId);
    ASSERT_NE(pButton, nullptr) << nId;
    // Radio buttons and check boxes take a click only on indicator and label, so the centre of a
    // wide one could miss. At a height of 20 the click lands at (6, 10).
    const bool bIndicator = qobject_cast<QPushButton*>(pButton) == nullptr;
    const QPoint point = bIndicator ? QPoint(6, pButton->height() / 2) : pButton->rect().center();
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, point);
}

void TypeInto(const CTemplateDialog& dialog, int nId, const QString& strText) {
    QLineEdit* pEdit = LineEditOf(dialog, nId);
    ASSERT_NE(pEdit, nullptr) << nId;
    QTest::mouseClick(pEdit, Qt::LeftButton);
    QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
    // keyClicks sends nothing for an empty string and would leave the selected old text in place,
    // so Delete clears it.
    if (strText.isEmpty()) {
        QTest::keyClick(pEdit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(pEdit, strText);
    }
}

// Polls every 10 ms, which works because timers still fire in the nested loop of a modal dialog.
// qApp owns the timer in case no modal appears; the QPointer turns null once the timer is deleted.
QPointer<QTimer> RespondToNextModal(std::function<void(QWidget*)> fnRespond) {
    auto* pTimer = new QTimer(qApp);
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, fnRespond] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal == nullptr || !pModal->isVisible()) {
            return;
        }
        // Stopped before the response, which may run an event loop of its own and must not be
        // started twice. deleteLater, because this lambda belongs to the timer whose signal is
        // being delivered.
        pTimer->stop();
        pTimer->deleteLater();
        // May close the dialog but must not delete it: pModal is read again below.
        fnRespond(pModal);
        // A response that failed halfway must not leave the test waiting in the modal loop.
        if (auto* pDialog = qobject_cast<QDialog*>(pModal);
            pDialog != nullptr && pDialog->isVisible()) {
            ADD_FAILURE() << "the modal dialog was left open";
            pDialog->reject();
        }
    });
    pTimer->start();
    return pTimer;
}

// Finds the name box and the buttons by the object names that Qt gives them in its own
// widget-based file dialog. Whether the dialog closed is not checked here, so a test can also
// enter a name that is refused.
void NameInFileDialog(QWidget* pModal, const std::string& strPath) {
    auto* pFileDialog = qobject_cast<QFileDialog*>(pModal);
    ASSERT_NE(pFileDialog, nullptr);
    auto* pNameBox = pFileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pButtons = pFileDialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(pNameBox, nullptr);
    ASSERT_NE(pButtons, nullptr);
    // Pasted rather than typed: typing opens the name completer, which would take the click.
    pNameBox->setText(QString::fromStdString(strPath));
    QTest::mouseClick(pButtons->button(pFileDialog->acceptMode() == QFileDialog::AcceptSave
                                           ? QDialogButtonBox::Save
                                           : QDialogButtonBox::Open),
                      Qt::LeftButton);
}

void ChooseInFileDialog(QWidget* pModal, const std::string& strPath) {
    NameInFileDialog(pModal, strPath);
    EXPECT_FALSE(pModal->isVisible());
}

QString TextOf(const QWidget* pWidget) {
    if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget)) {
        return pGroup->title();
    }
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
        return pLabel->text();
    }
    if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
        return pButton->text();
    }
    if (const auto* pEdit = qobject_cast<const QLineEdit*>(pWidget)) {
        return pEdit->text();
    }
    if (const auto* pBox = qobject_cast<const QPlainTextEdit*>(pWidget)) {
        return pBox->toPlainText();
    }
    return {};
}

namespace {

bool IsOfKind(const QWidget* pWidget, ControlKind eKind, std::uint32_t uStyle) {
    switch (eKind) {
        case ControlKind::GroupBox:
            return qobject_cast<const QGroupBox*>(pWidget) != nullptr;
        case ControlKind::Static:
            return qobject_cast<const QLabel*>(pWidget) != nullptr;
        case ControlKind::Edit:
            // Only a multi-line box has its read-only state compared, and in both directions; a
            // single-line one is matched by class alone.
            if ((uStyle & STYLE_MULTILINE) != 0) {
                const auto* pEdit = qobject_cast<const QPlainTextEdit*>(pWidget);
                return pEdit != nullptr && pEdit->isReadOnly() == ((uStyle & STYLE_READONLY) != 0);
            }
            return qobject_cast<const QLineEdit*>(pWidget) != nullptr;
        case ControlKind::PushButton:
            return qobject_cast<const QPushButton*>(pWidget) != nullptr;
        case ControlKind::AutoRadioButton:
            return qobject_cast<const QRadioButton*>(pWidget) != nullptr;
        case ControlKind::AutoCheckBox:
            return qobject_cast<const QCheckBox*>(pWidget) != nullptr;
        case ControlKind::Table:
            return qobject_cast<const QTableView*>(pWidget) != nullptr;
    }
    return false;
}

// A control with an ID by its ID; one without (a group box or a label) by its kind and text,
// which are unique among those in both templates.
const QWidget* FindControl(const CTemplateDialog& dialog,
                           const std::vector<const QWidget*>& vecChildren,
                           const CControlTemplate& control) {
    if (control.m_nId != -1) {
        return dialog.Control(control.m_nId);
    }
    for (const QWidget* pChild : vecChildren) {
        if (IsOfKind(pChild, control.m_eKind, control.m_uStyle) &&
            TextOf(pChild) == QString::fromUtf8(control.m_pszText)) {
            return pChild;
        }
    }
    return nullptr;
}

}  // namespace

// Call it on an active dialog with the focus still on its first tab stop; on success the focus
// ends there again.
void ExpectBuiltFromTemplate(const CTemplateDialog& dialog, const CDialogTemplate& dialogTemplate) {
    const CDialogBaseUnits& units = dialog.BaseUnits();
    EXPECT_GT(units.m_nBaseX, 0);
    EXPECT_GT(units.m_nBaseY, 0);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(dialogTemplate.m_pszCaption));
    EXPECT_EQ(dialog.size(), QSize(DialogUnitsToPixelsX(dialogTemplate.m_nWidth, units),
                                   DialogUnitsToPixelsY(dialogTemplate.m_nHeight, units)));

    std::vector<const QWidget*> vecChildren;
    for (const QObject* pChild : dialog.children()) {
        // children() can also hold objects that are no widgets, which would spoil the count.
        if (pChild->isWidgetType()) {
            vecChildren.push_back(static_cast<const QWidget*>(pChild));
        }
    }
    // Catches surplus widgets, which the loop below would miss as it goes through the template
    // only.
    EXPECT_EQ(vecChildren.size(), dialogTemplate.m_controls.size());
    std::vector<const QWidget*> vecTabStops;
    int nIndex = 0;
    for (const CControlTemplate& control : dialogTemplate.m_controls) {
        SCOPED_TRACE(testing::Message() << "control " << ++nIndex << ", ID " << control.m_nId);
        const QWidget* pWidget = FindControl(dialog, vecChildren, control);
        // Fatal, as the pointer is used from here on; the remaining controls and the tab order
        // then go unchecked.
        ASSERT_NE(pWidget, nullptr);
        EXPECT_TRUE(IsOfKind(pWidget, control.m_eKind, control.m_uStyle));
        if (control.m_nId == -1) {
            EXPECT_TRUE(pWidget->objectName().isEmpty());
        } else {
            EXPECT_EQ(pWidget->objectName(), QString::number(control.m_nId));
        }
        if (control.m_nId != 1005) {
            EXPECT_EQ(TextOf(pWidget), QString::fromUtf8(control.m_pszText));
        }
        EXPECT_EQ(pWidget->geometry(), QRect(DialogUnitsToPixelsX(control.m_nX, units),
                                             DialogUnitsToPixelsY(control.m_nY, units),
                                             DialogUnitsToPixelsX(control.m_nWidth, units),
                                             DialogUnitsToPixelsY(control.m_nHeight, units)));
        EXPECT_EQ((pWidget->focusPolicy() & Qt::TabFocus) != 0,
                  (control.m_uStyle & STYLE_TABSTOP) != 0);
        if ((control.m_uStyle & STYLE_TABSTOP) != 0) {
            vecTabStops.push_back(pWidget);
        }
    }

    // Tab walks the tab stops in template order and comes round again.
    ASSERT_FALSE(vecTabStops.empty());
    EXPECT_EQ(QApplication::focusWidget(), vecTabStops.front());
    // With three stops, i runs 1, 2, 3 and expects stops 1, 2, 0, so the last press proves the
    // wrap to the first.
    for (std::size_t i = 1; i <= vecTabStops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), vecTabStops[i % vecTabStops.size()]) << i;
    }
}
