#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

namespace interchange {

// One dive as a file gives it, in the logbook's units (metres, bar, litres, minutes).
struct ImportedDive
{
    int number = 0; // 0: the file gives none
    QDate date;
    QTime timeIn;
    double depth = 0.0;
    int bottomTime = 0;
    double tankVolume = 0.0; // 0: no tank named
    double pressureStart = 0.0;
    double pressureEnd = 0.0;
    QString mixName;
    double oxygen = -1.0; // fraction; below 0 when the file gives none
    double helium = 0.0;
    QString country;
    QString region;
    QString site;
    bool hasPosition = false;
    double latitude = 0.0;
    double longitude = 0.0;
    QString buddy;
    QString leader;
    QString notes;
    int rating = 0;     // stars 0..5
    int visibility = 0; // faces 0..4
    // Why the file's own data makes the dive unusable; empty when it does not.
    QString refusal;
};

// What a reader found in a file: its dives in file order.
struct DiveFile
{
    QString format; // "UDDF 3.1", "Subsurface XML"
    QVector<ImportedDive> dives;
};

} // namespace interchange
