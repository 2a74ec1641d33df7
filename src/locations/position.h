#pragma once

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>

namespace locations {

// The only forms a dive site's position is typed in: degrees°minutes'seconds" and the
// hemisphere, for example 32°03'34.11"S and 115°48'20.31"E. An empty position is allowed.
const QRegularExpression &fnLatitudePattern();
const QRegularExpression &fnLongitudePattern();

bool fnIsLatitude(const QString &text);
bool fnIsLongitude(const QString &text);

// Refuses keystrokes that leave the forms, as the diver types. The signs that no
// keyboard has are typed as d or * (degrees) and two apostrophes (seconds).
class TPositionValidator : public QRegularExpressionValidator
{
public:
    TPositionValidator(const QRegularExpression &pattern, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};

} // namespace locations
