#include "country.h"
#include "foundation/queries.h"

#include "placesql.h"
#include "placetree.h"
#include "worldmap.h"

namespace locations {

void TCountry::LoadRegions()
{
    if (Regions)
        return;
    Regions = std::make_unique<TRegionList>();
    Regions->LoadForCountry(ID);
}

bool TCountry::OnContinent(qint32 continentId) const
{
    return ContinentID == continentId || fnAlsoOnContinent(Code, continentId);
}

void TCountry::Save() const
{
    const QVariantMap row{{QStringLiteral("id"), ID},
                          {QStringLiteral("name"), Name},
                          {QStringLiteral("diving"), Diving ? 1 : 0}};
    if (fnRowExists(QStringLiteral("SELECT 1 FROM tblCountry WHERE Country_ID = :id"), row))
        subExecLocal(QStringLiteral("UPDATE tblCountry SET Country_Name = :name, "
                                    "Country_Diving = :diving WHERE Country_ID = :id"),
                     row);
    else
        subExecLocal(QStringLiteral("INSERT INTO tblCountry (Country_ID, Country_Name, "
                                    "Country_Diving, Country_FlagIndex) "
                                    "VALUES (:id, :name, :diving, 0)"),
                     row);
}

void TCountryList::Load()
{
    clear();
    QSqlQuery rows = foundation::fnLocalRows(QStringLiteral(
        "SELECT c.Country_ID, c.Country_Name, c.Country_FlagIndex, c.Continent_ID, "
        "c.Country_Diving, r.Country_ID IS NOT NULL, c.Country_Code FROM tblCountry AS c "
        "LEFT JOIN (SELECT DISTINCT Country_ID FROM tblRegion) AS r ON r.Country_ID = "
        "c.Country_ID ORDER BY c.Country_Name"));
    while (rows.next()) {
        auto country = std::make_shared<TCountry>();
        country->ID = rows.value(0).toInt();
        country->Name = rows.value(1).toString();
        country->FlagIndex = rows.value(2).toInt();
        country->ContinentID = rows.value(3).toInt();
        country->Diving = rows.value(4).toInt() != 0;
        country->HasRegions = rows.value(5).toInt() != 0;
        country->Code = rows.value(6).toString();
        m_items.push_back(std::move(country));
    }
    // The database orders by code point: Åland Islands belongs among the A's.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Element &a, const Element &b) {
        return fnNameLess(a->Name, b->Name);
    });
    for (const Element &country : m_items)
        Names.append(country->Name);
}

void TCountryList::clear()
{
    Names.clear();
    m_items.clear();
}

void TCountryList::append(Element country)
{
    Names.append(country->Name);
    m_items.push_back(std::move(country));
}

TCountryList::Element TCountryList::FindByName(const QString &name) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const Element &c) { return c->Name == name; });
    return it == m_items.end() ? nullptr : *it;
}

TCountryList::Element TCountryList::FindByID(qint32 id) const
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&](const Element &c) { return c->ID == id; });
    return it == m_items.end() ? nullptr : *it;
}

void TCountryList::FillTree(PlaceTree &tree, qint32 continentId) const
{
    PlaceTree::Rebuild rebuild(tree);
    for (const Element &country : m_items) {
        if (!country->Diving || (continentId != 0 && !country->OnContinent(continentId)))
            continue;
        PlaceNode *node = tree.addNode(nullptr, country->Name, country->FlagIndex, country);
        if (node && country->Regions)
            country->Regions->AddToTree(tree, node);
    }
}

} // namespace locations
