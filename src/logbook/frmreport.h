#pragma once

#include "logbookreport.h"

#include <QMainWindow>
#include <QPrinter>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QToolBar;

namespace logbook {

// The preview of a report, from which it is printed or saved as a PDF file.
class TfrmReport : public QMainWindow
{
    Q_OBJECT

public:
    TfrmReport(TReport report, std::unique_ptr<platform::ReportTable> rows,
               QWidget *parent = nullptr);
    ~TfrmReport() override;

    int pageCount() const;
    int currentPage() const;
    QString statusText() const;
    bool isPrinting() const { return m_printing; }

    void cmdPreview_Full_PageClick();
    void cmdPreview_Page_WidthClick();
    void cmdPreview_100Click();
    void cmdPrintClick();
    void cmdSavePdfClick();
    void cmdFirstClick();
    void cmdPreviousClick();
    void cmdNextClick();
    void cmdLastClick();
    void cmdCancelClick();
    void cmdExitClick();
    void mskPreviewPageKeyPress();

    // Writes every page to a PDF file; false when the file cannot be written.
    bool subSaveAsPdf(const QString &fileName);

private:
    void FormCreate();
    QAction *addButton(const QString &icon, const QString &caption, void (TfrmReport::*handler)());
    void ppViewerPageChange();
    void ppViewerStatusChange(const QString &status);
    void ppViewerPrintStateChange(bool printing);
    void subPrint(QPrinter &printer);
    void subFocusToolBar();

    TReport m_report;
    std::unique_ptr<platform::ReportTable> m_rows;
    std::unique_ptr<platform::ReportLayout> m_layout;
    QPrinter m_previewPrinter;
    QPrintPreviewWidget *ppViewer = nullptr;
    QLineEdit *mskPreviewPage = nullptr;
    QLabel *lblStatusBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *cmdCancel = nullptr;
    bool m_printing = false;
    bool m_cancelRequested = false;
};

// Shows report 1 (the index of dives, as the logbook browser lists them) or report 2
// (the page of the dive `condition` names: "Log_Seq = " and its Log_Seq) in a new
// preview window; an earlier preview is closed first.
void ShowReport(int reportNumber, const QString &condition);

// Shows a report built by the program itself in a new preview window; an earlier preview
// is closed first.
void ShowReportPreview(TReport report, std::unique_ptr<platform::ReportTable> rows);

// The preview on show, if any.
TfrmReport *frmReport();

} // namespace logbook
