#pragma once

#include <QSet>
#include <QStyledItemDelegate>

namespace platform {

// Draws the cells of a grid over a data set: day numbers in the date columns as the
// diver's locale writes a date (nothing for no date), numbers aligned to the right, the
// texts of the wrapped columns over as many lines as they need, and a rule under each row.
// A group row (one with rows under it) keeps its caption as it is.
class TDateColumnsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TDateColumnsDelegate(QSet<int> dateColumns, QSet<int> wrappedColumns,
                         QSet<int> numberColumns = {}, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QSet<int> m_dateColumns;
    QSet<int> m_wrappedColumns;
    QSet<int> m_numberColumns;
};

// A day number as the date editors write it; empty for no date.
QString fnShortDateText(const QVariant &days, const QLocale &locale = QLocale());

} // namespace platform
