#pragma once

#include "country.h"
#include "placetree.h"

namespace platform {
class DataSet;
}

// Steps shared by the saves of the location and region editors.
namespace locations::savesteps {

// Marks the country as a diving country and writes it; undone in memory when the
// transaction it is part of fails.
class DivingCountry
{
public:
    explicit DivingCountry(std::shared_ptr<TCountry> country);
    ~DivingCountry();
    void keep() { m_keep = true; }

private:
    std::shared_ptr<TCountry> m_country;
    bool m_wasDiving;
    bool m_keep = false;
};

// The country's root node, added (sorted among the others) when the tree has none.
PlaceNode *countryNode(PlaceTree &tree, const std::shared_ptr<TCountry> &country);

// Asks the preserve question when shared details changed and the place is neither kept
// private nor published; Yes keeps it private. Then stamps the row when it is published
// or changed. Returns whether the table's registry stamp must move to `now`.
bool prepareSharing(platform::DataSet &row, const QString &prefix, bool changed,
                    const QString &question, const std::function<bool(const QString &)> &ask,
                    double now);

} // namespace locations::savesteps
