// Reading UDDF 3.0 to 3.2: SI units (metres, seconds, pascal, cubic metres).
#include "divefilereader.h"

#include "divescales.h"
#include "filevalues.h"
#include "importrefused.h"
#include "xmltree.h"

#include <QHash>

#include <cmath>

namespace interchange {

namespace {

// The file gives pressures in pascal, volumes in cubic metres and durations in seconds; these
// factors turn them into bar, litres and minutes.
constexpr double pascalPerBar = 100000.0;
constexpr double litresPerCubicMetre = 1000.0;
constexpr double secondsPerMinute = 60.0;

// Holds the elements that dives refer to by id, looked up from link ref attributes. The pointers
// point into the parsed tree and are valid only while it is.
struct UddfIndex
{
    QHash<QString, const XmlNode *> sites;
    QHash<QString, const XmlNode *> buddies;
    QHash<QString, const XmlNode *> mixes;
};

void indexChildren(const XmlNode *parent, QStringView name, QHash<QString, const XmlNode *> &into)
{
    if (!parent)
        return;
    // A repeated id replaces the earlier entry, since QHash::insert overwrites.
    for (const XmlNode &node : parent->children)
        if (node.name == name)
            into.insert(node.attribute(u"id"), &node);
}

QString personName(const XmlNode &person)
{
    QStringList parts;
    // Empty parts are skipped, so a person with only a first and a last name gets a single space
    // between them.
    for (const QStringView part : {u"firstname", u"middlename", u"lastname"}) {
        const QString text = person.textAt(QString(QStringLiteral("personal/") + part.toString()));
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

// A buddy whose notes call them the leader or guide led the dive.
bool isLeader(const XmlNode &buddy)
{
    const XmlNode *notes = buddy.child(u"notes");
    if (!notes)
        return false;
    // Any child of notes counts, whether it is a para or not, and the match is a case-insensitive
    // substring.
    for (const XmlNode &para : notes->children)
        if (para.text.contains(QLatin1String("leader"), Qt::CaseInsensitive) ||
            para.text.contains(QLatin1String("guide"), Qt::CaseInsensitive))
            return true;
    return false;
}

QString paragraphs(const XmlNode *notes)
{
    if (!notes)
        return {};
    QStringList lines;
    for (const XmlNode &para : notes->children)
        if (para.name == u"para")
            lines.append(para.text);
    return lines.join(QLatin1Char('\n'));
}

void readSite(const XmlNode &site, ImportedDive &dive, NumberReader &numbers)
{
    dive.site = site.textAt(u"name");
    dive.region = site.textAt(u"geography/location");
    dive.country = site.textAt(u"geography/address/country");
    const QString latitude = site.textAt(u"geography/latitude");
    const QString longitude = site.textAt(u"geography/longitude");
    // A position needs both coordinates; one alone leaves hasPosition false.
    if (!latitude.isEmpty() && !longitude.isEmpty()) {
        dive.latitude = numbers.read(latitude, QStringLiteral("latitude"));
        dive.longitude = numbers.read(longitude, QStringLiteral("longitude"));
        dive.hasPosition = true;
    }
}

void readLinks(const XmlNode &before, const UddfIndex &index, ImportedDive &dive,
               NumberReader &numbers)
{
    QStringList buddies;
    QStringList leaders;
    for (const XmlNode &link : before.children) {
        if (link.name != u"link")
            continue;
        const QString ref = link.attribute(u"ref");
        // Each ref is tried as a site first, then as a buddy. Refs to neither are ignored, and a
        // second site link overwrites the first.
        if (const XmlNode *site = index.sites.value(ref))
            readSite(*site, dive, numbers);
        else if (const XmlNode *buddy = index.buddies.value(ref))
            (isLeader(*buddy) ? leaders : buddies).append(personName(*buddy));
    }
    // Several buddies or several leaders are joined with commas into the one text field.
    dive.buddy = buddies.join(QStringLiteral(", "));
    dive.leader = leaders.join(QStringLiteral(", "));
}

void readTank(const XmlNode &tank, const UddfIndex &index, ImportedDive &dive,
              NumberReader &numbers)
{
    // 0.012 m³ gives 12 litres and 20000000 Pa gives 200 bar; missing values read as 0.
    dive.tankVolume = numbers.read(tank.textAt(u"tankvolume"), QStringLiteral("tank volume")) *
                      litresPerCubicMetre;
    dive.pressureStart =
        numbers.read(tank.textAt(u"tankpressurebegin"), QStringLiteral("start pressure")) /
        pascalPerBar;
    dive.pressureEnd =
        numbers.read(tank.textAt(u"tankpressureend"), QStringLiteral("end pressure")) /
        pascalPerBar;
    const XmlNode *link = tank.child(u"link");
    // The mix comes from the tank's link. Without one, the name stays empty and the oxygen stays
    // below 0, which mixFor treats as air.
    if (const XmlNode *mix = link ? index.mixes.value(link->attribute(u"ref")) : nullptr) {
        dive.mixName = mix->textAt(u"name");
        const QString oxygen = mix->textAt(u"o2");
        if (!oxygen.isEmpty())
            dive.oxygen = numbers.read(oxygen, QStringLiteral("oxygen fraction"));
        dive.helium = numbers.read(mix->textAt(u"he"), QStringLiteral("helium fraction"));
    }
}

ImportedDive readDive(const XmlNode &node, const UddfIndex &index)
{
    ImportedDive dive;
    NumberReader numbers;
    const XmlNode empty;
    const XmlNode *before = node.child(u"informationbeforedive");
    const XmlNode *after = node.child(u"informationafterdive");
    // A missing section is replaced by an empty node. Every value read from it is then empty text
    // and reads as 0 without a failure.
    if (!before)
        before = &empty;
    if (!after)
        after = &empty;

    dive.number = int(numbers.read(before->textAt(u"divenumber"), QStringLiteral("dive number")));
    const DateAndTime start = fnReadIsoDateTime(before->textAt(u"datetime"));
    dive.date = start.date;
    dive.timeIn = start.time;
    readLinks(*before, index, dive, numbers);
    if (const XmlNode *tank = node.child(u"tankdata"))
        readTank(*tank, index, dive, numbers);

    dive.depth = numbers.read(after->textAt(u"greatestdepth"), QStringLiteral("greatest depth"));
    // Seconds become whole minutes: 2730 s is 45.5 min, and lround gives 46.
    dive.bottomTime =
        int(std::lround(numbers.read(after->textAt(u"diveduration"), QStringLiteral("duration")) /
                        secondsPerMinute));
    // Metres become faces: 12 m passes the 5 m and 10 m floors and is face 3.
    dive.visibility =
        fnFaceFromMetres(numbers.read(after->textAt(u"visibility"), QStringLiteral("visibility")));
    dive.notes = paragraphs(after->child(u"notes"));
    // The 1 to 10 rating becomes stars: 7 gives 4, and 0 or a missing rating gives 0.
    dive.rating = fnStarsFromUddfRating(
        int(numbers.read(after->textAt(u"rating/ratingvalue"), QStringLiteral("rating"))));
    dive.refusal = numbers.error();
    return dive;
}

bool isReadableVersion(const QString &version)
{
    // Accepts exactly 3.0, 3.1 or 3.2, or one of them followed by a dot and more. So 3.1.2 is read
    // but 3.10 is not.
    for (const char *known : {"3.0", "3.1", "3.2"})
        if (version == QLatin1String(known) || version.startsWith(QLatin1String(known) + '.'))
            return true;
    return false;
}

} // namespace

DiveFile fnReadUddf(const XmlNode &root)
{
    const QString version = root.attribute(u"version").trimmed();
    // An unreadable or missing version refuses the whole file before any dive is read.
    if (!isReadableVersion(version))
        throw ImportRefused(QStringLiteral("The file is UDDF version %1; Thalassix reads UDDF "
                                           "versions 3.0 to 3.2.")
                                .arg(version.isEmpty() ? QStringLiteral("(none given)") : version));
    UddfIndex index;
    indexChildren(root.child(u"divesite"), u"site", index.sites);
    indexChildren(root.child(u"diver"), u"buddy", index.buddies);
    indexChildren(root.child(u"gasdefinitions"), u"mix", index.mixes);

    DiveFile file;
    file.format = QStringLiteral("UDDF %1").arg(version);
    // Without profiledata the file has no dives, and an empty list is returned instead of a
    // refusal.
    const XmlNode *profiles = root.child(u"profiledata");
    if (!profiles)
        return file;
    // Only dive elements directly inside a repetitiongroup are read, in file order.
    for (const XmlNode &group : profiles->children)
        if (group.name == u"repetitiongroup")
            for (const XmlNode &dive : group.children)
                if (dive.name == u"dive")
                    file.dives.append(readDive(dive, index));
    return file;
}

} // namespace interchange
