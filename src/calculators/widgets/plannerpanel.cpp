/*
 * Builds the dive planner panel and ties its inputs to the TDivePlanner it holds. Below a heading
 * row, the grid has two rows per dive: the inputs and results, and beneath them a warning line.
 * Each edit of an input calls subCalculatePADIPlanner with that input's tag. That call copies
 * every input into the planner, lets the planner recompute from the tag, and then writes all
 * results back into read-only fields. Only the first dive's pressure group is typed; the groups of
 * later dives come back from the planner.
 */
#include "plannerpanel.h"

#include "platform_widgets/timeedit.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace calculators {

namespace {

// A dive's interval, depth and bottom time have consecutive tags, so dive index 1 starts at
// tagSurfaceInterval1 + 3.
constexpr int inputsPerDive = 3;
constexpr int warningSize = 20;
constexpr int rowsPerDive = 2;

// Takes one letter A to Z as the diver types it, in upper case.
class TGroupValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // The text is upper-cased in place, so a typed "b" shows as "B"; text that fnIsPlannerGroup
    // rejects is Invalid, so the keystroke is refused.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return fnIsPlannerGroup(input) ? Acceptable : Invalid;
    }
};

// A centred line edit 48 pixels wide, the base of both the typed group and the result fields.
QLineEdit *groupField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(48);
    return field;
}

// A result is read-only and takes focus only by click, so Tab moves between the inputs alone.
QLineEdit *resultField(const QString &name, QWidget *parent)
{
    QLineEdit *field = groupField(name, parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    QFont bold = field->font();
    bold.setBold(true);
    field->setFont(bold);
    return field;
}

QLabel *columnHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return label;
}

} // namespace

TPlannerPanel::TPlannerPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panCalculator_10"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto *hint = new QLabel(
        QStringLiteral("Enter the pressure group left from an earlier dive (or leave it empty), "
                       "then for each dive the surface interval before it (hours and minutes), "
                       "its depth and its bottom time."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const QStringList headings{QStringLiteral("PG"),        QStringLiteral("SI"),
                               QStringLiteral("Depth (m)"), QStringLiteral("BT"),
                               QStringLiteral("PG in"),     QStringLiteral("NDL"),
                               QStringLiteral("PG out")};
    // Headings start at column 1 because column 0 holds the "Dive n" labels.
    for (int column = 0; column < headings.size(); ++column)
        grid->addWidget(columnHeading(headings.at(column), this), 0, column + 1);
    for (int dive = 0; dive < TDivePlanner::diveCount; ++dive)
        buildDive(dive, grid);
    // columnCount() is one past the last used column, so the stretch goes to an empty column to
    // the right and keeps the fields packed at the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    layout->addLayout(grid);

    auto *indicative = new QLabel(
        QStringLiteral("The planner tables are indicative only. They are no substitute for "
                       "training, a dive computer or a recognised dive table: plan and dive "
                       "within the limits of your certification."),
        this);
    indicative->setObjectName(QStringLiteral("lblIndicative"));
    indicative->setWordWrap(true);
    indicative->setFrameShape(QFrame::StyledPanel);
    indicative->setMargin(8);
    layout->addWidget(indicative);
    layout->addStretch(1);
}

void TPlannerPanel::buildDive(int dive, QGridLayout *grid)
{
    // Dive index 0 takes row 1 and index 1 takes row 3; the row between holds the previous dive's
    // warning line.
    const int row = 1 + dive * rowsPerDive;
    const int firstTag = tagSurfaceInterval1 + dive * inputsPerDive;
    const QString number = QString::number(dive + 1);
    grid->addWidget(new QLabel(QStringLiteral("Dive %1").arg(number), this), row, 0);

    txtPG[dive] = groupField(QStringLiteral("txtPG") + number, this);
    // Only the first group is typed: at most one letter, checked by a validator that the field
    // owns.
    if (dive == 0) {
        txtPG[dive]->setMaxLength(1);
        txtPG[dive]->setValidator(new TGroupValidator(txtPG[dive]));
        connect(txtPG[dive], &QLineEdit::textChanged, this,
                [this] { subCalculatePADIPlanner(tagGroup1); });
    } else {
        // Later groups are results that subShowResults writes.
        txtPG[dive]->setReadOnly(true);
        txtPG[dive]->setFocusPolicy(Qt::ClickFocus);
    }
    grid->addWidget(txtPG[dive], row, 1);

    tmeSI[dive] = new platform::TTimeEdit(this);
    tmeSI[dive]->setObjectName(QStringLiteral("tmeSI") + number);
    tmeSI[dive]->setDisplayFormat(QStringLiteral("H:mm"));
    tmeSI[dive]->setAlignment(Qt::AlignLeft);
    tmeSI[dive]->setToolTip(QStringLiteral("Surface interval before the dive, hours and minutes"));
    // Each lambda captures its own tag by value, so the planner learns which input changed.
    connect(tmeSI[dive], &QTimeEdit::timeChanged, this,
            [this, firstTag] { subCalculatePADIPlanner(firstTag); });
    grid->addWidget(tmeSI[dive], row, 2);

    spnDepth[dive] = new QDoubleSpinBox(this);
    spnDepth[dive]->setObjectName(QStringLiteral("spnDepth") + number);
    // Depth from 0 to 100 in steps of a tenth.
    spnDepth[dive]->setRange(0, 100);
    spnDepth[dive]->setDecimals(1);
    spnDepth[dive]->setAlignment(Qt::AlignRight);
    connect(spnDepth[dive], &QDoubleSpinBox::valueChanged, this,
            [this, firstTag] { subCalculatePADIPlanner(firstTag + 1); });
    grid->addWidget(spnDepth[dive], row, 3);

    spnBT[dive] = new QSpinBox(this);
    spnBT[dive]->setObjectName(QStringLiteral("spnBT") + number);
    spnBT[dive]->setRange(0, 600);
    spnBT[dive]->setSuffix(QStringLiteral(" min"));
    spnBT[dive]->setAlignment(Qt::AlignRight);
    connect(spnBT[dive], &QSpinBox::valueChanged, this,
            [this, firstTag] { subCalculatePADIPlanner(firstTag + 2); });
    grid->addWidget(spnBT[dive], row, 4);

    txtPGIn[dive] = resultField(QStringLiteral("txtPGIn") + number, this);
    grid->addWidget(txtPGIn[dive], row, 5);
    txtNDL[dive] = resultField(QStringLiteral("txtNDL") + number, this);
    grid->addWidget(txtNDL[dive], row, 6);
    txtPGOut[dive] = resultField(QStringLiteral("txtPGOut") + number, this);
    grid->addWidget(txtPGOut[dive], row, 7);

    // The warning keeps its room while hidden, so that the rows never move.
    auto *warning = new QWidget(this);
    auto *line = new QHBoxLayout(warning);
    line->setContentsMargins(0, 0, 0, 6);
    imgWarning[dive] = new QLabel(warning);
    imgWarning[dive]->setObjectName(QStringLiteral("imgWarning") + number);
    // The style's standard warning icon, drawn at 20 by 20 pixels.
    imgWarning[dive]->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(warningSize, warningSize));
    // The first text is replaced by the dive's problem text at each recalculation.
    lblWarning[dive] =
        new QLabel(engine::fnPlannerProblemText(engine::PlannerProblem::outsideTables), warning);
    lblWarning[dive]->setObjectName(QStringLiteral("lblWarning") + number);
    QFont bold = lblWarning[dive]->font();
    bold.setBold(true);
    lblWarning[dive]->setFont(bold);
    // Icon and text start hidden and are shown together by subShowResults.
    for (QLabel *part : {imgWarning[dive], lblWarning[dive]}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
        part->hide();
        line->addWidget(part);
    }
    line->addStretch(1);
    // The warning line spans columns 1 to 7, under the dive's fields.
    grid->addWidget(warning, row + 1, 1, 1, 7);
}

// The order matters: the planner must see the current inputs before it computes, and the fields
// show only what it has just computed.
void TPlannerPanel::subCalculatePADIPlanner(int tag)
{
    subReadInputs();
    m_planner.subCalculatePADIPlanner(tag);
    subShowResults();
}

void TPlannerPanel::subReadInputs()
{
    // Only the first dive's group is read from its field; the others are the planner's own
    // results.
    m_planner.dive(0).group = txtPG[0]->text();
    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        PlannedDive &dive = m_planner.dive(index);
        const QTime interval = tmeSI[index]->time();
        // The time edit's clock time is taken as a duration: 1:30 gives 90 minutes.
        dive.surfaceInterval = interval.hour() * 60 + interval.minute();
        dive.depth = engine::Metres::fromValue(spnDepth[index]->value());
        dive.bottomTime = spnBT[index]->value();
    }
}

void TPlannerPanel::subShowResults()
{
    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        const PlannedDive &dive = m_planner.dive(index);
        // The first group is left alone so that the diver's typing is not overwritten.
        if (index > 0)
            txtPG[index]->setText(dive.group);
        txtPGIn[index]->setText(dive.groupIn);
        // An absent NDL leaves the field empty.
        txtNDL[index]->setText(dive.ndl ? QString::number(*dive.ndl) : QString());
        txtPGOut[index]->setText(dive.groupOut);
        lblWarning[index]->setText(engine::fnPlannerProblemText(dive.problem));
        // The text is set for every dive, but the icon and text show only when the dive carries a
        // warning.
        imgWarning[index]->setVisible(dive.warning);
        lblWarning[index]->setVisible(dive.warning);
    }
}

} // namespace calculators
