#pragma once

#include "foundation/schema.h"

#include <QString>

// The rules a region or dive-site name follows wherever the diver names a place: the editors,
// the tree and its drops. Dive logs name their place by texts, so two places of one name in
// one parent would share, and swap, each other's dives.
namespace locations {

inline constexpr int placeNameWidth = foundation::schema::placeNameWidth;

// Names that differ only in letter case or in blanks (placematch.h) are one name.
bool fnSameName(const QString &a, const QString &b);

// The name of another region of the country that is the same name (a global region counts as
// much as the diver's own); empty when there is none. `regionSeq` is the region being named,
// 0 for a new one.
QString fnRegionNamesake(qint32 countryId, qint32 regionSeq, const QString &name);

// The same for a dive site, among the sites of every region it is linked to and of the region
// `regionSeq` (the one a new site goes into; 0 for none). `siteSeq` is 0 for a new site.
QString fnSiteNamesake(qint32 siteSeq, qint32 regionSeq, const QString &name);

// What is wrong with a name the diver gave a region or a dive site: empty, longer than the
// place texts of a dive log hold, or a namesake's; empty when it may be saved.
QString fnRegionNameProblem(qint32 countryId, qint32 regionSeq, const QString &name);
QString fnSiteNameProblem(qint32 siteSeq, qint32 regionSeq, const QString &name);

// What a name field shows under it: how many of the characters a name may have it uses.
QString fnNameLengthText(const QString &name);

} // namespace locations
