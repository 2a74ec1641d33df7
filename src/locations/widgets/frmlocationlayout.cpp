// The controls of the location editor and where they stand.

#include "authorlinks.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/schema.h"
#include "frmlocation.h"
#include "levelpicture.h"
#include "locations/country.h"
#include "locations/difficulty.h"
#include "locations/placenames.h"
#include "locations/placesql.h"
#include "locations/position.h"
#include "placeeditorparts.h"
#include "platform/dataset.h"
#include "platform_widgets/fieldbinder.h"
#include "spiralimagecontrol.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>

namespace locations {

namespace {

// The left panel is fixed at 260 pixels and the pictures at 560; buildControls sizes the dialog
// from both, 260 + 560 + 110 = 930 wide.
constexpr int leftPanelWidth = 260;
constexpr int pictureWidth = 560;

// Grey text beside a field, showing a sample of the expected format.
QLabel *example(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #4a5560;"));
    return label;
}

// A read-only picture whose context menu copies it or saves it to a file.
void addPictureMenu(QLabel *picture)
{
    // The menu is built on each request, so it copies or saves the pixmap shown at that moment.
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(picture, &QWidget::customContextMenuRequested, picture, [picture](QPoint at) {
        const QPixmap shown = picture->pixmap();
        // A label with no picture shows no menu.
        if (shown.isNull())
            return;
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"), picture,
                       [shown] { QApplication::clipboard()->setPixmap(shown); });
        menu.addAction(QStringLiteral("Save As..."), picture, [picture, shown] {
            // QPixmap::save picks the format from the suffix of the file name.
            const QString path = QFileDialog::getSaveFileName(
                picture, QStringLiteral("Save Picture"), QString(),
                QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg)"));
            if (!path.isEmpty())
                shown.save(path);
        });
        // exec blocks until the menu closes, so the menu on the stack outlives its actions.
        menu.exec(picture->mapToGlobal(at));
    });
}

} // namespace

void TfrmLocation::buildControls()
{
    // A 22-pixel strip between the left panel and the tabs holds the spiral picture.
    auto *pnSpiral = new QWidget(this);
    pnSpiral->setObjectName(QStringLiteral("pnSpiral"));
    pnSpiral->setFixedWidth(22);
    subCreateSpiral(pnSpiral, fnSpiralPicture());
    pgLocation = new QTabWidget(this);
    pgLocation->setObjectName(QStringLiteral("pgLocation"));
    pgLocation->addTab(buildInformationPage(), QStringLiteral("Site Information"));
    pgLocation->addTab(buildDivingPage(), QStringLiteral("Diving"));
    // The details page is kept in tsDetails so that fnPositionsValid can switch to it.
    tsDetails = buildDetailsPage();
    pgLocation->addTab(tsDetails, QStringLiteral("Location Details"));
    pgLocation->addTab(buildPicturePage(imgLocation_Map, true), QStringLiteral("Dive Site Map"));
    pgLocation->addTab(buildPicturePage(imgLocation_Picture, false), QStringLiteral("Photo"));
    // The sharing page is created even when it is not shown, because its check boxes stay bound to
    // Location_Publish and Location_Private, and subOpen enables or disables them.
    m_sharing = std::make_unique<editorparts::SharingPage>(
        editorparts::fnSharingPage(QStringLiteral("dive site"), m_context, pgLocation));
    tsSharing = m_sharing->page;
    m_sharing->chkPublish->setObjectName(QStringLiteral("chkLocation_Publish"));
    m_binder->bind(m_sharing->chkPublish, QStringLiteral("Location_Publish"));
    m_binder->bind(m_sharing->chkPrivate, QStringLiteral("Location_Private"));
    // Only a diver with an ID above 0 sees the Sharing tab; otherwise the page stays hidden as a
    // child of pgLocation.
    if (fnDiverID() > 0)
        pgLocation->addTab(tsSharing, QStringLiteral("Sharing"));
    else
        tsSharing->hide();

    // The box only arranges the buttons by role, and each click goes to its own handler. So Save
    // closes the dialog only when cmdSaveClick calls accept after its checks.
    auto *buttons = new QDialogButtonBox(this);
    auto *cmdHelp = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    auto *cmdSave = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    auto *cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdSave->setDefault(true);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmLocation::cmdHelpClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmLocation::cmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmLocation::cmdCancelClick);

    auto *body = new QHBoxLayout;
    // The left panel is built after the tab pages but stands first in the row; pgLocation takes
    // the spare width.
    body->addWidget(buildLeftPanel());
    body->addWidget(pnSpiral);
    body->addWidget(pgLocation, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // The dialog opens at 930 by 580 pixels.
    resize(leftPanelWidth + pictureWidth + 110, 580);
}

QWidget *TfrmLocation::placePicker(QLineEdit *&editor, QLabel *&label, int depth, QWidget *parent)
{
    // One row holds the editor, its ellipsis and a fixed-text label. subOpen shows the editor and
    // ellipsis for a new site, and the label for an existing one.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    editor = new QLineEdit(row);
    // A country is picked from the list; a region may be named here, so its name may be
    // longer than it can be, to be told so rather than cut.
    if (depth == 0)
        editor->setMaxLength(placeNameWidth);
    // Matching is case-insensitive and finds the text anywhere in a name. The names come later:
    // for countries from buildLeftPanel, for regions through setCompletion.
    auto *completer = new QCompleter(editor);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    editor->setCompleter(completer);
    auto *ellipsis = new QToolButton(row);
    ellipsis->setText(QStringLiteral("..."));
    ellipsis->setToolTip(QStringLiteral("Select from the list of places"));
    // Both ellipses reach the same handler, told apart by depth.
    connect(ellipsis, &QToolButton::clicked, this,
            [this, depth] { cboCountry_NamePropertiesButtonClick(depth); });
    // depth indexes cmdSelectPlace: 0 for country, 1 for region.
    cmdSelectPlace.at(std::size_t(depth)) = ellipsis;
    label = editorparts::fnFixedText(row);
    layout->addWidget(editor, 1);
    layout->addWidget(ellipsis);
    layout->addWidget(label, 1);
    return row;
}

QWidget *TfrmLocation::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(leftPanelWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // Adds a caption line to the panel's column.
    const auto caption = [panel, layout](const char *text) {
        layout->addWidget(editorparts::fnCaption(QLatin1String(text), panel));
    };
    caption("Country:");
    layout->addWidget(placePicker(cboCountry_Name, lblCountry_Name, 0, panel));
    cboCountry_Name->setObjectName(QStringLiteral("cboCountry_Name"));
    cboCountry_Name->completer()->setModel(
        new QStringListModel(m_context.countryList->Names, cboCountry_Name->completer()));
    // Connected before the hint refresh below. Qt calls slots in connection order, so the hints
    // see the country after an unknown one has been cleared.
    connect(cboCountry_Name, &QLineEdit::editingFinished, this, &TfrmLocation::cboCountry_NameExit);
    caption("Town / Region:");
    layout->addWidget(placePicker(cboRegion_Name, lblRegion_Name, 1, panel));
    cboRegion_Name->setObjectName(QStringLiteral("cboRegion_Name"));
    // The region hint shows fnRegionNameProblem for the typed name.
    cboRegion_NameHint = new editorparts::TNameHint(
        cboRegion_Name, [this](const QString &name) { return fnRegionNameProblem(name); }, panel);
    layout->addWidget(cboRegion_NameHint);
    caption("Dive Site Name:");
    txtLocation_Name = new QLineEdit(panel);
    txtLocation_Name->setObjectName(QStringLiteral("txtLocation_Name"));
    m_binder->bind(txtLocation_Name, QStringLiteral("Location_Name"));
    lblLocation_NameHint = new editorparts::TNameHint(
        txtLocation_Name, [this](const QString &name) { return fnSiteNameProblem(name); }, panel);
    // Which region's sites the name must differ from follows the pickers.
    connect(cboRegion_Name, &QLineEdit::textChanged, lblLocation_NameHint,
            &editorparts::TNameHint::subShow);
    // A country change alters both which regions exist and which sites the name must differ from,
    // so both hints are redone.
    connect(cboCountry_Name, &QLineEdit::editingFinished, this, [this] {
        cboRegion_NameHint->subShow();
        lblLocation_NameHint->subShow();
    });
    // For a site whose name cannot be edited, subOpen shows this label in place of
    // txtLocation_Name.
    lblLocation_Name = editorparts::fnFixedText(panel);
    layout->addWidget(txtLocation_Name);
    layout->addWidget(lblLocation_NameHint);
    layout->addWidget(lblLocation_Name);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 4);
    cboLocationType = new QComboBox(panel);
    const platform::DataSet &types = *m_context.frmData->qryLocationType;
    // Rows are read only when qryLocationType is open. Each item's data is its LocationType_ID,
    // which subShowChoices looks up again.
    for (int row = 0; types.isOpen() && row < types.recordCount(); ++row)
        cboLocationType->addItem(types.valueAt(row, QStringLiteral("LocationType_Name")).toString(),
                                 types.valueAt(row, QStringLiteral("LocationType_ID")));
    // activated fires only on the diver's choice, so subShowChoices setting the index does not
    // write the column back.
    connect(cboLocationType, &QComboBox::activated, this, [this] {
        m_site.setValue(QStringLiteral("LocationType_ID"), cboLocationType->currentData());
    });
    form->addRow(QStringLiteral("Feature:"), cboLocationType);
    spnLocation_Depth = new QSpinBox(panel);
    // Depths from 0 to 999 metres.
    spnLocation_Depth->setRange(0, 999);
    m_binder->bind(spnLocation_Depth, QStringLiteral("Location_Depth"));
    form->addRow(QStringLiteral("Max Depth (m):"), spnLocation_Depth);
    auto *depthRange = new QLineEdit(panel);
    m_binder->bind(depthRange, QStringLiteral("Location_Depth_Text"), 250);
    form->addRow(QStringLiteral("Depth Range:"), depthRange);
    auto *visibility = new QLineEdit(panel);
    m_binder->bind(visibility, QStringLiteral("Location_Visibility"), 100);
    form->addRow(QStringLiteral("Visibility:"), visibility);

    // The dialog's eventFilter watches panLevel; mouse tracking lets moves without a pressed
    // button reach it.
    panLevel = new QWidget(panel);
    panLevel->setMouseTracking(true);
    panLevel->installEventFilter(this);
    auto *level = new QHBoxLayout(panLevel);
    level->setContentsMargins(0, 2, 0, 2);
    imgLevel = new TLevelPicture(panLevel);
    imgLevel->setObjectName(QStringLiteral("imgLevel"));
    // The picture is as large as the size imgLevel reports.
    imgLevel->setFixedSize(m_context.frmData->imgLevel.width(),
                           m_context.frmData->imgLevel.height());
    // Moving over the picture shows the level under the pointer; a press commits it.
    connect(imgLevel, &TLevelPicture::pointerMoved, this, &TfrmLocation::imgLevelMouseMove);
    connect(imgLevel, &TLevelPicture::pressed, this, &TfrmLocation::imgLevelMouseDown);
    lblLevel = new QLabel(panLevel);
    lblLevel->setObjectName(QStringLiteral("lblLevel"));
    level->addWidget(imgLevel);
    level->addSpacing(8);
    level->addWidget(lblLevel, 1);
    form->addRow(QStringLiteral("Difficulty:"), panLevel);

    auto *extras = new QHBoxLayout;
    // Each box is captioned with its column minus the 9-character "Location_" prefix, so
    // "Location_Drift" gives "Drift".
    for (const char *column : {"Location_Drift", "Location_Night", "Location_Snorkel"}) {
        auto *box = new QCheckBox(QLatin1String(column).mid(9), panel);
        m_binder->bind(box, QLatin1String(column));
        extras->addWidget(box);
    }
    layout->addLayout(form);
    caption("Extra information:");
    layout->addLayout(extras);
    caption("My notes:");
    auto *notes = new QPlainTextEdit(panel);
    // Notes are not a shared column, so editing them leaves m_changed as it is.
    m_binder->bind(notes, QStringLiteral("Location_Notes"), foundation::schema::memoWidth);
    layout->addWidget(notes, 1);
    return panel;
}

QWidget *TfrmLocation::buildInformationPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // Kept as a member because subOpen makes it read-only for a site that cannot be renamed.
    memLocation_Overview = new QPlainTextEdit(page);
    m_binder->bind(memLocation_Overview, QStringLiteral("Location_Overview"),
                   foundation::schema::memoWidth);
    auto *whatToSee = new QPlainTextEdit(page);
    m_binder->bind(whatToSee, QStringLiteral("Location_What_To_See"),
                   foundation::schema::memoWidth);
    auto *rating = new QHBoxLayout;
    rating->addWidget(editorparts::fnCaption(QStringLiteral("Rating:"), page));
    imgRating = new QLabel(page);
    // The rating label is the size of the imgSmallStars pictures it shows.
    imgRating->setFixedSize(m_context.frmData->imgSmallStars.width(),
                            m_context.frmData->imgSmallStars.height());
    lblVotes = editorparts::fnFixedText(page);
    rating->addWidget(imgRating);
    rating->addWidget(lblVotes, 1);
    auto *author = new QHBoxLayout;
    author->addWidget(editorparts::fnCaption(QStringLiteral("Author:"), page));
    // Filled by subShow in subOpen with the site's author and links.
    panAuthor = new TAuthorLinks(page);
    author->addWidget(panAuthor, 1);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Overview:"), page));
    layout->addWidget(memLocation_Overview, 1);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("What to see:"), page));
    layout->addWidget(whatToSee, 1);
    layout->addLayout(rating);
    layout->addLayout(author);
    return page;
}

QWidget *TfrmLocation::buildDivingPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *conditions = new QPlainTextEdit(page);
    m_binder->bind(conditions, QStringLiteral("Location_Conditions"),
                   foundation::schema::memoWidth);
    auto *plan = new QPlainTextEdit(page);
    m_binder->bind(plan, QStringLiteral("Location_Dive_Plan"), foundation::schema::memoWidth);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Conditions:"), page));
    layout->addWidget(conditions, 1);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Dive Plan:"), page));
    layout->addWidget(plan, 1);
    return page;
}

QWidget *TfrmLocation::buildDetailsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *position = new QGroupBox(QStringLiteral("Geographical Location"), page);
    auto *grid = new QGridLayout(position);
    // Builds one position editor and its problem label and sets both out-parameters. Object names
    // follow the column, for example "txtLocation_Latitude" and "lblLocation_Latitude_Problem".
    const auto positionField = [&](QLineEdit *&edit, QLabel *&problem, PositionAxis axis,
                                   const QString &column) {
        edit = new QLineEdit(position);
        edit->setObjectName(QStringLiteral("txt") + column);
        // TPositionTyping governs typing for the axis; the problem label tells what is wrong with
        // the whole position.
        edit->setValidator(new TPositionTyping(axis, edit));
        m_binder->bind(edit, column, 50);
        problem = new QLabel(position);
        problem->setObjectName(QStringLiteral("lbl") + column + QStringLiteral("_Problem"));
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: #c0161e;"));
        // Hidden until subShowPositionProblems finds a problem.
        problem->hide();
        // Each keystroke in either field re-runs the check of both fields.
        connect(edit, &QLineEdit::textChanged, this, [this] { subShowPositionProblems(); });
    };
    positionField(txtLocation_Latitude, lblLatitudeProblem, PositionAxis::Latitude,
                  QStringLiteral("Location_Latitude"));
    positionField(txtLocation_Longitude, lblLongitudeProblem, PositionAxis::Longitude,
                  QStringLiteral("Location_Longitude"));
    grid->addWidget(new QLabel(QStringLiteral("Latitude:"), position), 0, 0);
    grid->addWidget(txtLocation_Latitude, 0, 1);
    grid->addWidget(example(QStringLiteral("eg: 32\u00b003'34.11\"S"), position), 0, 2);
    // Each problem label sits in the row under its field, spanning the field and example columns.
    grid->addWidget(lblLatitudeProblem, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Longitude:"), position), 2, 0);
    grid->addWidget(txtLocation_Longitude, 2, 1);
    grid->addWidget(example(QStringLiteral("115\u00b048'20.31\"E"), position), 2, 2);
    grid->addWidget(lblLongitudeProblem, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *access = new QGroupBox(QStringLiteral("Access"), page);
    auto *accessRow = new QHBoxLayout(access);
    // Parented to the dialog, because a button group is not a widget.
    rgLocation_Access = new QButtonGroup(this);
    int value = 1;
    for (const char *text : {"Shore", "Boat", "Livaboard"}) {
        auto *choice = new QRadioButton(QLatin1String(text), access);
        // Ids run 1 Shore, 2 Boat, 3 Livaboard; these are the values stored in Location_Access.
        rgLocation_Access->addButton(choice, value++);
        accessRow->addWidget(choice);
    }
    accessRow->addStretch(1);
    // idClicked follows only the diver's clicks, so subShowChoices checking a button writes
    // nothing.
    connect(rgLocation_Access, &QButtonGroup::idClicked, this,
            [this](int id) { m_site.setValue(QStringLiteral("Location_Access"), id); });
    auto *howToGetThere = new QPlainTextEdit(page);
    m_binder->bind(howToGetThere, QStringLiteral("Location_How_To_Get_There"),
                   foundation::schema::memoWidth);
    layout->addWidget(position);
    layout->addWidget(access);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("How to get there:"), page));
    layout->addWidget(howToGetThere, 1);
    return page;
}

QWidget *TfrmLocation::buildPicturePage(QLabel *&picture, bool map)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *scroll = new QScrollArea(page);
    picture = new QLabel(scroll);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Fixed at 560, the width subSetPicture resamples to through imgLocation_Picture, so no
    // horizontal scrolling is needed.
    picture->setFixedWidth(pictureWidth);
    addPictureMenu(picture);
    scroll->setWidget(picture);
    // The scroll area keeps the label at the height subShowPictures sets and scrolls it
    // vertically.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *select = new QPushButton(QStringLiteral("Select Picture"), page);
    // The object name tells the two pages' buttons apart.
    select->setObjectName(map ? QStringLiteral("cmdMap") : QStringLiteral("cmdPhoto"));
    // map picks the handler, and so the column, that the button sets.
    connect(select, &QPushButton::clicked, this,
            map ? &TfrmLocation::cmdMapClick : &TfrmLocation::cmdPhotoClick);
    layout->addWidget(scroll, 1);
    layout->addWidget(select, 0, Qt::AlignLeft);
    return page;
}

} // namespace locations
