/*
 * Serves a flat table to a Qt view without storing cell contents. The view learns the extent from
 * rowCount and columnCount, and data calls m_fnCell anew for every display or per mille read. So a
 * change in the underlying rows shows only after SetRowCount or RefreshRows has told the view.
 */
#include "app/qt/table_model.h"

#include <utility>

CTableModel::CTableModel(std::span<const CTableColumn> columns, CellSource fnCell, QObject* pParent)
    : QAbstractTableModel(pParent), m_columns(columns), m_fnCell(std::move(fnCell)) {}

void CTableModel::SetRowCount(std::size_t uRows) {
    // A reset makes attached views drop their selection and current cell, so RefreshRows is the
    // gentler call when the count is unchanged.
    beginResetModel();
    m_nRows = static_cast<int>(uRows);
    endResetModel();
}

void CTableModel::RefreshRows(std::size_t uFirst, std::size_t uLast) {
    // Both corners are inclusive: uLast is the last changed row, not one past it.
    Q_EMIT dataChanged(index(static_cast<int>(uFirst), 0),
                       index(static_cast<int>(uLast), columnCount({}) - 1));
}

bool CTableModel::IsProgressColumn(int nColumn) const {
    return m_columns[static_cast<std::size_t>(nColumn)].m_bProgress;
}

int CTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int CTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CTableModel::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid() || (nRole != Qt::DisplayRole && nRole != PER_MILLE_ROLE)) {
        return {};
    }
    const CTableCell cell =
        m_fnCell(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()));
    if (nRole == Qt::DisplayRole) {
        return QString::fromStdString(cell.m_strText);
    }
    // Per mille 0 is still a value and is returned; only an empty optional or a column without
    // progress gives nothing.
    if (!cell.m_nPerMille || !IsProgressColumn(index.column())) {
        return {};
    }
    return *cell.m_nPerMille;
}

QVariant CTableModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const {
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(nSection, orientation, nRole);
    }
    return QString::fromUtf8(m_columns[static_cast<std::size_t>(nSection)].m_pszCaption);
}
