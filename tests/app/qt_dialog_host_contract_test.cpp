#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "app/qt/template_dialog.h"
#include "tests/app/dialog_host_contract.h"
#include "tests/app/dialog_test_support.h"

// The host contract over the Qt window of a template, offscreen; what it shows is read from its
// widgets, and the file dialogs are answered from their own event loops.

namespace {

// A template dialog that the test gives a logic of its own.
class CContractDialog final : public CTemplateDialog {
public:
    using CQtDialogHost::Attach;
    using CQtDialogHost::Detach;
    using CQtDialogHost::TableOf;
    using CTemplateDialog::CTemplateDialog;
};

CControlRect RectOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

class CQtWindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pDlg = std::make_unique<CContractDialog>(dialog);
        EXPECT_TRUE(ShowAndActivate(*m_pDlg));
        return *m_pDlg;
    }
    void Attach(CDialogLogic& logic) { m_pDlg->Attach(logic); }
    void Detach() { m_pDlg->Detach(); }

    // Read through the model, as the view reads what it draws.
    std::size_t ShownRowCount(int nId) const {
        return static_cast<std::size_t>(m_pDlg->TableOf(nId)->model()->rowCount());
    }
    std::string ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const {
        const QAbstractItemModel* pModel = m_pDlg->TableOf(nId)->model();
        return pModel->data(pModel->index(static_cast<int>(uRow), static_cast<int>(uColumn)))
            .toString()
            .toStdString();
    }

    void ClickRow(int nId, std::size_t uRow) {
        QTableView* pTable = m_pDlg->TableOf(nId);
        const QModelIndex index = pTable->model()->index(static_cast<int>(uRow), 0);
        pTable->scrollTo(index);
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(index).center());
    }

    void PressDelete(int nId) {
        QTableView* pTable = m_pDlg->TableOf(nId);
        pTable->setFocus();
        QTest::keyClick(pTable, Qt::Key_Delete);
    }

    void PressEnter(int nId) {
        QWidget* pControl = m_pDlg->Control(nId);
        pControl->setFocus();
        QTest::keyClick(pControl, Qt::Key_Return);
    }

    // A drag from a file manager: the paths as file URLs, entering the window and dropped.
    void DropFiles(const std::vector<std::string>& vecPaths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& strPath : vecPaths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(strPath)));
        }
        mime.setUrls(urls);
        const QPoint point = m_pDlg->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDlg.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(point), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDlg.get(), &drop);
    }

    CControlRect ShownRect(int nId) const { return RectOf(m_pDlg->Control(nId)->geometry()); }
    CControlRect ShownClientRect() const { return RectOf(m_pDlg->rect()); }

    std::string ShownText(int nId) const { return TextOf(m_pDlg->Control(nId)).toStdString(); }
    bool IsEnabled(int nId) const { return m_pDlg->Control(nId)->isEnabled(); }
    std::string ShownCaption() const { return m_pDlg->windowTitle().toStdString(); }

    CBrowseRun Browse(const char* pszFilter, const std::string& strStartFolder,
                      const std::optional<std::string>& choice) {
        CBrowseRun run;
        RespondToNextModal([&run, &choice](QWidget* pModal) {
            if (const auto* pFileDialog = qobject_cast<QFileDialog*>(pModal)) {
                run.m_strShownFolder = pFileDialog->directory().absolutePath().toStdString();
            }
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
        run.m_result = m_pDlg->BrowseForFile(pszFilter, strStartFolder);
        return run;
    }

    CSaveRun Save(const char* pszFilter, const std::string& strChoice, bool bReplace) {
        CSaveRun run;
        RespondToNextModal([&run, &strChoice, bReplace](QWidget* pModal) {
            const QPointer<QTimer> question = RespondToNextModal([&run, bReplace](QWidget* pBox) {
                auto* pQuestion = qobject_cast<QMessageBox*>(pBox);
                ASSERT_NE(pQuestion, nullptr);
                run.m_bAskedToReplace = true;
                pQuestion->button(bReplace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            NameInFileDialog(pModal, strChoice);
            delete question.data();
            if (pModal->isVisible()) {
                static_cast<QDialog*>(pModal)->reject();
            }
        });
        run.m_result = m_pDlg->BrowseForSaveFile(pszFilter, {});
        return run;
    }

private:
    std::unique_ptr<CContractDialog> m_pDlg;
};

// The bar of a progress cell reaches as far as its per mille: filled left of it, empty right of it.
TEST(QtTableTest, ProgressCellIsDrawnAsABarAsFarAsItsPerMille) {
    CContractDialog dlg(CONTRACT_TABLE_DIALOG);
    CTableContractLogic logic(dlg);
    dlg.Attach(logic);
    ASSERT_TRUE(ShowAndActivate(dlg));
    logic.SetRows(600);
    QTableView* pTable = dlg.TableOf(IDC_CONTRACT_TABLE);
    const QModelIndex half = pTable->model()->index(500, 2);
    QApplication::processEvents();
    pTable->scrollTo(half, QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    const QRect cell = pTable->visualRect(half);
    const QImage image = pTable->viewport()->grab().toImage();
    const int nY = cell.top() + cell.height() / 4;
    const QColor filled = image.pixelColor(cell.left() + cell.width() / 8, nY);
    const QColor empty = image.pixelColor(cell.right() - cell.width() / 8, nY);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(filled, image.pixelColor(cell.left() + cell.width() * 3 / 8, nY));
    EXPECT_EQ(empty, image.pixelColor(cell.left() + cell.width() * 5 / 8 + 2, nY));
    dlg.Detach();
}

// A control without a text of its own is named by the label just before it, without the mark of
// its mnemonic; one after another control has no label to take.
TEST(QtTableTest, ControlsWithoutTextAreNamedByTheLabelJustBeforeThem) {
    const CContractDialog dlg(CONTRACT_TABLE_DIALOG);
    EXPECT_EQ(dlg.Control(IDC_CONTRACT_TABLE)->accessibleName(), QStringLiteral("Passerelles"));
    EXPECT_EQ(dlg.Control(IDC_CONTRACT_LOG)->accessibleName(), QString());
}

inline constexpr CControlTemplate DROP_CONTROLS[] = {
    {IDC_CONTRACT_EDIT, ControlKind::Edit, "", 7, 7, 150, 14,
     STYLE_AUTOHSCROLL | STYLE_BORDER | STYLE_TABSTOP},
    {IDC_CONTRACT_LOG, ControlKind::Edit, "", 7, 28, 150, 40,
     STYLE_MULTILINE | STYLE_VSCROLL | STYLE_BORDER | STYLE_TABSTOP},
};

inline constexpr CDialogTemplate DROP_DIALOG = {
    4003, "Dépôt", 165, 75, "MS Sans Serif", 8, DIALOG_ACCEPTFILES, DROP_CONTROLS,
};

// Dragged from a file manager over pWidget, as the window system delivers it: to the window, which
// finds the widget under the pointer that takes drops.
void DragFileOnto(QWidget& window, const QWidget& widget, const std::string& strPath) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(strPath))});
    const QPointF point = widget.mapTo(&window, widget.rect().center());
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &enter);
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.windowHandle(), &drop);
}

// A file dropped on an edit box of a window that takes files is the window's drop, as in a Win32
// dialog box, not its name typed into the box.
TEST(QtTableTest, FilesDroppedOnAnEditBoxAreTheWindows) {
    CContractDialog dlg(DROP_DIALOG);
    CTableContractLogic logic(dlg);
    dlg.Attach(logic);
    ASSERT_TRUE(ShowAndActivate(dlg));
    for (const int nId : {IDC_CONTRACT_EDIT, IDC_CONTRACT_LOG}) {
        logic.m_vecDropped.clear();
        DragFileOnto(dlg, *dlg.Control(nId), "/tmp/gw.bin");
        EXPECT_EQ(logic.m_vecDropped, std::vector<std::string>{"/tmp/gw.bin"}) << nId;
        EXPECT_EQ(TextOf(dlg.Control(nId)), QString()) << nId;
    }
}

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogHostContractTest, CQtWindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogWindowContractTest, CQtWindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, DialogTableContractTest, CQtWindowKit);

}  // namespace
