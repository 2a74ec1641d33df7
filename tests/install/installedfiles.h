/*
 * Paths, relative to the install prefix, that an install must create; the install test checks each
 * one exists.
 */
#pragma once

#include <QStringList>

// The files an install lays out, relative to its prefix.
inline QStringList installedFiles()
{
    // Entries carry no leading slash, since the caller joins each one to the prefix with '/'.
    return {
        QStringLiteral("bin/thalassix"),
        QStringLiteral("share/thalassix/Thalassix.dat"),
        QStringLiteral("share/thalassix/Thalassix.qch"),
        QStringLiteral("share/thalassix/Thalassix.qhc"),
        QStringLiteral("share/applications/org.thalassix.Thalassix.desktop"),
        QStringLiteral("share/metainfo/org.thalassix.Thalassix.metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/org.thalassix.Thalassix.svg"),
        QStringLiteral("share/man/man1/thalassix.1.gz"),
        QStringLiteral("share/doc/thalassix/copyright"),
        QStringLiteral("share/doc/thalassix/changelog.gz"),
    };
}
