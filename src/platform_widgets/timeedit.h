#pragma once

#include <QTimeEdit>

namespace platform {

// A time editor that takes hours and minutes typed straight in after a click: the click
// selects the part under the pointer, so digits replace it and move on to the next part,
// instead of being refused by a part that is already full.
class TTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TTimeEdit(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace platform
