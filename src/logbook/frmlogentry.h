#pragma once

#include "hangman.h"
#include "logentrysnapshot.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class Record;
class TDateEdit;
} // namespace platform

namespace logbook {

class TPictureButton;

// "Log Entry": the modal dialog in which the diver types one dive, bound to qryLog. While
// the diver types it keeps the dive-planner figures, the air consumption and its
// comparison with the last ten dives up to date; saving posts the dive, renumbers and
// recalculates the logbook when needed and registers new places.
class TfrmLogEntry : public QDialog
{
    Q_OBJECT

public:
    static constexpr int helpTopic = 6;
    static constexpr int conditionCount = 4;
    static constexpr int historyBars = 10;
    static constexpr int plannerWidth = 190;

    explicit TfrmLogEntry(foundation::Context &context, QWidget *parent = nullptr);
    ~TfrmLogEntry() override;

    // Puts the dive with this Log_Seq, or a new dive for 0, into qryLog in edit or
    // insert state and shows it with its live figures.
    void subOpenLogEntry(int logSeq);

    void cmdSaveClick();
    // Cancel, Esc and the title bar all drop the pending changes of the dive.
    void reject() override;
    void cmdCancelClick();
    void cmdPrintClick();
    void cmdHelpClick();

    // The place editors: leaving them fills the look-up lists below them; the ellipsis
    // button of the country (0), region (1) or site (2) opens the location picker.
    void cboLog_CountryExit();
    void cboLog_RegionExit();
    void cboLog_CountryPropertiesButtonClick(int level);

    // Completes and checks the typed date; a text that makes no date, or a day after
    // today, stays as typed and the date editor says what is wrong.
    void cxDBDateEdit1PropertiesValidate();
    void txtLog_DateEnter();
    void txtLog_Dive_Time_InEnter();
    void txtLog_Bottom_TimeEnter();
    void txtLog_DepthEnter();
    void txtLog_Pressure_StartEnter();
    void txtLog_Pressure_EndEnter();
    // Recomputes the planner figures and the air consumption once a watched value
    // differs from what it was when its editor was entered.
    void subRecalc();

    // Face 1 to 4 of a condition row.
    void imgWeather_1Click(int face);
    void imgVisibility_1Click(int face);
    void imgCurrent_1Click(int face);
    void imgTemperature_1Click(int face);
    void imgStars_RatingMouseMove(int x);
    void imgStars_RatingMouseDown();
    void panStarsMouseMove();
    void imgHangman_Click(int tag);
    // Bar 1 to 10 of the history.
    void pbLog_Air_Consumption_10MouseDown(int bar);

    void subFillNameLists();
    bool subCheckDate();
    void subSaveLogEntry();
    // The number of the last live dive before `dateTime`, leaving out the dive numbered
    // `diveNumber`; 0 when there is none.
    int subFindPreviousDive(int diveNumber, double dateTime);
    void subShowHangman();
    void subShowRating(bool hover);
    void subLoadLastTenDives();
    void subShowTrend();

    // The state behind the pictures.
    int condition(int row) const { return m_conditions.at(std::size_t(row)); }
    int rating() const { return m_rating; }
    int shownRatingPicture() const { return m_shownRatingPicture; }
    TGear gear() const { return m_gear; }
    int figureIndex() const { return m_figureIndex; }
    int trendLineTop() const { return m_trendLineTop; }

    QLabel *lblDiveNumber = nullptr;
    QLabel *lblLocation = nullptr;
    platform::TDateEdit *txtLog_Date = nullptr;
    QComboBox *cboLog_Country = nullptr;
    QComboBox *cboLog_Region = nullptr;
    QComboBox *cboLog_Location = nullptr;
    std::array<QToolButton *, 3> cmdSelectPlace{};
    QComboBox *cboLog_Buddy = nullptr;
    QComboBox *cboLog_Leader = nullptr;
    QComboBox *cboLog_Dive_Centre = nullptr;

    QSpinBox *txtLog_Weights = nullptr;
    QComboBox *cboLog_Weights_Units = nullptr;
    QComboBox *cboTank = nullptr;
    QComboBox *cboLog_Mix = nullptr;
    QLineEdit *txtLog_Extras = nullptr;
    // img1000, img2000, img3000, img0100, img0010, img0001.
    std::array<TPictureButton *, 6> imgGear{};
    QLabel *imgHangMan = nullptr;

    // Weather, visibility, current, temperature; faces 1 to 4.
    std::array<std::array<TPictureButton *, 4>, conditionCount> imgConditions{};
    QWidget *panStars = nullptr;
    QLabel *imgStars_Rating = nullptr;
    QCheckBox *chkLog_Fun = nullptr;
    QCheckBox *chkLog_Training = nullptr;
    QCheckBox *chkLog_Night = nullptr;
    QCheckBox *chkLog_Wreck = nullptr;
    QPlainTextEdit *txtLog_Observations = nullptr;

    QTimeEdit *txtLog_Dive_Time_In = nullptr;
    QSpinBox *txtLog_Bottom_Time = nullptr;
    QDoubleSpinBox *txtLog_Depth = nullptr;
    QSpinBox *txtLog_5m_Safety = nullptr;
    QSpinBox *txtLog_Pressure_Start = nullptr;
    QSpinBox *txtLog_Pressure_End = nullptr;
    QProgressBar *pbLog_Air_Consumption = nullptr;
    // Bar 1 (the most recent dive) to bar 10.
    std::array<QProgressBar *, historyBars> pbHistory{};
    QLabel *imgTrend = nullptr;
    QLabel *panTrendLine = nullptr;
    QLabel *lblTrend = nullptr;

    // The air consumption in litres per minute beside the last ten dives' average.
    QLabel *lblAir_Consumption = nullptr;

    QGroupBox *grpPlanner = nullptr;
    // One value per line of the planner figures, in their order.
    QList<QLabel *> lblPlannerFigures;
    QWidget *panError = nullptr;
    QLabel *lblError = nullptr;

    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void FormCreate();
    // The controls, group by group.
    QWidget *buildHeader();
    QWidget *buildPlaces();
    QWidget *buildStatistics();
    QWidget *buildAirConsumption();
    QWidget *buildEquipment();
    QWidget *buildConditions();
    QWidget *buildRating();
    QWidget *buildDiveType();
    QWidget *buildComments();
    QWidget *buildButtons();
    QWidget *buildPlanner();
    void bindControls();
    QComboBox *newNameEditor(const QString &column);
    QComboBox *newPlaceEditor(const QString &column, int level);
    QWidget *placeRow(QComboBox *editor, int level);

    // Shows the columns that the field binder does not: the header, the place and name
    // editors, the look-up lists, the bars and the planner figures. The date editor
    // shows its column only when it changed, so that a date being typed stays.
    void subShowRow(const QString &changedColumn);
    void subShowRegions(const QString &countryName);
    void subShowSites(const QString &countryName, const QString &regionName);
    void subShowPictureInputs();
    void subWritePictureInputs();
    // The save steps from the post on, inside the save's transaction.
    void subWriteLogEntry(bool inserting);
    // After a save that failed, puts the row back into edit or insert state with the
    // values the diver typed, so that nothing typed is lost.
    void subResumeEditing(const platform::Record &typed, bool inserting);
    static int fnPreviousBottomTime();
    // The dive's place texts: country, region and site.
    QStringList fnPlaceTexts() const;
    // The central ID of the dive's site: the site chosen in the picker while the texts are
    // still the ones it gave, else the site the texts name (0 for none).
    qint32 fnDiveLocationId() const;
    void subSelectFace(int row, int face);
    void subPlaceTrendLine(bool visible, int top);
    void subSetScale(int maximum);
    int fnThisDiveAirConsumption() const;
    // The editors whose exit recalculates the figures.
    QList<QObject *> fnFigureEditors() const;
    void subEnterEditor(QObject *editor);
    void subLeaveEditor(QObject *editor);
    // Runs a handler; a database error ends it with a message and the window stays open.
    void subHandled(const std::function<void()> &handler);
    bool isEditing() const;

    foundation::Context &m_context;
    platform::DataSet &m_log;
    TLogEntrySnapshot m_entry;
    TLogEntrySnapshot m_opening;
    std::array<int, conditionCount> m_conditions{};
    int m_rating = 0;
    int m_hoverRating = 0;
    int m_shownRatingPicture = -1;
    TGear m_gear;
    bool m_gearChanged = false;
    int m_figureIndex = 0;
    int m_trendLineTop = 0;
    bool m_showingRow = false;
    // The dive site last chosen in the picker, and the place texts it gave.
    struct PickedSite
    {
        QStringList texts;
        qint32 id = 0;
    };
    std::optional<PickedSite> m_pickedSite;
};

} // namespace logbook
