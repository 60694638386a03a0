#pragma once

#include <QDialog>
#include <QFuture>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::classes {

class ClassSettingsNotifier;

// "Modifier la classe": name, level and colour of the notifier's class. A refused name keeps the
// dialog open with its message; any other answer closes it with a snack bar over its parent.
class ClassEditDialog : public QDialog
{
    Q_OBJECT
public:
    ClassEditDialog(ClassSettingsNotifier *notifier, QWidget *parent);

    QLineEdit *nameField() const { return m_name; }
    QComboBox *levelBox() const { return m_level; }
    app::ChoiceGroup *colors() const { return m_colors; }
    QLabel *errorLabel() const { return m_error; }
    QString colorHex() const { return m_colorHex; }

    // "Enregistrer"; completes when the save has answered.
    QFuture<void> save();

private:
    void showError(const QString &error);

    ClassSettingsNotifier *m_notifier;
    QLineEdit *m_name = nullptr;
    QLabel *m_error = nullptr;
    QComboBox *m_level = nullptr;
    app::ChoiceGroup *m_colors = nullptr;
    QPushButton *m_save = nullptr;
    QString m_colorHex;
    bool m_saving = false;
};

} // namespace zoz::classes
