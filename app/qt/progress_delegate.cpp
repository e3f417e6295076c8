/*
 * Paints a cell as a progress bar when the model gives it a per-mille value, and leaves other
 * cells to the base class.
 */
#include "app/qt/progress_delegate.h"

#include <QApplication>
#include <QStyleOptionProgressBar>

#include "app/qt/table_model.h"

namespace {

constexpr int PER_MILLE_FULL = 1000;

}  // namespace

void CProgressDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QVariant perMille = index.data(CTableModel::PER_MILLE_ROLE);
    // An invalid variant marks a cell without progress; a value of 0 is valid and draws an empty
    // bar.
    if (!perMille.isValid()) {
        QStyledItemDelegate::paint(pPainter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect;
    bar.state = option.state | QStyle::State_Horizontal;
    bar.minimum = 0;
    // With a range of 0 to 1000, a value of 250 fills a quarter of the bar.
    bar.maximum = PER_MILLE_FULL;
    bar.progress = perMille.toInt();
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    const QWidget* pWidget = option.widget;
    // A view option may carry no widget; the application's style draws then.
    QStyle* pStyle = pWidget != nullptr ? pWidget->style() : QApplication::style();
    pStyle->drawControl(QStyle::CE_ProgressBar, &bar, pPainter, pWidget);
}
