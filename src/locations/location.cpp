#include "location.h"
#include "foundation/queries.h"

#include "placesql.h"
#include "placetree.h"

namespace locations {

void TLocation::Save(qint32 regionSeq) const
{
    const QVariantMap row{
        {QStringLiteral("seq"), Seq}, {QStringLiteral("id"), ID}, {QStringLiteral("name"), Name}};
    if (fnRowExists(QStringLiteral("SELECT 1 FROM tblLocation WHERE Location_Seq = :seq"), row)) {
        subExecLocal(
            QStringLiteral("UPDATE tblLocation SET Location_ID = :id, Location_Name = :name "
                           "WHERE Location_Seq = :seq"),
            row);
    } else {
        QVariantMap inserted = row;
        inserted.insert(QStringLiteral("author"), fnDiverID());
        subExecLocal(QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, "
                                    "Location_Name, Location_Private, Location_Author_ID) "
                                    "VALUES (:seq, :id, :name, 1, :author)"),
                     inserted);
    }
    const QVariantMap link{{QStringLiteral("location"), Seq},
                           {QStringLiteral("region"), regionSeq}};
    if (!fnRowExists(QStringLiteral("SELECT 1 FROM tblLocationRegion "
                                    "WHERE Location_Seq = :location AND Region_Seq = :region"),
                     link))
        subExecLocal(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) "
                                    "VALUES (:location, :region)"),
                     link);
}

void TLocation::Assign(const TLocation &other)
{
    Seq = other.Seq;
    ID = other.ID;
    Name = other.Name;
}

void TLocationList::LoadForRegion(qint32 regionSeq)
{
    clear();
    QSqlQuery rows = foundation::fnLocalRows(
        QStringLiteral("SELECT tblLocation.Location_Seq, tblLocation.Location_ID, "
                       "tblLocation.Location_Name FROM tblLocation INNER JOIN tblLocationRegion "
                       "ON tblLocationRegion.Location_Seq = tblLocation.Location_Seq "
                       "WHERE tblLocationRegion.Region_Seq = :region "
                       "ORDER BY tblLocation.Location_Name"),
        {{QStringLiteral("region"), regionSeq}});
    while (rows.next()) {
        auto site = std::make_shared<TLocation>();
        site->Seq = rows.value(0).toInt();
        site->ID = rows.value(1).toInt();
        site->Name = rows.value(2).toString();
        append(std::move(site));
    }
    // The database orders by code point; the list keeps the order of SortByName.
    SortByName();
}

void TLocationList::AddToTree(PlaceTree &tree, PlaceNode *parent) const
{
    for (const Element &site : m_items)
        tree.addNode(parent, site->Name, fnPlacePicture(site->ID), site);
}

void TLocationList::Assign(const TLocationList &other)
{
    for (const Element &site : other) {
        auto copy = std::make_shared<TLocation>();
        copy->Assign(*site);
        append(std::move(copy));
    }
}

} // namespace locations
