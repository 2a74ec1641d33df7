#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QVector>

namespace platform {

// The rows of a table model grouped by one of its columns, as a grid with grouping
// shows them: one row per distinct value (the column's header, the value and the
// number of rows), groups in ascending order of their value, and under each group
// its rows in the source's order. Without a group column the rows are shown flat.
class GroupingProxyModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GroupingProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const { return m_source; }

    // A column of the source, or -1 for no grouping.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }

    bool isGroup(const QModelIndex &index) const;
    // The source row shown at the index, -1 for a group row.
    int sourceRow(const QModelIndex &index) const;
    QModelIndex indexOfSourceRow(int sourceRow, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Group
    {
        QString text;
        QVector<int> rows;
    };

    bool isGrouped() const { return m_groupColumn >= 0 && m_source; }
    void rebuild();
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QPointer<QAbstractItemModel> m_source;
    int m_groupColumn = -1;
    QVector<Group> m_groups;
    QVector<int> m_groupOfRow;    // source row -> its group
    QVector<int> m_positionOfRow; // source row -> its place in the group
};

} // namespace platform
