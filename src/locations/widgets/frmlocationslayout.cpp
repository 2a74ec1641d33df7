// The controls of the locations browser and where they stand.

#include "authorlinks.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/schema.h"
#include "frmlocations.h"
#include "operatorcards.h"
#include "platform_widgets/fieldbinder.h"
#include "platform_widgets/fittedlabel.h"
#include "platform_widgets/toolicons.h"
#include "spiralimagecontrol.h"
#include "worldmapview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace locations {

namespace {

// Minimum height of the details stack and its starting share of the vertical splitter, against 300
// for the operator list.
constexpr int detailHeight = 229;
// Fixed width of the spiral strip between the left and right columns.
constexpr int spiralWidth = 22;

// Captions and titles show place names of any length without widening the window.
QLabel *captionBar(const QString &text, QWidget *parent)
{
    auto *label = new platform::TFittedLabel(parent);
    label->setText(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Six pixels left and right and four above and below keep text clear of the coloured band.
    label->setContentsMargins(6, 4, 6, 4);
    label->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white;"));
    return label;
}

// Bold, word-wrapped heading at 1.35 times the inherited size, so a 9 pt font becomes 12.15 pt;
// long names wrap instead of widening the page.
QLabel *title(QWidget *parent)
{
    auto *label = new platform::TFittedLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.35);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Word-wrapped by default; a caller that needs one line turns wrapping off, as the votes label
// does.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new platform::TFittedLabel(parent);
    label->setWordWrap(true);
    return label;
}

// Read-only memo for continent and country notes; the region and location overviews use editable
// memos bound through a FieldBinder instead.
QPlainTextEdit *notesMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

// Parents the page to the stack, names it and appends it, so the order of calls fixes the stack
// indexes: panNothing 0 up to panLocation 4.
QWidget *panel(QStackedWidget *stack, const char *name)
{
    auto *page = new QWidget(stack);
    page->setObjectName(QLatin1String(name));
    stack->addWidget(page);
    return page;
}

} // namespace

// Builds the toolbar first, because the File, Edit and Search menu entries do not carry handlers
// of their own but trigger the toolbar actions, so menu and button run the same handler.
void TfrmLocations::buildActions()
{
    QToolBar *tools = addToolBar(QStringLiteral("Locations"));
    tools->setObjectName(QStringLiteral("tbLocations"));
    tools->setMovable(false);
    tools->setIconSize(QSize(28, 28));
    // Looks the icon up by name and derives the object name from it: "delete" becomes "cmdDelete".
    // The hint serves as button text, tooltip and status-bar tip.
    const auto button = [this, tools](const QString &name, const QString &hint,
                                      void (TfrmLocations::*handler)()) {
        QAction *action = tools->addAction(platform::fnToolIcon(name), hint);
        action->setObjectName(QStringLiteral("cmd") + name.left(1).toUpper() + name.mid(1));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // QAction::triggered carries a checked flag; the handlers take no argument, so Qt drops
        // it.
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *cmdExit =
        button(QStringLiteral("exit"), QStringLiteral("Exit"), &TfrmLocations::cmdExitClick);
    tools->addSeparator();
    QAction *cmdAdd = button(QStringLiteral("add"), QStringLiteral("Add new Location"),
                             &TfrmLocations::cmdAddClick);
    QAction *cmdEdit = button(QStringLiteral("edit"), QStringLiteral("Edit Location"),
                              &TfrmLocations::cmdEditClick);
    QAction *cmdDelete = button(QStringLiteral("delete"), QStringLiteral("Delete Location"),
                                &TfrmLocations::cmdDeleteClick);
    tools->addSeparator();
    QAction *cmdFind = button(QStringLiteral("find"), QStringLiteral("Search for Location"),
                              &TfrmLocations::cmdFindClick);
    tools->addSeparator();
    // Not stored, because no menu entry triggers it; the Help menu connects cmdHelpClick directly.
    button(QStringLiteral("help"), QStringLiteral("Help"), &TfrmLocations::cmdHelpClick);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Print"));
    file->addSeparator();
    // Triggering the stored action runs the toolbar button's handler rather than a second
    // connection.
    file->addAction(QStringLiteral("Exit"), cmdExit, &QAction::trigger);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("Add New Log Entry"), cmdAdd, &QAction::trigger);
    edit->addAction(QStringLiteral("Edit Log"), cmdEdit, &QAction::trigger);
    edit->addAction(QStringLiteral("Delete Log Entry"), cmdDelete, &QAction::trigger);
    QMenu *search = menuBar()->addMenu(QStringLiteral("&Search"));
    search->addAction(QStringLiteral("Find Log Entry"), cmdFind, &QAction::trigger);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Program Help"), this, &TfrmLocations::ProgramHelp1Click);
    // Gives this entry the platform's standard help key.
    help->addAction(QStringLiteral("Help on Diving Locations"), this, &TfrmLocations::cmdHelpClick)
        ->setShortcut(QKeySequence::HelpContents);
}

// Lays out three columns: the fixed-width left column, the spiral strip and the right column,
// which alone has stretch 1 and so takes all extra window width; zero spacing lets the strip touch
// both.
void TfrmLocations::buildClient()
{
    auto *client = new QWidget(this);
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(0);
    columns->addWidget(buildLeftColumn());
    auto *pnSpiral = new QWidget(client);
    pnSpiral->setObjectName(QStringLiteral("pnSpiral"));
    pnSpiral->setFixedWidth(spiralWidth);
    subCreateSpiral(pnSpiral, fnSpiralPicture());
    columns->addWidget(pnSpiral);
    columns->addWidget(buildRightColumn(), 1);
    setCentralWidget(client);
}

QWidget *TfrmLocations::buildLeftColumn()
{
    auto *column = new QWidget(this);
    // Two pixels wider than the map so the map fits inside the column.
    column->setFixedWidth(mapWidth + 2);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Order from the top: map, search bar (hidden at first), caption, then the tree, which takes
    // all remaining height.
    imgWorld = new TWorldMapView(column);
    imgWorld->setObjectName(QStringLiteral("imgWorld"));
    connect(imgWorld, &TWorldMapView::pointerMoved, this, &TfrmLocations::imgWorldMouseMove);
    connect(imgWorld, &TWorldMapView::pressed, this, &TfrmLocations::imgWorldMouseDown);
    layout->addWidget(imgWorld);
    layout->addWidget(buildSearchBar());
    panMapCaption = captionBar(QStringLiteral("Click on map"), column);
    panMapCaption->setObjectName(QStringLiteral("panMapCaption"));
    layout->addWidget(panMapCaption);
    tvLocations = new QTreeWidget(column);
    tvLocations->setObjectName(QStringLiteral("tvLocations"));
    tvLocations->setHeaderHidden(true);
    // Double-click is left to tvLocationsDblClick alone and does not also toggle expansion.
    tvLocations->setExpandsOnDoubleClick(false);
    // The tree wrapper has to exist before subWirePlaceMoves, which sets its names editable; it
    // draws nodes with the data module's flag images.
    m_tree = new QtPlaceTree(tvLocations, m_context.frmData->imgFlags);
    subWirePlaceMoves();
    connect(tvLocations, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { tvLocationsChange(current); });
    // Loads children lazily on first expansion; a node that already has children is not reloaded,
    // so collapsing and re-expanding keeps what was loaded.
    connect(tvLocations, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->childCount() == 0)
            subLoadChildren(item);
    });
    connect(tvLocations, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { tvLocationsDblClick(item); });
    layout->addWidget(tvLocations, 1);
    return column;
}

// Builds a two-row grid: captions in column 0, combos in column 1, which takes all the stretch,
// and buttons in column 2. The frame is kept in panSearch and starts hidden.
QWidget *TfrmLocations::buildSearchBar()
{
    panSearch = new QFrame(this);
    panSearch->setObjectName(QStringLiteral("panSearch"));
    panSearch->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(panSearch);
    layout->setContentsMargins(6, 4, 6, 4);
    cboSearchIn = new QComboBox(panSearch);
    cboSearchIn->setObjectName(QStringLiteral("cboSearchIn"));
    // Item order gives the indexes the change handler sees: 0 Country, 1 Region, 2 Location.
    cboSearchIn->addItems(
        {QStringLiteral("Country"), QStringLiteral("Region"), QStringLiteral("Location")});
    cboLookFor = new QComboBox(panSearch);
    cboLookFor->setObjectName(QStringLiteral("cboLookFor"));
    // Keeps the look-for combo at least 18 characters wide, whatever its entries.
    cboLookFor->setMinimumContentsLength(18);
    cboLookFor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmdSearch = new QPushButton(QStringLiteral("Find"), panSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdCloseFind = new QPushButton(QStringLiteral("Close"), panSearch);
    cmdCloseFind->setObjectName(QStringLiteral("cmdCloseFind"));
    layout->addWidget(new QLabel(QStringLiteral("Search in:"), panSearch), 0, 0);
    layout->addWidget(cboSearchIn, 0, 1);
    layout->addWidget(cmdSearch, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Look for:"), panSearch), 1, 0);
    layout->addWidget(cboLookFor, 1, 1);
    layout->addWidget(cmdCloseFind, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(cboSearchIn, &QComboBox::currentIndexChanged, this, &TfrmLocations::cboSearchInChange);
    connect(cmdSearch, &QPushButton::clicked, this, &TfrmLocations::cmdSearchClick);
    connect(cmdCloseFind, &QPushButton::clicked, this, &TfrmLocations::cmdCloseFindClick);
    panSearch->hide();
    return panSearch;
}

// White background through the palette, which autoFillBackground paints; inside, a vertical
// splitter holds the detail pages above the operator list.
QWidget *TfrmLocations::buildRightColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("panRight"));
    column->setAutoFillBackground(true);
    QPalette white = column->palette();
    white.setColor(QPalette::Window, Qt::white);
    column->setPalette(white);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, column);
    // Both children are created inside the splitter; the addWidget calls below then fix their
    // order: details first, operators second.
    panDetails = new QStackedWidget(splitter);
    panDetails->setObjectName(QStringLiteral("panDetails"));
    panDetails->setMinimumHeight(detailHeight);
    // Needs panDetails already set, since each page is added into it.
    buildDetailPanels();
    auto *operators = new QWidget(splitter);
    auto *operatorLayout = new QVBoxLayout(operators);
    operatorLayout->setContentsMargins(0, 0, 0, 0);
    operatorLayout->setSpacing(0);
    panOperators =
        captionBar(QStringLiteral("Select Continent or Country to list Operators"), operators);
    panOperators->setObjectName(QStringLiteral("panOperators"));
    operatorLayout->addWidget(panOperators);
    // The operator cards show the data module's qryOperator.
    grdOperators = new TOperatorCards(*m_context.frmData->qryOperator, operators);
    grdOperators->setObjectName(QStringLiteral("grdOperators"));
    operatorLayout->addWidget(grdOperators, 1);
    splitter->addWidget(panDetails);
    splitter->addWidget(operators);
    // Extra height goes to the operator list; the details keep their set size as the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({detailHeight, 300});
    layout->addWidget(splitter);
    return column;
}

// Builds the five detail pages in stack order; elsewhere one is brought forward with
// setCurrentWidget, and the stack starts on the empty-selection page.
void TfrmLocations::buildDetailPanels()
{
    panNothing = panel(panDetails, "panNothing");
    {
        auto *layout = new QVBoxLayout(panNothing);
        QLabel *heading = title(panNothing);
        heading->setText(QStringLiteral("Diving Locations"));
        QLabel *text = plainLabel(panNothing);
        text->setText(QStringLiteral("Click on a map and select a continent to list all "
                                     "countries.\nSelect country from to list all regions and "
                                     "locations."));
        layout->addWidget(heading);
        layout->addWidget(text);
        layout->addStretch(1);
    }
    // Continent page: name heading above read-only notes that take the remaining height.
    panContinent = panel(panDetails, "panContinent");
    {
        auto *layout = new QVBoxLayout(panContinent);
        lblContinent_Name = title(panContinent);
        memContinent_Notes = notesMemo(panContinent);
        layout->addWidget(lblContinent_Name);
        layout->addWidget(memContinent_Notes, 1);
    }
    panCountry = panel(panDetails, "panCountry");
    {
        auto *layout = new QVBoxLayout(panCountry);
        lblCountry_Name = title(panCountry);
        lblCountry_Continent = plainLabel(panCountry);
        memCountry_Notes = notesMemo(panCountry);
        layout->addWidget(lblCountry_Name);
        layout->addWidget(lblCountry_Continent);
        layout->addWidget(memCountry_Notes, 1);
    }
    // Region page: the overview memo is bound to qryRegion's Region_Overview column with the
    // schema's memo width, unlike the read-only notes on the continent and country pages.
    panRegion = panel(panDetails, "panRegion");
    {
        auto *layout = new QVBoxLayout(panRegion);
        lblRegion_Name = title(panRegion);
        lblRegion_Country = plainLabel(panRegion);
        memRegion_Overview = new QPlainTextEdit(panRegion);
        m_regionOverview = new platform::FieldBinder(m_context.frmData->qryRegion, this);
        m_regionOverview->bind(memRegion_Overview, QStringLiteral("Region_Overview"),
                               foundation::schema::memoWidth);
        auto *author = new QHBoxLayout;
        author->addWidget(new QLabel(QStringLiteral("Submitted by:"), panRegion));
        panRegion_Author = new TAuthorLinks(panRegion);
        author->addWidget(panRegion_Author, 1);
        layout->addWidget(lblRegion_Name);
        layout->addWidget(lblRegion_Country);
        layout->addWidget(memRegion_Overview, 1);
        layout->addLayout(author);
    }
    // Location page: name, place line, a row of star labels with the vote count, the overview
    // bound to qryLocationList, and the author links.
    panLocation = panel(panDetails, "panLocation");
    {
        auto *layout = new QVBoxLayout(panLocation);
        lblLocation_Name = title(panLocation);
        lblLocation_Place = plainLabel(panLocation);
        auto *rating = new QHBoxLayout;
        rating->setSpacing(1);
        // The reference lets the loop store each new label into the imgStar array; each label is
        // sized to the data module's star image, and the pictures are set elsewhere.
        for (QLabel *&star : imgStar) {
            star = new QLabel(panLocation);
            star->setFixedSize(m_context.frmData->imgStars.width(),
                               m_context.frmData->imgStars.height());
            rating->addWidget(star);
        }
        rating->addSpacing(8);
        lblVotes = plainLabel(panLocation);
        // Keeps the vote count on one line so the rating row never grows taller.
        lblVotes->setWordWrap(false);
        rating->addWidget(lblVotes);
        rating->addStretch(1);
        memLocation_Overview = new QPlainTextEdit(panLocation);
        m_locationOverview = new platform::FieldBinder(m_context.frmData->qryLocationList, this);
        m_locationOverview->bind(memLocation_Overview, QStringLiteral("Location_Overview"),
                                 foundation::schema::memoWidth);
        auto *author = new QHBoxLayout;
        author->addWidget(new QLabel(QStringLiteral("Submitted by:"), panLocation));
        panLocation_Author = new TAuthorLinks(panLocation);
        author->addWidget(panLocation_Author, 1);
        layout->addWidget(lblLocation_Name);
        layout->addWidget(lblLocation_Place);
        layout->addLayout(rating);
        layout->addWidget(memLocation_Overview, 1);
        layout->addLayout(author);
    }
    // Starts on the empty page until a continent, country, region or location is chosen.
    panDetails->setCurrentWidget(panNothing);
}

} // namespace locations
