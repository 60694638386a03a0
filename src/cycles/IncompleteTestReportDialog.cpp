/*
 * Displays the stored report of an incomplete test and returns the user's decision as the dialog's
 * result. The constructor fills every widget from the observation it receives, and nothing here
 * changes that observation. Accepted means that the report is to be marked as resolved; both close
 * buttons give Rejected. Acting on the result is left to the code that opened the dialog.
 */
#include "cycles/IncompleteTestReportDialog.h"

#include "app/widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::cycles {

IncompleteTestReportDialog::IncompleteTestReportDialog(const data::ClassObservation &entry, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rapport de Test Incomplet"));
    setAccessibleName(windowTitle());
    setMaximumSize(550, 600);
    // The width already equals the maximum, so the user can only enlarge the height, from 520 up
    // to 600.
    resize(550, 520);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::eventBusy, QColor(0xB4, 0x53, 0x09), 28));
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Rapport de Test Incomplet"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    titles->addWidget(title);
    auto *date = new QLabel(QStringLiteral("Date de l'évaluation : ") + entry.observationDate, this);
    // The date is stored text; without this, Qt would guess whether it is rich text.
    date->setTextFormat(Qt::PlainText);
    titles->addWidget(date);
    head->addLayout(titles, 1);
    auto *closeIcon = new QToolButton(this);
    closeIcon->setIcon(app::appIcon(app::AppIcon::close, Qt::black));
    closeIcon->setToolTip(QStringLiteral("Fermer"));
    closeIcon->setAccessibleName(QStringLiteral("Fermer"));
    connect(closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(closeIcon, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *content = new QPlainTextEdit(entry.content, this);
    // Read-only instead of disabled, so a long report can still be scrolled, selected and copied.
    content->setReadOnly(true);
    content->setAccessibleName(QStringLiteral("Rapport"));
    content->setStyleSheet(QStringLiteral("background: #FFFBEB; font-size: 13.5pt; border-radius: 8px;"));
    layout->addWidget(content, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_resolve = new QPushButton(app::appIcon(app::AppIcon::checkCircle, QColor(0x15, 0x8A, 0x3D)),
                                QStringLiteral("Marquer comme résolu"), this);
    m_resolve->setProperty("kind", QStringLiteral("outlined"));
    m_resolve->setAccessibleName(m_resolve->text());
    // Accepting only closes the dialog with its result; no record is updated at this point.
    connect(m_resolve, &QPushButton::clicked, this, &QDialog::accept);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    m_close->setAccessibleName(m_close->text());
    m_close->setStyleSheet(QStringLiteral("background: #B45309; color: white;"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_resolve);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
}

} // namespace zoz::cycles
