/*
 * Shows each row of an operator query as a framed card in a scrolling column. The widget listens
 * to the query's opened and closed signals and rebuilds every card from scratch each time. newCard
 * reads the row's columns by name. The e-mail and web values become clickable links through
 * linkLabel when fnWebPageAddress gives a non-empty address, and plain text otherwise.
 */
#include "operatorcards.h"

#include "foundation/web.h"
#include "platform/dataset.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace locations {

namespace {

// Plain text format stops a value that contains markup from being rendered as HTML. The text can
// be selected with the mouse for copying.
QLabel *valueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The text as a link that opens the address, or as plain text when the address would not
// open (no address, or a scheme other than http, https and mailto).
QLabel *linkLabel(const QString &text, const QString &address, QWidget *parent)
{
    const QUrl url = foundation::fnWebPageAddress(address);
    if (url.isEmpty())
        return valueLabel(text, parent);
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // Both the address and the shown text are HTML-escaped, so an ampersand or angle bracket in
    // them does not break the anchor.
    label->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The click passes the address string as given to subOpenWebPage, not the encoded href.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [address] { foundation::subOpenWebPage(address); });
    return label;
}

} // namespace

TOperatorCards::TOperatorCards(platform::DataSet &operators, QWidget *parent)
    : QScrollArea(parent), m_operators(operators)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Only these two signals trigger a rebuild here; the constructor's own call covers a query
    // that is already open.
    connect(&m_operators, &platform::DataSet::opened, this, &TOperatorCards::subRefresh);
    connect(&m_operators, &platform::DataSet::closed, this, &TOperatorCards::subRefresh);
    subRefresh();
}

void TOperatorCards::subRefresh()
{
    // A fresh container replaces the old one, and setWidget makes the scroll area delete the
    // previous content widget.
    auto *list = new QWidget(this);
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    // A closed query gives zero cards and leaves only the stretch.
    m_cardCount = m_operators.isOpen() ? m_operators.recordCount() : 0;
    for (int row = 0; row < m_cardCount; ++row)
        column->addWidget(newCard(row));
    // The stretch keeps the cards packed at the top when they are shorter than the view.
    column->addStretch(1);
    setWidget(list);
}

QWidget *TOperatorCards::newCard(int row)
{
    const auto value = [this, row](const char *column) {
        return m_operators.valueAt(row, QLatin1String(column)).toString();
    };
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("operatorCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QFormLayout(card);
    layout->setContentsMargins(8, 6, 8, 6);
    auto *caption = valueLabel(value("Operator_Name"), card);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addRow(caption);
    layout->addRow(QStringLiteral("Address"), valueLabel(value("Operator_Address"), card));
    layout->addRow(QStringLiteral("Phone"), valueLabel(value("Operator_Phone"), card));
    const QString email = value("Operator_Email");
    // The shown text stays as stored, while the link is built from the trimmed address with
    // "mailto:" in front.
    layout->addRow(QStringLiteral("Email"),
                   linkLabel(email, QStringLiteral("mailto:") + email.trimmed(), card));
    const QString web = value("Operator_WWW");
    // The web value serves as both the shown text and the address.
    layout->addRow(QStringLiteral("Internet"), linkLabel(web, web, card));
    layout->addRow(valueLabel(value("Operator_Info"), card));
    return card;
}

} // namespace locations
