/*
 * Shows what was read from a student list before it is imported and lets the user pick a class.
 * The constructor copies the rows, fills the dialog and wires two paths: a change of class starts
 * a count through the notifier, whose answer sets the amber line, and the confirm button emits the
 * rows with the chosen class. Counts are asynchronous and may overlap, so m_countRequest numbers
 * them and lets only the newest one touch the line. Both paths read the combo box through
 * chosenClass().
 */
#include "association/ImportPreviewDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "association/AssStudentImport.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "platform/async/Async.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::association {

ImportPreviewDialog::ImportPreviewDialog(AssTeamsNotifier *notifier, const QString &fileName,
                                         const massar::StudentListRead &read,
                                         const QMap<qint64, QString> &classNames, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_rows(read.rows)
{
    setWindowTitle(QStringLiteral("Importer des élèves ASS"));
    setAccessibleName(windowTitle());
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::upload, app::colors::success, 24, devicePixelRatioF()));
    title->addWidget(icon);
    title->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")),
                     1);
    layout->addLayout(title);

    QLabel *file = plainLabel(fileName, this, QStringLiteral("font-weight: 700;"));
    file->setWordWrap(false);
    // An ignored horizontal size hint, with wrapping off, keeps a long file name from widening the
    // dialog; it is cut instead.
    file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *box = new QVBoxLayout;
    box->addWidget(file);
    box->addWidget(plainLabel(
        QString::number(m_rows.size()) + QStringLiteral(" élèves détectés prêts à être importés."), this));
    layout->addLayout(box);
    QStringList warnings = read.warnings;
    // With 30 rows of which 2 have genderRead false, the added warning starts with "2 élève(s)";
    // with none, no such warning is added.
    const auto unread = std::count_if(m_rows.cbegin(), m_rows.cend(),
                                      [](const massar::StudentListRow &r) { return !r.genderRead; });
    if (unread > 0)
        warnings.append(QString::number(unread) +
                        QStringLiteral(" élève(s) sans genre lu : un élève déjà enregistré garde le sien, "
                                       "un nouvel élève est enregistré comme garçon, vérifiez-le."));
    for (const QString &warning : std::as_const(warnings))
        layout->addWidget(
            plainLabel(QStringLiteral("⚠️ ") + warning, this, QStringLiteral("color: #B45309;")));

    QLabel *classTitle = plainLabel(QStringLiteral("Affecter à une classe (Optionnel) :"), this);
    layout->addWidget(classTitle);
    m_class = new QComboBox(this);
    // An invalid QVariant marks the entry without a class; chosenClass() turns it into nullopt.
    m_class->addItem(QStringLiteral("Élèves ASS uniquement (Sans classe)"), QVariant());
    // QMap iterates by ascending key, so the classes are listed by id and not by name. Keys of
    // zero or less are left out.
    for (auto it = classNames.constBegin(); it != classNames.constEnd(); ++it) {
        if (it.key() > 0)
            m_class->addItem(QStringLiteral("Classe : ") + *it, it.key());
    }
    app::makeComboAccessible(m_class, classTitle);
    layout->addWidget(m_class);
    m_otherClass = plainLabel(QString(), this, QStringLiteral("color: #B45309;"));
    m_otherClass->hide();
    layout->addWidget(m_otherClass);
    // Connected after the entries are added: the first addItem() moves the index from -1 to 0, and
    // countOtherClass() needs m_otherClass, which is created just above.
    connect(m_class, &QComboBox::currentIndexChanged, this, &ImportPreviewDialog::countOtherClass);

    layout->addWidget(plainLabel(QStringLiteral("Aperçu des premiers élèves :"), this));
    auto *list = new QFrame(this);
    list->setObjectName(QStringLiteral("previewList"));
    list->setStyleSheet(QStringLiteral("#previewList { border: 1px solid #E2E8F0; border-radius: 8px; }"));
    list->setMaximumHeight(140);
    auto *lines = new QVBoxLayout(list);
    lines->setSpacing(2);
    // Three rows give three lines, eight give five, and an empty list leaves the frame empty.
    for (int i = 0; i < std::min<qsizetype>(5, m_rows.size()); ++i) {
        const massar::StudentListRow &r = m_rows.at(i);
        // An unread gender is tested before the value of gender, so such a row is not shown as a
        // boy or a girl. Once read, anything other than "F" shows as a boy.
        QLabel *line =
            plainLabel(QString::number(i + 1) + QStringLiteral(". ") + r.name + QStringLiteral("  ") +
                           (!r.genderRead                     ? QStringLiteral("❔ Genre non lu")
                            : r.gender == QStringLiteral("F") ? QStringLiteral("👧 Fille")
                                                              : QStringLiteral("👦 Garçon")),
                       list, QStringLiteral("border-bottom: 1px solid #F1F5F9; padding: 2px;"));
        line->setWordWrap(false);
        lines->addWidget(line);
        m_preview.append(line);
    }
    layout->addWidget(list);

    m_confirm = new QPushButton(QStringLiteral("Confirmer l'importation"), this);
    m_confirm->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_confirm->setAccessibleName(m_confirm->text());
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        const std::optional<qint64> classId = chosenClass();
        accept();
        Q_EMIT confirmed(m_rows, classId);
    });
    layout->addLayout(app::dialogButtons(this, m_confirm));
}

std::optional<qint64> ImportPreviewDialog::chosenClass() const
{
    const QVariant v = m_class->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

QStringList ImportPreviewDialog::previewLines() const
{
    QStringList out;
    for (const QLabel *l : m_preview)
        out.append(l->text());
    return out;
}

void ImportPreviewDialog::countOtherClass()
{
    const std::optional<qint64> classId = chosenClass();
    // Raised before the early return too, so that choosing the entry without a class makes a
    // pending answer stale and it cannot show the line again.
    const int request = ++m_countRequest;
    if (!classId) {
        m_otherClass->hide();
        return;
    }
    // The records are built anew for each count because they are made with the chosen class.
    QList<data::StudentRecord> records;
    for (const massar::StudentListRow &r : std::as_const(m_rows))
        records.append(importedStudentRecord(r, classId));
    platform::whenDone(
        m_notifier->countInOtherClass(records, *classId), this,
        [this, request](std::optional<int> n) {
            // Picking one class and then another starts requests 1 and 2; if the answer to 1 comes
            // last, 1 differs from 2 and it is dropped.
            if (request != m_countRequest)
                return;
            // A missing count is treated like zero: the line is hidden.
            m_otherClass->setVisible(n && *n > 0);
            if (n && *n > 0)
                m_otherClass->setText(
                    QString::number(*n) +
                    QStringLiteral(" élève(s) déjà inscrit(s) dans une autre classe y resteront "
                                   "(un changement de classe se fait par le transfert)."));
        },
        [](const std::exception_ptr &) {});
}

} // namespace zoz::association
