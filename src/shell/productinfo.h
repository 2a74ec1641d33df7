#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

// A line of maker information in the about box; a line with a link opens it when clicked.
struct MakerLine
{
    QString text;
    QString link;
};

// The maker's web site, home of the donation page.
QString fnMakerWebSite();

// Credit, maker, web site, e-mail and support lines, in that order.
QList<MakerLine> fnMakerLines();

// The contributor credits that the about box shows one after another.
QStringList fnCredits();

// The version stamped into the executable, "major.minor.release.build"; "1.3" for an
// executable without a version.
QString fnProgramVersionText(const QString &executablePath);

} // namespace shell
