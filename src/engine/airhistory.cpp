#include "airhistory.h"

#include "lasttendives.h"

#include <algorithm>

namespace engine {

AirHistory::Figures AirHistory::loaded(double date, double timeIn)
{
    TLastTenDives list;
    list.Load(timeIn, date);
    Figures figures{};
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i] = list[int(i) + 1].AirConsumption;
    return figures;
}

AirHistory::Figures AirHistory::before(double date, double timeIn)
{
    if (!m_carried)
        return loaded(date, timeIn);
    if (!m_seeded) {
        // Dives before the first of the walk are not walked: load them once.
        m_recent = loaded(date, timeIn);
        m_seeded = true;
    }
    if (m_pendingMoment && *m_pendingMoment != Moment(date, timeIn)) {
        for (const int figure : m_pending) {
            std::copy_backward(m_recent.begin(), m_recent.end() - 1, m_recent.end());
            m_recent.front() = figure;
        }
        m_pending.clear();
        m_pendingMoment.reset();
    }
    return m_recent;
}

void AirHistory::add(double date, double timeIn, int figure)
{
    if (!m_carried)
        return;
    m_pendingMoment = Moment(date, timeIn);
    m_pending.push_back(figure);
}

} // namespace engine
