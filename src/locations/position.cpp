#include "position.h"

namespace locations {

namespace {

// Minutes and seconds are 00 to 59; the seconds may carry one or two decimals.
const QString minutesAndSeconds = QStringLiteral("\u00b0[0-5][0-9]'[0-5][0-9](?:\\.[0-9]{1,2})?\"");

bool matchesWhole(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

} // namespace

const QRegularExpression &fnLatitudePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:[0-8]?[0-9]|90)") +
                                            minutesAndSeconds + QStringLiteral("[NS]\\z"));
    return pattern;
}

const QRegularExpression &fnLongitudePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:[01][0-7][0-9]|[0-9]{2})") +
                                            minutesAndSeconds + QStringLiteral("[WE]\\z"));
    return pattern;
}

bool fnIsLatitude(const QString &text)
{
    return matchesWhole(fnLatitudePattern(), text);
}

bool fnIsLongitude(const QString &text)
{
    return matchesWhole(fnLongitudePattern(), text);
}

TPositionValidator::TPositionValidator(const QRegularExpression &pattern, QObject *parent)
    : QRegularExpressionValidator(pattern, parent)
{
}

QValidator::State TPositionValidator::validate(QString &input, int &pos) const
{
    QString typed = input;
    typed.replace(QLatin1Char('d'), QChar(0x00b0));
    typed.replace(QLatin1Char('*'), QChar(0x00b0));
    typed.replace(QStringLiteral("''"), QStringLiteral("\""));
    pos -= int(input.size() - typed.size());
    input = typed;
    return QRegularExpressionValidator::validate(input, pos);
}

} // namespace locations
