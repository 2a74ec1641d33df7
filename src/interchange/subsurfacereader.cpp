// Reading Subsurface XML: values carry their units ("30.5 m", "200.0 bar", "45:30 min").
#include "divefilereader.h"

#include "divescales.h"
#include "filevalues.h"
#include "xmltree.h"

#include <QHash>

#include <cmath>

namespace interchange {

namespace {

// Categories of a site's <geo> entries.
constexpr int geoCountry = 2;
constexpr int geoFirstArea = 3;
constexpr int geoLastArea = 6;

constexpr double metresPerFoot = 0.3048;
constexpr double barPerPsi = 0.0689476;
constexpr double percent = 0.01;

using Sites = QHash<QString, const XmlNode *>;

void readSite(const XmlNode &site, ImportedDive &dive, NumberReader &numbers)
{
    dive.site = site.attribute(u"name").trimmed();
    // Starts above the last area so that the first area found is taken. A later geo entry replaces
    // it only with a lower category, so categories 3 and 5 give the category 3 value in either
    // order.
    int regionCategory = geoLastArea + 1;
    for (const XmlNode &geo : site.children) {
        if (geo.name != u"geo")
            continue;
        const int category = geo.attribute(u"cat").toInt();
        const QString value = geo.attribute(u"value").trimmed();
        // The country comes from category 2 even when its value is empty, and the last such entry
        // wins.
        if (category == geoCountry)
            dive.country = value;
        else if (category >= geoFirstArea && category < regionCategory && !value.isEmpty()) {
            dive.region = value;
            regionCategory = category;
        }
    }
    // gps holds latitude and longitude separated by spaces. Any other number of parts leaves the
    // dive without a position.
    const QStringList position = site.attribute(u"gps").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (position.size() == 2) {
        dive.latitude = numbers.read(position.at(0), QStringLiteral("latitude"));
        dive.longitude = numbers.read(position.at(1), QStringLiteral("longitude"));
        dive.hasPosition = true;
    }
}

void readCylinder(const XmlNode &cylinder, ImportedDive &dive, NumberReader &numbers)
{
    dive.tankVolume = numbers.readWithUnit(cylinder.attribute(u"size"),
                                           QStringLiteral("cylinder size"), {{"l", 1.0}});
    const std::initializer_list<NumberReader::Unit> pressure{{"bar", 1.0}, {"psi", barPerPsi}};
    dive.pressureStart = numbers.readWithUnit(cylinder.attribute(u"start"),
                                              QStringLiteral("start pressure"), pressure);
    dive.pressureEnd =
        numbers.readWithUnit(cylinder.attribute(u"end"), QStringLiteral("end pressure"), pressure);
    const QString oxygen = cylinder.attribute(u"o2");
    // Without an o2 attribute the oxygen stays below 0, so the gas is matched by name; "32.0%"
    // gives 0.32. A missing he reads as 0.
    if (!oxygen.isEmpty())
        dive.oxygen =
            numbers.readWithUnit(oxygen, QStringLiteral("oxygen share"), {{"%", percent}});
    dive.helium = numbers.readWithUnit(cylinder.attribute(u"he"), QStringLiteral("helium share"),
                                       {{"%", percent}});
}

ImportedDive readDive(const XmlNode &node, const Sites &sites)
{
    ImportedDive dive;
    // One reader per dive, so a bad number refuses only this dive. Its reason is the first bad
    // value in the order read here.
    NumberReader numbers;
    dive.number = int(numbers.read(node.attribute(u"number"), QStringLiteral("dive number")));
    dive.date = QDate::fromString(node.attribute(u"date"), Qt::ISODate);
    const QString time = node.attribute(u"time");
    dive.timeIn = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    if (!dive.timeIn.isValid())
        dive.timeIn = QTime::fromString(time, QStringLiteral("HH:mm"));
    dive.bottomTime = numbers.readMinutes(node.attribute(u"duration"), QStringLiteral("duration"));
    // Ratings are already 0 to 5 stars and are kept as they are. Visibility stars are clamped to
    // the four faces, so 5 stars become face 4.
    dive.rating = int(numbers.read(node.attribute(u"rating"), QStringLiteral("rating")));
    dive.visibility = fnFaceFromVisibilityStars(
        int(numbers.read(node.attribute(u"visibility"), QStringLiteral("visibility"))));
    // A dive whose divesiteid names a known site takes that site's name, country, region and
    // position. Otherwise only the location text is kept, as the site.
    if (const XmlNode *site = sites.value(node.attribute(u"divesiteid")))
        readSite(*site, dive, numbers);
    else
        dive.site = node.textAt(u"location");
    dive.buddy = node.textAt(u"buddy");
    dive.leader = node.textAt(u"divemaster");
    if (const XmlNode *notes = node.child(u"notes"))
        dive.notes = notes->text;
    if (const XmlNode *cylinder = node.child(u"cylinder"))
        readCylinder(*cylinder, dive, numbers);
    const XmlNode *computer = node.child(u"divecomputer");
    // Depth is the max attribute of the dive computer's depth element, in metres or feet; "100 ft"
    // gives 30.48.
    if (const XmlNode *depth = computer ? computer->child(u"depth") : nullptr)
        dive.depth = numbers.readWithUnit(depth->attribute(u"max"), QStringLiteral("depth"),
                                          {{"m", 1.0}, {"ft", metresPerFoot}});
    dive.refusal = numbers.error();
    return dive;
}

// Dives may sit directly under the parent or inside trip elements, which are searched recursively,
// so dives keep their file order.
void readDives(const XmlNode &parent, const Sites &sites, QVector<ImportedDive> &into)
{
    for (const XmlNode &node : parent.children) {
        if (node.name == u"dive")
            into.append(readDive(node, sites));
        else if (node.name == u"trip")
            readDives(node, sites, into);
    }
}

} // namespace

DiveFile fnReadSubsurface(const XmlNode &root)
{
    Sites sites;
    // Sites are indexed by trimmed uuid. The map holds pointers into root, so it is valid only
    // while root is.
    if (const XmlNode *divesites = root.child(u"divesites"))
        for (const XmlNode &site : divesites->children)
            if (site.name == u"site")
                sites.insert(site.attribute(u"uuid").trimmed(), &site);
    DiveFile file;
    file.format = QStringLiteral("Subsurface XML");
    // A file with no dives element yields an empty dive list, with no refusal here.
    if (const XmlNode *dives = root.child(u"dives"))
        readDives(*dives, sites, file.dives);
    return file;
}

} // namespace interchange
