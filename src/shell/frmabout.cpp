#include "frmabout.h"

#include "donation.h"
#include "fadinglabel.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "pictures.h"
#include "platform_widgets/hotimagebutton.h"
#include "productinfo.h"
#include "shellresources.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int creditMilliseconds = 3000;
constexpr int logoSize = 64;
constexpr int bodyWidth = 380;
constexpr int donationHeight = 40;
constexpr int heartSize = donationHeight - 12;
const QString donationText = QStringLiteral("Support Thalassix with a donation");

QLabel *boldLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *makerLabel(const MakerLine &line, QWidget *parent)
{
    auto *label = new QLabel(parent);
    if (line.link.isEmpty()) {
        label->setText(line.text);
    } else {
        label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(line.link.toHtmlEscaped(), line.text.toHtmlEscaped()));
        label->setOpenExternalLinks(true);
    }
    return label;
}

// The clickable donation picture: a heart and a line of text, on a light tile while
// the mouse is over it.
QPixmap donationPicture(const QFont &font, bool hot)
{
    QFont bold = font;
    bold.setBold(true);
    const int textLeft = heartSize + 20;
    const QSize size(textLeft + QFontMetrics(bold).horizontalAdvance(donationText) + 16,
                     donationHeight);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hot ? QColor(214, 120, 110) : QColor(190, 190, 190), 1));
    painter.setBrush(hot ? QColor(255, 240, 238) : QColor(250, 250, 250));
    painter.drawRoundedRect(frame, 8, 8);
    painter.drawPixmap(
        QPointF(10, (donationHeight - heartSize) / 2.0),
        fnSvgPicture(QStringLiteral(":/shell/icons/donate.svg"), QSize(heartSize, heartSize)));
    painter.setFont(bold);
    painter.setPen(QColor(150, 30, 24));
    painter.drawText(frame.adjusted(textLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     donationText);
    return picture;
}

} // namespace

TfrmAbout::TfrmAbout(foundation::Context &context, const QString &executablePath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_context(context),
      m_executablePath(executablePath)
{
    subLoadShellResources();
    setWindowTitle(QStringLiteral("About Thalassix"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody());
    layout->addWidget(buildBottomBar());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

QString TfrmAbout::programVersion() const
{
    return m_lblProgramVersion->text();
}

QString TfrmAbout::diverName() const
{
    return m_lblDiverName->text();
}

void TfrmAbout::FormCreate()
{
    m_lblProgramVersion->setText(fnProgramVersionText(m_executablePath));
    const platform::DataSet *diver = m_context.frmData ? m_context.frmData->qryDiver : nullptr;
    if (diver && !diver->isEmpty())
        m_lblDiverName->setText(diver->value(QStringLiteral("Diver_Name")).toString());
}

void TfrmAbout::Image4Click()
{
    if (m_context.dialogs && m_context.frmData)
        subOpenDonationPage(*m_context.dialogs, *m_context.frmData->qryDiver);
}

QWidget *TfrmAbout::buildHeader()
{
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("panHeader"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    header->setFrameShape(QFrame::NoFrame);

    auto *logo = new QLabel(header);
    logo->setPixmap(
        fnSvgPicture(QStringLiteral(":/shell/icons/logo.svg"), QSize(logoSize, logoSize)));
    auto *name = new QLabel(QStringLiteral("Thalassix"), header);
    QFont title = name->font();
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    name->setFont(title);
    name->setStyleSheet(QStringLiteral("color: #0b4f86;"));
    auto *slogan = new QLabel(QStringLiteral("The logbook for recreational scuba divers"), header);

    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addStretch();
    words->addWidget(name);
    words->addWidget(slogan);
    words->addStretch();
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(14);
    layout->addWidget(logo);
    layout->addLayout(words, 1);
    return header;
}

QWidget *TfrmAbout::buildBody()
{
    auto *body = new QWidget(this);
    body->setFixedWidth(bodyWidth + 2 * 16);

    auto *facts = new QFormLayout;
    facts->setHorizontalSpacing(12);
    facts->setLabelAlignment(Qt::AlignLeft);
    m_lblProgramVersion = boldLabel(QStringLiteral("lblProgramVersion"), body);
    m_lblProgramVersion->setText(QStringLiteral("1.3"));
    m_lblDiverName = boldLabel(QStringLiteral("lblDiverName"), body);
    facts->addRow(QStringLiteral("Program Version:"), m_lblProgramVersion);
    facts->addRow(QStringLiteral("Diver Name:"), m_lblDiverName);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);
    layout->addLayout(facts);
    layout->addSpacing(6);
    layout->addWidget(separator(body));
    layout->addSpacing(6);
    for (const MakerLine &line : fnMakerLines())
        layout->addWidget(makerLabel(line, body));
    layout->addSpacing(6);
    layout->addWidget(separator(body));
    layout->addSpacing(6);

    auto *thanks = new QLabel(QStringLiteral("Special thanks to divers and common mortals who "
                                             "help in development of this program."),
                              body);
    thanks->setWordWrap(true);
    layout->addWidget(thanks);

    m_lblCredits = new TFadingLabel(body);
    m_lblCredits->setObjectName(QStringLiteral("lblCredits"));
    QFont italic = m_lblCredits->font();
    italic.setItalic(true);
    m_lblCredits->setFont(italic);
    m_lblCredits->setStyleSheet(QStringLiteral("color: #0b5d8f;"));
    m_lblCredits->setLines(fnCredits(), creditMilliseconds);
    layout->addWidget(m_lblCredits);
    layout->addSpacing(10);

    m_image4 = new platform::THotImageButton(donationPicture(font(), false),
                                             donationPicture(font(), true), body);
    m_image4->setObjectName(QStringLiteral("Image4"));
    m_image4->setAccessibleName(donationText);
    m_image4->setFixedSize(m_image4->sizeHint());
    connect(m_image4, &QAbstractButton::clicked, this, &TfrmAbout::Image4Click);
    layout->addWidget(m_image4, 0, Qt::AlignHCenter);
    return body;
}

QWidget *TfrmAbout::buildBottomBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("panBottom"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(104));
    bar->setPalette(palette);

    auto *buttons = new QDialogButtonBox(bar);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(buttons);
    return bar;
}

void ShowAbout(foundation::Context &context, QWidget *parent)
{
    TfrmAbout about(context, QCoreApplication::applicationFilePath(), parent);
    about.exec();
}

} // namespace shell
