#include "frmhelp.h"

#include "helpbrowser.h"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace shell {

namespace {

constexpr int contentsWidth = 250;
constexpr int pageWidth = 640;

QString contextIdentifier(int context)
{
    return QStringLiteral("context.%1").arg(context);
}

} // namespace

TfrmHelp::TfrmHelp(const QString &collectionFile, QWidget *parent)
    : QMainWindow(parent), m_engine(new QHelpEngine(collectionFile, this)),
      m_browser(new THelpBrowser(*m_engine, this))
{
    setWindowTitle(QStringLiteral("Thalassix Help"));
    resize(contentsWidth + pageWidth, 600);

    // The collection is shipped finished; the program folder may be read-only.
    m_engine->setReadOnly(true);
    m_engine->setupData();

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setHeaderHidden(true);
    contents->setRootIsDecorated(true);
    connect(contents, &QHelpContentWidget::linkActivated, this, &TfrmHelp::showPage);
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        m_engine->contentWidget()->expandAll();
        selectPageInContents();
    });
    connect(m_browser, &QTextBrowser::historyChanged, this, &TfrmHelp::selectPageInContents);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({contentsWidth, pageWidth});
    setCentralWidget(splitter);

    QToolBar *tools = addToolBar(QStringLiteral("Navigation"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                     QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    QAction *forward =
        tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"),
                         m_browser, &QTextBrowser::forward);
    tools->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                     QStringLiteral("Contents"), this, [this] { showTopic(0); });
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
}

TfrmHelp::~TfrmHelp() = default;

bool TfrmHelp::showTopic(int context)
{
    const QList<QHelpLink> pages = m_engine->documentsForIdentifier(contextIdentifier(context));
    if (pages.isEmpty())
        return false;
    showPage(pages.first().url);
    return true;
}

bool TfrmHelp::hasContents() const
{
    return m_engine->contentModel()->rowCount() > 0;
}

void TfrmHelp::showPage(const QUrl &page)
{
    if (m_browser->source() != page)
        m_browser->setSource(page);
}

void TfrmHelp::selectPageInContents()
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    const QModelIndex index = contents->indexOf(m_browser->source());
    if (index.isValid())
        contents->setCurrentIndex(index);
}

} // namespace shell
