#include "position.h"

#include <QRegularExpression>

namespace locations {

namespace {

struct AxisWords
{
    const char *name;
    const char *hemispheres;
    const char *example;
    int limit;
};

AxisWords wordsOf(PositionAxis axis)
{
    if (axis == PositionAxis::Latitude)
        return {"latitude", "NS", "32\u00b003'34.11\"S", 90};
    return {"longitude", "EW", "115\u00b048'20.31\"E", 180};
}

} // namespace

QString fnPositionProblem(const QString &text, PositionAxis axis)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression form(QStringLiteral(
        "\\A([0-9]{1,3})\u00b0([0-9]{2})'([0-9]{2}(?:\\.[0-9]{1,2})?)\"([A-Za-z])\\z"));
    const AxisWords words = wordsOf(axis);
    const QRegularExpressionMatch match = form.match(text);
    const QString hemispheres = QLatin1String(words.hemispheres);
    if (!match.hasMatch() || !hemispheres.contains(match.captured(4)))
        return QStringLiteral("Type the %1 as degrees\u00b0minutes'seconds\" and %2 or %3, "
                              "for example %4.")
            .arg(QLatin1String(words.name), hemispheres.at(0), hemispheres.at(1),
                 QString::fromUtf8(words.example));
    const int minutes = match.captured(2).toInt();
    const double seconds = match.captured(3).toDouble();
    if (minutes >= 60)
        return QStringLiteral("Minutes must be under 60.");
    if (seconds >= 60)
        return QStringLiteral("Seconds must be under 60.");
    const int degrees = match.captured(1).toInt();
    if (degrees > words.limit || (degrees == words.limit && (minutes > 0 || seconds > 0)))
        return QStringLiteral("A %1 is at most %2\u00b0.")
            .arg(QLatin1String(words.name))
            .arg(words.limit);
    return {};
}

TPositionTyping::TPositionTyping(PositionAxis axis, QObject *parent)
    : QValidator(parent), m_axis(axis)
{
}

QValidator::State TPositionTyping::validate(QString &input, int &pos) const
{
    QString typed = input;
    typed.replace(QLatin1Char('d'), QChar(0x00b0));
    typed.replace(QLatin1Char('*'), QChar(0x00b0));
    typed.replace(QStringLiteral("''"), QStringLiteral("\""));
    pos -= int(input.size() - typed.size());
    input = typed;
    return fnPositionProblem(input, m_axis).isEmpty() ? Acceptable : Intermediate;
}

} // namespace locations
