#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::reports {

// "Sélectionner le niveau scolaire": one line per level; choosing one closes the dialog with it.
class CycleLevelDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CycleLevelDialog(const QStringList &levels, QWidget *parent = nullptr);

    std::optional<QString> chosenLevel() const { return m_chosen; }
    app::ChoiceGroup *choices() const { return m_choices; }

    // Runs the dialog over the screen; none when it is cancelled or closed.
    static std::optional<QString> choose(QWidget *parent, const QStringList &levels);

private:
    QStringList m_levels;
    app::ChoiceGroup *m_choices;
    std::optional<QString> m_chosen;
};

} // namespace zoz::reports
