#pragma once

#include "domain/physical_tests/PhysicalGroup.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::livetests {

using physicaltests::PhysicalGroup;
using physicaltests::PhysicalProfile;

// "Affecter des membres · {group}": the class's students who are not exempted, with search,
// gender filter and ticks. "Valider" reports the ticked ids in the order they were ticked.
class AssignMembersDialog : public QDialog
{
    Q_OBJECT
public:
    AssignMembersDialog(const PhysicalGroup &target, const QList<PhysicalGroup> &groups,
                        const QList<physicaltests::Student> &students,
                        const QHash<qint64, PhysicalProfile> &profiles, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *filterChips() const { return m_filter; }
    QPushButton *toggleAllButton() const { return m_toggleAll; }
    QPushButton *validateButton() const { return m_validate; }
    QList<QCheckBox *> rows() const { return m_rows; }
    const QList<qint64> &ticked() const { return m_ticked; }
    // "Tout cocher" / "Tout décocher".
    void toggleAll();

Q_SIGNALS:
    void assigned(const QList<qint64> &ticked);

private:
    void render();
    QList<physicaltests::Student> visible() const;

    PhysicalGroup m_target;
    QList<physicaltests::Student> m_students;
    QHash<qint64, PhysicalProfile> m_profiles;
    QHash<qint64, QString> m_groupOf;
    QList<qint64> m_ticked;
    QList<qint64> m_initial;
    QString m_genderFilter = QStringLiteral("ALL");
    QLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    app::ChoiceGroup *m_filter = nullptr;
    QPushButton *m_toggleAll = nullptr;
    QPushButton *m_validate = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<QCheckBox *> m_rows;
};

// "Couleur du Dossard · {group}": the 26 palette colours; a swatch reports its colour and closes.
class BibColorDialog : public QDialog
{
    Q_OBJECT
public:
    BibColorDialog(const QString &groupName, quint32 current, QWidget *parent = nullptr);
    QList<QToolButton *> swatches() const { return m_swatches; }

Q_SIGNALS:
    void colourChosen(quint32 argb);

private:
    QList<QToolButton *> m_swatches;
};

// "Renommer le groupe": reports the typed name on "Renommer".
class RenameGroupDialog : public QDialog
{
    Q_OBJECT
public:
    RenameGroupDialog(const QString &current, QWidget *parent = nullptr);
    QLineEdit *nameField() const { return m_name; }

Q_SIGNALS:
    void renamed(const QString &name);

private:
    QLineEdit *m_name = nullptr;
};

} // namespace zoz::livetests
