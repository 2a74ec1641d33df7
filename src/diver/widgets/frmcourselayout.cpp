/*
 * Builds the qualification editor's widgets. The Organisation and Certificate rows each hold both
 * a combo box, used for a new qualification, and a bold label, used for an existing one;
 * subPrepareRecord hides the unused one. Below them sits a styled card frame with the logo text,
 * the diver's name, the two overlapping diver pictures and the certificate fields. FormCreate sets
 * the dialog's QVBoxLayout, which the constructor later extends with the button row. It also fills
 * the widget pointers the rest of TfrmCourse relies on, so it must run before any of them is used.
 */
#include "frmcourse.h"
#include "logbook/gearfigure.h"
#include "platform_widgets/dateedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The controls of the qualification editor and its card.
namespace diver {

namespace {

constexpr int cardWidth = 380;

QLineEdit *newCardEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The label keeps its default font and is only made bold.
QLabel *newFixedText(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

void TfrmCourse::FormCreate()
{
    setObjectName(QStringLiteral("frmCourse"));
    setWindowTitle(QStringLiteral("Diving Qualification"));
    auto *layout = new QVBoxLayout(this);

    auto *choice = new QFormLayout;
    cboOrganisation = new QComboBox;
    cboOrganisation->setObjectName(QStringLiteral("cboOrganisation"));
    lblOrganisation = newFixedText("lblOrganisation");
    auto *organisation = new QHBoxLayout;
    organisation->addWidget(cboOrganisation);
    organisation->addWidget(lblOrganisation);
    // The stretch keeps the combo box or label at the left of its row.
    organisation->addStretch();
    choice->addRow(QStringLiteral("Organisation:"), organisation);

    cboQualification = new QComboBox;
    cboQualification->setObjectName(QStringLiteral("cboQualification"));
    // Keeps the list wide enough for 28 characters, whatever it currently holds.
    cboQualification->setMinimumContentsLength(28);
    lblQualification = newFixedText("lblQualification");
    auto *qualification = new QHBoxLayout;
    qualification->addWidget(cboQualification);
    qualification->addWidget(lblQualification);
    qualification->addStretch();
    choice->addRow(QStringLiteral("Certificate:"), qualification);
    layout->addLayout(choice);
    layout->addWidget(subBuildCard());
    setMinimumWidth(cardWidth);
}

QFrame *TfrmCourse::subBuildCard()
{
    panCard = new QFrame;
    panCard->setObjectName(QStringLiteral("panCard"));
    // The frame rule is selected by object name, so the gradient and rounded border apply to the
    // frame alone and not to the child editors. The labels inside are made transparent so the
    // gradient shows through them.
    panCard->setStyleSheet(QStringLiteral(
        "#panCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ffffff, "
        "stop:1 #e3f2fd); border: 1px solid #90caf9; border-radius: 10px; }"
        "#panCard QLabel { background: transparent; }"));
    auto *grid = new QGridLayout(panCard);
    grid->setContentsMargins(16, 12, 16, 12);

    lblLogo = new QLabel;
    lblLogo->setObjectName(QStringLiteral("lblLogo"));
    QFont logo = lblLogo->font();
    // The logo is 2.4 times the label's default size: a 9 point default gives 21.6 points.
    logo.setPointSizeF(logo.pointSizeF() * 2.4);
    logo.setBold(true);
    logo.setItalic(true);
    lblLogo->setFont(logo);
    lblLogo->setStyleSheet(QStringLiteral("color: #1565c0;"));
    grid->addWidget(lblLogo, 0, 0);

    lblDiver_Name = newFixedText("lblDiver_Name");
    grid->addWidget(lblDiver_Name, 1, 0);

    // Both pictures share one place; the diver's sex decides which one shows.
    imgMale = new QLabel;
    imgMale->setObjectName(QStringLiteral("imgMale"));
    imgFemale = new QLabel;
    imgFemale->setObjectName(QStringLiteral("imgFemale"));
    for (QLabel *picture : {imgMale, imgFemale}) {
        picture->setFixedSize(logbook::figureSize, logbook::figureSize);
        // Both labels take the same cell, spanning the logo and name rows in column 1, pinned to
        // the top right at the figure's fixed size.
        grid->addWidget(picture, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    }

    auto *fields = new QFormLayout;
    txtCertificate_Date = new platform::TDateEdit;
    txtCertificate_Date->setObjectName(QStringLiteral("txtCertificate_Date"));
    txtNumber = newCardEdit("txtNumber");
    txtInstructor_Name = newCardEdit("txtInstructor_Name");
    txtInstructor_Number = newCardEdit("txtInstructor_Number");
    txtCentre_Name = newCardEdit("txtCentre_Name");
    txtCentre_Number = newCardEdit("txtCentre_Number");
    fields->addRow(QStringLiteral("Certificate Date:"), txtCertificate_Date);
    fields->addRow(QStringLiteral("Diver No:"), txtNumber);
    fields->addRow(QStringLiteral("Instructor Name:"), txtInstructor_Name);
    fields->addRow(QStringLiteral("Instructor No:"), txtInstructor_Number);
    fields->addRow(QStringLiteral("Diving Centre:"), txtCentre_Name);
    fields->addRow(QStringLiteral("Centre Number:"), txtCentre_Number);
    // The certificate fields span both columns under the logo, name and picture.
    grid->addLayout(fields, 2, 0, 1, 2);
    // Only column 0 stretches, so extra width goes to the name side and the picture stays at the
    // right edge.
    grid->setColumnStretch(0, 1);
    return panCard;
}

} // namespace diver
