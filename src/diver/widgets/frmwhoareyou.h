#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace foundation {
struct Context;
}

namespace diver {

// Asks the diver "Who are you?" until they answer or put it off; true when the answer was
// kept in the diver record.
bool AskWhoYouAre(foundation::Context &context);

// "Who are you?": the diver's first and last name and e-mail address, asked at the first
// start before anything else and kept in the profile, which needs no connection.
class TfrmWhoAreYou : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWhoAreYou(foundation::Context &context, QWidget *parent = nullptr);

    // Keeps the answer and closes, or tells at the field what is missing.
    void cmdOKClick();
    // "Later": what was typed is dropped.
    void reject() override;

    QLineEdit *txtDiver_First_Name = nullptr;
    QLineEdit *txtDiver_Last_Name = nullptr;
    QLineEdit *txtDiver_Email = nullptr;
    QLabel *lblProblem = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdLater = nullptr;

private:
    QLineEdit *newField(const char *name, const char *column);

    foundation::Context &m_context;
};

} // namespace diver
