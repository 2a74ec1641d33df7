#include "dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QWidgetAction>

namespace platform {

namespace {

const QString typingHint = QStringLiteral("Type a day, or a day and a month: the rest is taken "
                                          "from today's date. A date such as 2026-06-14 is "
                                          "read too.");

} // namespace

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent), m_format(fnDateFormat(QLocale()))
{
    setPlaceholderText(m_format.pieces.join(m_format.separator));
    setToolTip(typingHint);
    QAction *calendar = addAction(QIcon(fnCalendarPicture()), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Choose the date from a calendar"));
    connect(calendar, &QAction::triggered, this, &TDateEdit::subPickDate);
    m_warning =
        addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_warning->setVisible(false);
    connect(m_warning, &QAction::triggered, this,
            [this] { QToolTip::showText(mapToGlobal(QPoint(0, height())), m_problem, this); });
    connect(this, &QLineEdit::editingFinished, this, &TDateEdit::subValidate);
}

void TDateEdit::setDate(const QDate &date)
{
    if (!m_problem.isEmpty() && date == m_date)
        return;
    m_date = date;
    subShowProblem({});
    setText(date.isValid() ? fnDateText(date, m_format.locale) : QString());
}

void TDateEdit::subValidate()
{
    const QString typed = text();
    if (typed.trimmed().isEmpty()) {
        subTake({});
        return;
    }
    const QDate date = subCompleteDate(typed, m_format.locale, QDate::currentDate());
    if (!date.isValid())
        subShowProblem(fnUnreadableDateText(typed, m_format.locale));
    else if (!m_futureText.isEmpty() && date > QDate::currentDate())
        subShowProblem(m_futureText);
    else
        subTake(date);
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
    subShowProblem({});
    setDate(date);
    if (changed)
        Q_EMIT dateEdited(date);
}

void TDateEdit::subShowProblem(const QString &problem)
{
    m_problem = problem;
    m_warning->setVisible(!problem.isEmpty());
    m_warning->setToolTip(problem);
    setToolTip(problem.isEmpty() ? typingHint : problem);
    const QString look =
        problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #fde7e7; }");
    if (styleSheet() != look)
        setStyleSheet(look);
    if (!problem.isEmpty() && isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), problem, this);
}

void subFinishDateTyping(QWidget *window)
{
    if (auto *edit = qobject_cast<TDateEdit *>(window->focusWidget()))
        edit->subValidate();
}

bool fnDatesReadable(QWidget *window)
{
    subFinishDateTyping(window);
    for (TDateEdit *edit : window->findChildren<TDateEdit *>()) {
        if (edit->problem().isEmpty())
            continue;
        edit->setFocus();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), edit->problem(), edit);
        return false;
    }
    return true;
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
