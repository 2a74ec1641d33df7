#pragma once

#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

class QXmlStreamReader;

namespace interchange {

// An element of a dive file held in memory: its local name, attributes, text and
// children. Profile samples are left out as they are read, since no column takes them.
struct XmlNode
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<XmlNode> children;

    // The first child of that name, or nullptr.
    const XmlNode *child(QStringView childName) const;
    // The trimmed text of the element at a path of child names ("geography/location");
    // empty when there is none.
    QString textAt(QStringView path) const;
    QString attribute(QStringView attributeName) const;
};

// Reads the element the reader stands on, with everything inside it. Throws
// ImportRefused when the XML breaks off or is not well formed.
XmlNode fnReadXmlTree(QXmlStreamReader &reader);

} // namespace interchange
