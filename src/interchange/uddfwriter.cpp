// Writing UDDF 3.2: SI units (metres, seconds, pascal, cubic metres).
#include "diveexport.h"
#include "divescales.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <algorithm>

namespace interchange {

namespace {

const QString uddfNamespace = QStringLiteral("http://www.streit.cc/uddf/3.2/");
const QString leaderNote = QStringLiteral("Dive leader");
constexpr int pascalPerBar = 100000;
constexpr double litresPerCubicMetre = 1000.0;
constexpr int secondsPerMinute = 60;

QString number(double value)
{
    return QString::number(value, 'g', 12);
}

// Text without the control characters XML cannot carry.
QString xmlText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            clean += c;
    return clean;
}

struct PlaceKey
{
    QString country;
    QString region;
    QString site;
    friend bool operator==(const PlaceKey &, const PlaceKey &) = default;
};

size_t qHash(const PlaceKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.country, key.region, key.site);
}

// The ids of the people, places and gases the dives name, in the order first named.
struct References
{
    QHash<QString, QString> buddies;
    QStringList buddyOrder;
    QHash<QString, QString> leaders;
    QStringList leaderOrder;
    QHash<PlaceKey, QString> sites;
    QVector<PlaceKey> siteOrder;
    QHash<int, QString> mixes;
    QVector<const ExportedDive *> mixOrder;

    explicit References(const QVector<const ExportedDive *> &dives)
    {
        for (const ExportedDive *dive : dives) {
            name(dive->buddy, buddies, buddyOrder, QStringLiteral("buddy"));
            name(dive->leader, leaders, leaderOrder, QStringLiteral("leader"));
            const PlaceKey place{dive->country, dive->region, dive->site};
            if (!place.country.isEmpty() || !place.region.isEmpty() || !place.site.isEmpty()) {
                if (!sites.contains(place)) {
                    sites.insert(place, QStringLiteral("site_%1").arg(siteOrder.size() + 1));
                    siteOrder.append(place);
                }
            }
            if (!dive->mixName.isEmpty() && !mixes.contains(dive->mixId)) {
                mixes.insert(dive->mixId, QStringLiteral("mix_%1").arg(mixOrder.size() + 1));
                mixOrder.append(dive);
            }
        }
    }

    static void name(const QString &person, QHash<QString, QString> &ids, QStringList &order,
                     const QString &prefix)
    {
        if (person.isEmpty() || ids.contains(person))
            return;
        ids.insert(person, QStringLiteral("%1_%2").arg(prefix).arg(order.size() + 1));
        order.append(person);
    }
};

class UddfWriter
{
public:
    explicit UddfWriter(QIODevice &out) : m_xml(&out) { m_xml.setAutoFormatting(true); }

    void write(const QVector<const ExportedDive *> &dives, const OwnerName &owner)
    {
        const References refs(dives);
        m_xml.writeStartDocument();
        m_xml.writeDefaultNamespace(uddfNamespace);
        m_xml.writeStartElement(uddfNamespace, QStringLiteral("uddf"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.2.0"));
        writeGenerator();
        writeDivers(refs, owner);
        writeSites(refs);
        writeGases(refs);
        if (!dives.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("profiledata"));
            m_xml.writeStartElement(QStringLiteral("repetitiongroup"));
            m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("group_1"));
            int index = 0;
            for (const ExportedDive *dive : dives)
                writeDive(*dive, ++index, refs);
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void text(const QString &name, const QString &value)
    {
        m_xml.writeTextElement(name, xmlText(value));
    }

    void link(const QString &ref)
    {
        m_xml.writeEmptyElement(QStringLiteral("link"));
        m_xml.writeAttribute(QStringLiteral("ref"), ref);
    }

    void writeGenerator()
    {
        m_xml.writeStartElement(QStringLiteral("generator"));
        text(QStringLiteral("name"), QStringLiteral("Thalassix"));
        text(QStringLiteral("type"), QStringLiteral("logbook"));
        text(QStringLiteral("datetime"),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        m_xml.writeEndElement();
    }

    void writePerson(const QString &element, const QString &id, const QString &first,
                     const QString &last)
    {
        m_xml.writeStartElement(element);
        m_xml.writeAttribute(QStringLiteral("id"), id);
        m_xml.writeStartElement(QStringLiteral("personal"));
        text(QStringLiteral("firstname"), first);
        text(QStringLiteral("lastname"), last);
        m_xml.writeEndElement();
    }

    void writeDivers(const References &refs, const OwnerName &owner)
    {
        m_xml.writeStartElement(QStringLiteral("diver"));
        writePerson(QStringLiteral("owner"), QStringLiteral("owner"), owner.first, owner.last);
        m_xml.writeEndElement();
        for (const QString &buddy : refs.buddyOrder) {
            const PersonName name = fnSplitName(buddy);
            writePerson(QStringLiteral("buddy"), refs.buddies.value(buddy), name.first, name.last);
            m_xml.writeEndElement();
        }
        for (const QString &leader : refs.leaderOrder) {
            const PersonName name = fnSplitName(leader);
            writePerson(QStringLiteral("buddy"), refs.leaders.value(leader), name.first, name.last);
            m_xml.writeStartElement(QStringLiteral("notes"));
            text(QStringLiteral("para"), leaderNote);
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeSites(const References &refs)
    {
        if (refs.siteOrder.isEmpty())
            return;
        m_xml.writeStartElement(QStringLiteral("divesite"));
        for (const PlaceKey &place : refs.siteOrder) {
            m_xml.writeStartElement(QStringLiteral("site"));
            m_xml.writeAttribute(QStringLiteral("id"), refs.sites.value(place));
            text(QStringLiteral("name"), place.site);
            m_xml.writeStartElement(QStringLiteral("geography"));
            text(QStringLiteral("location"), place.region);
            if (!place.country.isEmpty()) {
                m_xml.writeStartElement(QStringLiteral("address"));
                text(QStringLiteral("country"), place.country);
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeGases(const References &refs)
    {
        if (refs.mixOrder.isEmpty())
            return;
        m_xml.writeStartElement(QStringLiteral("gasdefinitions"));
        for (const ExportedDive *dive : refs.mixOrder) {
            m_xml.writeStartElement(QStringLiteral("mix"));
            m_xml.writeAttribute(QStringLiteral("id"), refs.mixes.value(dive->mixId));
            text(QStringLiteral("name"), dive->mixName);
            const double oxygen = fnOxygenOfMixName(dive->mixName);
            if (oxygen >= 0.0) {
                text(QStringLiteral("o2"), number(oxygen));
                text(QStringLiteral("n2"), number(1.0 - oxygen));
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeDive(const ExportedDive &dive, int index, const References &refs)
    {
        m_xml.writeStartElement(QStringLiteral("dive"));
        m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("dive_%1").arg(index));

        m_xml.writeStartElement(QStringLiteral("informationbeforedive"));
        const QString site = refs.sites.value({dive.country, dive.region, dive.site});
        if (!site.isEmpty())
            link(site);
        if (!dive.buddy.isEmpty())
            link(refs.buddies.value(dive.buddy));
        if (!dive.leader.isEmpty())
            link(refs.leaders.value(dive.leader));
        if (dive.number > 0)
            text(QStringLiteral("divenumber"), QString::number(dive.number));
        const QTime timeIn = dive.timeIn.isValid() ? dive.timeIn : QTime(0, 0);
        text(QStringLiteral("datetime"),
             QDateTime(dive.date, timeIn).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        m_xml.writeEndElement();

        m_xml.writeStartElement(QStringLiteral("tankdata"));
        if (refs.mixes.contains(dive.mixId))
            link(refs.mixes.value(dive.mixId));
        if (dive.tankVolume > 0)
            text(QStringLiteral("tankvolume"), number(dive.tankVolume / litresPerCubicMetre));
        text(QStringLiteral("tankpressurebegin"),
             QString::number(qint64(dive.pressureStart) * pascalPerBar));
        text(QStringLiteral("tankpressureend"),
             QString::number(qint64(dive.pressureEnd) * pascalPerBar));
        m_xml.writeEndElement();

        m_xml.writeStartElement(QStringLiteral("informationafterdive"));
        text(QStringLiteral("greatestdepth"), number(dive.depth));
        if (dive.visibility > 0)
            text(QStringLiteral("visibility"), number(fnMetresFromFace(dive.visibility)));
        if (!dive.notes.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("notes"));
            for (const QString &line : dive.notes.split(QLatin1Char('\n')))
                text(QStringLiteral("para"), line);
            m_xml.writeEndElement();
        }
        if (dive.rating > 0) {
            m_xml.writeStartElement(QStringLiteral("rating"));
            text(QStringLiteral("ratingvalue"),
                 QString::number(fnUddfRatingFromStars(std::min(dive.rating, 5))));
            m_xml.writeEndElement();
        }
        text(QStringLiteral("diveduration"),
             QString::number(qint64(dive.bottomTime) * secondsPerMinute));
        m_xml.writeEndElement();

        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

int fnWriteUddf(QIODevice &out, const QVector<ExportedDive> &dives, const OwnerName &owner)
{
    QVector<const ExportedDive *> dated;
    for (const ExportedDive &dive : dives)
        if (dive.date.isValid())
            dated.append(&dive);
    UddfWriter(out).write(dated, owner);
    return int(dated.size());
}

} // namespace interchange
