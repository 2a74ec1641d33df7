#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace platform {

// A picture button: its cold picture at rest and its hot picture while the mouse is over
// it, with a hand cursor. It tells when it turns hot and cold, for status-bar hints.
class THotImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    THotImageButton(const QPixmap &cold, const QPixmap &hot, QWidget *parent = nullptr);

    bool isHot() const { return m_isHot; }
    // Back to the cold picture, as after the mouse has left.
    void setUnselected();

    QSize sizeHint() const override;

Q_SIGNALS:
    void hot();
    void cold();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHot(bool hot);

    QPixmap m_coldPicture;
    QPixmap m_hotPicture;
    bool m_isHot = false;
};

} // namespace platform
