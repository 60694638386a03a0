#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QLineEdit;
class QTabWidget;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::gymnastics {

// The official programme of a level, read-only: the marking grid on its first tab, the whole
// element catalogue with a search and a family filter on its second. The query and the filter
// last while the dialog is open, across both tabs.
class GymProgrammeDialog : public QDialog
{
    Q_OBJECT
public:
    GymProgrammeDialog(const QString &sportName, const QString &schoolLevel, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *search() const { return m_search; }
    // Chip 0 is "Toutes les familles", chip n + 1 the family n in enum order.
    app::ChoiceGroup *familyChips() const { return m_families; }

    const QString &query() const { return m_query; }
    std::optional<GymFamily> familyFilter() const { return m_family; }
    // The ids of the elements listed now, in catalogue order.
    QStringList listedElementIds() const;

private:
    QWidget *gridTab(const QString &sportName, const QString &schoolLevel);
    QWidget *catalogueTab();
    QWidget *familyChipsRow();
    void setQuery(const QString &query);
    void setFamilyFilter(std::optional<GymFamily> family);
    void redraw();

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    app::ChoiceGroup *m_families = nullptr;
    QHash<QString, QWidget *> m_cards; // by element id
    QString m_query;
    std::optional<GymFamily> m_family;
};

} // namespace zoz::gymnastics
