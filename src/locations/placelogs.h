#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace locations {

// Which dives name a region (":country", ":region") or a dive site of it (also ":location").
inline const QString regionLogs = QStringLiteral("Log_Country = :country AND Log_Region = :region");
inline const QString siteLogs = regionLogs + QStringLiteral(" AND Log_Location = :location");

// Updates the dives that `where` picks: `assignments` (may be empty) and the change marks a
// diver's own edit gives: a new (1) or deleted (3) dive keeps its status, any other becomes
// changed (2); the change time becomes `time`. The caller stamps tblLog in the registry
// once the dives have their new texts. Throws platform::DbError.
void subMarkPlaceLogs(const QString &assignments, const QString &where, QVariantMap params,
                      double time);

// A region renamed in the tree or in its editor: the dives that name it under its country
// take the new name, marked as above, and tblLog is stamped with `time`. Part of the
// caller's transaction. Throws platform::DbError.
void subCarryRegionName(const QString &countryName, const QString &oldName, const QString &newName,
                        double time);

// The same for a dive site: the dives that name it under any region it is linked to take the
// new name and the site's ID.
void subCarrySiteName(qint32 siteSeq, qint32 siteId, const QString &oldName, const QString &newName,
                      double time);

// The dives that `where` picks, deleted ones left out: how many, and the first `shown` of them
// as the diver is told of dives ("Dive 12 of 2024-05-01"), in date order.
struct TNamingDives
{
    int count = 0;
    QStringList shown;
};
TNamingDives fnNamingDives(const QString &where, const QVariantMap &params, int shown);

} // namespace locations
