#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <span>

#include "app/dialog_host.h"
#include "app/dialog_template.h"

// The rows of a table as a QTableView reads them: the model keeps only their count and asks for
// each cell when the view draws or reads it, so a long table costs what is on the screen.
class CTableModel final : public QAbstractTableModel {
public:
    using CellSource = std::function<CTableCell(std::size_t uRow, std::size_t uColumn)>;

    // The per mille of a progress cell, an int, or nothing when the cell draws no bar.
    static constexpr int PER_MILLE_ROLE = Qt::UserRole;

    CTableModel(std::span<const CTableColumn> columns, CellSource fnCell, QObject* pParent);

    void SetRowCount(std::size_t uRows);
    void RefreshRows(std::size_t uFirst, std::size_t uLast);
    bool IsProgressColumn(int nColumn) const;

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

private:
    std::span<const CTableColumn> m_columns;
    CellSource m_fnCell;
    int m_nRows = 0;
};
