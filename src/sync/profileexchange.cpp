#include "profileexchange.h"

#include "centraltime.h"
#include "engine/batchtransaction.h"
#include "engine/recalculation.h"
#include "entrycolumns.h"
#include "foundation/queries.h"
#include "identity.h"
#include "platform/dberror.h"
#include "remoteprocedures.h"
#include "syncbase.h"
#include "syncsteps.h"
#include "textfit.h"

#include <optional>

namespace synchronise {

namespace {

const QString diverTable = QStringLiteral("tblDiver");
const QString changeTime = QStringLiteral("Change_DateTime");
const QString entryName = QStringLiteral("Your profile");
const QString previousBottomTime = QStringLiteral("Diver_Previous_BT");

struct CentralProfile
{
    qint64 revision = 0;
    double edited = 0.0; // UTC
    QVariantMap values;
};

std::optional<CentralProfile> centralAbove(TRemoteProcedures &procedures, int diverId,
                                           qint64 revision)
{
    QSqlQuery row = procedures.rows(
        QStringLiteral("procDiver_Profile"),
        {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Above_Revision"), revision}},
        QStringLiteral("Diver_Revision, %1, %2")
            .arg(fnCentralTimeSql(changeTime), fnProfileColumns().centralSelect()));
    if (!platform::nextOrThrow(row))
        return std::nullopt;
    return CentralProfile{row.value(0).toLongLong(), fnLocalTime(row.value(1)),
                          fnProfileColumns().fromCentral(row, 2)};
}

// Takes in the central profile when it is newer than the one last taken in, unless the local
// one changed since: that goes up first. A profile never exchanged keeps what the central one
// leaves empty, and so goes up as changed.
void takeIn(TRemoteProcedures &procedures, int diverId)
{
    const TEntryColumns &columns = fnProfileColumns();
    const TSyncBases bases(diverTable);
    const std::optional<TSyncBase> base = bases.entry({});
    const std::optional<CentralProfile> central =
        centralAbove(procedures, diverId, base ? base->revision : 0);
    if (!central)
        return;
    const QVariantMap local = columns.pick(fnLocalDiver());
    if (base && base->digest != columns.digest(local))
        return;
    QVariantMap taken = central->values;
    if (!base)
        for (const QString &column : columns.names())
            if (columns.isEmpty(taken, column))
                taken.insert(column, local.value(column));
    taken.insert(changeTime, fnLocalEditTime(central->edited));

    engine::BatchTransaction transaction;
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET %1, %2 = :%2").arg(columns.assignments(), changeTime),
        taken);
    // The running totals start from the previous bottom time, as when the settings change it.
    // Dive numbers come with the dives that another installation renumbered.
    if (taken.value(previousBottomTime).toInt() != local.value(previousBottomTime).toInt())
        engine::subRecalculateTotals();
    bases.set({}, {central->revision, columns.digest(central->values)});
    transaction.commit();
}

// Sends the profile when it changed since the last exchange. True when the central profile
// stood against it, so that it comes down now.
bool sendChange(TRemoteProcedures &procedures, TSyncView &view, int diverId)
{
    const TEntryColumns &columns = fnProfileColumns();
    const TSyncBases bases(diverTable);
    const std::optional<TSyncBase> base = bases.entry({});
    const QVariantMap diver = fnLocalDiver();
    const QVariantMap local = columns.pick(diver);
    const QString digest = columns.digest(local);
    if (base && base->digest == digest)
        return false;
    if (const std::optional<TTooLong> tooLong = fnTooLong(diverTable, local)) {
        view.noteNotSent(fnNotSentText(entryName, *tooLong));
        return false;
    }
    QVariantMap params = local;
    params.insert(QStringLiteral("Diver_ID"), diverId);
    params.insert(QStringLiteral("Base_Revision"), base ? base->revision : 0);
    params.insert(changeTime, fnUtcEditTime(diver.value(changeTime).toDouble()));
    TProcedureResult sent;
    try {
        sent = procedures.call(QStringLiteral("procDiver_Update"), params);
    } catch (const platform::DbError &e) {
        const std::optional<QString> refused = fnRefusedText(entryName, e);
        if (!refused)
            throw;
        view.noteNotSent(*refused);
        return false;
    }
    const bool stands = sent.returnValue == 1;
    // Lost, the local profile counts as unchanged from the old base, so the central one
    // above it replaces it.
    bases.set({}, {stands ? sent.output(QStringLiteral("Revision")).toLongLong()
                          : (base ? base->revision : 0),
                   digest});
    return !stands;
}

} // namespace

const TEntryColumns &fnProfileColumns()
{
    static const TEntryColumns columns(
        diverTable, {QStringLiteral("Country_ID"), QStringLiteral("Diver_First_Name"),
                     QStringLiteral("Diver_Last_Name"), QStringLiteral("Diver_DOB"),
                     QStringLiteral("Diver_Sex"), QStringLiteral("Diver_Height"),
                     QStringLiteral("Diver_Body_Size"), QStringLiteral("Diver_Foot_Size"),
                     QStringLiteral("Diver_Email"), QStringLiteral("Diver_Special_Needs"),
                     QStringLiteral("Diver_First_Dive_Number"), previousBottomTime,
                     QStringLiteral("Diver_Units")});
    return columns;
}

void subExchangeProfile(TRemoteProcedures &procedures, TSyncView &view, int diverId)
{
    takeIn(procedures, diverId);
    if (sendChange(procedures, view, diverId))
        takeIn(procedures, diverId);
}

} // namespace synchronise
