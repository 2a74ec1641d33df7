#include "divefilereader.h"

#include "importrefused.h"
#include "xmltree.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace interchange {

namespace {

// Moves the reader to the root element; refuses a document type before it.
bool findRoot(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw ImportRefused(fnEntitiesRefusal());
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

DiveFile fnReadDiveFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw ImportRefused(QStringLiteral("There is no file %1.").arg(path));
    if (info.size() > largestDiveFile)
        throw ImportRefused(QStringLiteral("The file is larger than %1 MB; Thalassix reads dive "
                                           "files up to that size.")
                                .arg(largestDiveFile / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportRefused(
            QStringLiteral("The file cannot be opened: %1.").arg(file.errorString()));

    QXmlStreamReader reader(&file);
    if (!findRoot(reader))
        throw ImportRefused(QStringLiteral("The file is not a dive file: it holds no XML."));
    const QString rootName = reader.name().toString();
    if (rootName != QLatin1String("uddf") && rootName != QLatin1String("divelog"))
        throw ImportRefused(QStringLiteral("The file holds XML of another kind (<%1>), not UDDF "
                                           "or Subsurface XML.")
                                .arg(rootName));
    const XmlNode root = fnReadXmlTree(reader);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Invalid)
            throw ImportRefused(fnBrokenXmlRefusal(reader));
    }
    return rootName == QLatin1String("uddf") ? fnReadUddf(root) : fnReadSubsurface(root);
}

} // namespace interchange
