#include "datasetmodel.h"

#include "dataset.h"

namespace platform {

DataSetModel::DataSetModel(DataSet *set, const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_set(set), m_columns(columns)
{
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(set, &DataSet::opened, this, reset);
    connect(set, &DataSet::closed, this, reset);
    connect(set, &DataSet::filterChanged, this, reset);
    connect(set, &DataSet::aboutToInsertRow, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(set, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(set, &DataSet::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(set, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(set, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

QStringList DataSetModel::shownColumns() const
{
    return m_columns.isEmpty() ? m_set->columnNames() : m_columns;
}

QString DataSetModel::columnName(int column) const
{
    return shownColumns().value(column);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set->isOpen() ? 0 : m_set->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set->isOpen() ? 0 : int(shownColumns().size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_set->valueAt(index.row(), shownColumns().at(index.column()));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return m_headers.value(section, shownColumns().at(section));
}

} // namespace platform
