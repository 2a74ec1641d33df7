#include "divepage.h"

#include "divepictures.h"
#include "foundation/datamodule.h"
#include "platform/dataset.h"

#include <QPainter>
#include <QPlainTextEdit>

namespace logbook {

namespace {

// The part of the printed page's band that the screen shows: the form with its head
// line and stars, without the frame, the punch holes and the signature lines.
const QRectF shownPart(16.0, 2.5, 100.5, 145.0);
constexpr int paperMargin = 6;
const QString observations = QStringLiteral("Log_Observations");

} // namespace

class TDivePage::CurrentDive : public platform::ReportSource
{
public:
    CurrentDive(const foundation::TfrmData &data, const platform::DataSet &logbook)
        : m_data(data), m_logbook(logbook)
    {
    }

    int rowCount() const override { return hasDive() ? 1 : 0; }

    QVariant value(int, const QString &field) const override
    {
        return fnDivePageValue(field, [this](const QString &column) {
            return hasDive() && m_logbook.hasColumn(column) ? m_logbook.value(column) : QVariant();
        });
    }

    QImage picture(int row, const QString &name) const override
    {
        return fnDivePagePicture(m_data, name,
                                 [this, row](const QString &column) { return value(row, column); });
    }

private:
    bool hasDive() const { return m_logbook.isOpen() && m_logbook.recNo() >= 0; }

    const foundation::TfrmData &m_data;
    const platform::DataSet &m_logbook;
};

TDivePage::TDivePage(const foundation::TfrmData &data, const platform::ReportTemplate &page,
                     QWidget *parent)
    : QWidget(parent), m_data(data), m_logbook(*data.qryLogbook),
      m_currentDive(std::make_unique<CurrentDive>(data, m_logbook)),
      m_layout(std::make_unique<platform::ReportLayout>(page, *m_currentDive)),
      m_observations(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("panLogPage"));
    for (const platform::ReportElement &e : m_layout->report().detail.elements)
        if (e.field == observations)
            m_observationsElement = &e;
    m_observations->setObjectName(QStringLiteral("txtLog_Observations"));
    m_observations->setReadOnly(true);
    m_observations->setFrameShape(QFrame::NoFrame);
    m_observations->document()->setDocumentMargin(0);
    m_observations->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_observations->setVisible(m_observationsElement != nullptr);

    const auto show = [this] { subShowDive(); };
    connect(&m_logbook, &platform::DataSet::currentChanged, this, show);
    connect(&m_logbook, &platform::DataSet::rowChanged, this, show);
    connect(&m_logbook, &platform::DataSet::opened, this, show);
    connect(&m_logbook, &platform::DataSet::closed, this, show);
    subShowDive();
}

TDivePage::~TDivePage() = default;

QSize TDivePage::sizeHint() const
{
    return QSize(370, 552);
}

void TDivePage::subShowDive()
{
    m_observations->setPlainText(m_currentDive->value(0, observations).toString());
    update();
}

QString TDivePage::observationsText() const
{
    return m_observations->toPlainText();
}

double TDivePage::scale() const
{
    return std::min((width() - 2.0 * paperMargin) / shownPart.width(),
                    (height() - 2.0 * paperMargin) / shownPart.height());
}

QPointF TDivePage::bandOrigin() const
{
    const double k = scale();
    const double left = (width() - shownPart.width() * k) / 2.0;
    return QPointF(left, paperMargin) - shownPart.topLeft() * k;
}

void TDivePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const double k = scale();
    if (k <= 0.0)
        return;
    const QPointF origin = bandOrigin();
    const QRectF paper(origin + shownPart.topLeft() * k, shownPart.size() * k);
    painter.fillRect(paper.translated(2, 2), QColor(0, 0, 0, 40));
    painter.fillRect(paper, Qt::white);
    painter.setClipRect(paper);
    m_layout->paintBand(painter, m_layout->report().detail, 0, {k, origin, 1, 1}, {observations});
}

void TDivePage::resizeEvent(QResizeEvent *)
{
    placeObservations();
}

void TDivePage::placeObservations()
{
    if (!m_observationsElement)
        return;
    const double k = scale();
    const QRectF r(bandOrigin() + m_observationsElement->rect.topLeft() * k,
                   m_observationsElement->rect.size() * k);
    m_observations->setGeometry(r.toRect());
    const platform::ReportStyle style =
        m_layout->report().styles.value(m_observationsElement->style);
    QFont font;
    font.setFamilies(style.families);
    font.setPointSizeF(std::max(1.0, style.pointSize * 25.4 / 72.0 * k * 72.0 / logicalDpiY()));
    m_observations->setFont(font);
    QPalette colours = m_observations->palette();
    colours.setColor(QPalette::Text, style.color);
    m_observations->setPalette(colours);
}

} // namespace logbook
