#pragma once

#include "domain/school/PhysicalTest.h"

#include <QList>
#include <QStringList>

namespace zoz::physicaltests {

// One opening of the battery picker: the catalogue, the chosen codes in the order they were
// chosen, the search text and the quality chip ("TOUS" for every quality).
class TestPickerRules
{
public:
    TestPickerRules(QList<data::PhysicalTest> catalogue, QStringList selection);

    // "TOUS" then the eight qualities.
    static const QStringList &qualityChips();

    void setSearch(const QString &search) { m_search = search; }
    void setQuality(const QString &quality) { m_quality = quality; }
    const QString &search() const { return m_search; }
    const QString &quality() const { return m_quality; }

    // In catalogue order: the search (lower-cased) within the name, code or quality, and the chip.
    QList<data::PhysicalTest> visibleTests() const;
    bool isChecked(const QString &code) const { return m_selection.contains(code); }
    // Checking puts a code at the end of the selection; unchecking takes it out.
    void setChecked(const QString &code, bool checked);
    void checkAllVisible();
    void uncheckAllVisible();

    const QStringList &selection() const { return m_selection; }
    const QList<data::PhysicalTest> &catalogue() const { return m_catalogue; }
    // The chosen tests in catalogue order.
    QList<data::PhysicalTest> battery() const;

    QString title() const;       // "Choisir les tests physiques (n/N)"
    QString applyLabel() const;  // "Appliquer (n tests)"
    QString visibleLine() const; // "n tests affichés"

private:
    QList<data::PhysicalTest> m_catalogue;
    QStringList m_selection;
    QString m_search;
    QString m_quality = QStringLiteral("TOUS");
};

} // namespace zoz::physicaltests
