/*
 * Edits one dive in the shared qryLog data set and keeps the figures derived from it on screen.
 * EditLogEntry builds the dialog and calls subOpenLogEntry, which reopens qryLog for one Log_Seq
 * and puts the row into edit or insert state. It also takes the snapshots that later recalculation
 * compares against. The editors bound in bindControls write to qryLog, and every data set signal
 * comes back through subShowRow, which redraws the unbound widgets and the planner figures. The
 * event filter turns focus changes into the enter and leave steps and routes mouse events on the
 * stars and history bars. Saving, printing and leaving an editor run through subHandled, so a
 * failure leaves the window open.
 */
#include "frmlogentry.h"

#include "editlogentry.h"
#include "engine/divefigures.h"
#include "engine/rounding.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "frmreport.h"
#include "locations/country.h"
#include "locations/location.h"
#include "locations/widgets/frmselectlocation.h"
#include "platform/collation.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform/reportederrors.h"
#include "platform_widgets/dateedit.h"
#include "platform_widgets/fieldbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>

namespace logbook {

namespace {

// Appended to the queries below, so that rows whose Log_Sync_Status is 3 count toward neither the
// bar scale, the next dive number nor the name lists.
const QString liveDives = QStringLiteral("Log_Sync_Status <> 3");

// Gives a combo's editor a new list of names; its text stays, and changes nothing.
void subSetLookupList(QComboBox *editor, const QStringList &names)
{
    // Clearing and refilling would otherwise emit index and text signals. The blocker releases
    // them when the function returns.
    const QSignalBlocker quiet(editor);
    const QString text = editor->currentText();
    editor->clear();
    editor->addItems(names);
    // Adding items to an emptied combo selects the first one and overwrites the edit text, so the
    // saved text is put back.
    editor->setEditText(text);
}

// Writing only on a difference leaves the line edit, and its cursor, alone while the diver types
// the same value the row already holds.
void subShowEditText(QComboBox *editor, const QVariant &value)
{
    if (editor->currentText() != value.toString())
        editor->setEditText(value.toString());
}

// Selects the item whose data is the value; none for a value no item has.
void subShowLookup(QComboBox *lookup, const QVariant &value)
{
    lookup->setCurrentIndex(value.isNull() ? -1 : lookup->findData(value));
}

} // namespace

// Returns true only after accept(), which cmdSaveClick calls once the save has completed.
bool EditLogEntry(int logSeq)
{
    // No parent: the editor opens in the middle of the screen.
    TfrmLogEntry frmLogEntry(foundation::Context::current());
    frmLogEntry.subOpenLogEntry(logSeq);
    // Lets events queued while the dive was opened be handled before the modal loop starts.
    QCoreApplication::processEvents();
    return frmLogEntry.exec() == QDialog::Accepted;
}

// m_log is a reference to the data module's qryLog, not a copy, so every read and write here goes
// to that shared data set.
TfrmLogEntry::TfrmLogEntry(foundation::Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_log(*context.frmData->qryLog)
{
    FormCreate();
    // Only the country list is filled here. The region and site lists follow from the chosen
    // country and region.
    cboLog_Country->addItems(context.countryList->Names);
}

TfrmLogEntry::~TfrmLogEntry() = default;

void TfrmLogEntry::bindControls()
{
    // Parented to the dialog, so the binder is deleted with it.
    auto *binder = new platform::FieldBinder(&m_log, this);
    binder->bind(txtLog_Weights, QStringLiteral("Log_Weights"));
    binder->bind(txtLog_Extras, QStringLiteral("Log_Extras"), txtLog_Extras->maxLength());
    binder->bind(txtLog_Observations, QStringLiteral("Log_Observations"),
                 foundation::schema::memoWidth);
    binder->bind(chkLog_Fun, QStringLiteral("Log_Fun"));
    binder->bind(chkLog_Training, QStringLiteral("Log_Training"));
    binder->bind(chkLog_Night, QStringLiteral("Log_Night"));
    binder->bind(chkLog_Wreck, QStringLiteral("Log_Wreck"));
    binder->bind(txtLog_Dive_Time_In, QStringLiteral("Log_Dive_Time_In"));
    binder->bind(txtLog_Bottom_Time, QStringLiteral("Log_Bottom_Time"));
    binder->bind(txtLog_Depth, QStringLiteral("Log_Depth"));
    binder->bind(txtLog_5m_Safety, QStringLiteral("Log_5m_Safety"));
    binder->bind(txtLog_Pressure_Start, QStringLiteral("Log_Pressure_Start"));
    binder->bind(txtLog_Pressure_End, QStringLiteral("Log_Pressure_End"));

    const foundation::TfrmData &data = *m_context.frmData;
    // Each item shows the name and carries the ID as data. subShowLookup selects by that data, and
    // the activated handlers write it back.
    for (int row = 0; row < data.qryTank->recordCount(); ++row)
        cboTank->addItem(data.qryTank->valueAt(row, QStringLiteral("Tank_Name")).toString(),
                         data.qryTank->valueAt(row, QStringLiteral("Tank_ID")));
    for (int row = 0; row < data.qryMix->recordCount(); ++row)
        cboLog_Mix->addItem(data.qryMix->valueAt(row, QStringLiteral("Mix_Name")).toString(),
                            data.qryMix->valueAt(row, QStringLiteral("Mix_ID")));
    // The tank changes the air consumption of this dive and the history of later ones.
    connect(cboTank, &QComboBox::activated, this, [this] {
        m_log.setValue(QStringLiteral("Tank_ID"), cboTank->currentData());
        // Reloading the history queries the database, so a failure is reported rather than thrown
        // out of the slot.
        subHandled([this] { subLoadLastTenDives(); });
    });
    connect(cboLog_Mix, &QComboBox::activated, this,
            [this] { m_log.setValue(QStringLiteral("Mix_ID"), cboLog_Mix->currentData()); });
    connect(cboLog_Weights_Units, &QComboBox::activated, this, [this] {
        // The units are stored as the item text, and subShowRow finds them again with findText.
        m_log.setValue(QStringLiteral("Log_Weights_Units"), cboLog_Weights_Units->currentText());
    });

    // An empty column name means a full redraw, including the date. valueChanged passes the
    // column, so the date editor is redrawn only when Log_Date itself changed.
    connect(&m_log, &platform::DataSet::opened, this, [this] { subShowRow({}); });
    connect(&m_log, &platform::DataSet::currentChanged, this, [this] { subShowRow({}); });
    connect(&m_log, &platform::DataSet::stateChanged, this, [this] { subShowRow({}); });
    connect(&m_log, &platform::DataSet::valueChanged, this,
            [this](const QString &column) { subShowRow(column); });

    // Focus events from these editors reach eventFilter and become the enter and leave steps.
    for (QObject *editor : fnFigureEditors() + QList<QObject *>{cboLog_Country, cboLog_Region})
        editor->installEventFilter(this);
}

void TfrmLogEntry::subOpenLogEntry(int logSeq)
{
    // The bar scale is the highest live air consumption plus a fifth, rounded half-even. For
    // example, a top of 17 gives 20.4, so the scale is 20. A result of 0 falls back to 20.
    const int top = foundation::fnLocalInteger(
        QStringLiteral("SELECT MAX(Log_Air_Consumption) FROM tblLog WHERE ") + liveDives);
    const int scale = engine::fnRoundHalfEven(top * 1.2);
    subSetScale(scale == 0 ? 20 : scale);

    // A site chosen for an earlier dive must not count for this one.
    m_pickedSite.reset();
    // Closing and reopening reruns the query with the new Log_Seq parameter.
    m_log.close();
    m_log.setParam(QStringLiteral("Log_Seq"), logSeq);
    m_log.open();
    // For an existing dive, the region and site lists are filled from its stored country and
    // region.
    if (logSeq != 0) {
        m_log.edit();
        const QString country = m_log.value(QStringLiteral("Log_Country")).toString();
        subShowRegions(country);
        subShowSites(country, m_log.value(QStringLiteral("Log_Region")).toString());
    } else {
        m_log.append();
        m_log.setValue(QStringLiteral("Diver_Seq"), 1);
        m_log.setValue(QStringLiteral("Log_Weights_Units"), QStringLiteral("Kg"));
        // The next number is one past the highest live dive number. For example, a highest of 41
        // gives 42.
        m_log.setValue(
            QStringLiteral("Log_Dive_Number"),
            foundation::fnLocalInteger(
                QStringLiteral("SELECT MAX(Log_Dive_Number) FROM tblLog WHERE ") + liveDives) +
                1);
        m_log.setValue(QStringLiteral("Log_Units"), 1);
        m_log.setValue(QStringLiteral("Mix_ID"), 1);
        // The four flags start as 0 rather than null.
        for (const char *type : {"Log_Night", "Log_Fun", "Log_Wreck", "Log_Training"})
            m_log.setValue(QLatin1String(type), 0);
    }
    subShowPictureInputs();
    // Both snapshots start from the opened or defaulted row. m_entry is then refreshed field by
    // field as editors are entered, while m_opening keeps the values as opened.
    m_entry = fnLogEntrySnapshot(m_log);
    m_opening = m_entry;
    subFillNameLists();
    subShowHangman();
    subShowRating(false);
    subPlaceTrendLine(m_log.value(QStringLiteral("Log_Air_Consumption_Visible")).toBool(),
                      m_log.value(QStringLiteral("Log_Air_Consumption_Top")).toInt());
    subLoadLastTenDives();
}

void TfrmLogEntry::subSetScale(int maximum)
{
    // The current bar and the ten history bars share one maximum, so their lengths compare
    // directly.
    pbLog_Air_Consumption->setMaximum(maximum);
    for (QProgressBar *bar : pbHistory)
        bar->setMaximum(maximum);
}

void TfrmLogEntry::subShowRow(const QString &changedColumn)
{
    // m_showingRow stops the redraw from re-entering itself when setting widgets makes the data
    // set signal again.
    if (!m_log.isOpen() || m_log.recNo() < 0 || m_showingRow)
        return;
    m_showingRow = true;
    const auto value = [this](const char *column) { return m_log.value(QLatin1String(column)); };
    lblDiveNumber->setText(value("Log_Dive_Number").toString());
    lblLocation->setText(value("Location").toString());
    if (changedColumn.isEmpty() || changedColumn == QLatin1String("Log_Date")) {
        const double date = value("Log_Date").toDouble();
        // Log_Date is a day count held as a double. Zero or a negative value shows an empty date.
        txtLog_Date->setDate(date > 0 ? platform::daytime::toDate(date) : QDate());
    }
    subShowEditText(cboLog_Country, value("Log_Country"));
    subShowEditText(cboLog_Region, value("Log_Region"));
    subShowEditText(cboLog_Location, value("Log_Location"));
    subShowEditText(cboLog_Buddy, value("Log_Buddy"));
    subShowEditText(cboLog_Leader, value("Log_Leader"));
    subShowEditText(cboLog_Dive_Centre, value("Log_Dive_Centre"));
    cboLog_Weights_Units->setCurrentIndex(
        cboLog_Weights_Units->findText(value("Log_Weights_Units").toString()));
    subShowLookup(cboTank, value("Tank_ID"));
    subShowLookup(cboLog_Mix, value("Mix_ID"));

    const auto showBar = [](QProgressBar *bar, const QVariant &figure) {
        // Keeps the bar within 0 to its maximum. For example, 35 on a scale of 30 shows a full
        // bar, and -2 shows an empty one.
        bar->setValue(std::clamp(figure.toInt(), 0, bar->maximum()));
    };
    showBar(pbLog_Air_Consumption, value("Log_Air_Consumption"));
    for (int i = 0; i < historyBars; ++i)
        showBar(pbHistory.at(std::size_t(i)),
                m_log.value(QStringLiteral("Log_Air_Consumption_%1").arg(i + 1)));
    const engine::DiveFigures figures =
        engine::fnDiveFigures([this](const QString &column) { return m_log.value(column); });
    const QVector<engine::FigureLine> lines = engine::fnPlannerFigureLines(figures);
    // Stops at whichever is shorter, the figure lines or the labels, so surplus lines are not
    // shown.
    for (qsizetype i = 0; i < lines.size() && i < lblPlannerFigures.size(); ++i)
        lblPlannerFigures.at(i)->setText(lines.at(i).value);
    lblError->setText(engine::fnPlannerWarningText(figures));
    // The error panel appears only when the figures report an error.
    panError->setVisible(figures.error);
    lblAir_Consumption->setText(engine::fnAirComparisonText(figures));
    m_showingRow = false;
}

void TfrmLogEntry::subShowRegions(const QString &countryName)
{
    // For a country name not in the list, the region list is left as it was.
    const auto country = m_context.countryList->FindByName(countryName);
    if (!country)
        return;
    // The regions are loaded before Regions is read. The same order holds for the locations in
    // subShowSites.
    country->LoadRegions();
    subSetLookupList(cboLog_Region, country->Regions->NameList());
}

void TfrmLogEntry::subShowSites(const QString &countryName, const QString &regionName)
{
    const auto country = m_context.countryList->FindByName(countryName);
    if (!country)
        return;
    country->LoadRegions();
    const auto region = country->Regions->FindByName(regionName);
    if (!region)
        return;
    region->LoadLocations();
    subSetLookupList(cboLog_Location, region->Locations->NameList());
}

void TfrmLogEntry::subFillNameLists()
{
    const std::pair<QComboBox *, const char *> lists[] = {{cboLog_Buddy, "Log_Buddy"},
                                                          {cboLog_Leader, "Log_Leader"},
                                                          {cboLog_Dive_Centre, "Log_Dive_Centre"}};
    for (const auto &[editor, column] : lists) {
        QStringList names;
        // The column name comes from the fixed table above. Each list holds the distinct values
        // found in live dives.
        foundation::subFillList(QStringLiteral("SELECT DISTINCT %1 FROM tblLog WHERE %2")
                                    .arg(QLatin1String(column), liveDives),
                                names);
        // Sorted with the platform's name comparison rather than Qt's default ordering.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return platform::fnCompareNames(a, b) < 0;
        });
        subSetLookupList(editor, names);
    }
}

void TfrmLogEntry::cboLog_CountryExit()
{
    const QString country = cboLog_Country->currentText();
    // Text that names no known country clears Log_Country to null and leaves the region list
    // untouched.
    if (m_context.countryList->FindByName(country))
        subShowRegions(country);
    else
        m_log.setValue(QStringLiteral("Log_Country"), QVariant());
}

void TfrmLogEntry::cboLog_RegionExit()
{
    // The texts are read from the row, not from the combos.
    subShowSites(m_log.value(QStringLiteral("Log_Country")).toString(),
                 m_log.value(QStringLiteral("Log_Region")).toString());
}

void TfrmLogEntry::cboLog_CountryPropertiesButtonClick(int level)
{
    QString country = m_log.value(QStringLiteral("Log_Country")).toString();
    QString region = m_log.value(QStringLiteral("Log_Region")).toString();
    QString site = m_log.value(QStringLiteral("Log_Location")).toString();
    std::shared_ptr<locations::TLocation> chosenSite;
    // The picker edits the three names in place. A false return means nothing was chosen, and the
    // row stays unchanged.
    if (!locations::SelectLocation(country, region, site, level, this, &chosenSite))
        return;
    const std::pair<const char *, const QComboBox *> places[] = {{"Log_Country", cboLog_Country},
                                                                 {"Log_Region", cboLog_Region},
                                                                 {"Log_Location", cboLog_Location}};
    const QString names[] = {country, region, site};
    // Each name is cut to its combo's line-edit length. For example, with a limit of 30 only the
    // first 30 characters are stored.
    for (int i = 0; i < 3; ++i)
        m_log.setValue(QLatin1String(places[i].first),
                       names[i].left(places[i].second->lineEdit()->maxLength()));
    m_pickedSite.reset();
    if (chosenSite)
        m_pickedSite = PickedSite{fnPlaceTexts(), chosenSite->ID};
    subShowRegions(country);
    subShowSites(country, region);
}

void TfrmLogEntry::cxDBDateEdit1PropertiesValidate()
{
    txtLog_Date->subValidate();
}

void TfrmLogEntry::txtLog_DateEnter()
{
    // Each enter handler refreshes only its own field of m_entry, so subRecalc compares against
    // the value the editor held when focus arrived.
    m_entry.date = fnLogEntrySnapshot(m_log).date;
}

void TfrmLogEntry::txtLog_Dive_Time_InEnter()
{
    m_entry.timeIn = fnLogEntrySnapshot(m_log).timeIn;
}

void TfrmLogEntry::txtLog_Bottom_TimeEnter()
{
    m_entry.bottomTime = fnLogEntrySnapshot(m_log).bottomTime;
}

void TfrmLogEntry::txtLog_DepthEnter()
{
    m_entry.depth = fnLogEntrySnapshot(m_log).depth;
}

void TfrmLogEntry::txtLog_Pressure_StartEnter()
{
    m_entry.pressureStart = fnLogEntrySnapshot(m_log).pressureStart;
}

void TfrmLogEntry::txtLog_Pressure_EndEnter()
{
    m_entry.pressureEnd = fnLogEntrySnapshot(m_log).pressureEnd;
}

void TfrmLogEntry::subEnterEditor(QObject *editor)
{
    const std::pair<QObject *, void (TfrmLogEntry::*)()> handlers[] = {
        {txtLog_Date, &TfrmLogEntry::txtLog_DateEnter},
        {txtLog_Dive_Time_In, &TfrmLogEntry::txtLog_Dive_Time_InEnter},
        {txtLog_Bottom_Time, &TfrmLogEntry::txtLog_Bottom_TimeEnter},
        {txtLog_Depth, &TfrmLogEntry::txtLog_DepthEnter},
        {txtLog_Pressure_Start, &TfrmLogEntry::txtLog_Pressure_StartEnter},
        {txtLog_Pressure_End, &TfrmLogEntry::txtLog_Pressure_EndEnter}};
    // An editor not in the table, such as the country or region combo, has no enter step.
    for (const auto &[watched, handler] : handlers)
        if (watched == editor)
            (this->*handler)();
}

void TfrmLogEntry::subLeaveEditor(QObject *editor)
{
    // The country and region combos only refill the lists below them and return at once.
    if (editor == cboLog_Country) {
        cboLog_CountryExit();
        return;
    }
    if (editor == cboLog_Region) {
        cboLog_RegionExit();
        return;
    }
    if (editor == txtLog_Date)
        cxDBDateEdit1PropertiesValidate();
    // Every figure editor, the tank and mix combos included, recalculates when it loses focus.
    if (fnFigureEditors().contains(editor))
        subRecalc();
}

QList<QObject *> TfrmLogEntry::fnFigureEditors() const
{
    return {txtLog_Date,
            txtLog_Dive_Time_In,
            txtLog_Bottom_Time,
            txtLog_Depth,
            txtLog_Pressure_Start,
            txtLog_Pressure_End,
            cboTank,
            cboLog_Mix};
}

bool TfrmLogEntry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A list or popup opening, or another window coming to the front, is no move to
        // another editor of this window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Such a focus change is ignored, so neither the enter nor the leave step runs.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        if (event->type() == QEvent::FocusIn)
            subEnterEditor(watched);
        else
            subHandled([this, watched] { subLeaveEditor(watched); });
        break;
    }
    case QEvent::MouseMove:
        // A move over the stars is theirs alone: it must not reach the panel around them.
        if (watched == imgStars_Rating) {
            imgStars_RatingMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint().x());
            // Returning true consumes the event.
            return true;
        }
        if (watched == panStars)
            panStarsMouseMove();
        break;
    case QEvent::Leave:
        // Leaving the star picture is handled like a move over the surrounding panel.
        if (watched == imgStars_Rating)
            panStarsMouseMove();
        break;
    case QEvent::MouseButtonPress:
        if (watched == imgStars_Rating)
            imgStars_RatingMouseDown();
        for (int i = 0; i < historyBars; ++i)
            if (watched == pbHistory.at(std::size_t(i)))
                pbLog_Air_Consumption_10MouseDown(i + 1);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogEntry::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse moves over the dialog itself also go to the star panel's handler.
    panStarsMouseMove();
    QDialog::mouseMoveEvent(event);
}

void TfrmLogEntry::cmdSaveClick()
{
    // Runs the leave step of whichever widget has focus, so figures and place lists are current
    // before the date check and save.
    if (QWidget *editor = focusWidget())
        subHandled([this, editor] { subLeaveEditor(editor); });
    // A date that fails the check stops here with the dialog still open.
    if (!subCheckDate())
        return;
    bool saved = false;
    subHandled([this, &saved] {
        subSaveLogEntry();
        saved = true;
    });
    // saved stays false when the save raised an error, and then the dialog stays open.
    if (saved)
        accept();
}

void TfrmLogEntry::cmdCancelClick()
{
    reject();
}

void TfrmLogEntry::reject()
{
    // Drops any pending edit or insert in qryLog before the dialog closes.
    m_log.cancel();
    QDialog::reject();
}

void TfrmLogEntry::cmdPrintClick()
{
    if (QWidget *editor = focusWidget())
        subHandled([this, editor] { subLeaveEditor(editor); });
    // Printing saves the dive, so it needs the date that saving needs.
    if (!subCheckDate())
        return;
    bool saved = false;
    subHandled([this, &saved] {
        subSaveLogEntry();
        // Renumbering and recalculating wrote to this dive too: later changes start from
        // the dive as it is saved now.
        const QVariant logSeq = m_log.value(QStringLiteral("Log_Seq"));
        m_log.close();
        m_log.setParam(QStringLiteral("Log_Seq"), logSeq);
        m_log.open();
        saved = true;
    });
    if (!saved)
        return;
    // The report is limited to this dive by its Log_Seq.
    ShowReport(2, QStringLiteral("Log_Seq = ") + m_log.value(QStringLiteral("Log_Seq")).toString());
    // The preview takes over from this modal window until it is closed.
    if (TfrmReport *preview = frmReport()) {
        // Qt applies a change of window modality only to a hidden window, so the preview is hidden
        // first.
        preview->hide();
        preview->setWindowModality(Qt::ApplicationModal);
        preview->showMaximized();
    }
}

void TfrmLogEntry::cmdHelpClick()
{
    // Without a help service the button does nothing.
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmLogEntry::subHandled(const std::function<void()> &handler)
{
    platform::fnReportingErrors(*m_context.dialogs, handler);
}

bool TfrmLogEntry::isEditing() const
{
    // Both the edit and the insert state count as editing.
    return m_log.state() == platform::DataSet::State::Edit ||
           m_log.state() == platform::DataSet::State::Insert;
}

} // namespace logbook
