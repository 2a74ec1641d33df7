#pragma once

#include "placenames.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace locations {

// Place names sort with the diver's locale, upper and lower case kept apart.
bool fnNameLess(const QString &a, const QString &b);

// An ordered list of regions or dive sites, each shared with whatever else holds it.
template <class T> class TPlaceList
{
public:
    using Element = std::shared_ptr<T>;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const Element &at(int index) const { return m_items.at(std::size_t(index)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void append(Element place) { m_items.push_back(std::move(place)); }
    void clear() { m_items.clear(); }

    QStringList NameList() const
    {
        QStringList names;
        names.reserve(count());
        for (const Element &place : m_items)
            names.append(place->Name);
        return names;
    }

    // Exact, case-sensitive: "Reef" is not "reef", nor "Reef ".
    Element FindByName(const QString &name) const
    {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [&](const Element &p) { return p->Name == name; });
        return it == m_items.end() ? nullptr : *it;
    }

    // The first element of the same name (placenames.h) that is not the place `exceptSeq`.
    Element FindNamesake(const QString &name, qint32 exceptSeq = 0) const
    {
        const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Element &p) {
            return p->Seq != exceptSeq && fnSameName(p->Name, name);
        });
        return it == m_items.end() ? nullptr : *it;
    }

    Element FindBySeq(qint32 seq) const
    {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [&](const Element &p) { return p->Seq == seq; });
        return it == m_items.end() ? nullptr : *it;
    }

    void SortByName()
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const Element &a, const Element &b) {
            return fnNameLess(a->Name, b->Name);
        });
    }

    // Takes out the first element with the same Seq and Name; the record itself lives on
    // wherever else it is held.
    void Remove(const T &place)
    {
        const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Element &p) {
            return p->Seq == place.Seq && p->Name == place.Name;
        });
        if (it != m_items.end())
            m_items.erase(it);
    }

protected:
    std::vector<Element> m_items;
};

} // namespace locations
