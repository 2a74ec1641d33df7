#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class FieldBinder;
} // namespace platform

namespace locations {

class TAuthorLinks;
class TLevelPicture;
struct TBrowserTree;
class TRegion;
namespace editorparts {
struct SharingPage;
class TNameHint;
} // namespace editorparts

// "Dive Site": enters a new dive site or edits one on qryLocation, keeping the browser's
// tree in step with what it saves.
class TfrmLocation : public QDialog
{
    Q_OBJECT

public:
    TfrmLocation(foundation::Context &context, TBrowserTree &browser, QWidget *parent = nullptr);
    ~TfrmLocation() override;

    // Opens the site (0: a new one of that country and region) and readies the controls.
    void subOpen(const QString &countryName, const QString &regionName, int locationSeq);

    void cboCountry_NameExit();
    void cboCountry_NamePropertiesButtonClick(int depth);
    void imgLevelMouseMove(int x);
    void imgLevelMouseDown();
    void panLevelMouseMove();
    void cmdMapClick();
    void cmdPhotoClick();
    void cmdSaveClick();
    void cmdCancelClick();
    void cmdHelpClick();
    // Resamples and stores a picture file; false (after telling why) when it is refused,
    // and the picture stored before stays.
    bool subSetPicture(const QString &path, bool map);

    bool changed() const { return m_changed; }
    int committedLevel() const { return m_committedLevel; }
    int shownLevel() const { return m_shownLevel; }

    QLineEdit *cboCountry_Name = nullptr;
    QLineEdit *cboRegion_Name = nullptr;
    QLabel *lblCountry_Name = nullptr;
    QLabel *lblRegion_Name = nullptr;
    QLineEdit *txtLocation_Name = nullptr;
    QLabel *lblLocation_Name = nullptr;
    editorparts::TNameHint *lblLocation_NameHint = nullptr;
    editorparts::TNameHint *cboRegion_NameHint = nullptr;
    QComboBox *cboLocationType = nullptr;
    QPlainTextEdit *memLocation_Overview = nullptr;
    QSpinBox *spnLocation_Depth = nullptr;
    TLevelPicture *imgLevel = nullptr;
    QWidget *panLevel = nullptr;
    QLabel *lblLevel = nullptr;
    QLabel *imgRating = nullptr;
    QLabel *lblVotes = nullptr;
    QLineEdit *txtLocation_Latitude = nullptr;
    QLineEdit *txtLocation_Longitude = nullptr;
    // Beside each position field: what is wrong with the position typed, hidden while
    // nothing is.
    QLabel *lblLatitudeProblem = nullptr;
    QLabel *lblLongitudeProblem = nullptr;
    QWidget *tsDetails = nullptr;
    QButtonGroup *rgLocation_Access = nullptr;
    QLabel *imgLocation_Map = nullptr;
    QLabel *imgLocation_Picture = nullptr;
    QTabWidget *pgLocation = nullptr;
    QWidget *tsSharing = nullptr;
    TAuthorLinks *panAuthor = nullptr;
    std::array<QToolButton *, 2> cmdSelectPlace{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildLeftPanel();
    QWidget *buildInformationPage();
    QWidget *buildDivingPage();
    QWidget *buildDetailsPage();
    QWidget *buildPicturePage(QLabel *&picture, bool map);
    QWidget *placePicker(QLineEdit *&editor, QLabel *&label, int depth, QWidget *parent);
    void subShowLevel(bool hover);
    void subShowPictures();
    void subShowChoices();
    void subShowPositionProblems();
    // False, with the page of the positions shown and the focus on the first wrong one,
    // when a position the diver changed is not one.
    bool fnPositionsValid();
    // The region of the country that the region picker names (in any letter case), if any.
    std::shared_ptr<TRegion> fnPickedRegion() const;
    // What is wrong with the name a new site's region would be made with, or with the site's.
    QString fnRegionNameProblem(const QString &name) const;
    QString fnSiteNameProblem(const QString &name) const;

    foundation::Context &m_context;
    TBrowserTree &m_browser;
    platform::DataSet &m_site;
    platform::FieldBinder *m_binder = nullptr;
    std::unique_ptr<editorparts::SharingPage> m_sharing;
    bool m_changed = false;
    int m_committedLevel = 0;
    int m_hoverLevel = 0;
    int m_shownLevel = -1;
    QString m_storedName; // empty for a new site
    // The positions as they were stored, which are kept even in a form the edits refuse.
    QString m_storedLatitude;
    QString m_storedLongitude;
};

// Edits the dive site with this Location_Seq, or a new site of the country and region
// for 0, and returns whether it was saved.
bool EditLocation(const QString &countryName, const QString &regionName, int locationSeq,
                  QWidget *parent = nullptr);

} // namespace locations
