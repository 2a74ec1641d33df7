#pragma once

#include "syncsteps.h"

namespace synchronise {

// The detail gauge of a step: reset to the rows it visits, advanced by one per row. The
// view is told only when the shown percentage moves, so that a step of many thousand rows
// does not spend its time repainting.
class TDetailProgress
{
public:
    TDetailProgress(TSyncView &view, int maximum) : m_view(view), m_maximum(maximum)
    {
        m_view.setDetail(0, m_maximum);
    }

    void step()
    {
        ++m_position;
        const int percent = m_maximum > 0 ? int(qint64(m_position) * 100 / m_maximum) : 100;
        if (percent != m_shown) {
            m_shown = percent;
            m_view.setDetail(m_position, m_maximum);
        }
    }

private:
    TSyncView &m_view;
    int m_maximum;
    int m_position = 0;
    int m_shown = 0;
};

} // namespace synchronise
