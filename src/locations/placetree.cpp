#include "placetree.h"

#include "country.h"

namespace locations {

std::shared_ptr<TCountry> PlaceNode::country() const
{
    const auto *held = std::get_if<std::shared_ptr<TCountry>>(&m_place);
    return held ? *held : nullptr;
}

std::shared_ptr<TRegion> PlaceNode::region() const
{
    const auto *held = std::get_if<std::shared_ptr<TRegion>>(&m_place);
    return held ? *held : nullptr;
}

std::shared_ptr<TLocation> PlaceNode::location() const
{
    const auto *held = std::get_if<std::shared_ptr<TLocation>>(&m_place);
    return held ? *held : nullptr;
}

PlaceNode *PlaceTree::findChild(PlaceNode *parent, const QString &text) const
{
    for (PlaceNode *child : children(parent))
        if (this->text(child) == text)
            return child;
    return nullptr;
}

PlaceNode *PlaceTree::findChildBySeq(PlaceNode *parent, qint32 seq) const
{
    for (PlaceNode *child : children(parent)) {
        if (const auto region = child->region(); region && region->Seq == seq)
            return child;
        if (const auto site = child->location(); site && site->Seq == seq)
            return child;
    }
    return nullptr;
}

} // namespace locations
