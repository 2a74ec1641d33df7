/*
 * Builds the reasons the diver is told when a file is refused before any dive is read. One covers
 * a document type or entity declaration; the other covers XML the stream reader could not parse.
 */
#include "importrefused.h"

#include <QXmlStreamReader>

namespace interchange {

QString fnEntitiesRefusal()
{
    return QStringLiteral("The file declares a document type or entities. Dive files do not "
                          "need them, and Thalassix does not read files that have them.");
}

QString fnBrokenXmlRefusal(const QXmlStreamReader &reader)
{
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("The file ends too soon: it was probably cut short while it was "
                              "copied or saved.");
    return QStringLiteral("The file is not well-formed XML (line %1: %2).")
        .arg(reader.lineNumber())
        .arg(reader.errorString());
}

} // namespace interchange
