#pragma once

#include "region.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace locations {

// A country of the catalogue, with its regions once they are needed.
class TCountry
{
public:
    qint32 ID = 0;
    QString Name;
    QString Code;        // ISO 3166-1 alpha-2
    bool Diving = false; // shown in the trees
    qint32 FlagIndex = 0;
    qint32 ContinentID = 0;
    std::unique_ptr<TRegionList> Regions; // none until first needed
    // Whether the country had regions when it was read: a tree shows that it opens before its
    // regions are loaded only when it has some.
    bool HasRegions = false;

    void LoadRegions();
    // Whether a click on the continent lists the country: its own continent, or one whose
    // area on the map holds a good part of it.
    bool OnContinent(qint32 continentId) const;
    // Writes the country's row; a new row has no flag of its own (picture 0).
    void Save() const;
};

// Every country, in name order, and their names in the same order.
class TCountryList
{
public:
    using Element = std::shared_ptr<TCountry>;

    QStringList Names;

    int count() const { return int(m_items.size()); }
    const Element &at(int index) const { return m_items.at(std::size_t(index)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Reads every country, diving or not; the loaded regions and sites are let go.
    void Load();
    // Empties the list, or adds a country at its end, keeping Names in step.
    void clear();
    void append(Element country);
    Element FindByName(const QString &name) const;
    Element FindByID(qint32 id) const;
    // Rebuilds the tree with every diving country, of one continent unless it is 0
    // (OnContinent), and whatever regions and sites are already loaded under them.
    void FillTree(PlaceTree &tree, qint32 continentId) const;

private:
    std::vector<Element> m_items;
};

} // namespace locations
