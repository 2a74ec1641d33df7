#pragma once

#include <QLabel>

namespace locations {

// The world map picture, shown unscaled; it tells where the pointer moves and where a
// button is pressed, in picture pixels from its top-left corner.
class TWorldMapView : public QLabel
{
    Q_OBJECT

public:
    explicit TWorldMapView(QWidget *parent = nullptr);

Q_SIGNALS:
    void pointerMoved(QPoint at);
    void pressed(QPoint at);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace locations
