/*
 * Shows a modal list of archive files and reports the user's choice through signals instead of
 * restoring anything itself. Each path becomes a readable row through labelOf(), while m_archives
 * keeps the full paths in the same order. Both positive buttons close the dialog first and emit
 * afterwards, so whatever a receiver opens next does not stack on top of it.
 */
#include "account/SafetyArchiveDialog.h"

#include "app/theme/AppTheme.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zoz::account {

SafetyArchiveDialog::SafetyArchiveDialog(const QStringList &archives, QWidget *parent)
    : QDialog(parent)
    , m_archives(archives)
{
    setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
    setAccessibleName(windowTitle());
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    auto *title = new QLabel(windowTitle(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(app::appFont(app::TextRole::titleMedium));
    layout->addWidget(title);
    auto *intro =
        new QLabel(QStringLiteral("Copies de sécurité chiffrées de votre compte sur cet ordinateur :"), this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(intro->text());
    // Rows are added in the order of m_archives and never sorted, because the restore button uses
    // the row number as an index into that list.
    for (const QString &path : archives)
        m_list->addItem(labelOf(path));
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto *buttons = new QHBoxLayout;
    m_other = new QPushButton(QStringLiteral("Choisir un autre fichier…"), this);
    m_other->setProperty("kind", QStringLiteral("outlined"));
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    m_restore = new QPushButton(QStringLiteral("Restaurer"), this);
    m_restore->setProperty("kind", QStringLiteral("filled"));
    m_restore->setDefault(true);
    buttons->addWidget(m_other);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_restore);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_other, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT otherFileWanted();
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        // With an empty list the current row is -1, so the click does nothing and the dialog stays
        // open.
        if (row < 0 || row >= m_archives.size())
            return;
        const QString path = m_archives.at(row);
        accept();
        Q_EMIT archiveChosen(path);
    });
}

QString SafetyArchiveDialog::labelOf(const QString &path)
{
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression stamp(QStringLiteral("(\\d{8}_\\d{6})"));
    const QString name = QFileInfo(path).fileName();
    // For "x_20250309_140507.epsbackup" the capture is "20250309_140507", which ends up as "Copie
    // du 09/03/2025 à 14:05"; the seconds are dropped.
    const auto match = stamp.match(name);
    const QDateTime at = match.hasMatch()
                             ? QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_HHmmss"))
                             : QDateTime();
    // Also covers digits that match the pattern but are no real date, such as month 13:
    // fromString() then gives an invalid QDateTime and the file name is shown.
    if (!at.isValid())
        return name;
    return QStringLiteral("Copie du ") + at.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           at.toString(QStringLiteral("HH:mm"));
}

} // namespace zoz::account
