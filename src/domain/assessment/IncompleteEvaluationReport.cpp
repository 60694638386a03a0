#include "domain/assessment/IncompleteEvaluationReport.h"

#include "platform/Clock.h"

#include <QStringList>

namespace zoz::assessment {

namespace {

bool isAbsenceCode(const QString &code)
{
    return code == u"A" || code == u"ST" || code == u"M" || code == u"EXEMPT";
}

} // namespace

IncompleteEvaluationEntry IncompleteEvaluationEntry::of(const data::StudentRecord &student,
                                                        const QString &code)
{
    QString label;
    if (code == u"EXEMPT")
        label = QStringLiteral("Dispensé(e)");
    else if (code == u"A")
        label = QStringLiteral("Absent");
    else if (code == u"ST")
        label = QStringLiteral("Sans tenue");
    else if (code == u"M")
        label = QStringLiteral("Malade / Inapte");
    else
        label = QStringLiteral("Non évalué (Temps insuffisant)");
    return {student, code, label};
}

bool IncompleteEvaluationEntry::isAbsence() const
{
    return isAbsenceCode(statusCode);
}

QList<IncompleteEvaluationEntry> IncompleteEvaluationReport::notEvaluatedEntries() const
{
    QList<IncompleteEvaluationEntry> out;
    for (const IncompleteEvaluationEntry &e : entries) {
        if (!e.isAbsence())
            out.append(e);
    }
    return out;
}

QList<IncompleteEvaluationEntry> IncompleteEvaluationReport::absentEntries() const
{
    QList<IncompleteEvaluationEntry> out;
    for (const IncompleteEvaluationEntry &e : entries) {
        if (e.isAbsence())
            out.append(e);
    }
    return out;
}

QString IncompleteEvaluationReport::identification(const data::StudentRecord &student)
{
    const QString number = student.numero.value_or(QString());
    if (!number.isEmpty())
        return QStringLiteral("N° ") + number;
    return QStringLiteral("ID ") + QString::number(student.id.value_or(0));
}

QString IncompleteEvaluationReport::journalText(const QString &code)
{
    if (code == u"EXEMPT")
        return QStringLiteral("⚪ Dispensé médical");
    if (code == u"A")
        return QStringLiteral("🔴 Absent [A]");
    if (code == u"ST")
        return QStringLiteral("🟠 Sans Tenue [ST]");
    if (code == u"M")
        return QStringLiteral("🟡 Malade / Inapte [M]");
    return QStringLiteral("⏳ Non évalué (Contrainte de temps / Évaluation non terminée)");
}

QString IncompleteEvaluationReport::toText(const std::optional<QString> &className) const
{
    const QDateTime now = platform::Clock::now();
    QStringList lines;
    lines << QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]");
    lines << QStringLiteral("• Type de Test : ") + testLabel + QStringLiteral(" (") + testDetail + u')';
    if (className)
        lines << QStringLiteral("• Classe : ") + *className;
    const QDate d = now.date();
    const QTime t = now.time();
    lines << QStringLiteral("• Date & Heure : %1/%2/%3 à %4:%5")
                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                 .arg(d.year())
                 .arg(t.hour(), 2, 10, QLatin1Char('0'))
                 .arg(t.minute(), 2, 10, QLatin1Char('0'));
    lines << QStringLiteral("• Statut : Incomplet (") + QString::number(entries.size()) +
                 QStringLiteral(" élève(s) non évalué(s))");
    lines << QString();
    lines << QStringLiteral("📋 Détail des élèves n'ayant pas réalisé le test :");
    for (const IncompleteEvaluationEntry &e : entries)
        lines << QStringLiteral("- ") + e.student.name + QStringLiteral(" (") + identification(e.student) +
                     QStringLiteral(") : ") + journalText(e.statusCode) +
                     (e.detail.isEmpty() ? QString() : QStringLiteral(" — ") + e.detail);
    return lines.join(u'\n').trimmed();
}

} // namespace zoz::assessment
