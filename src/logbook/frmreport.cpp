#include "frmreport.h"

#include "foundation/context.h"
#include "platform/dialogs.h"
#include "platform_widgets/progressdialogparts.h"
#include "platform_widgets/toolicons.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace logbook {

namespace {

QPointer<TfrmReport> currentPreview;

void showError(const QString &text)
{
    if (platform::Dialogs *dialogs = foundation::Context::current().dialogs)
        dialogs->error(text);
}

} // namespace

TfrmReport::TfrmReport(TReport report, std::unique_ptr<platform::ReportTable> rows, QWidget *parent)
    : QMainWindow(parent), m_report(std::move(report)), m_rows(std::move(rows)),
      m_layout(std::make_unique<platform::ReportLayout>(m_report.layout, *m_rows)),
      m_previewPrinter(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));

    m_toolBar = addToolBar(QStringLiteral("Preview"));
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addButton(QStringLiteral("fullpage"), QStringLiteral("Display Full Page"),
              &TfrmReport::cmdPreview_Full_PageClick);
    addButton(QStringLiteral("pagewidth"), QStringLiteral("Fit Page to Width"),
              &TfrmReport::cmdPreview_Page_WidthClick);
    addButton(QStringLiteral("actualsize"), QStringLiteral("Actual Size"),
              &TfrmReport::cmdPreview_100Click);
    m_toolBar->addSeparator();
    addButton(QStringLiteral("print"), QStringLiteral("Print"), &TfrmReport::cmdPrintClick);
    addButton(QStringLiteral("savepdf"), QStringLiteral("Save as PDF"),
              &TfrmReport::cmdSavePdfClick);
    m_toolBar->addSeparator();
    addButton(QStringLiteral("first"), QStringLiteral("First Page"), &TfrmReport::cmdFirstClick);
    addButton(QStringLiteral("previous"), QStringLiteral("Previous Page"),
              &TfrmReport::cmdPreviousClick);
    mskPreviewPage = new QLineEdit(m_toolBar);
    mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
    mskPreviewPage->setMaxLength(5);
    mskPreviewPage->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}")), mskPreviewPage));
    mskPreviewPage->setAlignment(Qt::AlignCenter);
    mskPreviewPage->setFixedWidth(56);
    mskPreviewPage->setToolTip(QStringLiteral("Page number: type a page and press Enter"));
    connect(mskPreviewPage, &QLineEdit::returnPressed, this, &TfrmReport::mskPreviewPageKeyPress);
    m_toolBar->addWidget(mskPreviewPage);
    addButton(QStringLiteral("next"), QStringLiteral("Next Page"), &TfrmReport::cmdNextClick);
    addButton(QStringLiteral("last"), QStringLiteral("Last Page"), &TfrmReport::cmdLastClick);
    m_toolBar->addSeparator();
    cmdCancel = addButton(QStringLiteral("cancelprint"), QStringLiteral("Cancel Print"),
                          &TfrmReport::cmdCancelClick);
    addButton(QStringLiteral("exit"), QStringLiteral("Exit"), &TfrmReport::cmdExitClick);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_previewPrinter.setPageLayout(m_report.layout.pageLayout);
    m_previewPrinter.setDocName(m_report.title);
    ppViewer = new QPrintPreviewWidget(&m_previewPrinter, client);
    ppViewer->setObjectName(QStringLiteral("ppViewer"));
    connect(ppViewer, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { platform::subPrintReport(*m_layout, *printer); });
    connect(ppViewer, &QPrintPreviewWidget::previewChanged, this, &TfrmReport::ppViewerPageChange);
    layout->addWidget(ppViewer, 1);
    lblStatusBar = new QLabel(client);
    lblStatusBar->setObjectName(QStringLiteral("lblStatusBar"));
    lblStatusBar->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(lblStatusBar);
    setCentralWidget(client);

    FormCreate();
}

TfrmReport::~TfrmReport() = default;

QAction *TfrmReport::addButton(const QString &icon, const QString &caption,
                               void (TfrmReport::*handler)())
{
    QAction *action = m_toolBar->addAction(platform::fnToolIcon(icon), caption);
    action->setToolTip(caption);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TfrmReport::FormCreate()
{
    cmdCancel->setEnabled(false);
    // The title of the report, once its template is known.
    setWindowTitle(m_report.title);
    ppViewer->setZoomFactor(1.0);
    ppViewer->updatePreview();
    ppViewerPageChange();
}

int TfrmReport::pageCount() const
{
    return m_layout->pageCount();
}

int TfrmReport::currentPage() const
{
    return ppViewer->currentPage();
}

QString TfrmReport::statusText() const
{
    return lblStatusBar->text();
}

void TfrmReport::subFocusToolBar()
{
    m_toolBar->setFocus();
}

void TfrmReport::cmdPreview_Full_PageClick()
{
    ppViewer->fitInView();
    subFocusToolBar();
}

void TfrmReport::cmdPreview_Page_WidthClick()
{
    ppViewer->fitToWidth();
    subFocusToolBar();
}

void TfrmReport::cmdPreview_100Click()
{
    ppViewer->setZoomFactor(1.0);
    subFocusToolBar();
}

void TfrmReport::cmdFirstClick()
{
    ppViewer->setCurrentPage(1);
    ppViewerPageChange();
}

void TfrmReport::cmdPreviousClick()
{
    ppViewer->setCurrentPage(ppViewer->currentPage() - 1);
    ppViewerPageChange();
}

void TfrmReport::cmdNextClick()
{
    ppViewer->setCurrentPage(ppViewer->currentPage() + 1);
    ppViewerPageChange();
}

void TfrmReport::cmdLastClick()
{
    ppViewer->setCurrentPage(pageCount());
    ppViewerPageChange();
}

void TfrmReport::mskPreviewPageKeyPress()
{
    if (mskPreviewPage->text().isEmpty())
        return;
    ppViewer->setCurrentPage(mskPreviewPage->text().toInt());
    ppViewerPageChange();
}

void TfrmReport::ppViewerPageChange()
{
    mskPreviewPage->setText(QString::number(ppViewer->currentPage()));
    if (!m_printing)
        ppViewerStatusChange(
            QStringLiteral("Page %1 of %2").arg(ppViewer->currentPage()).arg(pageCount()));
}

void TfrmReport::ppViewerStatusChange(const QString &status)
{
    lblStatusBar->setText(status);
}

void TfrmReport::ppViewerPrintStateChange(bool printing)
{
    m_printing = printing;
    mskPreviewPage->setEnabled(!printing);
    for (QAction *action : m_toolBar->actions())
        action->setEnabled(!printing || action == cmdCancel);
    cmdCancel->setEnabled(printing);
    for (QWidget *widget : {static_cast<QWidget *>(m_toolBar), static_cast<QWidget *>(ppViewer),
                            static_cast<QWidget *>(lblStatusBar)}) {
        if (printing)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}

void TfrmReport::cmdPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.layout.pageLayout);
    printer.setDocName(m_report.title);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    subPrint(printer);
}

void TfrmReport::subPrint(QPrinter &printer)
{
    m_cancelRequested = false;
    ppViewerPrintStateChange(true);
    const bool printed = platform::subPrintReport(*m_layout, printer, [this, &printer](int page) {
        ppViewerStatusChange(
            QStringLiteral("Printing page %1 of %2...").arg(page + 1).arg(pageCount()));
        // The diver may press "Cancel Print" between pages.
        QCoreApplication::processEvents();
        if (m_cancelRequested)
            printer.abort();
        return !m_cancelRequested;
    });
    ppViewerPrintStateChange(false);
    ppViewerStatusChange(printed             ? QStringLiteral("Printed")
                         : m_cancelRequested ? QStringLiteral("Printing cancelled")
                                             : QStringLiteral("The report could not be printed"));
}

void TfrmReport::cmdCancelClick()
{
    m_cancelRequested = true;
}

void TfrmReport::cmdSavePdfClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("Save as PDF"),
                       QDir(folder).filePath(m_report.title + QStringLiteral(".pdf")),
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!subSaveAsPdf(fileName))
        showError(QStringLiteral("Thalassix could not write the PDF file %1.")
                      .arg(QDir::toNativeSeparators(fileName)));
}

bool TfrmReport::subSaveAsPdf(const QString &fileName)
{
    const bool saved = [&] {
        const platform::BusyCursor busy;
        return platform::fnWriteReportPdf(*m_layout, fileName, m_report.title);
    }();
    if (saved)
        ppViewerStatusChange(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(fileName)));
    return saved;
}

void TfrmReport::cmdExitClick()
{
    close();
}

void ShowReport(int reportNumber, const QString &condition)
{
    delete currentPreview;
    try {
        TReport report = fnLoadReport(reportNumber);
        auto rows = subSelectReportData(reportNumber, condition, report.layout);
        ShowReportPreview(std::move(report), std::move(rows));
    } catch (const platform::ReportTemplateError &e) {
        showError(QStringLiteral("Thalassix cannot show the report: %1.").arg(e.message()));
    }
}

void ShowReportPreview(TReport report, std::unique_ptr<platform::ReportTable> rows)
{
    delete currentPreview;
    currentPreview = new TfrmReport(std::move(report), std::move(rows));
    // Windows without a parent are not destroyed with the program's objects.
    static const auto cleanUp =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete currentPreview; });
    Q_UNUSED(cleanUp);
    currentPreview->showMaximized();
}

TfrmReport *frmReport()
{
    return currentPreview;
}

} // namespace logbook
