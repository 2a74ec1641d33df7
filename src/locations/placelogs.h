#pragma once

#include <QString>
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

} // namespace locations
