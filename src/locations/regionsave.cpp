#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "placelogs.h"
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

// A new region in the lists and the tree, once it is written.
PlaceNode *showNewRegion(PlaceTree &tree, const std::shared_ptr<TCountry> &country, qint32 seq,
                         const QString &name)
{
    std::shared_ptr<TRegion> region = country->Regions->FindBySeq(seq);
    if (!region) {
        region = std::make_shared<TRegion>();
        region->Seq = seq;
        region->Locations = std::make_unique<TLocationList>();
    }
    region->Name = name;
    PlaceNode *countryNode = savesteps::countryNode(tree, country);
    PlaceNode *regionNode = savesteps::showNewRegion(tree, country, countryNode, region);
    tree.expand(countryNode);
    if (regionNode)
        tree.select(regionNode);
    return regionNode;
}

} // namespace

QString fnPreserveRegionQuestion()
{
    return QStringLiteral("You have changed some Region information that will be lost when you "
                          "next time synchronise Thalassix.\nDo you want to preserve this "
                          "information by ignoring downloading updates from Thalassix?");
}

PlaceNode *subSaveRegion(TCountryList &countries, TBrowserTree browser, const TRegionEdit &edit,
                         const AskDiver &ask)
{
    platform::DataSet &row = edit.region;
    const bool inserting = row.state() == platform::DataSet::State::Insert;
    const double now = platform::daytime::now();
    const bool stamp = savesteps::prepareSharing(row, QStringLiteral("Region"), edit.changed,
                                                 fnPreserveRegionQuestion(), ask, now);
    const QString name = row.value(QStringLiteral("Region_Name")).toString();

    std::shared_ptr<TCountry> country;
    std::optional<savesteps::DivingCountry> diving;
    qint32 seq = inserting ? 0 : row.value(QStringLiteral("Region_Seq")).toInt();
    {
        engine::BatchTransaction transaction;
        if (inserting) {
            country = countries.FindByName(edit.countryName);
            if (!country)
                throw platform::Error(QStringLiteral("The country %1 is not in the country list.")
                                          .arg(edit.countryName));
            savesteps::subCheckName(fnRegionNameProblem(country->ID, 0, name));
            diving.emplace(country);
            country->LoadRegions();
            seq = fnNextSeq(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
            row.setValue(QStringLiteral("Region_Seq"), seq);
            row.setValue(QStringLiteral("Country_ID"), country->ID);
        } else {
            const QString stored = savesteps::fnStoredName(QStringLiteral("Region"), seq);
            if (name != stored) {
                savesteps::subCheckName(fnRegionNameProblem(
                    row.value(QStringLiteral("Country_ID")).toInt(), seq, name));
                subCarryRegionName(edit.countryName, stored, name, now);
            }
        }
        if (stamp)
            engine::subStampTable(QStringLiteral("tblRegion"), now);
        row.post();
        transaction.commit();
    }
    if (diving)
        diving->keep();

    if (inserting)
        return showNewRegion(browser.tree, country, seq, name);
    PlaceNode *node = browser.selected;
    if (!node)
        return nullptr;
    if (const auto record = node->region(); record && record->Seq == seq) {
        record->Name = name;
        browser.tree.setText(node, name);
        PlaceNode *countryNode = browser.tree.parentOf(node);
        if (const auto owner = countryNode ? countryNode->country() : nullptr;
            owner && owner->Regions)
            owner->Regions->SortByName();
    }
    return node;
}

} // namespace locations
