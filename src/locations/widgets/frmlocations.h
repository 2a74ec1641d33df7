#pragma once

#include "locations/country.h"
#include "locations/placemoves.h"
#include "locations/worldmap.h"
#include "placetreewidget.h"

#include <QMainWindow>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace foundation {
struct Context;
}
namespace platform {
class FieldBinder;
}

namespace locations {

class TAuthorLinks;
class TOperatorCards;
class TWorldMapView;
struct TBrowserTree;
enum class OperatorPlace;

// "Diving Locations": the world map and the tree of countries, regions and dive sites,
// the details of what is selected with its dive centres, the search, and the commands
// that add, edit and delete the diver's own places.
class TfrmLocations : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmLocations(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmLocations() override;

    void imgWorldMouseMove(QPoint at);
    void imgWorldMouseDown(QPoint at);
    void tvLocationsChange(QTreeWidgetItem *node);
    void tvLocationsDblClick(QTreeWidgetItem *node);
    // In-place renaming: whether the node's text may be edited, and the name typed.
    bool tvLocationsEditing(QTreeWidgetItem *node) const;
    void tvLocationsEdited(QTreeWidgetItem *node, const QString &text);
    // Dragging places onto other places (points in the tree's viewport).
    void tvLocationsMouseDown(QPoint at);
    // True while the left button carries a place pressed in the tree: the tree then selects
    // nothing the pointer passes over, so the selection stays on what is dragged and dropped.
    bool tvLocationsMouseMove(QPoint at, Qt::MouseButtons buttons);
    bool tvLocationsDragOver(QPoint at) const;
    void tvLocationsDragDrop(QPoint at);
    const TDragSource &dragSource() const { return m_dragSource; }
    void cmdAddClick();
    void cmdEditClick();
    void cmdDeleteClick();
    void cmdExitClick();
    void cmdFindClick();
    void cmdCloseFindClick();
    void cboSearchInChange();
    void cmdSearchClick();
    void cmdHelpClick();
    void ProgramHelp1Click();

    // The tree and its selected node, as the editors keep them in step with a save.
    TBrowserTree fnBrowserTree();

    int selectedContinent() const { return m_selected; }
    int hoveredContinent() const { return m_hovered; }
    int currentMapPicture() const { return m_currentPicture; }
    bool showsSearchResults() const { return m_showsSearch; }

    TWorldMapView *imgWorld = nullptr;
    QFrame *panSearch = nullptr;
    QComboBox *cboSearchIn = nullptr;
    QComboBox *cboLookFor = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdCloseFind = nullptr;
    QLabel *panMapCaption = nullptr;
    QTreeWidget *tvLocations = nullptr;
    QStackedWidget *panDetails = nullptr;
    QWidget *panNothing = nullptr;
    QWidget *panContinent = nullptr;
    QWidget *panCountry = nullptr;
    QWidget *panRegion = nullptr;
    QWidget *panLocation = nullptr;
    QLabel *panOperators = nullptr;
    TOperatorCards *grdOperators = nullptr;

    // Detail fields.
    QLabel *lblContinent_Name = nullptr;
    QPlainTextEdit *memContinent_Notes = nullptr;
    QLabel *lblCountry_Name = nullptr;
    QLabel *lblCountry_Continent = nullptr;
    QPlainTextEdit *memCountry_Notes = nullptr;
    QLabel *lblRegion_Name = nullptr;
    QLabel *lblRegion_Country = nullptr;
    QPlainTextEdit *memRegion_Overview = nullptr;
    TAuthorLinks *panRegion_Author = nullptr;
    QLabel *lblLocation_Name = nullptr;
    QLabel *lblLocation_Place = nullptr;
    std::array<QLabel *, 5> imgStar{};
    QLabel *lblVotes = nullptr;
    QPlainTextEdit *memLocation_Overview = nullptr;
    TAuthorLinks *panLocation_Author = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void buildActions();
    void buildClient();
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    QWidget *buildSearchBar();
    void buildDetailPanels();
    void subUpdateMap();
    void subShowPanel(QWidget *panel);
    void subListOperators(OperatorPlace place, qint32 id, const QString &placeText);
    void subShowStars();
    void subFillLookFor();
    void subFillTree(TCountryList &list, int continent, bool expandAll);
    void subPostOverviews();
    // Returns the tree to the shared list and selects the place of these texts in it.
    QTreeWidgetItem *fnShowInSharedList(const QStringList &path);
    QStringList fnNodePath(QTreeWidgetItem *node) const;
    void subLoadChildren(QTreeWidgetItem *node);
    void subAfterChange();
    void subWirePlaceMoves();
    // The node whose label or picture lies under the point, else none.
    QTreeWidgetItem *fnLabelAt(QPoint at) const;
    TPlaceChange fnPlaceChange();
    void subAfterPlaceMove();

    foundation::Context &m_context;
    TCountryList m_searchList;
    bool m_showsSearch = false;
    QtPlaceTree *m_tree = nullptr;
    TMapPictures m_pictures;
    int m_selected = 0;
    int m_hovered = 0;
    int m_currentPicture = 0;
    platform::FieldBinder *m_regionOverview = nullptr;
    platform::FieldBinder *m_locationOverview = nullptr;
    TDragSource m_dragSource;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

// Builds the locations browser when there is none, then shows it.
void ShowLocations(foundation::Context &context);

// The locations browser while it is open, else none.
TfrmLocations *frmLocations();

} // namespace locations
