#include "xmltree.h"

#include "importrefused.h"

#include <QXmlStreamReader>

namespace interchange {

namespace {

bool isSample(QStringView name)
{
    return name == u"samples" || name == u"sample";
}

} // namespace

const XmlNode *XmlNode::child(QStringView childName) const
{
    for (const XmlNode &node : children)
        if (node.name == childName)
            return &node;
    return nullptr;
}

QString XmlNode::textAt(QStringView path) const
{
    const XmlNode *node = this;
    for (const QStringView step : path.split(u'/')) {
        node = node->child(step);
        if (!node)
            return {};
    }
    return node->text.trimmed();
}

QString XmlNode::attribute(QStringView attributeName) const
{
    return attributes.value(attributeName.toString()).toString();
}

XmlNode fnReadXmlTree(QXmlStreamReader &reader)
{
    XmlNode root;
    root.name = reader.name().toString();
    root.attributes = reader.attributes();
    std::vector<XmlNode *> open{&root};
    while (!open.empty()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (isSample(reader.name())) {
                reader.skipCurrentElement();
                break;
            }
            open.back()->children.push_back(
                XmlNode{reader.name().toString(), reader.attributes(), {}, {}});
            open.push_back(&open.back()->children.back());
            break;
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            open.back()->text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            throw ImportRefused(fnEntitiesRefusal());
        case QXmlStreamReader::Invalid:
            throw ImportRefused(fnBrokenXmlRefusal(reader));
        default:
            break;
        }
    }
    return root;
}

} // namespace interchange
