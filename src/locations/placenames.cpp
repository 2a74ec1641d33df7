/*
 * Checks the names the diver gives regions and dive sites. Each problem function looks up a
 * namesake in the local database and passes it, with its own message texts, to problemOf, which
 * reports the first problem found. Namesakes are compared by fnSameName, so names differing only
 * in case or blanks clash.
 */
#include "placenames.h"

#include "placematch.h"

#include "foundation/queries.h"
#include "foundation/textutil.h"

#include <QSqlQuery>

namespace locations {

namespace {

// The first name the rows give that is the same name as `name`.
QString namesakeAmong(QSqlQuery rows, const QString &name)
{
    // Returns the first matching row's text as stored, not the name asked about.
    while (rows.next())
        if (fnSameName(rows.value(0).toString(), name))
            return rows.value(0).toString();
    return {};
}

struct NameMessages
{
    const char *empty;
    const char *what;
    const char *taken;
};

QString problemOf(const QString &name, const QString &namesake, const NameMessages &messages)
{
    // Checks run in order blank, too long, taken, so a blank name reports as empty even when a
    // namesake exists.
    if (name.trimmed().isEmpty())
        return QLatin1String(messages.empty);
    // Length comes from fnCharacterCount, not QString::size; were the width 40, a 41-character
    // name would read "at most 40 characters; this one has 41".
    const qsizetype length = foundation::fnCharacterCount(name);
    if (length > placeNameWidth)
        return QStringLiteral("A %1 name can have at most %2 characters; this one has %3.")
            .arg(QLatin1String(messages.what))
            .arg(placeNameWidth)
            .arg(length);
    // Any namesake, however spelt, gives the taken message.
    return namesake.isEmpty() ? QString() : QLatin1String(messages.taken);
}

} // namespace

bool fnSameName(const QString &a, const QString &b)
{
    return fnPlaceKey(a) == fnPlaceKey(b);
}

QString fnRegionNamesake(qint32 countryId, qint32 regionSeq, const QString &name)
{
    // Every other region of the country is a candidate, whoever owns it; regionSeq 0 leaves none
    // out unless a region has Seq 0.
    return namesakeAmong(
        foundation::fnLocalRows(
            QStringLiteral("SELECT Region_Name FROM tblRegion "
                           "WHERE Country_ID = :country AND Region_Seq <> :seq"),
            {{QStringLiteral("country"), countryId}, {QStringLiteral("seq"), regionSeq}}),
        name);
}

QString fnSiteNamesake(qint32 siteSeq, qint32 regionSeq, const QString &name)
{
    // Candidates are other sites linked to regionSeq or to any region siteSeq is linked to; a site
    // with several matching links is read once per link.
    return namesakeAmong(
        foundation::fnLocalRows(
            QStringLiteral(
                "SELECT site.Location_Name FROM tblLocation AS site "
                "JOIN tblLocationRegion AS link ON link.Location_Seq = site.Location_Seq "
                "WHERE site.Location_Seq <> :site AND (link.Region_Seq = :region "
                "OR link.Region_Seq IN (SELECT Region_Seq FROM tblLocationRegion "
                "WHERE Location_Seq = :site))"),
            {{QStringLiteral("site"), siteSeq}, {QStringLiteral("region"), regionSeq}}),
        name);
}

QString fnRegionNameProblem(qint32 countryId, qint32 regionSeq, const QString &name)
{
    return problemOf(
        name, fnRegionNamesake(countryId, regionSeq, name),
        {"Please enter Region name.", "region", "Region with this name already exists."});
}

QString fnSiteNameProblem(qint32 siteSeq, qint32 regionSeq, const QString &name)
{
    return problemOf(
        name, fnSiteNamesake(siteSeq, regionSeq, name),
        {"Please select location Name.", "dive site", "Location with this name already exists."});
}

QString fnNameLengthText(const QString &name)
{
    return QStringLiteral("%1 of %2 characters")
        .arg(foundation::fnCharacterCount(name))
        .arg(placeNameWidth);
}

} // namespace locations
