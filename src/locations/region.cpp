#include "region.h"
#include "foundation/queries.h"

#include "placesql.h"
#include "placetree.h"

namespace locations {

void TRegion::LoadLocations()
{
    if (Locations)
        return;
    Locations = std::make_unique<TLocationList>();
    Locations->LoadForRegion(Seq);
}

void TRegion::Save(qint32 countryId) const
{
    const QVariantMap row{{QStringLiteral("seq"), Seq},
                          {QStringLiteral("id"), ID},
                          {QStringLiteral("name"), Name},
                          {QStringLiteral("country"), countryId}};
    if (fnRowExists(QStringLiteral("SELECT 1 FROM tblRegion WHERE Region_Seq = :seq"), row)) {
        subExecLocal(QStringLiteral("UPDATE tblRegion SET Region_ID = :id, Region_Name = :name, "
                                    "Country_ID = :country WHERE Region_Seq = :seq"),
                     row);
        return;
    }
    QVariantMap inserted = row;
    inserted.insert(QStringLiteral("author"), fnDiverID());
    subExecLocal(QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Region_Name, "
                                "Country_ID, Region_Private, Region_Author_ID) "
                                "VALUES (:seq, :id, :name, :country, 1, :author)"),
                 inserted);
}

void TRegion::Assign(const TRegion &other)
{
    Seq = other.Seq;
    ID = other.ID;
    Name = other.Name;
    Locations.reset();
    if (other.Locations) {
        Locations = std::make_unique<TLocationList>();
        Locations->Assign(*other.Locations);
    }
}

void TRegionList::LoadForCountry(qint32 countryId)
{
    clear();
    QSqlQuery rows =
        foundation::fnLocalRows(QStringLiteral("SELECT Region_Seq, Region_ID, Region_Name "
                                               "FROM tblRegion WHERE Country_ID = :country "
                                               "ORDER BY Region_Name"),
                                {{QStringLiteral("country"), countryId}});
    while (rows.next()) {
        auto region = std::make_shared<TRegion>();
        region->Seq = rows.value(0).toInt();
        region->ID = rows.value(1).toInt();
        region->Name = rows.value(2).toString();
        append(std::move(region));
    }
    // The database orders by code point; the list keeps the order of SortByName.
    SortByName();
}

void TRegionList::AddToTree(PlaceTree &tree, PlaceNode *parent) const
{
    for (const Element &region : m_items) {
        PlaceNode *node = tree.addNode(parent, region->Name, fnPlacePicture(region->ID), region);
        if (node && region->Locations)
            region->Locations->AddToTree(tree, node);
    }
}

} // namespace locations
