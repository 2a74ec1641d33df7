/*
 * Shows an author's name as a label with up to six link buttons, placed by hand in a row to its
 * right rather than by a layout. subShow reads the name and six addresses from a dataset row under
 * a column prefix and hides each button whose address fnWebPageAddress turns empty. It then calls
 * subLayout to reposition the visible buttons; subClear empties everything and lays out the same
 * way. Each button reads its own address slot only when clicked, so the slots can change without
 * reconnecting anything.
 */
#include "authorlinks.h"

#include "foundation/web.h"
#include "locationicons.h"
#include "platform/dataset.h"

#include <QLabel>
#include <QToolButton>

namespace locations {

namespace {

constexpr int gapAfterName = 20;
constexpr int gapBetweenLinks = 2;
constexpr int linkSize = 16;

// Both arrays run parallel to imgLinks: index i gives the button's tool tip and its column suffix.
// For example, index 0 with prefix "Location" reads "Location_Author_WWW".
const std::array<const char *, 6> linkHints{"Webpage", "Facebook",  "YouTube",
                                            "Twitter", "Linked In", "Flickr"};
const std::array<const char *, 6> linkColumns{"_Author_WWW",      "_Author_Facebook",
                                              "_Author_YouTube",  "_Author_Twitter",
                                              "_Author_LinkedIn", "_Author_Flickr"};

} // namespace

TAuthorLinks::TAuthorLinks(QWidget *parent) : QWidget(parent), lblAuthor_Name(new QLabel(this))
{
    lblAuthor_Name->setTextFormat(Qt::PlainText);
    for (std::size_t i = 0; i < imgLinks.size(); ++i) {
        auto *link = new QToolButton(this);
        link->setAutoRaise(true);
        link->setIcon(QIcon(fnLinkPicture(int(i))));
        link->setIconSize(QSize(linkSize, linkSize));
        // The button is two pixels larger than its icon each way, 18 by 18, which subLayout and
        // the minimum height of 20 allow for.
        link->setFixedSize(linkSize + 2, linkSize + 2);
        link->setToolTip(QLatin1String(linkHints.at(i)));
        link->setCursor(Qt::PointingHandCursor);
        link->hide();
        // i is captured by value, so each button opens its own slot of m_addresses as that slot is
        // at the moment of the click.
        connect(link, &QToolButton::clicked, this,
                [this, i] { foundation::subOpenWebPage(m_addresses.at(i)); });
        imgLinks.at(i) = link;
    }
    setMinimumHeight(linkSize + 4);
}

void TAuthorLinks::subShow(const platform::DataSet &row, const QString &prefix)
{
    // A closed dataset, or one with no current record (recNo below 0), shows an empty name and
    // hides every link.
    const bool hasRow = row.isOpen() && row.recNo() >= 0;
    lblAuthor_Name->setText(hasRow ? row.value(prefix + QStringLiteral("_Author_Name")).toString()
                                   : QString());
    for (std::size_t i = 0; i < imgLinks.size(); ++i) {
        const QString column = prefix + QLatin1String(linkColumns.at(i));
        // A row without the column gets an empty address, which hides its button.
        m_addresses.at(i) =
            hasRow && row.hasColumn(column) ? row.value(column).toString() : QString();
        // An address that would not open (another scheme than http, https, mailto) shows
        // no link.
        imgLinks.at(i)->setVisible(!foundation::fnWebPageAddress(m_addresses.at(i)).isEmpty());
    }
    subLayout();
}

void TAuthorLinks::subClear()
{
    lblAuthor_Name->clear();
    for (std::size_t i = 0; i < imgLinks.size(); ++i) {
        m_addresses.at(i).clear();
        imgLinks.at(i)->hide();
    }
    subLayout();
}

void TAuthorLinks::subLayout()
{
    lblAuthor_Name->adjustSize();
    // The name and the links are centred on one line. With a 14-pixel label and 18-pixel buttons,
    // middle is 9, so the label goes to y 2 and each button to y 0.
    const int middle = std::max(lblAuthor_Name->height(), linkSize + 2) / 2;
    lblAuthor_Name->move(0, middle - lblAuthor_Name->height() / 2);
    // With the label 100 wide at x 0, its right edge is 99, so the first link starts at 120 and
    // the next at 140.
    int x = lblAuthor_Name->geometry().right() + 1 + gapAfterName;
    for (QToolButton *link : imgLinks) {
        // isVisibleTo(this) is used rather than isVisible, so the row is placed right even while
        // this widget itself is hidden.
        if (!link->isVisibleTo(this))
            continue;
        link->move(x, middle - link->height() / 2);
        x += link->width() + gapBetweenLinks;
    }
    // Tells the parent layout that sizeHint has changed.
    updateGeometry();
}

QSize TAuthorLinks::sizeHint() const
{
    // The width reaches the right edge of the last visible link, or the name's width when no link
    // shows; the height is at least 20.
    int right = lblAuthor_Name->sizeHint().width();
    for (QToolButton *link : imgLinks)
        if (link->isVisibleTo(this))
            right = std::max(right, link->geometry().right() + 1);
    return {right, std::max(lblAuthor_Name->sizeHint().height(), linkSize + 4)};
}

} // namespace locations
