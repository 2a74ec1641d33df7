// The controls and menus of the main window; its behaviour is in frmcommandcentre.cpp.
#include "frmcommandcentre.h"

#include "pictures.h"
#include "platform_widgets/hotimagebutton.h"
#include "statuspanel.h"

#include <QLabel>
#include <QMenuBar>

namespace shell {

namespace {

const QSize clientSize(392, 308);
const QSize pictureSize(100, 100);
constexpr int statusBarHeight = 19;
constexpr int captionWidth = 124;
constexpr int captionGap = 2;
const QColor background(209, 209, 209);

struct PictureButton
{
    const char *name;
    const char *picture;
    QPoint position;
    const char *caption;
    const char *hint;
    void (TfrmCommandCentre::*click)();
};

const PictureButton pictureButtons[] = {
    {"cmdDivingLocations",
     "locations",
     {30, 12},
     "Diving Locations",
     "Search World's diving locations",
     &TfrmCommandCentre::cmdDivingLocationsClick},
    {"cmdLogBook",
     "logbook",
     {147, 12},
     "Logbook",
     "Open diver's logbook",
     &TfrmCommandCentre::cmdLogBookClick},
    {"cmdCalculators",
     "calculators",
     {264, 12},
     "Calculators\n& Planners",
     "Plan your dives",
     &TfrmCommandCentre::cmdCalculatorsClick},
    {"cmdMyEquipment",
     "equipment",
     {30, 155},
     "My Equipment",
     "Maintain your diving equipment",
     &TfrmCommandCentre::cmdMyEquipmentClick},
    {"cmdAboutMe",
     "aboutme",
     {147, 155},
     "About Me",
     "Enter your details and qualifications",
     &TfrmCommandCentre::cmdAboutMeClick},
    {"cmdTravel",
     "about",
     {264, 155},
     "About Thalassix",
     "Thalassix Program Information",
     &TfrmCommandCentre::cmdTravelClick},
};

// The bold caption centred under a picture button, one or two lines.
void addCaption(QWidget *client, const QString &name, const QString &caption, QPoint position)
{
    auto *label = new QLabel(caption, client);
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const int lines = int(caption.count(QLatin1Char('\n'))) + 1;
    label->setGeometry(position.x() + (pictureSize.width() - captionWidth) / 2,
                       position.y() + pictureSize.height() + captionGap, captionWidth,
                       lines * label->fontMetrics().lineSpacing() + captionGap);
}

} // namespace

QWidget *TfrmCommandCentre::buildClientArea()
{
    auto *client = new QWidget(this);
    client->setFixedSize(clientSize);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, background);
    client->setPalette(palette);

    for (const PictureButton &entry : pictureButtons) {
        const QString resource =
            QStringLiteral(":/shell/icons/%1.svg").arg(QLatin1String(entry.picture));
        auto *button = new platform::THotImageButton(fnColdPicture(resource, pictureSize),
                                                     fnHotPicture(resource, pictureSize), client);
        const QString name = QLatin1String(entry.name);
        const QString caption = QLatin1String(entry.caption);
        button->setObjectName(name);
        button->setGeometry(QRect(entry.position, pictureSize));
        button->setStatusTip(QLatin1String(entry.hint));
        button->setAccessibleName(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        connect(button, &QAbstractButton::clicked, this, entry.click);
        connect(button, &platform::THotImageButton::hot, this, &TfrmCommandCentre::cmdLogBookHot);
        connect(button, &platform::THotImageButton::cold, this, &TfrmCommandCentre::cmdLogBookCold);
        m_pictureButtons.append(button);
        addCaption(client, name, caption, entry.position);
    }

    auto *statusBar = new TStatusPanel(client);
    statusBar->setGeometry(0, clientSize.height() - statusBarHeight, clientSize.width(),
                           statusBarHeight);
    m_lblStatusBar = statusBar->label();
    m_lblSynchroniseNow = statusBar->addLink(QStringLiteral("Synchronise now"));
    m_lblSynchroniseNow->setObjectName(QStringLiteral("lblSynchroniseNow"));
    m_lblSynchroniseNow->setToolTip(
        QStringLiteral("Your logbook has not been synchronised with the internet logbook yet"));
    connect(m_lblSynchroniseNow, &QLabel::linkActivated, this,
            &TfrmCommandCentre::SynchroniseLogbook1Click);
    return client;
}

void TfrmCommandCentre::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Exit"), this, &TfrmCommandCentre::Exit1Click);

    QMenu *window = menuBar()->addMenu(QStringLiteral("Window"));
    window->addAction(QStringLiteral("Diving Locations"), this,
                      &TfrmCommandCentre::cmdDivingLocationsClick);
    window->addAction(QStringLiteral("Logbook"), this, &TfrmCommandCentre::cmdLogBookClick);
    window->addAction(QStringLiteral("Statistics…"), this, &TfrmCommandCentre::StatisticsClick);
    window->addAction(QStringLiteral("Calculators && Planners"), this,
                      &TfrmCommandCentre::CalculatorsPlanners1Click);
    window->addAction(QStringLiteral("My Equipment"), this,
                      &TfrmCommandCentre::cmdMyEquipmentClick);
    window->addAction(QStringLiteral("About Me"), this, &TfrmCommandCentre::cmdAboutMeClick);
    window->addAction(QStringLiteral("Travel"))->setVisible(false);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Tools"));
    connect(tools, &QMenu::aboutToShow, this, &TfrmCommandCentre::ools1Click);
    tools->addAction(QStringLiteral("Program Settings"), this,
                     &TfrmCommandCentre::ProgramSettings1Click);
    tools->addSeparator();
    tools->addAction(QStringLiteral("Synchronise Logbook and Update Dive Sites"), this,
                     &TfrmCommandCentre::SynchroniseLogbook1Click);
    tools->addAction(QStringLiteral("Check for Program Updates"), this,
                     &TfrmCommandCentre::CheckforUpdates1Click);
    m_N3 = tools->addSeparator();
    m_N3->setObjectName(QStringLiteral("N3"));
    m_mnuSpecialSynchronisation = tools->addMenu(QStringLiteral("Special Synchronisation"));
    m_mnuSpecialSynchronisation->setObjectName(QStringLiteral("mnuSpecialSynchronisation"));
    m_mnuSpecialSynchronisation->addAction(QStringLiteral("Recover Dive Logs from the Internet"),
                                           this, &TfrmCommandCentre::mnuRecoverClick);
    m_mnuSpecialSynchronisation->addAction(
        QStringLiteral("Rebuild Internet Logbook from Thalassix Logbook"), this,
        &TfrmCommandCentre::RebuildInternetLogbookfromThalassixLogbook1Click);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Program Help"), this, &TfrmCommandCentre::ProgramHelp1Click);
    help->addSeparator();
    help->addAction(QStringLiteral("About Thalassix"), this, &TfrmCommandCentre::cmdTravelClick);

    m_mnuBRAXO = menuBar()->addMenu(QStringLiteral("BRAXO"));
    m_mnuBRAXO->setObjectName(QStringLiteral("mnuBRAXO"));
    m_mnuBRAXO->addAction(QStringLiteral("Test Stored Procedure"));
    m_mnuBRAXO->addAction(QStringLiteral("Populate location notes with names"), this,
                          &TfrmCommandCentre::est1Click);
    m_mnuBRAXO->addAction(QStringLiteral("Fix Location ID"), this,
                          &TfrmCommandCentre::FixLocationID1Click);
    m_mnuBRAXO->addAction(QStringLiteral("Get AppData"));
}

} // namespace shell
