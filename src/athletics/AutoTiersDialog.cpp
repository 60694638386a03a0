/*
 * Collects the settings for a series of regular tiers and offers them through generate(). The
 * constructor fills the five text fields and the check box with defaults for the measure type, and
 * fields() reads them back as plain text. Nothing is checked or computed here: the receiver of the
 * signal judges the values and closes the dialog if it accepts them.
 */
#include "athletics/AutoTiersDialog.h"

#include "app/widgets/DialogButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::athletics {

AutoTiersDialog::AutoTiersDialog(const QString &measureType, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("⚡ Paliers Automatiques"));
    setAccessibleName(windowTitle());
    const AutoTierFields defaults = AutoTierFields::defaultsFor(measureType);
    const QString unit = unitLabel(measureType);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(title);
    auto *intro = new QLabel(QStringLiteral("Générez rapidement des intervalles réguliers. Vous pourrez "
                                            "les modifier librement après création."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    // Labels, default texts and m_fields share one index order: performance minimum, performance
    // maximum, points minimum, points maximum, count. fields() relies on the same order, so a new
    // or moved entry must change in all of these places.
    const QString labels[5] = {QStringLiteral("Perf. Min (") + unit + u')',
                               QStringLiteral("Perf. Max (") + unit + u')', QStringLiteral("Note Min (pts)"),
                               QStringLiteral("Note Max (pts)"), QStringLiteral("Nombre de paliers")};
    const QString texts[5] = {defaults.performanceMin, defaults.performanceMax, defaults.pointsMin,
                              defaults.pointsMax, defaults.count};
    for (int i = 0; i < 5; ++i) {
        m_fields[i] = new QLineEdit(texts[i], this);
        m_fields[i]->setAccessibleName(labels[i]);
        form->addRow(labels[i], m_fields[i]);
    }
    layout->addLayout(form);
    m_reverse = new QCheckBox(QStringLiteral("Temps plus court = Meilleure note (Course / Vitesse)"), this);
    m_reverse->setChecked(defaults.reverse);
    layout->addWidget(m_reverse);
    m_generate = new QPushButton(QStringLiteral("Générer les paliers"), this);
    m_generate->setDefault(true);
    // Emits without closing, so refused values stay on screen to be corrected.
    connect(m_generate, &QPushButton::clicked, this, [this] { Q_EMIT generate(fields()); });
    layout->addLayout(app::dialogButtons(this, m_generate));
}

// Returns the texts exactly as typed, empty or not numeric included.
AutoTierFields AutoTiersDialog::fields() const
{
    AutoTierFields f;
    f.performanceMin = m_fields[0]->text();
    f.performanceMax = m_fields[1]->text();
    f.pointsMin = m_fields[2]->text();
    f.pointsMax = m_fields[3]->text();
    f.count = m_fields[4]->text();
    f.reverse = m_reverse->isChecked();
    return f;
}

} // namespace zoz::athletics
