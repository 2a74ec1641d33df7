#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Updates as the tests need them: signing keys of their own, signed manifests, and zip
// archives with any entry names, unsafe ones included.
struct TKeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

TKeyPair makeKeyPair();
// A detached signature of the data, as releases carried before they signed a manifest.
QByteArray sign(const QByteArray &data, const QByteArray &secretKey);
// The signed manifest a release of that version carries beside the archive.
QByteArray releaseManifest(const QByteArray &archive, const QString &version,
                           const QByteArray &secretKey);

struct TEntry
{
    QString name;
    QByteArray content;
    bool symlink = false;
};

QByteArray makeZip(const QList<TEntry> &entries);
