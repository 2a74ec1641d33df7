#include "datecolumnsdelegate.h"

#include "platform/datecompletion.h"
#include "platform/daytime.h"

#include <QPainter>
#include <QTreeView>

namespace platform {

namespace {

constexpr int textMargin = 4;
const QColor ruleColour(0xdc, 0xdc, 0xdc);

} // namespace

TDateColumnsDelegate::TDateColumnsDelegate(QSet<int> dateColumns, QSet<int> wrappedColumns,
                                           QSet<int> numberColumns, QObject *parent)
    : QStyledItemDelegate(parent), m_dateColumns(std::move(dateColumns)),
      m_wrappedColumns(std::move(wrappedColumns)), m_numberColumns(std::move(numberColumns))
{
}

void TDateColumnsDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    const bool number = m_numberColumns.contains(column);
    option->displayAlignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    if (index.model()->hasChildren(index)) {
        option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
        return;
    }
    if (m_dateColumns.contains(column))
        option->text = fnShortDateText(index.data(Qt::EditRole), option->locale);
    if (m_wrappedColumns.contains(column))
        option->features |= QStyleOptionViewItem::WrapText;
}

void TDateColumnsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(ruleColour);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize TDateColumnsDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto *view = qobject_cast<const QTreeView *>(option.widget);
    if (!view || !m_wrappedColumns.contains(index.column()) || index.model()->hasChildren(index))
        return size;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const int width = view->columnWidth(index.column()) - 2 * textMargin;
    const QRect wrapped = cell.fontMetrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                                        Qt::TextWordWrap, cell.text);
    size.setHeight(std::max(size.height(), wrapped.height() + 2 * textMargin));
    return size;
}

QString fnShortDateText(const QVariant &days, const QLocale &locale)
{
    const double value = days.toDouble();
    return value > 0 ? fnDateText(daytime::toDate(value), locale) : QString();
}

} // namespace platform
