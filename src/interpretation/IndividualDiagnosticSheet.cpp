#include "interpretation/IndividualDiagnosticSheet.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/interpretation/BilanTableRules.h"
#include "domain/interpretation/DiagnosticReadingRules.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

const QString kTeal = QStringLiteral("#0F766E");

QString hex(quint32 argb)
{
    return QColor::fromRgb(argb & 0xFFFFFF).name();
}

QString tint(quint32 argb, int percent)
{
    const QColor c = QColor::fromRgba(argb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(percent / 100.0);
}

QLabel *text(const QString &t, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

QLabel *pill(const QString &t, const QString &ink, const QString &fill, QWidget *parent)
{
    QLabel *l = text(
        t,
        QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-weight: 700;")
            .arg(ink, fill),
        parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QFrame *card(const QString &fill, const QString &border, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("sheetCard"));
    f->setStyleSheet(
        QStringLiteral("#sheetCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(fill, border));
    return f;
}

QWidget *componentCard(const QString &label, quint32 colour, int level, double mean, QWidget *parent)
{
    QFrame *f = card(QStringLiteral("white"), tint(colour, 30), parent);
    auto *v = new QVBoxLayout(f);
    v->addWidget(text(label, QStringLiteral("color: %1; font-weight: 700;").arg(hex(colour)), f));
    auto *row = new QHBoxLayout;
    row->addWidget(text(QStringLiteral("Moy: ") + platform::formatFixed(mean, 1) + QStringLiteral("/4"),
                        QStringLiteral("color: #343A40;"), f));
    row->addStretch(1);
    row->addWidget(
        pill(QStringLiteral("N") + QString::number(level), QStringLiteral("white"), hex(colour), f));
    v->addLayout(row);
    return f;
}

} // namespace

IndividualDiagnosticSheet::IndividualDiagnosticSheet(Inputs inputs, QWidget *parent)
    : QDialog(parent)
    , m_in(std::move(inputs))
{
    m_position = sheetStartPosition(m_in.rows, m_in.initialRow);
    m_current = m_in.rows.isEmpty() ? m_in.initialRow : m_in.rows.at(m_position);
    const QString title = QStringLiteral("Fiche Diagnostique Individuelle · ") + m_in.sportName;
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMaximumSize(580, 720);
    resize(580, 680);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(kTeal));
    auto *barLayout = new QHBoxLayout(bar);
    QLabel *titleLabel =
        text(QStringLiteral("📊 ") + title, QStringLiteral("color: white; font-weight: 700;"), bar);
    titleLabel->setMinimumWidth(0);
    barLayout->addWidget(titleLabel, 1);
    auto *cross = new QPushButton(QStringLiteral("✕"), bar);
    cross->setAccessibleName(QStringLiteral("Fermer la fiche"));
    cross->setFlat(true);
    cross->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: 700; border: none; background: transparent; }"));
    connect(cross, &QPushButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(cross);
    layout->addWidget(bar);

    auto *student = new QHBoxLayout;
    student->setContentsMargins(12, 8, 12, 0);
    m_avatar = text(QString(), QString(), this);
    m_avatar->setFixedSize(40, 40);
    m_avatar->setAlignment(Qt::AlignCenter);
    student->addWidget(m_avatar);
    auto *who = new QVBoxLayout;
    m_identity = text(QString(), QStringLiteral("font-weight: 700; color: #212529;"), this);
    m_details = text(QString(), QStringLiteral("color: #6C757D;"), this);
    who->addWidget(m_identity);
    who->addWidget(m_details);
    student->addLayout(who, 1);
    m_levelBox = text(QString(), QString(), this);
    student->addWidget(m_levelBox);
    layout->addLayout(student);

    auto *nav = new QHBoxLayout;
    nav->setContentsMargins(12, 0, 12, 0);
    m_previous = new QPushButton(QStringLiteral("Précédent"), this);
    m_next = new QPushButton(QStringLiteral("Suivant"), this);
    m_counter = text(QString(), QStringLiteral("color: #495057; font-weight: 700;"), this);
    m_counter->setAlignment(Qt::AlignCenter);
    nav->addWidget(m_previous);
    nav->addWidget(m_counter, 1);
    nav->addWidget(m_next);
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    layout->addLayout(nav);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(12, 4, 12, 4);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 16px; "
                       "font-weight: 700; }")
            .arg(kTeal));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    footer->addSpacing(12);
    layout->addLayout(footer);
    rebuild();
}

void IndividualDiagnosticSheet::step(int delta)
{
    const int next = m_position + delta;
    if (next < 0 || next >= m_in.rows.size())
        return;
    m_position = next;
    m_current = m_in.rows.at(next);
    rebuild();
}

QString IndividualDiagnosticSheet::counterText() const
{
    return QString::number(m_position + 1) + QStringLiteral(" / ") + QString::number(m_in.rows.size());
}

QStringList IndividualDiagnosticSheet::shownTexts() const
{
    QStringList out{m_avatar->text(), m_identity->text(), m_details->text(), m_levelBox->text(),
                    counterText()};
    for (const QLabel *l : m_body->findChildren<QLabel *>())
        out.append(l->text());
    return out;
}

void IndividualDiagnosticSheet::rebuild()
{
    const StudentInterpretation &r = m_current;
    const data::StudentRecord &s = r.student;
    const int level = r.globalLevel;
    const quint32 colour = interpretationLevelColor(level);

    const QString name = s.name.trimmed();
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    const bool girl = s.gender.value_or(QString()).toUpper().startsWith(u'F');
    m_avatar->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 8px; font-weight: 700; font-size: 16px;")
            .arg(girl ? QStringLiteral("#EC4899") : QStringLiteral("#0057FF")));
    const QString numero = s.numero.value_or(QString());
    m_identity->setText(
        (numero.isEmpty() ? QString() : QStringLiteral("N° ") + numero + QStringLiteral("  ")) + s.name);
    const QString group = s.groupe.value_or(QString());
    const QString massar = s.massarCode.value_or(QString());
    m_details->setText((group.isEmpty() ? QString() : group + QStringLiteral("  ")) +
                       QStringLiteral("Massar : ") + (massar.isEmpty() ? QStringLiteral("-") : massar));
    m_levelBox->setText(QStringLiteral("BILAN DIAG\nN") + QString::number(level) + QStringLiteral("  ") +
                        r.profileLetter);
    m_levelBox->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2; color: %2; border-radius: 8px; "
                       "padding: 4px 8px; font-weight: 700;")
            .arg(tint(colour, 12), hex(colour)));
    m_counter->setText(counterText());
    m_previous->setEnabled(m_position >= 1);
    m_next->setEnabled(m_position < m_in.rows.size() - 1);

    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (item->widget())
            delete item->widget();
        delete item;
    }

    QFrame *levelCard = card(QStringLiteral("#F0FDF4"), QStringLiteral("#BBF7D0"), m_body);
    auto *levelLayout = new QVBoxLayout(levelCard);
    levelLayout->addWidget(
        text(QStringLiteral("🏅 ") + diagnosticLevelLabel(level),
             QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(hex(colour)), levelCard));
    auto *components = new QHBoxLayout;
    components->addWidget(componentCard(QStringLiteral("Habileté / Moteur"), 0xFF0D47A1, r.individualLevel,
                                        r.individualMean, levelCard));
    components->addWidget(componentCard(QStringLiteral("Rôles / Méthodo"), 0xFFE65100, r.collectiveLevel,
                                        r.collectiveMean, levelCard));
    levelLayout->addLayout(components);
    m_bodyLayout->addWidget(levelCard);

    if (m_in.isAthletics && r.performance) {
        QFrame *perf = card(QStringLiteral("#EFF6FF"), QStringLiteral("#BFDBFE"), m_body);
        auto *row = new QHBoxLayout(perf);
        row->addWidget(
            text(QStringLiteral("⏱ Performance Athlétique : ") + platform::formatFixed(*r.performance, 2),
                 QStringLiteral("color: #1E3A8A; font-weight: 700;"), perf),
            1);
        row->addWidget(pill(QStringLiteral("Niv. Prod : N") + QString::number(r.performanceLevel),
                            QStringLiteral("white"), hex(interpretationLevelColor(r.performanceLevel)),
                            perf));
        m_bodyLayout->addWidget(perf);
    }
    const auto run = m_in.enduranceResults.constFind(s.id.value_or(0));
    if (assessment::isEnduranceActivity(m_in.sportName) && run != m_in.enduranceResults.cend()) {
        QFrame *runCard = card(QStringLiteral("#EFF6FF"), QStringLiteral("#BFDBFE"), m_body);
        auto *row = new QHBoxLayout(runCard);
        row->addWidget(text(QStringLiteral("Temps: ") + endurance::formatRunTime(run->totalTimeSeconds),
                            QStringLiteral("color: #1E3A8A; font-weight: 700;"), runCard));
        row->addStretch(1);
        row->addWidget(
            text(QStringLiteral("Arrêts: ") + QString::number(run->stopsCount),
                 QStringLiteral("font-weight: 700; color: %1;")
                     .arg(run->stopsCount == 0 ? QStringLiteral("#158A3D") : QStringLiteral("#D6291B")),
                 runCard));
        row->addStretch(1);
        row->addWidget(text(QStringLiteral("Tours: ") + QString::number(run->lapTimes.size()),
                            QStringLiteral("color: #1E3A8A; font-weight: 700;"), runCard));
        m_bodyLayout->addWidget(runCard);
    }

    m_bodyLayout->addWidget(text(QStringLiteral("Niveaux de Maîtrise par Critère"),
                                 QStringLiteral("font-weight: 700; color: #212529; margin-top: 6px;"),
                                 m_body));
    for (const diagnostic::DiagnosticCriterion &c : m_in.criteria) {
        const int v = r.levelByCriterion.value(c.id, 0);
        QFrame *row = card(QStringLiteral("white"), QStringLiteral("#E9ECEF"), m_body);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 8, 4);
        h->addWidget(c.type.toLower() == u"collective"
                         ? pill(QStringLiteral("Coll"), "#B45309", "#FEF3C7", row)
                         : pill(QStringLiteral("Indiv"), "#0369A1", "#E0F2FE", row));
        QLabel *label = text(c.label, QStringLiteral("color: #212529;"), row);
        label->setMinimumWidth(40);
        label->setToolTip(c.label);
        h->addWidget(label, 1);
        h->addWidget(
            v < 1 ? pill(QStringLiteral("Non Noté"), "#495057", "#E9ECEF", row)
                  : pill(QStringLiteral("N%1 · N%1").arg(v), "white", hex(interpretationLevelColor(v)), row));
        m_bodyLayout->addWidget(row);
    }

    QFrame *advice = card(QStringLiteral("#FFFBEB"), QStringLiteral("#FDE68A"), m_body);
    auto *adviceLayout = new QVBoxLayout(advice);
    adviceLayout->addWidget(text(QStringLiteral("💡 Orientations Pédagogiques du Cycle"),
                                 QStringLiteral("color: #92400E; font-weight: 700;"), advice));
    const QStringList strengths = strengthLabels(r, m_in.criteria);
    const QStringList priorities = priorityLabels(r, m_in.criteria);
    if (!strengths.isEmpty()) {
        QLabel *l = text(QStringLiteral("• Points d'appui : ") + strengths.join(QStringLiteral(", ")) + u'.',
                         QStringLiteral("color: #166534;"), advice);
        l->setWordWrap(true);
        adviceLayout->addWidget(l);
    }
    if (!priorities.isEmpty()) {
        QLabel *l = text(QStringLiteral("• Priorités d'apprentissage : ") +
                             priorities.join(QStringLiteral(", ")) + u'.',
                         QStringLiteral("color: #991B1B;"), advice);
        l->setWordWrap(true);
        adviceLayout->addWidget(l);
    }
    QLabel *recommendation =
        text(diagnosticRecommendation(level), QStringLiteral("color: #78350F; font-style: italic;"), advice);
    recommendation->setWordWrap(true);
    adviceLayout->addWidget(recommendation);
    m_bodyLayout->addWidget(advice);
    m_bodyLayout->addStretch(1);
}

} // namespace zoz::interpretation
