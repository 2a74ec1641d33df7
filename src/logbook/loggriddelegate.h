#pragma once

#include <QSet>
#include <QStyledItemDelegate>

namespace logbook {

// Draws the cells of the index of dives: dates as the diver's locale writes them, numbers
// aligned to the right, long texts wrapped within their column, and a rule under each row.
class TLogGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TLogGridDelegate(int dateColumn, QSet<int> numberColumns, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_dateColumn;
    QSet<int> m_numberColumns;
};

} // namespace logbook
