#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QTime>
#include <QVector>

#include <optional>

namespace interchange {

// One live dive as the exports write it.
struct ExportedDive
{
    int number = 0;
    QDate date;
    QTime timeIn;
    int bottomTime = 0;
    double depth = 0.0;
    int pressureStart = 0;
    int pressureEnd = 0;
    QString tankName;
    int tankVolume = 0; // 0: no tank
    int mixId = 0;
    QString mixName;
    int weights = 0;
    QString weightsUnits;
    QString country;
    QString region;
    QString site;
    QString buddy;
    QString leader;
    QString diveCentre;
    int visibility = 0;
    int rating = 0;
    QString notes;
};

// The live dives in date-time order; only those whose Log_Seq is in `only`, when given.
QVector<ExportedDive> fnDivesForExport(const std::optional<QSet<int>> &only = std::nullopt);

// The diver's name, as the owner of an exported logbook.
struct OwnerName
{
    QString first;
    QString last;
};
OwnerName fnOwnerName();

} // namespace interchange
