// CSV as RFC 4180 describes it: CRLF line ends, fields quoted when they hold a comma, a
// quote or a line break, quotes doubled; UTF-8.
#include "diveexport.h"

#include <QIODevice>
#include <QStringList>

namespace interchange {

namespace {

const QStringList header{
    QStringLiteral("Number"),       QStringLiteral("Date"),        QStringLiteral("Time In"),
    QStringLiteral("Bottom Time"),  QStringLiteral("Depth"),       QStringLiteral("Pressure Start"),
    QStringLiteral("Pressure End"), QStringLiteral("Tank"),        QStringLiteral("Tank Volume"),
    QStringLiteral("Gas"),          QStringLiteral("Weights"),     QStringLiteral("Weights Units"),
    QStringLiteral("Country"),      QStringLiteral("Region"),      QStringLiteral("Dive Site"),
    QStringLiteral("Buddy"),        QStringLiteral("Dive Leader"), QStringLiteral("Dive Centre"),
    QStringLiteral("Visibility"),   QStringLiteral("Rating"),      QStringLiteral("Notes")};

QString field(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString numberOrEmpty(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

void writeRow(QIODevice &out, const QStringList &fields)
{
    QStringList quoted;
    for (const QString &text : fields)
        quoted.append(field(text));
    out.write((quoted.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8());
}

} // namespace

void subWriteCsv(QIODevice &out, const QVector<ExportedDive> &dives)
{
    writeRow(out, header);
    for (const ExportedDive &dive : dives)
        writeRow(out,
                 {QString::number(dive.number),
                  dive.date.isValid() ? dive.date.toString(Qt::ISODate) : QString(),
                  dive.timeIn.isValid() ? dive.timeIn.toString(QStringLiteral("HH:mm")) : QString(),
                  QString::number(dive.bottomTime),
                  QString::number(dive.depth, 'f', 2),
                  QString::number(dive.pressureStart),
                  QString::number(dive.pressureEnd),
                  dive.tankName,
                  numberOrEmpty(dive.tankVolume),
                  dive.mixName,
                  QString::number(dive.weights),
                  dive.weightsUnits,
                  dive.country,
                  dive.region,
                  dive.site,
                  dive.buddy,
                  dive.leader,
                  dive.diveCentre,
                  numberOrEmpty(dive.visibility),
                  numberOrEmpty(dive.rating),
                  dive.notes});
}

} // namespace interchange
