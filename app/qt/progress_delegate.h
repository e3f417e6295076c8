#pragma once

#include <QStyledItemDelegate>

// Draws a progress cell as a bar of the style's own progress bar with the cell's text on it;
// every other cell as usual.
class CProgressDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
