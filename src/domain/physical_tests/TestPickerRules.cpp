/*
 * Holds the state of a test picker: which tests are listed and which are chosen. The search text
 * and quality chip only filter what visibleTests returns and leave the selection alone, so chosen
 * tests stay chosen while hidden. The bulk actions work on the filtered list and pass through
 * setChecked, which keeps new codes unique. The filter is worked out afresh on each call, so the
 * texts and lists follow the current state.
 */
#include "domain/physical_tests/TestPickerRules.h"

namespace zoz::physicaltests {

TestPickerRules::TestPickerRules(QList<data::PhysicalTest> catalogue, QStringList selection)
    : m_catalogue(std::move(catalogue))
    , m_selection(std::move(selection))
{}

const QStringList &TestPickerRules::qualityChips()
{
    static const QStringList chips = {
        QStringLiteral("TOUS"),    QStringLiteral("Endurance"),    QStringLiteral("Vitesse"),
        QStringLiteral("Force"),   QStringLiteral("Puissance"),    QStringLiteral("Souplesse"),
        QStringLiteral("Agilité"), QStringLiteral("Coordination"), QStringLiteral("Équilibre")};
    return chips;
}

QList<data::PhysicalTest> TestPickerRules::visibleTests() const
{
    const QString needle = m_search.toLower();
    QList<data::PhysicalTest> out;
    for (const data::PhysicalTest &t : m_catalogue) {
        // An empty search matches every test. The text isn't trimmed, so a space typed at its end
        // must match as well.
        const bool found = needle.isEmpty() || t.testName.toLower().contains(needle) ||
                           t.testCode.toLower().contains(needle) || t.quality.toLower().contains(needle);
        // The chip has to equal the test's quality exactly, including case and accents, unlike the
        // search.
        if (found && (m_quality == u"TOUS" || m_quality == t.quality))
            out.append(t);
    }
    return out;
}

void TestPickerRules::setChecked(const QString &code, bool checked)
{
    // Checking a code twice keeps its first place in the selection. Unchecking removes every copy,
    // even duplicates handed to the constructor.
    if (checked && !m_selection.contains(code))
        m_selection.append(code);
    else if (!checked)
        m_selection.removeAll(code);
}

void TestPickerRules::checkAllVisible()
{
    for (const data::PhysicalTest &t : visibleTests())
        setChecked(t.testCode, true);
}

void TestPickerRules::uncheckAllVisible()
{
    // Tests hidden by the search or chip keep their check mark.
    for (const data::PhysicalTest &t : visibleTests())
        setChecked(t.testCode, false);
}

QList<data::PhysicalTest> TestPickerRules::battery() const
{
    QList<data::PhysicalTest> out;
    // Walks the catalogue and not the selection, so a chosen code that the catalogue doesn't have
    // yields no test, though title and applyLabel still count it.
    for (const data::PhysicalTest &t : m_catalogue) {
        if (m_selection.contains(t.testCode))
            out.append(t);
    }
    return out;
}

QString TestPickerRules::title() const
{
    return QStringLiteral("Choisir les tests physiques (%1/%2)")
        .arg(m_selection.size())
        .arg(m_catalogue.size());
}

QString TestPickerRules::applyLabel() const
{
    return QStringLiteral("Appliquer (%1 tests)").arg(m_selection.size());
}

QString TestPickerRules::visibleLine() const
{
    return QString::number(visibleTests().size()) + QStringLiteral(" tests affichés");
}

} // namespace zoz::physicaltests
