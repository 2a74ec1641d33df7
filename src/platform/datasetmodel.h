#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace platform {

class DataSet;

// A table model over the rows a data set holds, for grids and lists. Columns are
// the given column names (every column when none are given).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSet *set, const QStringList &columns = {}, QObject *parent = nullptr);

    void setHeaders(const QStringList &headers) { m_headers = headers; }
    DataSet *dataSet() const { return m_set; }
    QString columnName(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList shownColumns() const;

    DataSet *m_set;
    QStringList m_columns;
    QStringList m_headers;
};

} // namespace platform
