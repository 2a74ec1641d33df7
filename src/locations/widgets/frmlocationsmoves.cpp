// The locations browser: renaming places in the tree and dragging them onto others.
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "frmlocations.h"
#include "placenamedelegate.h"
#include "platform/daytime.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace locations {

namespace {

// Marks drags this tree starts; the payload is empty, and the format alone identifies the drag.
const QString placeMime = QStringLiteral("application/x-thalassix-place");
// Manhattan distance in pixels before a press turns into a drag: moving 6 right and 3 down gives 9
// and is still a press.
constexpr int dragDistance = 10;
// Room around a node's picture and label that still counts as on them.
constexpr int labelMargin = 6;

} // namespace

// Renaming starts on a click on the already selected item or on the edit key; the delegate asks
// tvLocationsEditing before opening an editor and hands the new text on once the editor has
// closed. Drops go to the viewport, whose events eventFilter routes to the handlers below.
void TfrmLocations::subWirePlaceMoves()
{
    m_tree->setNamesEditable(true);
    tvLocations->setEditTriggers(QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::EditKeyPressed);
    tvLocations->setItemDelegate(new TPlaceNameDelegate(
        [this](const QModelIndex &index) {
            return tvLocationsEditing(tvLocations->itemFromIndex(index));
        },
        [this](const QModelIndex &index, const QString &text) {
            // The node may move among its siblings: let the editor close first.
            const QPersistentModelIndex edited(index);
            // The persistent index follows the row if it moves; if the row is gone by the time the
            // timer fires, the index is invalid and nothing happens.
            QTimer::singleShot(0, this, [this, edited, text] {
                if (edited.isValid())
                    tvLocationsEdited(tvLocations->itemFromIndex(edited), text);
            });
        },
        tvLocations));
    tvLocations->viewport()->setAcceptDrops(true);
    tvLocations->viewport()->installEventFilter(this);
}

bool TfrmLocations::tvLocationsEditing(QTreeWidgetItem *node) const
{
    // Search results hold copies of the places, so only the full tree renames them.
    return !m_showsSearch && fnMayRename(fnPlaceNode(node));
}

// Bundles what a rename or drop works on: the tree, data module, dialogs, the current time and the
// country list.
TPlaceChange TfrmLocations::fnPlaceChange()
{
    return {*m_tree, *m_context.frmData, *m_context.dialogs, platform::daytime::now(),
            m_context.countryList.get()};
}

// Checks again, because the tree may have switched to search results between the editor closing
// and the deferred call. The overviews are posted before the rename, and nothing is reopened when
// the rename reports failure.
void TfrmLocations::tvLocationsEdited(QTreeWidgetItem *node, const QString &text)
{
    PlaceNode *place = fnPlaceNode(node);
    if (!tvLocationsEditing(node))
        return;
    subPostOverviews();
    // Read before the rename, so the choice to reopen the location list does not depend on what
    // the rename does to the node.
    const bool site = place->location() != nullptr;
    if (!subRenamePlace(fnPlaceChange(), place, text))
        return;
    foundation::subReopenQuery(*m_context.frmData->qryRegion);
    if (site)
        foundation::subReopenQuery(*m_context.frmData->qryLocationList);
    subAfterPlaceMove();
}

// Counts a hit only across the icon, the text and a margin on each side, measured from the cell's
// left edge. With a 16-pixel icon and 80-pixel text the label spans 108 pixels.
QTreeWidgetItem *TfrmLocations::fnLabelAt(QPoint at) const
{
    QTreeWidgetItem *node = tvLocations->itemAt(at);
    if (!node)
        return nullptr;
    // The cell starts right of the indent and the expand button; the label ends with its text.
    const QRect cell = tvLocations->visualItemRect(node);
    const int width = tvLocations->iconSize().width() +
                      tvLocations->fontMetrics().horizontalAdvance(node->text(0)) + 2 * labelMargin;
    return at.x() >= cell.left() && at.x() < cell.left() + width ? node : nullptr;
}

void TfrmLocations::tvLocationsMouseDown(QPoint at)
{
    // Cleared first, so a press off any label leaves no drag to start.
    m_dragSource = {};
    if (!tvLocations->currentItem())
        return;
    QTreeWidgetItem *node = fnLabelAt(at);
    if (!node)
        return;
    m_dragSource = fnDragSource(*m_tree, fnPlaceNode(node));
    // Dragging works on the full tree's places, as renaming does.
    m_dragSource.allowed = m_dragSource.allowed && !m_showsSearch;
    m_pressedAt = at;
}

// Returns true to consume moves while a drag is possible, so the view does not drag-select on its
// own. exec blocks until the drop ends, and m_dragging stays set for that time so that eventFilter
// accepts drag events.
bool TfrmLocations::tvLocationsMouseMove(QPoint at, Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton) || !m_dragSource.allowed)
        return false;
    if (m_dragging || (at - m_pressedAt).manhattanLength() < dragDistance)
        return true;
    m_dragging = true;
    auto *drag = new QDrag(tvLocations);
    auto *mime = new QMimeData;
    mime->setData(placeMime, {});
    drag->setMimeData(mime);
    drag->setPixmap(
        QtPlaceTree::fnItem(m_dragSource.node)->icon(0).pixmap(tvLocations->iconSize()));
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    return true;
}

// A drag move is refused only when fnPlaceDrop refuses the item under the pointer.
bool TfrmLocations::tvLocationsDragOver(QPoint at) const
{
    return fnPlaceDrop(m_dragSource, fnPlaceNode(tvLocations->itemAt(at))) != PlaceDrop::Refused;
}

// During the drop, signals are blocked and painting is off so that rebuilding the tree does not
// fire currentItemChanged; the catch turns painting back on before rethrowing, and the blocker
// lifts on leaving scope either way. The drag source is cleared whatever the outcome.
void TfrmLocations::tvLocationsDragDrop(QPoint at)
{
    PlaceNode *target = fnPlaceNode(fnLabelAt(at));
    if (!target || fnPlaceDrop(m_dragSource, target) == PlaceDrop::Refused)
        return;
    subPostOverviews();
    bool dropped = false;
    {
        const QSignalBlocker quiet(tvLocations);
        tvLocations->setUpdatesEnabled(false);
        try {
            dropped = subDropPlace(fnPlaceChange(), m_dragSource, target);
        } catch (...) {
            tvLocations->setUpdatesEnabled(true);
            throw;
        }
        tvLocations->setUpdatesEnabled(true);
    }
    m_dragSource = {};
    if (!dropped)
        return;
    foundation::subReopenQuery(*m_context.frmData->qryRegion);
    foundation::subReopenQuery(*m_context.frmData->qryLocationList);
    subAfterPlaceMove();
}

// After a rename or a drop, reopens the logbook before the common after-change step.
void TfrmLocations::subAfterPlaceMove()
{
    foundation::subReopenQuery(*m_context.frmData->qryLogbook);
    subAfterChange();
}

// Handles only the tree's viewport. A press is recorded and still passed on; a move is consumed
// only when the drag handler says so; drag enter is accepted without testing a target, while drag
// move tests one; every drop is consumed.
bool TfrmLocations::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != tvLocations->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        tvLocationsMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (tvLocationsMouseMove(move->position().toPoint(), move->buttons()))
            return true;
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *over = static_cast<QDragMoveEvent *>(event);
        // Only a drag this tree started carries a place it knows.
        const bool ours = m_dragging && over->mimeData()->hasFormat(placeMime);
        if (ours &&
            (event->type() == QEvent::DragEnter || tvLocationsDragOver(over->position().toPoint())))
            over->acceptProposedAction();
        else
            over->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_dragging && drop->mimeData()->hasFormat(placeMime)) {
            drop->acceptProposedAction();
            tvLocationsDragDrop(drop->position().toPoint());
        }
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace locations
