#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace foundation {
struct Context;
}
namespace platform {
class DataSet;
class FieldBinder;
} // namespace platform

namespace locations {

class TAuthorLinks;
struct TBrowserTree;
namespace editorparts {
struct SharingPage;
class TNameHint;
} // namespace editorparts

// "Region": enters a new region of a country or edits one, keeping the browser's tree
// in step with what it saves.
class TfrmRegion : public QDialog
{
    Q_OBJECT

public:
    TfrmRegion(foundation::Context &context, TBrowserTree &browser, QWidget *parent = nullptr);
    ~TfrmRegion() override;

    // Opens the region (0: a new one of that country) and readies the controls.
    void subOpen(const QString &countryName, int regionSeq);

    void cmdSaveClick();
    void cmdCancelClick();
    void cmdHelpClick();

    bool changed() const { return m_changed; }
    platform::DataSet &qryRegion() { return *m_region; }

    QComboBox *cboCountry_Name = nullptr;
    QLabel *lblCountry_Name = nullptr;
    QLineEdit *txtRegion_Name = nullptr;
    QLabel *lblRegion_Name = nullptr;
    editorparts::TNameHint *lblRegion_NameHint = nullptr;
    QPlainTextEdit *memRegion_Notes = nullptr;
    QPlainTextEdit *memRegion_Overview = nullptr;
    QTabWidget *pgRegion = nullptr;
    QWidget *tsSharing = nullptr;
    TAuthorLinks *panAuthor = nullptr;
    QPushButton *cmdSave = nullptr;

private:
    void buildControls();
    QWidget *buildLeftPanel();
    QWidget *buildInformationPage();
    QWidget *buildDivingPage();
    // What is wrong with the name for the country the editor shows; empty when it is fine.
    QString fnNameProblem(const QString &name) const;

    foundation::Context &m_context;
    TBrowserTree &m_browser;
    std::unique_ptr<platform::DataSet> m_region;
    platform::FieldBinder *m_binder = nullptr;
    std::unique_ptr<editorparts::SharingPage> m_sharing;
    bool m_changed = false;
    QString m_storedName; // empty for a new region
};

// Edits the region with this Region_Seq, or a new region of the country for 0, and
// returns whether it was saved.
bool EditRegion(const QString &countryName, int regionSeq, QWidget *parent = nullptr);

} // namespace locations
