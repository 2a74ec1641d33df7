#pragma once

#include <QLabel>

namespace locations {

// The difficulty picture: it tells where the pointer moves over it and when a button is
// pressed on it.
class TLevelPicture : public QLabel
{
    Q_OBJECT

public:
    explicit TLevelPicture(QWidget *parent = nullptr);

Q_SIGNALS:
    void pointerMoved(int x);
    void pressed();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace locations
