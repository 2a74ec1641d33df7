/*
 * Holds the steps that the location and region editor saves share while writing a place.
 * DivingCountry flags and writes the country, then restores the flag in memory on destruction
 * unless keep() was called. The tree steps find or add nodes in sorted place. The rest refuse bad
 * names, read a stored name and set a row's private and change marks.
 */
#include "placesavesteps.h"

#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/error.h"

namespace locations::savesteps {

DivingCountry::DivingCountry(std::shared_ptr<TCountry> country)
    : m_country(std::move(country)), m_wasDiving(m_country->Diving)
{
    // The row is written here in the constructor; the destructor only restores the flag in memory,
    // not the stored row.
    m_country->Diving = true;
    m_country->Save();
}

DivingCountry::~DivingCountry()
{
    if (!m_keep)
        m_country->Diving = m_wasDiving;
}

PlaceNode *countryNode(PlaceTree &tree, const std::shared_ptr<TCountry> &country)
{
    // Country nodes are found by their exact name among the root's children.
    if (PlaceNode *node = tree.findChild(nullptr, country->Name))
        return node;
    PlaceNode *node = tree.addNode(nullptr, country->Name, country->FlagIndex, country);
    tree.placeSorted(node);
    return node;
}

PlaceNode *showNewRegion(PlaceTree &tree, const std::shared_ptr<TCountry> &country,
                         PlaceNode *countryNode, const std::shared_ptr<TRegion> &region)
{
    TRegionList &regions = *country->Regions;
    // A region already in the list is not added twice, but the list is sorted and shown either
    // way.
    if (!regions.FindBySeq(region->Seq))
        regions.append(region);
    regions.SortByName();
    return showChild(tree, countryNode, region, regions);
}

void subCheckName(const QString &problem)
{
    if (!problem.isEmpty())
        throw platform::Error(problem);
}

QString fnStoredName(const QString &kind, qint32 seq)
{
    // `kind` forms the table and column names: "Region" reads Region_Name from tblRegion by
    // Region_Seq.
    return foundation::fnLocalText(
        QStringLiteral("SELECT %1_Name FROM tbl%1 WHERE %1_Seq = :seq").arg(kind),
        {{QStringLiteral("seq"), seq}});
}

bool prepareSharing(platform::DataSet &row, const QString &prefix, bool changed,
                    const QString &question, const std::function<bool(const QString &)> &ask,
                    double now)
{
    const QString privateColumn = prefix + QStringLiteral("_Private");
    const bool publish = row.value(prefix + QStringLiteral("_Publish")).toBool();
    // Only a changed, unpublished row that is not yet private is asked about; a changed published
    // row asks nothing but is still stamped, and an unchanged unpublished one returns false.
    if (changed && !publish && !row.value(privateColumn).toBool() && ask(question))
        row.setValue(privateColumn, 1);
    if (!publish && !changed)
        return false;
    row.setValue(QStringLiteral("Change_DateTime"), now);
    return true;
}

} // namespace locations::savesteps
