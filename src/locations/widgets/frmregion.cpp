/*
 * Edits one tblRegion row in a modal dialog, working on the dialog's own DataSet fetched by
 * Region_Seq, with every editable control tied to a column through one FieldBinder. subOpen must
 * run before exec: it either puts a found row into edit or appends a new one filled with defaults,
 * then refreshes the controls and clears the change flag. cmdSaveClick checks the country and the
 * name, then hands the row, the country name and whether any shared column changed to
 * subSaveRegion together with the browser's tree. EditRegion builds the dialog around the open
 * browser's tree or a hidden stand-alone one, runs it, and reopens qryRegion after a save.
 */
#include "frmregion.h"

#include "authorlinks.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "frmlocations.h"
#include "locations/placenames.h"
#include "locations/placesave.h"
#include "locations/placesql.h"
#include "placeeditorparts.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/fieldbinder.h"
#include "spiralimagecontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace locations {

namespace {

// Used both as the dialog's help context and as the topic the Help button opens.
constexpr int regionTopic = 0;

// Editing any of these columns sets m_changed, which reaches subSaveRegion; name, notes and the
// sharing flags do not set it.
const QStringList sharedColumns{
    QStringLiteral("Region_Overview"),   QStringLiteral("Region_Best_Time"),
    QStringLiteral("Region_Water_Temp"), QStringLiteral("Region_Suit"),
    QStringLiteral("Region_Visibility"), QStringLiteral("Region_Marine_Life")};

} // namespace

TfrmRegion::TfrmRegion(foundation::Context &context, TBrowserTree &browser, QWidget *parent)
    : QDialog(parent), m_context(context), m_browser(browser),
      m_region(std::make_unique<platform::DataSet>(QLatin1String(foundation::localConnection)))
{
    setObjectName(QStringLiteral("frmRegion"));
    setWindowTitle(QStringLiteral("Region"));
    platform::setHelpContext(this, regionTopic);
    m_region->setSql(QStringLiteral("SELECT * FROM tblRegion WHERE Region_Seq = :Region_Seq"));
    // Writes go back to tblRegion, keyed on Region_Seq.
    m_region->setUpdateTable(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
    // The binder has to exist before buildControls, since every build step binds its widgets
    // through it.
    m_binder = new platform::FieldBinder(m_region.get(), this);
    buildControls();
    connect(m_region.get(), &platform::DataSet::valueChanged, this, [this](const QString &column) {
        if (sharedColumns.contains(column))
            m_changed = true;
    });
}

TfrmRegion::~TfrmRegion() = default;

// The sharing page is always built and bound, but it gets a tab only when fnDiverID() is above
// zero; otherwise it is only hidden, so subOpen can still set its checkboxes.
void TfrmRegion::buildControls()
{
    auto *pnSpiral = new QWidget(this);
    pnSpiral->setFixedWidth(22);
    subCreateSpiral(pnSpiral, fnSpiralPicture());
    pgRegion = new QTabWidget(this);
    pgRegion->addTab(buildInformationPage(), QStringLiteral("Region Information"));
    pgRegion->addTab(buildDivingPage(), QStringLiteral("Diving"));
    m_sharing = std::make_unique<editorparts::SharingPage>(
        editorparts::fnSharingPage(QStringLiteral("region"), m_context, pgRegion));
    tsSharing = m_sharing->page;
    m_binder->bind(m_sharing->chkPublish, QStringLiteral("Region_Publish"));
    m_binder->bind(m_sharing->chkPrivate, QStringLiteral("Region_Private"));
    if (fnDiverID() > 0)
        pgRegion->addTab(tsSharing, QStringLiteral("Sharing"));
    else
        tsSharing->hide();

    auto *buttons = new QDialogButtonBox(this);
    auto *cmdHelp = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    cmdSave = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    auto *cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdSave->setDefault(true);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmRegion::cmdHelpClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmRegion::cmdSaveClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmRegion::cmdCancelClick);

    auto *body = new QHBoxLayout;
    body->addWidget(buildLeftPanel());
    body->addWidget(pnSpiral);
    body->addWidget(pgRegion, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(760, 440);
}

// The country combo serves new regions and the fixed country label serves existing ones; subOpen
// shows exactly one of them.
QWidget *TfrmRegion::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(240);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    cboCountry_Name = new QComboBox(panel);
    cboCountry_Name->setObjectName(QStringLiteral("cboCountry_Name"));
    cboCountry_Name->addItems(m_context.countryList->Names);
    lblCountry_Name = editorparts::fnFixedText(panel);
    txtRegion_Name = new QLineEdit(panel);
    txtRegion_Name->setObjectName(QStringLiteral("txtRegion_Name"));
    m_binder->bind(txtRegion_Name, QStringLiteral("Region_Name"));
    lblRegion_NameHint = new editorparts::TNameHint(
        txtRegion_Name, [this](const QString &name) { return fnNameProblem(name); }, panel);
    // When inserting, the name rules depend on the chosen country, so the hint is re-evaluated
    // whenever the country changes.
    connect(cboCountry_Name, &QComboBox::currentIndexChanged, lblRegion_NameHint,
            &editorparts::TNameHint::subShow);
    lblRegion_Name = editorparts::fnFixedText(panel);
    memRegion_Notes = new QPlainTextEdit(panel);
    m_binder->bind(memRegion_Notes, QStringLiteral("Region_Notes"));
    // Notes, best time and marine life are each capped at 255 characters; the three diving lines
    // below are bound with a width of 100.
    editorparts::subLimitLength(memRegion_Notes, 255);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Country:"), panel));
    layout->addWidget(cboCountry_Name);
    layout->addWidget(lblCountry_Name);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Town / Region:"), panel));
    layout->addWidget(txtRegion_Name);
    layout->addWidget(lblRegion_NameHint);
    layout->addWidget(lblRegion_Name);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("My Notes:"), panel));
    layout->addWidget(memRegion_Notes, 1);
    return panel;
}

QWidget *TfrmRegion::buildInformationPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    memRegion_Overview = new QPlainTextEdit(page);
    m_binder->bind(memRegion_Overview, QStringLiteral("Region_Overview"),
                   foundation::schema::memoWidth);
    auto *bestTime = new QPlainTextEdit(page);
    m_binder->bind(bestTime, QStringLiteral("Region_Best_Time"));
    editorparts::subLimitLength(bestTime, 255);
    bestTime->setMaximumHeight(70);
    panAuthor = new TAuthorLinks(page);
    auto *author = new QHBoxLayout;
    author->addWidget(editorparts::fnCaption(QStringLiteral("Author:"), page));
    author->addWidget(panAuthor, 1);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Overview:"), page));
    layout->addWidget(memRegion_Overview, 1);
    layout->addWidget(editorparts::fnCaption(QStringLiteral("Best time to visit:"), page));
    layout->addWidget(bestTime);
    layout->addLayout(author);
    return page;
}

QWidget *TfrmRegion::buildDivingPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QFormLayout(page);
    const auto line = [this, page](const char *column) {
        auto *edit = new QLineEdit(page);
        m_binder->bind(edit, QLatin1String(column), 100);
        return edit;
    };
    layout->addRow(QStringLiteral("Water temperature:"), line("Region_Water_Temp"));
    layout->addRow(QStringLiteral("Recommended suit:"), line("Region_Suit"));
    layout->addRow(QStringLiteral("Average visibility:"), line("Region_Visibility"));
    auto *marineLife = new QPlainTextEdit(page);
    m_binder->bind(marineLife, QStringLiteral("Region_Marine_Life"));
    editorparts::subLimitLength(marineLife, 255);
    layout->addRow(QStringLiteral("Marine life:"), marineLife);
    return page;
}

// Reloads the row for regionSeq. It counts as existing only when regionSeq is nonzero and a row
// came back; otherwise a new row is appended.
void TfrmRegion::subOpen(const QString &countryName, int regionSeq)
{
    m_region->close();
    m_region->setParam(QStringLiteral("Region_Seq"), regionSeq);
    m_region->open();
    lblCountry_Name->setText(countryName);
    const int diverId = fnDiverID();
    const bool existing = regionSeq != 0 && m_region->recordCount() > 0;
    cboCountry_Name->setVisible(!existing);
    lblCountry_Name->setVisible(existing);
    if (existing) {
        // Region_ID 0 marks a local region: only then are the name and overview editable,
        // otherwise the name appears as fixed text.
        const bool local = m_region->value(QStringLiteral("Region_ID")).toInt() == 0;
        txtRegion_Name->setVisible(local);
        lblRegion_NameHint->setVisible(local);
        memRegion_Overview->setReadOnly(!local);
        lblRegion_Name->setVisible(!local);
        lblRegion_Name->setText(m_region->value(QStringLiteral("Region_Name")).toString());
        // Publishing can be changed only by the diver whose ID matches the row's author ID.
        const bool author = m_region->value(QStringLiteral("Region_Author_ID")).toInt() == diverId;
        m_sharing->chkPublish->setEnabled(author);
        m_sharing->lblPublishNote->setEnabled(author);
        m_region->edit();
    } else {
        // findText returns -1 for a name not in the list, which leaves the combo with no
        // selection.
        cboCountry_Name->setCurrentIndex(cboCountry_Name->findText(countryName));
        lblRegion_Name->hide();
        m_region->append();
        m_region->setValue(
            QStringLiteral("Country_ID"),
            foundation::fnLocalInteger(QStringLiteral("SELECT Country_ID FROM tblCountry "
                                                      "WHERE Country_Name = :name"),
                                       {{QStringLiteral("name"), countryName}}));
        m_region->setValue(QStringLiteral("Region_ID"), 0);
        // New rows start private, local (Region_ID 0) and authored by the current diver.
        m_region->setValue(QStringLiteral("Region_Private"), 1);
        m_region->setValue(QStringLiteral("Region_Author_ID"), diverId);
        m_region->setValue(QStringLiteral("Region_Author_Name"),
                           editorparts::fnDiverName(m_context));
    }
    // A new row keeps no stored name, so any name it gets is checked on save.
    m_storedName = existing ? m_region->value(QStringLiteral("Region_Name")).toString() : QString();
    m_binder->refresh();
    lblRegion_NameHint->subShow();
    // Cleared after the controls are filled, so nothing done while loading counts as a change to
    // shared columns.
    m_changed = false;
    pgRegion->setCurrentIndex(0);
    panAuthor->subShow(*m_region, QStringLiteral("Region"));
}

// When inserting, the country comes from the combo and must be in the country list; for an
// existing row it comes from the fixed label.
void TfrmRegion::cmdSaveClick()
{
    platform::Dialogs &dialogs = *m_context.dialogs;
    const bool inserting = m_region->state() == platform::DataSet::State::Insert;
    const QString country = inserting ? cboCountry_Name->currentText() : lblCountry_Name->text();
    if (inserting && !m_context.countryList->FindByName(country)) {
        dialogs.message(QStringLiteral("Please select Country."));
        cboCountry_Name->setFocus();
        return;
    }
    // A stored name the diver leaves as it is stays, whatever it is (an older program let
    // longer names through); a name the diver gives follows the rules.
    const QString name = m_region->value(QStringLiteral("Region_Name")).toString();
    // For example, an existing 60-character name left as it is passes; changing one letter, or
    // blanking it, sends it through fnNameProblem.
    if (inserting || name != m_storedName || name.trimmed().isEmpty()) {
        if (const QString problem = fnNameProblem(name); !problem.isEmpty()) {
            dialogs.message(problem);
            txtRegion_Name->setFocus();
            return;
        }
    }
    // Questions raised while saving go to the dialogs service, and its answer is returned to
    // subSaveRegion.
    subSaveRegion(*m_context.countryList, m_browser, {*m_region, country, m_changed},
                  [&dialogs](const QString &question) { return dialogs.question(question); });
    accept();
}

// Returns an empty problem while no row is open or current, so the hint stays blank before
// subOpen. When inserting, the country ID comes from the combo, and is 0 when that name is not in
// the list.
QString TfrmRegion::fnNameProblem(const QString &name) const
{
    if (!m_region->isOpen() || m_region->recNo() < 0)
        return {};
    const bool inserting = m_region->state() == platform::DataSet::State::Insert;
    qint32 countryId = m_region->value(QStringLiteral("Country_ID")).toInt();
    if (inserting) {
        const auto country = m_context.countryList->FindByName(cboCountry_Name->currentText());
        countryId = country ? country->ID : 0;
    }
    return fnRegionNameProblem(countryId, m_region->value(QStringLiteral("Region_Seq")).toInt(),
                               name);
}

void TfrmRegion::cmdCancelClick()
{
    // Discards the pending edit or the appended row before closing.
    m_region->cancel();
    reject();
}

void TfrmRegion::cmdHelpClick()
{
    // Does nothing when no help service is set.
    if (m_context.help)
        m_context.help->showTopic(regionTopic);
}

// The hidden tree lives on the stack for this call only; when the browser is open its own tree is
// used instead. Returns whether the dialog was saved, and after a save reopens qryRegion.
bool EditRegion(const QString &countryName, int regionSeq, QWidget *parent)
{
    foundation::Context &context = foundation::Context::current();
    // Without the browser a save still needs a tree to keep in step: a hidden one.
    QTreeWidget detached;
    QtPlaceTree detachedTree(&detached, context.frmData->imgFlags);
    TfrmLocations *browser = frmLocations();
    TBrowserTree tree = browser ? browser->fnBrowserTree() : TBrowserTree{detachedTree, nullptr};
    TfrmRegion frmRegion(context, tree, parent);
    frmRegion.subOpen(countryName, regionSeq);
    const bool saved = frmRegion.exec() == QDialog::Accepted;
    if (saved)
        foundation::subReopenQuery(*context.frmData->qryRegion);
    return saved;
}

} // namespace locations
