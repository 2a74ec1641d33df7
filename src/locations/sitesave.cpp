#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "placelogs.h"
#include "placemoves.h"
#include "placenames.h"
#include "placesave.h"
#include "placesavesteps.h"
#include "placesql.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/error.h"

#include <optional>

namespace locations {

namespace {

// The places a new site goes into, found or made before anything is written.
struct NewSitePlaces
{
    std::shared_ptr<TCountry> country;
    std::shared_ptr<TRegion> region;
    bool regionIsNew = false;
    qint32 siteSeq = 0;
};

NewSitePlaces writeNewSitePlaces(TCountryList &countries, const TSiteEdit &edit,
                                 std::optional<savesteps::DivingCountry> &diving)
{
    NewSitePlaces places;
    places.country = countries.FindByName(edit.countryName);
    if (!places.country)
        throw platform::Error(
            QStringLiteral("The country %1 is not in the country list.").arg(edit.countryName));
    places.country->LoadRegions();
    // A region the diver typed in another letter case is that region, not a second one.
    places.region = places.country->Regions->FindNamesake(edit.regionName);
    if (!places.region)
        savesteps::subCheckName(fnRegionNameProblem(places.country->ID, 0, edit.regionName));
    savesteps::subCheckName(
        fnSiteNameProblem(0, places.region ? places.region->Seq : 0,
                          edit.site.value(QStringLiteral("Location_Name")).toString()));
    diving.emplace(places.country);
    if (!places.region) {
        places.region = std::make_shared<TRegion>();
        places.region->Locations = std::make_unique<TLocationList>();
        places.region->Seq = fnNextSeq(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
        places.region->Name = edit.regionName;
        places.region->Save(places.country->ID);
        places.regionIsNew = true;
    }
    places.siteSeq = fnNextSeq(QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
    subExecLocal(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, "
                                "Location_ID, Region_ID) VALUES (:site, :region, 0, :regionId)"),
                 {{QStringLiteral("site"), places.siteSeq},
                  {QStringLiteral("region"), places.region->Seq},
                  {QStringLiteral("regionId"), places.region->ID}});
    return places;
}

// The new site and its region in the lists and the tree, once they are written.
PlaceNode *showNewSite(PlaceTree &tree, const NewSitePlaces &places, const QString &siteName)
{
    PlaceNode *countryNode = savesteps::countryNode(tree, places.country);
    PlaceNode *regionNode = nullptr;
    if (places.regionIsNew)
        regionNode = savesteps::showNewRegion(tree, places.country, countryNode, places.region);
    else
        regionNode = tree.findChild(countryNode, places.region->Name);
    places.region->LoadLocations();
    TLocationList &sites = *places.region->Locations;
    std::shared_ptr<TLocation> site = sites.FindBySeq(places.siteSeq);
    if (!site) {
        site = std::make_shared<TLocation>();
        site->Seq = places.siteSeq;
        sites.append(site);
    }
    site->Name = siteName;
    sites.SortByName();
    PlaceNode *siteNode =
        regionNode ? savesteps::showChild(tree, regionNode, site, *places.region->Locations)
                   : nullptr;
    tree.expand(countryNode);
    if (regionNode)
        tree.expand(regionNode);
    if (siteNode)
        tree.select(siteNode);
    return siteNode;
}

} // namespace

QString fnPreserveSiteQuestion()
{
    return QStringLiteral("You have changed some Dive Site information that will be lost when "
                          "you synchronise Thalassix.\nDo you want to preserve this information "
                          "by ignoring downloading updates from Thalassix?");
}

PlaceNode *subSaveSite(TCountryList &countries, TBrowserTree browser, const TSiteEdit &edit,
                       const AskDiver &ask)
{
    platform::DataSet &site = edit.site;
    const bool inserting = site.state() == platform::DataSet::State::Insert;
    const double now = platform::daytime::now();
    const bool stamp = savesteps::prepareSharing(site, QStringLiteral("Location"), edit.changed,
                                                 fnPreserveSiteQuestion(), ask, now);
    site.setValue(QStringLiteral("Location_Level"), edit.committedLevel);
    const QString name = site.value(QStringLiteral("Location_Name")).toString();

    NewSitePlaces places;
    std::optional<savesteps::DivingCountry> diving;
    {
        engine::BatchTransaction transaction;
        if (inserting) {
            places = writeNewSitePlaces(countries, edit, diving);
            site.setValue(QStringLiteral("Location_Seq"), places.siteSeq);
        } else {
            const qint32 seq = site.value(QStringLiteral("Location_Seq")).toInt();
            const QString stored = savesteps::fnStoredName(QStringLiteral("Location"), seq);
            if (name != stored) {
                savesteps::subCheckName(fnSiteNameProblem(seq, 0, name));
                subCarrySiteName(seq, site.value(QStringLiteral("Location_ID")).toInt(), stored,
                                 name, now);
            }
        }
        if (stamp)
            engine::subStampTable(QStringLiteral("tblLocation"), now);
        // Last, so that a refused row leaves the editor able to try again.
        site.post();
        transaction.commit();
    }
    if (diving)
        diving->keep();

    if (inserting)
        return showNewSite(browser.tree, places, name);
    subShowSiteName(browser.tree, &countries, site.value(QStringLiteral("Location_Seq")).toInt(),
                    name);
    return browser.selected;
}

} // namespace locations
