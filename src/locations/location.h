#pragma once

#include "placelist.h"

#include <QString>

namespace locations {

class PlaceNode;
class PlaceTree;

// A dive site. ID 0: made by the diver; above 0: from the internet catalogue.
class TLocation
{
public:
    qint32 Seq = 0;
    qint32 ID = 0;
    QString Name;

    // Writes the site's row (a new row is private and authored by the diver) and links
    // it to the region when it is not linked yet.
    void Save(qint32 regionSeq) const;
    void Assign(const TLocation &other);
};

// The dive sites of one region.
class TLocationList : public TPlaceList<TLocation>
{
public:
    void LoadForRegion(qint32 regionSeq);
    void AddToTree(PlaceTree &tree, PlaceNode *parent) const;
    // Appends a copy of every site of the other list.
    void Assign(const TLocationList &other);
};

} // namespace locations
