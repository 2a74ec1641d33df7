#pragma once

#include "platform/reportlayout.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace foundation {
class TfrmData;
}
namespace platform {
class DataSet;
}

namespace logbook {

// The dive page of the logbook browser: the current dive of the logbook query drawn as
// its printed log page, scaled to fit, with the comments in a read-only box over the
// page so that long ones scroll. It follows the query's current row.
class TDivePage : public QWidget
{
    Q_OBJECT

public:
    // The page is drawn from the detail band of `page`, the printed log page.
    TDivePage(const foundation::TfrmData &data, const platform::ReportTemplate &page,
              QWidget *parent = nullptr);
    ~TDivePage() override;

    // Shows the current dive again, after it moved or changed.
    void subShowDive();
    QString observationsText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class CurrentDive;

    double scale() const;
    QPointF bandOrigin() const;
    void placeObservations();

    const foundation::TfrmData &m_data;
    platform::DataSet &m_logbook;
    std::unique_ptr<CurrentDive> m_currentDive;
    std::unique_ptr<platform::ReportLayout> m_layout;
    const platform::ReportElement *m_observationsElement = nullptr;
    QPlainTextEdit *m_observations;
};

} // namespace logbook
