#pragma once

#include "updates/updatedownload.h"

#include <QByteArray>
#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace updates {

// Downloads the update the check found and unpacks it for the launcher: closes with OK
// when the pending-update folder holds the new files.
class TfrmWebUpdate : public QDialog
{
    Q_OBJECT

public:
    TfrmWebUpdate(TUpdateOffer offer, QByteArray publicKey, QString runningVersion,
                  TUpdateFolders folders, QWidget *parent = nullptr);

    void cmdOKClick();
    void clFTPProgress(qint64 done, qint64 total);

    QPlainTextEdit *memProgress = nullptr;
    QProgressBar *sGauge_Detail = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void FormCreate();
    void addLine(const QString &line);

    TUpdateOffer m_offer;
    QByteArray m_publicKey;
    QString m_runningVersion;
    TUpdateFolders m_folders;
};

} // namespace updates
