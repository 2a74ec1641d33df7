/*
 * Runs the single "Equipment" window over qryEquipmentList from the context's frmData.
 * ShowEquipmentList creates the window once, keeps it in a guarded pointer, and on later calls
 * only brings it forward. The constructor builds the toolbar, grid and details panel, then
 * connects the data set's opened, currentChanged and rowChanged signals to the details refresh
 * before FormCreate reopens the query. Add and edit run the modal editor through EditEquipment,
 * and delete first asks and then calls subDeleteEquipment. Each of these reopens the list
 * afterwards. Previous and next move the query's current record, and the grid selection and the
 * details follow that record.
 */
#include "frmequipmentlist.h"

#include "editequipment.h"
#include "equipment/equipmentrecords.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/screenfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTreeView>

namespace equipment {

namespace {

// The QPointer turns null once the window is deleted, for example by the aboutToQuit handler, so
// frmEquipmentList then returns null and ShowEquipmentList builds a new window.
QPointer<TfrmEquipmentList> listWindow;

} // namespace

TfrmEquipmentList::TfrmEquipmentList(foundation::Context &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_list(*context.frmData->qryEquipmentList)
{
    setObjectName(QStringLiteral("frmEquipmentList"));
    setWindowTitle(QStringLiteral("Equipment"));
    platform::setHelpContext(this, helpTopic);
    buildActions();
    auto *client = new QWidget(this);
    auto *columns = new QHBoxLayout(client);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(0);
    columns->addWidget(buildGrid(), 1);
    columns->addWidget(buildDetails());
    setCentralWidget(client);
    // These are connected before FormCreate's reopen, so opened also covers every later
    // subReopenQuery after add, edit and delete, and rowChanged refreshes the panel when the
    // current row's values change.
    connect(&m_list, &platform::DataSet::opened, this, &TfrmEquipmentList::subShowDetails);
    connect(&m_list, &platform::DataSet::currentChanged, this, &TfrmEquipmentList::subShowDetails);
    connect(&m_list, &platform::DataSet::rowChanged, this, &TfrmEquipmentList::subShowDetails);
    // Runs last because it fills the grid and details panel built above.
    FormCreate();
}

TfrmEquipmentList::~TfrmEquipmentList() = default;

void TfrmEquipmentList::FormCreate()
{
    // The details and grid selection are also set directly, so they match the data set even if the
    // reopen emits none of the connected signals.
    foundation::subReopenQuery(m_list);
    subShowDetails();
    subSelectCurrentRow();
}

int TfrmEquipmentList::currentEquipmentSeq() const
{
    // An unopened query or a negative recNo, as on an empty list, gives 0, which cmdDeleteClick
    // treats as nothing to delete.
    if (!m_list.isOpen() || m_list.recNo() < 0)
        return 0;
    return m_list.value(QStringLiteral("Equipment_Seq")).toInt();
}

// The list is read again however the editor closed: an item posted by adding a service
// stays even when the editor is then cancelled.
void TfrmEquipmentList::cmdAddClick()
{
    EditEquipment(0);
    foundation::subReopenQuery(m_list);
}

void TfrmEquipmentList::cmdEditClick()
{
    // With an empty list there is no current item, and the editor opens a new one.
    EditEquipment(currentEquipmentSeq());
    foundation::subReopenQuery(m_list);
}

void TfrmEquipmentList::cmdDeleteClick()
{
    // The check short-circuits, so the question appears only for a real item. For an item named
    // Fins it reads "Do you want to delete this Equipment:\nFins?".
    const int seq = currentEquipmentSeq();
    if (seq <= 0 ||
        !m_context.dialogs->question(QStringLiteral("Do you want to delete this Equipment:\n") +
                                     m_list.value(QStringLiteral("Equipment_Name")).toString() +
                                     QStringLiteral("?")))
        return;
    subDeleteEquipment(seq);
    foundation::subReopenQuery(m_list);
}

void TfrmEquipmentList::imgPreviousClick()
{
    // Both moves do nothing on a closed query; at the ends of the list subShowDetails has already
    // disabled the matching button.
    if (m_list.isOpen())
        m_list.prior();
}

void TfrmEquipmentList::imgNextClick()
{
    if (m_list.isOpen())
        m_list.next();
}

void TfrmEquipmentList::cmdHelpClick()
{
    // Without a help service in the context this does nothing.
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmEquipmentList::HelponDivingLocations1Click()
{
    // The "Help on Equipment" menu entry lands here and shows this window's own topic.
    cmdHelpClick();
}

void TfrmEquipmentList::LogEntryHelp1Click()
{
    // Shows the program-wide topic instead of the equipment one.
    if (m_context.help)
        m_context.help->showTopic(programHelpTopic);
}

void TfrmEquipmentList::cmdExitClick()
{
    close();
}

void ShowEquipmentList(foundation::Context &context)
{
    // The window is created only on the first call, or after the earlier window has been deleted,
    // and is placed at a 1060 by 560 size.
    if (!listWindow) {
        listWindow = new TfrmEquipmentList(context);
        platform::subPlaceOnScreen(listWindow, QSize(1060, 560));
        // A window without a parent is not destroyed with the program's objects.
        static const auto cleanUp =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete listWindow; });
        Q_UNUSED(cleanUp);
    }
    // showNormal undoes minimising or maximising, and raise plus activateWindow bring an already
    // open window to the front.
    listWindow->showNormal();
    listWindow->raise();
    listWindow->activateWindow();
}

TfrmEquipmentList *frmEquipmentList()
{
    // Null before the first ShowEquipmentList and after the window has been deleted.
    return listWindow;
}

} // namespace equipment
