#include "dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace platform {

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent), m_format(fnDateFormat(QLocale()))
{
    setPlaceholderText(m_format.pieces.join(m_format.separator));
    setToolTip(QStringLiteral("Type a day, or a day and a month: the rest is taken from "
                              "today's date."));
    QAction *calendar = addAction(QIcon(fnCalendarPicture()), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Choose the date from a calendar"));
    connect(calendar, &QAction::triggered, this, &TDateEdit::subPickDate);
    connect(this, &QLineEdit::editingFinished, this, &TDateEdit::subValidate);
}

void TDateEdit::setDate(const QDate &date)
{
    m_date = date;
    setText(date.isValid() ? fnDateText(date, m_format.locale) : QString());
}

void TDateEdit::subValidate()
{
    subTake(subCompleteDate(text(), m_format.locale, QDate::currentDate()));
}

void TDateEdit::subPickDate()
{
    QMenu popup(this);
    auto *calendar = new QCalendarWidget;
    calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    auto *holder = new QWidgetAction(&popup);
    holder->setDefaultWidget(calendar);
    popup.addAction(holder);
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](QDate picked) {
        popup.close();
        subTake(picked);
    });
    popup.exec(mapToGlobal(QPoint(0, height())));
}

void TDateEdit::subTake(const QDate &date)
{
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        Q_EMIT dateEdited(date);
}

void subFinishDateTyping(QWidget *window)
{
    if (auto *edit = qobject_cast<TDateEdit *>(window->focusWidget()))
        edit->subValidate();
}

QPixmap fnCalendarPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x54, 0x6e, 0x7a), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.5, 1.5);
    painter.fillRect(QRectF(2, 3, 12, 3), QColor(0x1e, 0x88, 0xe5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x54, 0x6e, 0x7a));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(4 + column * 3, 8 + row * 3, 2, 2));
    return picture;
}

} // namespace platform
