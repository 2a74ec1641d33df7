#include "loggriddelegate.h"

#include "platform/daytime.h"

#include <QPainter>
#include <QTreeView>

namespace logbook {

namespace {

const QColor ruleColour(0xdc, 0xdc, 0xdc);
constexpr int textMargin = 4;

} // namespace

TLogGridDelegate::TLogGridDelegate(int dateColumn, QSet<int> numberColumns, QObject *parent)
    : QStyledItemDelegate(parent), m_dateColumn(dateColumn),
      m_numberColumns(std::move(numberColumns))
{
}

void TLogGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A group row spans the columns with its caption in the first one.
    const bool groupRow = index.model()->hasChildren(index);
    const bool number = m_numberColumns.contains(index.column()) && !groupRow;
    option->displayAlignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    if (!groupRow && !number && index.column() != m_dateColumn)
        option->features |= QStyleOptionViewItem::WrapText;
    if (index.column() == m_dateColumn && !groupRow) {
        const double days = index.data().toDouble();
        option->text = days == 0.0 ? QString()
                                   : option->locale.toString(platform::daytime::toDate(days),
                                                             QLocale::ShortFormat);
    }
}

void TLogGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(ruleColour);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize TLogGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto *view = qobject_cast<const QTreeView *>(option.widget);
    if (!view || index.model()->hasChildren(index))
        return size;
    // The height the text takes when wrapped within its column.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!cell.features.testFlag(QStyleOptionViewItem::WrapText))
        return size;
    const int width = view->columnWidth(index.column()) - 2 * textMargin;
    const QRect wrapped = cell.fontMetrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                                        Qt::TextWordWrap, cell.text);
    size.setHeight(std::max(size.height(), wrapped.height() + 2 * textMargin));
    return size;
}

} // namespace logbook
