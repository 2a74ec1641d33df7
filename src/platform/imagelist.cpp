#include "imagelist.h"

namespace platform {

int ImageList::add(const QPixmap &pixmap)
{
    const QSize size(m_width, m_height);
    m_pixmaps.append(pixmap.isNull() || pixmap.size() == size
                         ? pixmap
                         : pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return count() - 1;
}

QPixmap ImageList::pixmap(int index) const
{
    return index >= 0 && index < count() ? m_pixmaps.at(index) : QPixmap();
}

} // namespace platform
