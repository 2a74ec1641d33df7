#pragma once

#include <QScrollArea>

namespace platform {
class DataSet;
}

namespace locations {

// A read-only card per dive centre of the operator query: its name as the caption, then
// address, phone, e-mail and web links that open on a single click, and its notes.
class TOperatorCards : public QScrollArea
{
    Q_OBJECT

public:
    explicit TOperatorCards(platform::DataSet &operators, QWidget *parent = nullptr);

    // Rebuilds the cards from the query's rows; none while it is closed.
    void subRefresh();
    int cardCount() const { return m_cardCount; }

private:
    QWidget *newCard(int row);

    platform::DataSet &m_operators;
    int m_cardCount = 0;
};

} // namespace locations
