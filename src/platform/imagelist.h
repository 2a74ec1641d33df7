#pragma once

#include <QList>
#include <QPixmap>

namespace platform {

// A numbered list of pictures of one size, addressed by index.
class ImageList
{
public:
    ImageList(int width, int height) : m_width(width), m_height(height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    int count() const { return int(m_pixmaps.size()); }

    // Adds a picture, scaled to the list's size when it differs, and returns its index.
    int add(const QPixmap &pixmap);
    // A null pixmap for an index out of range.
    QPixmap pixmap(int index) const;

private:
    int m_width;
    int m_height;
    QList<QPixmap> m_pixmaps;
};

} // namespace platform
