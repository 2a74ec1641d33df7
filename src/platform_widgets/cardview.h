#pragma once

#include <QListView>
#include <QString>
#include <QVector>

#include <functional>

namespace platform {

// A read-only view of a table model as cards: one card per row, with one column as its
// caption and labelled values under it. Cards stand side by side and wrap to the next
// line when the view is too narrow, so a wider window shows more of them in a line.
class TCardView : public QListView
{
    Q_OBJECT

public:
    struct CardRow
    {
        QString label; // empty: the value takes the whole width
        int column;
    };

    explicit TCardView(QWidget *parent = nullptr);

    // The caption column is shown as the view's model column.
    void setCardLayout(int captionColumn, const QVector<CardRow> &rows);
    // How a caption is written; the model's text when none is given.
    void setCaptionText(std::function<QString(const QVariant &)> text);
    void setCardWidth(int width);

    // The model row of the current card, -1 when there is none.
    int currentCard() const;
    void setCurrentCard(int row);

Q_SIGNALS:
    void cardDoubleClicked(int row);
};

} // namespace platform
