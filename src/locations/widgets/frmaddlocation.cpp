/*
 * Asks, in a modal dialog, whether to add a region to the selected country or a dive site to the
 * selected region. The constructor shows the country and region names, labels the two choices with
 * them and checks one according to startKind. fnKind reads the checked choice back as
 * newRegionKind or newSiteKind. AskNewPlaceKind builds the dialog on the stack, runs it and writes
 * the choice back into kind.
 */
#include "frmaddlocation.h"

#include "platform/helptopics.h"
#include "platform_widgets/fittedlabel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace locations {

namespace {

// An empty name shows as "Not selected" in the place labels.
QString orNotSelected(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Not selected") : name;
}

// Every text label of the dialog is a TFittedLabel, returned as a QLabel.
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new platform::TFittedLabel(parent);
    label->setText(text);
    return label;
}

// A choice naming a place: a name too long for the dialog's width ends in "…", the whole name
// in the choice's tool tip, so that the dialog keeps its size.
void setChoice(QRadioButton *choice, const QString &text, const QString &name)
{
    // A name wider than 300 pixels in the button's font is cut; the tool tip is set only when
    // something was cut.
    constexpr int nameWidth = 300;
    if (name.isEmpty()) {
        choice->setText(text);
        return;
    }
    const QString shown = choice->fontMetrics().elidedText(name, Qt::ElideRight, nameWidth);
    choice->setText(text + QStringLiteral(" to ") + shown);
    if (shown != name)
        choice->setToolTip(name);
}

} // namespace

TfrmAddLocation::TfrmAddLocation(const QString &country, const QString &region, int startKind,
                                 QWidget *parent)
    : QDialog(parent), lblCountry_Name(plain(orNotSelected(country), this)),
      lblRegion_Name(plain(orNotSelected(region), this)), rbRegion(new QRadioButton(this)),
      rbSite(new QRadioButton(this)),
      cmdContinue(new QPushButton(QStringLiteral("Continue"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmAddLocation"));
    setWindowTitle(QStringLiteral("Add Dive Location"));
    platform::setHelpContext(this, 0);
    auto *heading = plain(QStringLiteral("Adding new Dive Location"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is a quarter larger than the dialog's font, so 8 points become 10.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    heading->setFont(bold);
    auto *text = plain(
        QStringLiteral("Select the type of location that you want to add, Region or Dive Site."),
        this);
    text->setWordWrap(true);
    setChoice(rbRegion, QStringLiteral("Add new Region"), country);
    setChoice(rbSite, QStringLiteral("Add new Dive Site"), region);
    (startKind != 0 ? rbSite : rbRegion)->setChecked(true);
    cmdContinue->setDefault(true);

    auto *place = new QFormLayout;
    place->addRow(QStringLiteral("Country:"), lblCountry_Name);
    place->addRow(QStringLiteral("Region:"), lblRegion_Name);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdContinue, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    // Both buttons are connected directly; the box only places them by role.
    connect(cmdContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(place);
    layout->addSpacing(6);
    layout->addWidget(rbRegion);
    layout->addWidget(rbSite);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

int TfrmAddLocation::fnKind() const
{
    return rbRegion->isChecked() ? newRegionKind : newSiteKind;
}

bool AskNewPlaceKind(const QString &country, const QString &region, int &kind, QWidget *parent)
{
    // kind goes in as the start level, so the dialog opens on the choice that matches the
    // selection; for example, kind 1 checks the site choice and Continue returns 2.
    TfrmAddLocation frmAddLocation(country, region, kind, parent);
    const bool chosen = frmAddLocation.exec() == QDialog::Accepted;
    // kind is overwritten even when the diver cancels, so callers go by the returned flag.
    kind = frmAddLocation.fnKind();
    return chosen;
}

} // namespace locations
