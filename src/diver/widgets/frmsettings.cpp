#include "frmsettings.h"

#include "dialogbuttons.h"
#include "diver/pendingchanges.h"
#include "diver/settings.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/helptopics.h"
#include "platform/reportederrors.h"
#include "platform_widgets/fieldbinder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace diver {

namespace {

constexpr int highestDiveNumber = 99999;
constexpr int mostHours = 99999;
constexpr int mostDaysBetweenChecks = 365;

QSpinBox *newSpinner(const char *name, int lowest, int highest)
{
    auto *spinner = new QSpinBox;
    spinner->setObjectName(QLatin1String(name));
    spinner->setRange(lowest, highest);
    return spinner;
}

} // namespace

void EditSettings(foundation::Context &context)
{
    TfrmSettings frmSettings(context);
    frmSettings.exec();
}

TfrmSettings::TfrmSettings(foundation::Context &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    platform::DataSet &diverRecord = *context.frmData->qryDiver;
    m_firstNumberAtOpening = diverRecord.value(QStringLiteral("Diver_First_Dive_Number")).toInt();
    FormCreate();
    const TDialogButtons buttons = fnDialogButtons(this);
    connect(buttons.cmdOK, &QPushButton::clicked, this, &TfrmSettings::cmdSaveClick);
    connect(buttons.cmdHelp, &QPushButton::clicked, this, &TfrmSettings::cmdHelpClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons.row);
    platform::setHelpContext(this, helpTopic);

    auto *diverBinder = new platform::FieldBinder(&diverRecord, this);
    diverBinder->bind(txtDiver_First_Dive_Number, QStringLiteral("Diver_First_Dive_Number"));
    auto *systemBinder = new platform::FieldBinder(context.frmData->qrySystem, this);
    systemBinder->bind(txtSystem_Web_Updates_Interval,
                       QStringLiteral("System_Web_Updates_Interval"));

    subShowBottomTime();
    connect(txtHours, &QSpinBox::valueChanged, this, &TfrmSettings::subBottomTimeChanged);
    connect(txtMinutes, &QSpinBox::valueChanged, this, &TfrmSettings::subBottomTimeChanged);
    pages->setCurrentIndex(0);
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::FormCreate()
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(subBuildDiveLogPage(), QStringLiteral("Dive Log Settings"));
    pages->addTab(subBuildUpdatesPage(), QStringLiteral("Program Updates"));
}

QWidget *TfrmSettings::subBuildDiveLogPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    txtDiver_First_Dive_Number = newSpinner("txtDiver_First_Dive_Number", 1, highestDiveNumber);
    form->addRow(QStringLiteral("Start numbering dives from:"), txtDiver_First_Dive_Number);
    txtHours = newSpinner("txtHours", 0, mostHours);
    txtMinutes = newSpinner("txtMinutes", 0, 59);
    auto *bottomTime = new QHBoxLayout;
    bottomTime->addWidget(txtHours);
    bottomTime->addWidget(new QLabel(QStringLiteral("hrs")));
    bottomTime->addWidget(txtMinutes);
    bottomTime->addWidget(new QLabel(QStringLiteral("min")));
    bottomTime->addStretch();
    form->addRow(QStringLiteral("Start with Bottom Time TD from:"), bottomTime);
    return page;
}

QWidget *TfrmSettings::subBuildUpdatesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    txtSystem_Web_Updates_Interval =
        newSpinner("txtSystem_Web_Updates_Interval", 1, mostDaysBetweenChecks);
    row->addWidget(new QLabel(QStringLiteral("Check for program updates every")));
    row->addWidget(txtSystem_Web_Updates_Interval);
    row->addWidget(new QLabel(QStringLiteral("days")));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

void TfrmSettings::subShowBottomTime()
{
    const TBottomTime previous = TBottomTime::fromMinutes(
        m_context.frmData->qryDiver->value(QStringLiteral("Diver_Previous_BT")).toInt());
    const QSignalBlocker quietHours(txtHours);
    const QSignalBlocker quietMinutes(txtMinutes);
    txtHours->setValue(previous.hours);
    txtMinutes->setValue(previous.minutes);
}

void TfrmSettings::subBottomTimeChanged()
{
    platform::DataSet &diverRecord = *m_context.frmData->qryDiver;
    if (diverRecord.state() == platform::DataSet::State::Browse)
        diverRecord.edit();
}

void TfrmSettings::cmdSaveClick()
{
    const TBottomTime previous{txtHours->value(), txtMinutes->value()};
    if (platform::fnReportingErrors(*m_context.dialogs, [this, previous] {
            subSaveSettings(*m_context.frmData, m_firstNumberAtOpening, previous,
                            platform::daytime::now());
        }))
        accept();
    else
        subShowBottomTime(); // the records show what is stored again
}

void TfrmSettings::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmSettings::reject()
{
    subDiscardChanges(*m_context.frmData->qryDiver);
    subDiscardChanges(*m_context.frmData->qrySystem);
    QDialog::reject();
}

} // namespace diver
