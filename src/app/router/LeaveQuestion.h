#pragma once

#include <QDialog>

namespace zoz::app {

// "Modifications non enregistrées": asked when a route change would drop a screen's entries.
class LeaveQuestion : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { save, leave, stay };

    explicit LeaveQuestion(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Modifications non enregistrées"); }

Q_SIGNALS:
    // Once, when a button is pressed or the dialog is closed (stay).
    void answered(zoz::app::LeaveQuestion::Choice choice);

private:
    void answer(Choice choice);

    bool m_answered = false;
};

} // namespace zoz::app
