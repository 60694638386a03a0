#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace zoz::association {

class ChipChoice;

// The positions of a team's sport as chips, ended by "+ Autre poste (Saisie libre)...", which
// shows a field for a typed position.
class PositionPicker : public QWidget
{
    Q_OBJECT
public:
    // title(sport) gives the line above the chips; customLabel is the typed field's label.
    PositionPicker(std::function<QString(const QString &sport)> title, const QString &customLabel,
                   QWidget *parent = nullptr);

    // The sport's positions, the first one chosen; the typed text stays in its field.
    void setSport(const QString &sport);
    // Chooses the position, or the typed entry holding it when the sport has no such position.
    void setPosition(const QString &position);

    bool customMode() const;
    // The typed text trimmed in custom mode (possibly empty), else the chosen position.
    QString position() const;
    ChipChoice *choice() const { return m_choice; }
    QLineEdit *customField() const { return m_custom; }

private:
    void showCustom();

    std::function<QString(const QString &)> m_title;
    QLabel *m_label = nullptr;
    ChipChoice *m_choice = nullptr;
    QLabel *m_customLabel = nullptr;
    QLineEdit *m_custom = nullptr;
};

} // namespace zoz::association
