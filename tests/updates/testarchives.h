#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Update archives as the tests need them: signing keys of their own, and zip archives with
// any entry names, unsafe ones included.
struct TKeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

TKeyPair makeKeyPair();
QByteArray sign(const QByteArray &data, const QByteArray &secretKey);

struct TEntry
{
    QString name;
    QByteArray content;
    bool symlink = false;
};

QByteArray makeZip(const QList<TEntry> &entries);
