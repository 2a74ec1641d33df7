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

} // namespace locations
