#include "cardview.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace platform {

namespace {

constexpr int cardMargin = 6;
constexpr int textPadding = 6;
constexpr int maxValueLines = 6;
const QColor captionColour(0xdc, 0xe6, 0xf0);
const QColor currentCaptionColour(0x1e, 0x88, 0xe5);
const QColor borderColour(0xa0, 0xb0, 0xbe);

// Draws one card: the caption in a band at the top, then each labelled value, long values
// wrapped over a few lines.
class TCardDelegate : public QStyledItemDelegate
{
public:
    TCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

    QVector<TCardView::CardRow> rows;
    std::function<QString(const QVariant &)> captionText;
    int cardWidth = 220;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect card =
            option.rect.adjusted(cardMargin / 2, cardMargin / 2, -cardMargin / 2, -cardMargin / 2);
        const bool current = option.state.testFlag(QStyle::State_Selected);
        const QFontMetrics metrics(option.font);
        painter->save();
        painter->setPen(current ? currentCaptionColour : borderColour);
        painter->setBrush(option.palette.base());
        painter->drawRect(card.adjusted(0, 0, -1, -1));

        const QRect band(card.left() + 1, card.top() + 1, card.width() - 2,
                         metrics.height() + textPadding);
        painter->fillRect(band, current ? currentCaptionColour : captionColour);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(current ? option.palette.color(QPalette::HighlightedText)
                                : option.palette.color(QPalette::Text));
        painter->drawText(band.adjusted(textPadding, 0, -textPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, caption(index));

        int top = band.bottom() + textPadding;
        const int labelWidth = labelColumnWidth(option.font);
        for (const TCardView::CardRow &row : rows) {
            const QString value = valueText(index, row);
            const QRect area = valueRect(card, top, row, labelWidth, metrics, value);
            painter->setFont(bold);
            painter->setPen(option.palette.color(QPalette::Text));
            if (!row.label.isEmpty())
                painter->drawText(QRect(card.left() + textPadding, top, labelWidth, area.height()),
                                  Qt::AlignLeft | Qt::AlignTop, row.label);
            painter->setFont(option.font);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              elided(metrics, value, area));
            top = area.bottom() + 1 + textPadding / 2;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics metrics(option.font);
        const QRect card(0, 0, cardWidth - cardMargin, 0);
        int top = metrics.height() + 2 * textPadding;
        const int labelWidth = labelColumnWidth(option.font);
        for (const TCardView::CardRow &row : rows)
            top = valueRect(card, top, row, labelWidth, metrics, valueText(index, row)).bottom() +
                  1 + textPadding / 2;
        return {cardWidth, top + textPadding + cardMargin};
    }

private:
    QString caption(const QModelIndex &index) const
    {
        return captionText ? captionText(index.data(Qt::EditRole)) : index.data().toString();
    }

    static QString valueText(const QModelIndex &index, const TCardView::CardRow &row)
    {
        return index.sibling(index.row(), row.column).data().toString();
    }

    int labelColumnWidth(const QFont &font) const
    {
        QFont bold = font;
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        int width = 0;
        for (const TCardView::CardRow &row : rows)
            width = std::max(width, metrics.horizontalAdvance(row.label));
        return width;
    }

    static QRect valueRect(const QRect &card, int top, const TCardView::CardRow &row,
                           int labelWidth, const QFontMetrics &metrics, const QString &value)
    {
        const int left = card.left() + textPadding + (row.label.isEmpty() ? 0 : labelWidth + 4);
        const int width = std::max(card.right() - textPadding - left, 1);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, value);
        const int lines =
            std::clamp(wrapped.height() / std::max(metrics.lineSpacing(), 1), 1, maxValueLines);
        return {left, top, width, lines * metrics.lineSpacing()};
    }

    // A value longer than its lines ends in an ellipsis.
    static QString elided(const QFontMetrics &metrics, const QString &value, const QRect &area)
    {
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, value);
        if (needed.height() <= area.height())
            return value;
        QString text = value;
        while (!text.isEmpty() && metrics.boundingRect(QRect(0, 0, area.width(), 100000),
                                                       Qt::TextWordWrap, text + QStringLiteral("…"))
                                          .height() > area.height())
            text.chop(std::max(1, int(text.size()) / 20));
        return text + QStringLiteral("…");
    }
};

} // namespace

TCardView::TCardView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new TCardDelegate(this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(2);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT cardDoubleClicked(index.row()); });
}

void TCardView::setCardLayout(int captionColumn, const QVector<CardRow> &rows)
{
    setModelColumn(captionColumn);
    static_cast<TCardDelegate *>(itemDelegate())->rows = rows;
    scheduleDelayedItemsLayout();
}

void TCardView::setCaptionText(std::function<QString(const QVariant &)> text)
{
    static_cast<TCardDelegate *>(itemDelegate())->captionText = std::move(text);
    viewport()->update();
}

void TCardView::setCardWidth(int width)
{
    static_cast<TCardDelegate *>(itemDelegate())->cardWidth = width;
    scheduleDelayedItemsLayout();
}

int TCardView::currentCard() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TCardView::setCurrentCard(int row)
{
    if (!model())
        return;
    setCurrentIndex(row < 0 ? QModelIndex() : model()->index(row, modelColumn()));
}

} // namespace platform
