#pragma once

#include <QString>
#include <QStringList>

namespace locations {

class TCountryList;

// What the locations browser searches by: the entries of "Search in:", in order.
enum class SearchKind { Country, Region, Location };

// The distinct non-empty names of that kind, in alphabetical order.
QStringList fnSearchNames(SearchKind kind);

// Rebuilds `results` with the places of exactly that name: the country; every region of
// that name under its country; every site of that name under each region it is linked
// to, with its region and country.
void subSearchPlaces(TCountryList &results, SearchKind kind, const QString &name);

// What the map caption says of the results: "2 Locations named Blue Hole", "1 Region named
// Dahab", "No Country named Atlantis".
QString fnSearchCaption(const TCountryList &results, SearchKind kind, const QString &name);

} // namespace locations
