#pragma once

#include <QPixmap>
#include <QWidget>

namespace locations {

// The notebook spiral down the side of the windows: one bitmap tiled over the whole
// control from its top-left corner.
class TSpiralImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit TSpiralImageControl(QWidget *parent = nullptr);

    const QPixmap &Bitmap() const { return m_bitmap; }
    void setBitmap(const QPixmap &bitmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_bitmap;
};

// Fills pnSpiral with a spiral control whose bitmap is imgSpiral stretched to the
// panel's width and 25 pixels high, so that the strip repeats every 25 pixels.
TSpiralImageControl *subCreateSpiral(QWidget *pnSpiral, const QPixmap &imgSpiral);

// The picture of one turn of the spiral.
QPixmap fnSpiralPicture();

} // namespace locations
