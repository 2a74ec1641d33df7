#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QToolButton;

namespace platform {
class DataSet;
}

namespace locations {

// The author's name of a region or dive site, followed by the links to the author's
// pages: each shown only when it has an address that opens (fnWebPageAddress), from 20
// pixels right of the name and 2 pixels apart. A click opens the address in the browser.
class TAuthorLinks : public QWidget
{
    Q_OBJECT

public:
    explicit TAuthorLinks(QWidget *parent = nullptr);

    // Shows the author and links of the current row; prefix is "Region" or "Location".
    void subShow(const platform::DataSet &row, const QString &prefix);
    // No author and no links.
    void subClear();

    QLabel *lblAuthor_Name;
    std::array<QToolButton *, 6> imgLinks{};

    QSize sizeHint() const override;

private:
    void subLayout();
    std::array<QString, 6> m_addresses;
};

} // namespace locations
