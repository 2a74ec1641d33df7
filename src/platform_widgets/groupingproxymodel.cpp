#include "groupingproxymodel.h"

#include "platform/collation.h"

#include <QFont>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

// Child rows carry their group's number + 1; top-level rows carry 0.
constexpr quintptr topLevel = 0;

} // namespace

GroupingProxyModel::GroupingProxyModel(QObject *parent) : QAbstractItemModel(parent) {}

void GroupingProxyModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // Every change of rows regroups; views then lay the groups out anew.
        const auto begin = [this] { beginResetModel(); };
        const auto end = [this] {
            rebuild();
            endResetModel();
        };
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(m_source, &QAbstractItemModel::modelReset, this, end);
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, end);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, end);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, end);
        connect(m_source, &QAbstractItemModel::dataChanged, this,
                &GroupingProxyModel::forwardDataChanged);
    }
    rebuild();
    endResetModel();
}

void GroupingProxyModel::setGroupColumn(int column)
{
    if (column == m_groupColumn)
        return;
    beginResetModel();
    m_groupColumn = column;
    rebuild();
    endResetModel();
}

void GroupingProxyModel::rebuild()
{
    m_groups.clear();
    m_groupOfRow.clear();
    m_positionOfRow.clear();
    if (!isGrouped())
        return;
    const int rows = m_source->rowCount();
    QHash<QString, int> groupOfText;
    QVector<Group> found;
    QVector<int> foundOfRow(rows);
    for (int row = 0; row < rows; ++row) {
        const QString text = m_source->index(row, m_groupColumn).data().toString();
        auto it = groupOfText.constFind(text);
        if (it == groupOfText.constEnd()) {
            it = groupOfText.insert(text, int(found.size()));
            found.append({text, {}});
        }
        found[*it].rows.append(row);
        foundOfRow[row] = *it;
    }

    QVector<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&found](int a, int b) {
        return fnCompareNames(found.at(a).text, found.at(b).text) < 0;
    });
    QVector<int> newNumber(found.size());
    for (int i = 0; i < order.size(); ++i) {
        newNumber[order.at(i)] = i;
        m_groups.append(std::move(found[order.at(i)]));
    }
    m_groupOfRow.resize(rows);
    m_positionOfRow.resize(rows);
    for (int g = 0; g < m_groups.size(); ++g)
        for (int i = 0; i < m_groups.at(g).rows.size(); ++i) {
            m_groupOfRow[m_groups.at(g).rows.at(i)] = g;
            m_positionOfRow[m_groups.at(g).rows.at(i)] = i;
        }
}

void GroupingProxyModel::forwardDataChanged(const QModelIndex &topLeft,
                                            const QModelIndex &bottomRight)
{
    if (isGrouped() && topLeft.column() <= m_groupColumn && m_groupColumn <= bottomRight.column()) {
        // The row may have moved to another group.
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        Q_EMIT dataChanged(indexOfSourceRow(row, topLeft.column()),
                           indexOfSourceRow(row, bottomRight.column()));
}

bool GroupingProxyModel::isGroup(const QModelIndex &index) const
{
    return isGrouped() && index.isValid() && index.internalId() == topLevel;
}

int GroupingProxyModel::sourceRow(const QModelIndex &index) const
{
    if (!index.isValid() || !m_source)
        return -1;
    if (!isGrouped())
        return index.row();
    if (index.internalId() == topLevel)
        return -1;
    return m_groups.at(int(index.internalId() - 1)).rows.at(index.row());
}

QModelIndex GroupingProxyModel::indexOfSourceRow(int sourceRow, int column) const
{
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount())
        return {};
    if (!isGrouped())
        return createIndex(sourceRow, column, topLevel);
    return createIndex(m_positionOfRow.at(sourceRow), column,
                       quintptr(m_groupOfRow.at(sourceRow) + 1));
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, topLevel);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupingProxyModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !isGrouped() || child.internalId() == topLevel)
        return {};
    return createIndex(int(child.internalId() - 1), 0, topLevel);
}

int GroupingProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!m_source)
        return 0;
    if (!parent.isValid())
        return isGrouped() ? int(m_groups.size()) : m_source->rowCount();
    if (isGroup(parent) && parent.column() == 0)
        return int(m_groups.at(parent.row()).rows.size());
    return 0;
}

int GroupingProxyModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

QVariant GroupingProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    if (!isGroup(index))
        return m_source->index(sourceRow(index), index.column()).data(role);
    if (index.column() != 0)
        return {};
    const Group &group = m_groups.at(index.row());
    if (role == Qt::DisplayRole)
        return QStringLiteral("%1: %2 (%3)")
            .arg(m_source->headerData(m_groupColumn, Qt::Horizontal).toString(),
                 group.text.isEmpty() ? tr("(none)") : group.text)
            .arg(group.rows.size());
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_source)
        return Qt::NoItemFlags;
    if (isGroup(index))
        return Qt::ItemIsEnabled;
    return m_source->index(sourceRow(index), index.column()).flags();
}

} // namespace platform
