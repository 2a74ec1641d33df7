/*
 * Loads the central change stamps into a hash keyed by table name and diver. read() first takes
 * every reference row (Diver_ID 0) by a plain query. If a diver is given, it then takes that
 * diver's rows through the procChange_List procedure, with the same columns. stamp() then answers
 * lookups from memory.
 */
#include "centralregistry.h"

#include "centraltime.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "remoteprocedures.h"

namespace synchronise {

void TCentralRegistry::read(TRemoteProcedures &procedures, int diverId)
{
    // Cleared first so that a second read keeps no rows from the one before.
    m_stamps.clear();
    const QString columns = QStringLiteral("Change_Table_Name, Diver_ID, ") +
                            fnCentralTimeSql(QStringLiteral("Change_DateTime"));
    QSqlQuery reference = foundation::fnNewRemoteQuery();
    reference.setForwardOnly(true);
    platform::execOrThrow(reference, QStringLiteral("SELECT ") + columns +
                                         QStringLiteral(" FROM tblChange WHERE Diver_ID = 0 "
                                                        "ORDER BY Change_Table_Name"));
    while (platform::nextOrThrow(reference))
        m_stamps.insert({reference.value(0).toString(), 0}, fnLocalTime(reference.value(2)));
    // Without a diver, only the reference stamps are loaded.
    if (diverId <= 0)
        return;
    QSqlQuery own = procedures.rows(QStringLiteral("procChange_List"),
                                    {{QStringLiteral("Diver_ID"), diverId}}, columns);
    while (platform::nextOrThrow(own))
        m_stamps.insert({own.value(0).toString(), own.value(1).toInt()}, fnLocalTime(own.value(2)));
}

std::optional<double> TCentralRegistry::stamp(const QString &table, int diverId) const
{
    const auto found = m_stamps.constFind({table, diverId});
    if (found == m_stamps.cend())
        return std::nullopt;
    return *found;
}

} // namespace synchronise
