#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace logbook {

// A picture button with three faces: at rest the picture a little faded, under the mouse
// in full colour on a light tile, and selected in full colour on a framed tile. The
// window decides what a click selects.
class TPictureButton : public QAbstractButton
{
    Q_OBJECT

public:
    TPictureButton(const QPixmap &picture, QSize size, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QSize m_size;
    bool m_selected = false;
};

} // namespace logbook
