#pragma once

#include <QString>
#include <functional>

namespace platform {
class DataSet;
}

namespace locations {

class TCountryList;
class PlaceNode;
class PlaceTree;

// A Yes/No question to the diver: true for Yes.
using AskDiver = std::function<bool(const QString &question)>;

// The questions asked when shared details of a place change that the next download
// from the internet logbook would overwrite.
QString fnPreserveSiteQuestion();
QString fnPreserveRegionQuestion();

// The tree of the locations browser and its selected node, kept in step with a save.
struct TBrowserTree
{
    PlaceTree &tree;
    PlaceNode *selected = nullptr;
};

// What the location editor saves: the row of qryLocation (inserting or editing), the
// place it belongs to and the editor's state.
struct TSiteEdit
{
    platform::DataSet &site;
    QString countryName;
    QString regionName;
    int committedLevel = 0;
    bool changed = false;
};

// Saves a dive site in one transaction. A new site is given the next Location_Seq and
// linked to its region, which is made (private, by the diver) when the country has no
// region of that name; the country becomes a diving country. The lists and the tree
// change only once everything is written. Returns the site's node, or none when the
// tree does not show it.
PlaceNode *subSaveSite(TCountryList &countries, TBrowserTree browser, const TSiteEdit &edit,
                       const AskDiver &ask);

// What the region editor saves: its own row of tblRegion (inserting or editing).
struct TRegionEdit
{
    platform::DataSet &region;
    QString countryName;
    bool changed = false;
};

// Saves a region in one transaction, in the same way as a dive site.
PlaceNode *subSaveRegion(TCountryList &countries, TBrowserTree browser, const TRegionEdit &edit,
                         const AskDiver &ask);

} // namespace locations
