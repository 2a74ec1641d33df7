#include "frmlogentry.h"
#include "platform/helptopics.h"

#include "conditionpictures.h"
#include "engine/divefigures.h"
#include "foundation/schema.h"
#include "gearfigure.h"
#include "locations/widgets/spiralimagecontrol.h"
#include "logentrypictures.h"
#include "picturebutton.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform_widgets/dateedit.h"
#include "platform_widgets/timeedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>

// The controls of the log entry editor and where they stand.
namespace logbook {

namespace {

constexpr int barWidth = 14;
constexpr int barGap = 2;
constexpr int faceSize = 19;
const QSize gearButtonSize(48, 50);
const QSize figureBox(98, 100);

// Texts hold at most what their column holds.
int columnWidth(const QString &column)
{
    const foundation::schema::Column *definition =
        foundation::schema::table(QStringLiteral("tblLog")).column(column);
    return definition ? definition->width : 0;
}

QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QGridLayout *gridIn(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

QSpinBox *spinEditor(int maximum)
{
    auto *spin = new QSpinBox;
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

QProgressBar *airBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setTextVisible(false);
    bar->setFixedSize(barWidth, trendScaleHeight);
    bar->setRange(0, 20);
    // Colours 16744448 and 13750737 of the logbook's bars.
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #d1d1d1; border: none; }"
                                      "QProgressBar::chunk { background: #0080ff; }"));
    return bar;
}

const char *const conditionNames[] = {"Weather", "Visibility", "Current", "Temperature"};
const char *const faceNames[] = {"Poor", "Fair", "Good", "Excellent"};

} // namespace

void TfrmLogEntry::FormCreate()
{
    setWindowTitle(QStringLiteral("Log Entry"));
    platform::setHelpContext(this, helpTopic);
    setMouseTracking(true);

    auto *window = new QHBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->setSizeConstraint(QLayout::SetFixedSize);
    auto *pnSpiral = new QWidget(this);
    pnSpiral->setObjectName(QStringLiteral("pnSpiral"));
    pnSpiral->setFixedWidth(50);
    window->addWidget(pnSpiral);

    auto *page = new QVBoxLayout;
    page->setContentsMargins(6, 8, 10, 8);
    page->setSpacing(6);
    page->addWidget(buildHeader());
    auto *upper = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildPlaces());
    left->addStretch(1);
    left->addWidget(buildDiveType());
    upper->addLayout(left, 1);
    upper->addWidget(buildStatistics());
    page->addLayout(upper);
    auto *lower = new QHBoxLayout;
    lower->addWidget(buildEquipment());
    auto *right = new QVBoxLayout;
    auto *ratings = new QHBoxLayout;
    ratings->addWidget(buildConditions());
    ratings->addWidget(buildRating());
    right->addLayout(ratings);
    right->addWidget(buildComments(), 1);
    lower->addLayout(right, 1);
    page->addLayout(lower);
    page->addWidget(buildButtons());
    window->addLayout(page);
    auto *planner = new QVBoxLayout;
    planner->setContentsMargins(0, 8, 10, 8);
    planner->addWidget(buildPlanner());
    planner->addStretch(1);
    window->addLayout(planner);
    bindControls();
    locations::subCreateSpiral(pnSpiral, locations::fnSpiralPicture());
}

QWidget *TfrmLogEntry::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 0, 2, 0);
    auto *lblDive = new QLabel(QStringLiteral("Dive:"));
    lblDiveNumber = new QLabel;
    lblLocation = new QLabel;
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    for (QLabel *label : {lblDive, lblDiveNumber, lblLocation})
        label->setFont(big);
    lblLocation->setTextFormat(Qt::PlainText);
    lblLocation->setMinimumWidth(1);
    lblLocation->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lblDive);
    row->addWidget(lblDiveNumber);
    row->addSpacing(12);
    row->addWidget(lblLocation, 1);
    return header;
}

QComboBox *TfrmLogEntry::newNameEditor(const QString &column)
{
    auto *editor = new QComboBox;
    editor->setObjectName(QStringLiteral("cbo") + column);
    editor->setEditable(true);
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->setMinimumWidth(150);
    editor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    editor->setMinimumContentsLength(12);
    editor->lineEdit()->setMaxLength(columnWidth(column));
    connect(editor, &QComboBox::editTextChanged, this, [this, column](const QString &text) {
        if (!m_showingRow && m_log.isOpen() && m_log.recNo() >= 0)
            m_log.setValue(column, text);
    });
    return editor;
}

QComboBox *TfrmLogEntry::newPlaceEditor(const QString &column, int level)
{
    QComboBox *editor = newNameEditor(column);
    auto *ellipsis = new QToolButton;
    ellipsis->setText(QStringLiteral("..."));
    ellipsis->setToolTip(QStringLiteral("Select Location"));
    ellipsis->setFocusPolicy(Qt::NoFocus);
    connect(ellipsis, &QToolButton::clicked, this, [this, level] {
        subHandled([this, level] { cboLog_CountryPropertiesButtonClick(level); });
    });
    cmdSelectPlace.at(std::size_t(level)) = ellipsis;
    return editor;
}

QWidget *TfrmLogEntry::placeRow(QComboBox *editor, int level)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(editor, 1);
    layout->addWidget(cmdSelectPlace.at(std::size_t(level)));
    return row;
}

QWidget *TfrmLogEntry::buildPlaces()
{
    auto *places = new QWidget;
    auto *form = new QFormLayout(places);
    form->setContentsMargins(2, 8, 2, 0);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(5);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    txtLog_Date = new platform::TDateEdit;
    txtLog_Date->setObjectName(QStringLiteral("txtLog_Date"));
    txtLog_Date->setRefusedFuture(
        QStringLiteral("A dive cannot be dated in the future. Please enter the date of the dive."));
    connect(txtLog_Date, &platform::TDateEdit::dateEdited, this, [this](const QDate &date) {
        m_log.setValue(QStringLiteral("Log_Date"),
                       date.isValid() ? QVariant(platform::daytime::fromDate(date)) : QVariant());
        subHandled([this] { subRecalc(); });
    });
    form->addRow(QStringLiteral("Date:"), txtLog_Date);

    cboLog_Country = newPlaceEditor(QStringLiteral("Log_Country"), 0);
    cboLog_Region = newPlaceEditor(QStringLiteral("Log_Region"), 1);
    cboLog_Location = newPlaceEditor(QStringLiteral("Log_Location"), 2);
    form->addRow(fieldLabel(QStringLiteral("Country:"), cboLog_Country),
                 placeRow(cboLog_Country, 0));
    form->addRow(fieldLabel(QStringLiteral("Town / Region:"), cboLog_Region),
                 placeRow(cboLog_Region, 1));
    form->addRow(fieldLabel(QStringLiteral("Location / Site:"), cboLog_Location),
                 placeRow(cboLog_Location, 2));

    cboLog_Buddy = newNameEditor(QStringLiteral("Log_Buddy"));
    cboLog_Leader = newNameEditor(QStringLiteral("Log_Leader"));
    cboLog_Dive_Centre = newNameEditor(QStringLiteral("Log_Dive_Centre"));
    form->addRow(QStringLiteral("Buddy Name:"), cboLog_Buddy);
    form->addRow(QStringLiteral("Leader Name:"), cboLog_Leader);
    form->addRow(QStringLiteral("Dive Centre:"), cboLog_Dive_Centre);
    return places;
}

QWidget *TfrmLogEntry::buildStatistics()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Dive Statistics"));
    QGridLayout *grid = gridIn(box);
    txtLog_Dive_Time_In = new platform::TTimeEdit;
    txtLog_Bottom_Time = spinEditor(999);
    txtLog_Depth = new QDoubleSpinBox;
    txtLog_Depth->setRange(0, 999.99);
    txtLog_Depth->setDecimals(2);
    txtLog_Depth->setAlignment(Qt::AlignRight);
    txtLog_5m_Safety = spinEditor(255);
    txtLog_Pressure_Start = spinEditor(999);
    txtLog_Pressure_End = spinEditor(999);
    const struct
    {
        const char *label;
        QWidget *editor;
    } fields[] = {{"Time In:", txtLog_Dive_Time_In},    {"Safety Stop (min):", txtLog_5m_Safety},
                  {"Bottom Time:", txtLog_Bottom_Time}, {"Air Start:", txtLog_Pressure_Start},
                  {"Depth (metres):", txtLog_Depth},    {"Air End:", txtLog_Pressure_End}};
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const int column = i % 2 * 2;
        QLabel *label = fieldLabel(QLatin1String(fields[i].label), fields[i].editor);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, column);
        grid->addWidget(fields[i].editor, row, column + 1);
        fields[i].editor->setFixedWidth(68);
    }
    // Down the first column, then the second.
    QWidget *const order[] = {txtLog_Dive_Time_In, txtLog_Bottom_Time,    txtLog_Depth,
                              txtLog_5m_Safety,    txtLog_Pressure_Start, txtLog_Pressure_End};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    auto *heading = new QLabel(QStringLiteral("Air Consumption"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 3, 0, 1, 4);
    grid->addWidget(buildAirConsumption(), 4, 0, 1, 4, Qt::AlignHCenter);
    lblAir_Consumption = new QLabel;
    lblAir_Consumption->setObjectName(QStringLiteral("lblAir_Consumption"));
    lblAir_Consumption->setAlignment(Qt::AlignHCenter);
    grid->addWidget(lblAir_Consumption, 5, 0, 1, 4);
    return box;
}

QWidget *TfrmLogEntry::buildAirConsumption()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panAirConsumption"));
    const QFontMetrics metrics(panel->font());
    const int historyWidth = historyBars * barWidth + (historyBars - 1) * barGap;
    const int thisDiveWidth = metrics.horizontalAdvance(QStringLiteral("This Dive")) + 4;
    const int thisDiveLeft = historyWidth + 8;
    const int scaleLeft = thisDiveLeft + thisDiveWidth + 8;
    const int width = scaleLeft + trendScaleWidth;

    auto *lastTen = new QLabel(QStringLiteral("Last 10 Dives"), panel);
    lastTen->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lastTen->setGeometry(0, 0, historyWidth, trendScaleTop);
    auto *thisDive = new QLabel(QStringLiteral("This Dive"), panel);
    thisDive->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    thisDive->setGeometry(thisDiveLeft, 0, thisDiveWidth, trendScaleTop);

    // Bar 1 stands next to "This Dive", bar 10 leftmost.
    for (int i = 0; i < historyBars; ++i) {
        QProgressBar *bar = airBar(panel);
        bar->setObjectName(QStringLiteral("pbLog_Air_Consumption_%1").arg(i + 1));
        bar->move(historyWidth - barWidth - i * (barWidth + barGap), trendScaleTop);
        bar->installEventFilter(this);
        pbHistory.at(std::size_t(i)) = bar;
    }
    pbLog_Air_Consumption = airBar(panel);
    pbLog_Air_Consumption->setObjectName(QStringLiteral("pbLog_Air_Consumption"));
    pbLog_Air_Consumption->move(thisDiveLeft + (thisDiveWidth - barWidth) / 2, trendScaleTop);

    imgTrend = new QLabel(panel);
    imgTrend->setPixmap(fnTrendScalePicture());
    imgTrend->setGeometry(scaleLeft, trendScaleTop, trendScaleWidth, trendScaleHeight);
    panTrendLine = new QLabel(panel);
    panTrendLine->setPixmap(fnTrendLinePicture());
    panTrendLine->resize(panTrendLine->pixmap().size());
    lblTrend = new QLabel(panel);
    lblTrend->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int textTop = trendScaleTop + trendScaleHeight + 4;
    lblTrend->setGeometry(0, textTop, width, metrics.height() + 2);
    panel->setFixedSize(width, textTop + metrics.height() + 2);
    return panel;
}

QWidget *TfrmLogEntry::buildEquipment()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Dive Equipment"));
    QGridLayout *grid = gridIn(box);

    txtLog_Weights = spinEditor(255);
    txtLog_Weights->setFixedWidth(60);
    cboLog_Weights_Units = new QComboBox;
    cboLog_Weights_Units->addItems({QStringLiteral("Kg"), QStringLiteral("Lb")});
    auto *weights = new QHBoxLayout;
    weights->addWidget(txtLog_Weights);
    weights->addWidget(cboLog_Weights_Units);
    weights->addStretch(1);
    grid->addWidget(fieldLabel(QStringLiteral("Weights:"), txtLog_Weights), 0, 0);
    grid->addLayout(weights, 0, 1);

    cboTank = new QComboBox;
    cboLog_Mix = new QComboBox;
    txtLog_Extras = new QLineEdit;
    txtLog_Extras->setObjectName(QStringLiteral("txtLog_Extras"));
    txtLog_Extras->setMaxLength(columnWidth(QStringLiteral("Log_Extras")));
    grid->addWidget(fieldLabel(QStringLiteral("Tank:"), cboTank), 1, 0);
    grid->addWidget(cboTank, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Gas:"), cboLog_Mix), 2, 0);
    grid->addWidget(cboLog_Mix, 2, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Extras:"), txtLog_Extras), 3, 0);
    grid->addWidget(txtLog_Extras, 3, 1);

    const struct
    {
        int tag;
        const char *name;
        const char *hint;
    } gear[] = {{tagShortWetsuit, "img1000", "Short Wetsuit"},
                {tagFullWetsuit, "img2000", "Full Wetsuit"},
                {tagDrySuit, "img3000", "Dry Suit"},
                {tagBooties, "img0100", "Booties"},
                {tagGloves, "img0010", "Gloves"},
                {tagHood, "img0001", "Hood"}};
    auto *buttons = new QGridLayout;
    buttons->setSpacing(3);
    for (int i = 0; i < 6; ++i) {
        auto *button = new TPictureButton(fnGearButtonPicture(gear[i].tag), gearButtonSize, box);
        button->setObjectName(QLatin1String(gear[i].name));
        button->setToolTip(QLatin1String(gear[i].hint));
        const int tag = gear[i].tag;
        connect(button, &TPictureButton::clicked, this, [this, tag] { imgHangman_Click(tag); });
        buttons->addWidget(button, i / 3, i % 3);
        imgGear.at(std::size_t(i)) = button;
    }
    imgHangMan = new QLabel;
    imgHangMan->setFixedSize(figureBox);
    imgHangMan->setScaledContents(true);
    auto *gearRow = new QHBoxLayout;
    gearRow->addLayout(buttons);
    gearRow->addStretch(1);
    gearRow->addWidget(imgHangMan);
    grid->addLayout(gearRow, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return box;
}

QWidget *TfrmLogEntry::buildConditions()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Conditions"));
    QGridLayout *grid = gridIn(box);
    grid->setHorizontalSpacing(3);
    const QList<QPixmap> faces = [] {
        QList<QPixmap> pictures;
        for (int face = 1; face <= 4; ++face)
            pictures.append(fnFacePicture(face));
        return pictures;
    }();
    const std::array<void (TfrmLogEntry::*)(int), conditionCount> handlers{
        &TfrmLogEntry::imgWeather_1Click, &TfrmLogEntry::imgVisibility_1Click,
        &TfrmLogEntry::imgCurrent_1Click, &TfrmLogEntry::imgTemperature_1Click};
    for (int row = 0; row < conditionCount; ++row) {
        const QString name = QLatin1String(conditionNames[row]);
        grid->addWidget(new QLabel(name + QLatin1Char(':')), row, 0);
        for (int face = 1; face <= 4; ++face) {
            auto *button = new TPictureButton(faces.at(face - 1), QSize(faceSize, faceSize), box);
            button->setObjectName(QStringLiteral("img%1_%2").arg(name).arg(face));
            button->setToolTip(QLatin1String(faceNames[face - 1]));
            const auto handler = handlers.at(std::size_t(row));
            connect(button, &TPictureButton::clicked, this,
                    [this, handler, face] { (this->*handler)(face); });
            grid->addWidget(button, row, face);
            imgConditions.at(std::size_t(row)).at(std::size_t(face - 1)) = button;
        }
    }
    return box;
}

QWidget *TfrmLogEntry::buildRating()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Dive Site Rating"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 6, 8, 8);
    panStars = new QWidget;
    panStars->setObjectName(QStringLiteral("panStars"));
    panStars->setMouseTracking(true);
    panStars->installEventFilter(this);
    auto *starsLayout = new QHBoxLayout(panStars);
    starsLayout->setContentsMargins(4, 4, 4, 4);
    imgStars_Rating = new QLabel;
    imgStars_Rating->setObjectName(QStringLiteral("imgStars_Rating"));
    imgStars_Rating->setFixedSize(80, 16);
    imgStars_Rating->setMouseTracking(true);
    imgStars_Rating->setCursor(Qt::PointingHandCursor);
    imgStars_Rating->setToolTip(QStringLiteral("Click a star to rate the dive site"));
    imgStars_Rating->installEventFilter(this);
    starsLayout->addWidget(imgStars_Rating);
    layout->addWidget(panStars, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

QWidget *TfrmLogEntry::buildDiveType()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Dive Type"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    chkLog_Fun = new QCheckBox(QStringLiteral("Fun"));
    chkLog_Training = new QCheckBox(QStringLiteral("Training"));
    chkLog_Night = new QCheckBox(QStringLiteral("Night"));
    chkLog_Wreck = new QCheckBox(QStringLiteral("Wreck"));
    for (QCheckBox *check : {chkLog_Fun, chkLog_Training, chkLog_Night, chkLog_Wreck})
        row->addWidget(check);
    return box;
}

QWidget *TfrmLogEntry::buildComments()
{
    QGroupBox *box = new QGroupBox(QStringLiteral("Comments and observations:"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 8);
    txtLog_Observations = new QPlainTextEdit;
    txtLog_Observations->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The comments take whatever height the other groups leave.
    txtLog_Observations->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    txtLog_Observations->setMinimumHeight(60);
    txtLog_Observations->setTabChangesFocus(true);
    layout->addWidget(txtLog_Observations);
    return box;
}

QWidget *TfrmLogEntry::buildButtons()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 0);
    cmdHelp = new QPushButton(QStringLiteral("Help"));
    cmdPrint = new QPushButton(QStringLiteral("Print"));
    cmdSave = new QPushButton(QStringLiteral("Save"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton *button : {cmdHelp, cmdPrint, cmdCancel})
        button->setAutoDefault(false);
    cmdSave->setDefault(true);
    row->addWidget(cmdHelp);
    row->addStretch(1);
    row->addWidget(cmdPrint);
    row->addWidget(cmdSave);
    row->addWidget(cmdCancel);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmLogEntry::cmdHelpClick);
    connect(cmdPrint, &QPushButton::clicked, this, &TfrmLogEntry::cmdPrintClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmLogEntry::cmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmLogEntry::cmdCancelClick);
    return bar;
}

// The dive-planner figures of the dive as the recalculation keeps them, with the warning
// or the reason why a dive has none.
QWidget *TfrmLogEntry::buildPlanner()
{
    grpPlanner = new QGroupBox(QStringLiteral("Dive Planner"), this);
    grpPlanner->setObjectName(QStringLiteral("grpPlanner"));
    grpPlanner->setFixedWidth(plannerWidth);
    auto *layout = new QVBoxLayout(grpPlanner);
    auto *diagram = new QLabel;
    diagram->setPixmap(fnPlannerDiagram());
    layout->addWidget(diagram, 0, Qt::AlignHCenter);
    auto *figures = new QFormLayout;
    figures->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const engine::FigureLine &line : engine::fnPlannerFigureLines({})) {
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("lblPlanner_") + line.caption);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        lblPlannerFigures.append(value);
        figures->addRow(line.caption + QLatin1Char(':'), value);
    }
    layout->addLayout(figures);
    panError = new QWidget;
    panError->setObjectName(QStringLiteral("panError"));
    auto *notice = new QHBoxLayout(panError);
    notice->setContentsMargins(0, 4, 0, 0);
    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    notice->addWidget(icon, 0, Qt::AlignTop);
    lblError = new QLabel;
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    notice->addWidget(lblError, 1);
    panError->setVisible(false);
    layout->addWidget(panError);
    return grpPlanner;
}

} // namespace logbook
