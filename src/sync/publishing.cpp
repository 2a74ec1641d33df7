#include "publishing.h"

#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "foundation/queries.h"
#include "identity.h"
#include "remoteprocedures.h"
#include "syncsteps.h"
#include "textfit.h"

#include <QVector>

namespace synchronise {

namespace {

const QString regionPrefix = QStringLiteral("Region");
const QString locationPrefix = QStringLiteral("Location");

const char *const regionColumns[] = {"Region_ID",          "Region_Seq",      "Region_UUID",
                                     "Country_ID",         "Region_Name",     "Region_Overview",
                                     "Region_Water_Temp",  "Region_Suit",     "Region_Visibility",
                                     "Region_Marine_Life", "Region_Best_Time"};

const char *const locationColumns[] = {"Location_ID",          "Location_Seq",
                                       "Location_UUID",        "LocationType_ID",
                                       "Location_Name",        "Location_Latitude",
                                       "Location_Longitude",   "Location_Depth",
                                       "Location_Level",       "Location_Drift",
                                       "Location_Night",       "Location_Snorkel",
                                       "Location_Depth_Text",  "Location_Visibility",
                                       "Location_Access",      "Location_Dive_Plan",
                                       "Location_Conditions",  "Location_Overview",
                                       "Location_What_To_See", "Location_How_To_Get_There"};

// The diver's details that go with a submission as its author's: Diver_X is sent as
// <kind>_Author_X.
const char *const authorDetails[] = {"Email",   "WWW",      "Facebook", "YouTube",
                                     "Twitter", "LinkedIn", "Flickr"};

QVariantMap authorParameters(const QString &prefix, int diverId)
{
    const QVariantMap diver = fnLocalDiver();
    QVariantMap params;
    params.insert(prefix + QStringLiteral("_Author_ID"), diverId);
    const QString name = diver.value(QStringLiteral("Diver_First_Name")).toString() +
                         QLatin1Char(' ') +
                         diver.value(QStringLiteral("Diver_Last_Name")).toString();
    params.insert(prefix + QStringLiteral("_Author_Name"), name);
    for (const char *detail : authorDetails)
        params.insert(prefix + QStringLiteral("_Author_") + QLatin1String(detail),
                      diver.value(QStringLiteral("Diver_") + QLatin1String(detail)));
    return params;
}

template <std::size_t N>
QVariantMap withColumns(QVariantMap params, const QVariantMap &row, const char *const (&columns)[N])
{
    for (const char *column : columns)
        params.insert(QLatin1String(column), row.value(QLatin1String(column)));
    return params;
}

// Submitted: the entry waits for its review and is not sent again.
void markSubmitted(const QString &prefix, const QVariant &seq)
{
    foundation::fnLocalRows(QStringLiteral("UPDATE tbl%1 SET %1_Publish = 0, %1_Published = 1 "
                                           "WHERE %1_Seq = :seq")
                                .arg(prefix),
                            {{QStringLiteral("seq"), seq}});
}

// Looks for the central fate of every submitted region or dive site of the diver, known by
// its global identity (which only the author's key may ask about). While a copy waits for
// review, nothing changes. Once none waits, a new entry takes over the ID of the catalogue row
// that its first copy became; an entry that had its ID already was a resubmission, and its
// review is over.
void takeOverIds(TRemoteProcedures &procedures, const QString &prefix, int diverId)
{
    const QVector<QVariantMap> submitted = foundation::fnLocalRecords(
        QStringLiteral("SELECT %1_Seq, %1_ID, %1_UUID FROM tbl%1 WHERE %1_Published <> 0")
            .arg(prefix));
    for (const QVariantMap &entry : submitted) {
        const QVariant seq = entry.value(prefix + QStringLiteral("_Seq"));
        const int state = procedures
                              .call(QStringLiteral("procSubmission_State"),
                                    {{QStringLiteral("Author_ID"), diverId},
                                     {QStringLiteral("Entry_Kind"), prefix},
                                     {QStringLiteral("Entry_UUID"),
                                      entry.value(prefix + QStringLiteral("_UUID"))}})
                              .returnValue;
        if (state < 0)
            continue; // waiting for review
        int id = entry.value(prefix + QStringLiteral("_ID")).toInt();
        const bool resubmitted = id > 0;
        if (!resubmitted) {
            if (state == 0)
                continue;
            id = state;
        }
        const QVariantMap values{{QStringLiteral("id"), id}, {QStringLiteral("seq"), seq}};
        engine::BatchTransaction transaction;
        foundation::fnLocalRows(
            QStringLiteral("UPDATE tbl%1 SET %1_ID = :id, %1_Published = 0 WHERE %1_Seq = :seq")
                .arg(prefix),
            values);
        if (!resubmitted)
            foundation::fnLocalRows(
                QStringLiteral("UPDATE tblLocationRegion SET %1_ID = :id WHERE %1_Seq = :seq")
                    .arg(prefix),
                values);
        transaction.commit();
    }
}

// The first text of a submission too long for the internet logbook, told on the view as
// the entry's; false when every text fits. `tables` name the local columns of the values.
bool noteTooLong(TSyncView &view, const QString &entry, const QVariantMap &params,
                 const QStringList &tables)
{
    for (const QString &table : tables) {
        if (const std::optional<TTooLong> tooLong = fnTooLong(table, params)) {
            view.noteNotSent(fnNotSentText(entry, *tooLong));
            return true;
        }
    }
    return false;
}

} // namespace

void subTakeOverRegionIds(TRemoteProcedures &procedures, int diverId)
{
    takeOverIds(procedures, regionPrefix, diverId);
}

void subTakeOverLocationIds(TRemoteProcedures &procedures, int diverId)
{
    takeOverIds(procedures, locationPrefix, diverId);
}

// One call per link of a marked dive site, each with the link's region; a site without a
// link, or with a text too long for the internet logbook, is not sent and keeps its mark.
// The site counts as submitted once its last link has gone up, so a call that fails
// half-way through its links sends all of them again next time (the server folds a
// repeated submission into its waiting copy).
void subSubmitLocations(TRemoteProcedures &procedures, TSyncView &view, int diverId)
{
    const QVector<QVariantMap> rows = foundation::fnLocalRecords(QStringLiteral(
        "SELECT l.*, COALESCE(lr.Region_ID, 0) AS Link_Region_ID, r.Region_UUID AS "
        "Link_Region_UUID, r.Region_Name AS Link_Region_Name, r.Country_ID AS Link_Country_ID "
        "FROM tblLocation l JOIN tblLocationRegion lr ON lr.Location_Seq = l.Location_Seq "
        "JOIN tblRegion r ON r.Region_Seq = lr.Region_Seq "
        "WHERE l.Location_Publish <> 0 ORDER BY l.Location_Seq, lr.Region_Seq"));
    const QVariantMap author = authorParameters(locationPrefix, diverId);
    const QString seqColumn = QStringLiteral("Location_Seq");
    const QStringList tables{QStringLiteral("tblLocation"), QStringLiteral("tblRegion")};
    TDetailProgress progress(view, int(rows.size()));
    QVariant heldBack; // the site whose links are not sent
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap &row = rows.at(i);
        QVariantMap params = withColumns(author, row, locationColumns);
        params.insert(QStringLiteral("Region_ID"), row.value(QStringLiteral("Link_Region_ID")));
        params.insert(QStringLiteral("Region_UUID"), row.value(QStringLiteral("Link_Region_UUID")));
        params.insert(QStringLiteral("Region_Name"), row.value(QStringLiteral("Link_Region_Name")));
        params.insert(QStringLiteral("Country_ID"), row.value(QStringLiteral("Link_Country_ID")));
        const QVariant site = row.value(seqColumn);
        if (site == heldBack ||
            noteTooLong(view,
                        QStringLiteral("The dive site ") +
                            row.value(QStringLiteral("Location_Name")).toString(),
                        params, tables)) {
            heldBack = site;
            progress.step();
            continue;
        }
        const QVariant map = row.value(QStringLiteral("Location_Map"));
        params.insert(QStringLiteral("Location_Map"),
                      map.isNull() ? QVariant(QMetaType::fromType<QByteArray>())
                                   : QVariant(map.toByteArray()));
        procedures.call(QStringLiteral("procLocation_New_Insert"), params);
        progress.step();
        const bool lastLink =
            i + 1 == rows.size() || rows.at(i + 1).value(seqColumn) != row.value(seqColumn);
        if (lastLink)
            markSubmitted(locationPrefix, row.value(seqColumn));
    }
}

void subSubmitRegions(TRemoteProcedures &procedures, TSyncView &view, int diverId)
{
    const QVector<QVariantMap> rows = foundation::fnLocalRecords(
        QStringLiteral("SELECT * FROM tblRegion WHERE Region_Publish <> 0 ORDER BY Region_Seq"));
    const QVariantMap author = authorParameters(regionPrefix, diverId);
    TDetailProgress progress(view, int(rows.size()));
    for (const QVariantMap &row : rows) {
        const QVariantMap params = withColumns(author, row, regionColumns);
        const QString entry =
            QStringLiteral("The region ") + row.value(QStringLiteral("Region_Name")).toString();
        progress.step();
        if (noteTooLong(view, entry, params, {QStringLiteral("tblRegion")}))
            continue;
        procedures.call(QStringLiteral("procRegion_New_Insert"), params);
        markSubmitted(regionPrefix, row.value(QStringLiteral("Region_Seq")));
    }
}

void subPublish(TRemoteProcedures &procedures, TSyncView &view, int diverId)
{
    subTakeOverRegionIds(procedures, diverId);
    subTakeOverLocationIds(procedures, diverId);
    subSubmitLocations(procedures, view, diverId);
    subSubmitRegions(procedures, view, diverId);
}

} // namespace synchronise
