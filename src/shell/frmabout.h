#pragma once

#include <QDialog>

class QLabel;

namespace foundation {
struct Context;
}

namespace platform {
class THotImageButton;
}

namespace shell {

class TFadingLabel;

// The about box: program version, the diver's name, the maker, the credits and the
// donation link.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    TfrmAbout(foundation::Context &context, const QString &executablePath,
              QWidget *parent = nullptr);

    QString programVersion() const;
    QString diverName() const;

    void FormCreate();
    void Image4Click();

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildBottomBar();

    foundation::Context &m_context;
    QString m_executablePath;
    QLabel *m_lblProgramVersion = nullptr;
    QLabel *m_lblDiverName = nullptr;
    TFadingLabel *m_lblCredits = nullptr;
    platform::THotImageButton *m_image4 = nullptr;
};

// Shows the about box of the running program modally.
void ShowAbout(foundation::Context &context, QWidget *parent = nullptr);

} // namespace shell
