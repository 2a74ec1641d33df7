#pragma once

#include "platform/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace platform {

// The shared "Please Wait..." window shown during long loops. Open, step per item,
// close; each call lets pending events run so the windows stay painted.
class TfrmProgress : public QDialog, public ProgressSink
{
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget *parent = nullptr);

    void open(int maximum, const QString &title) override;
    void step() override;
    void close() override;

protected:
    // No way out by Escape: the loop behind the window decides when it closes.
    void reject() override {}

private:
    QLabel *m_lblTitle;
    QProgressBar *m_sGauge;
};

} // namespace platform
