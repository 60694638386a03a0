/*
 * Shows the state of a MassarGradesFillNotifier and turns the teacher's clicks into calls on it.
 * The header and footer are built once; the cards between them are thrown away and rebuilt from
 * state() whenever the notifier reports a change. Handlers do not touch the cards themselves: they
 * call the notifier, whose changed signal queues one render(). A finished fill closes the dialog
 * and opens the result over the parent widget.
 */
#include "massar/MassarGradesFillDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/OpenLater.h"
#include "export_kit/ExportResultDialog.h"
#include "massar/MassarGradesFillNotifier.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zoz::massar {

namespace {

// The first choice of a column's selector, stored under the value "ignore".
const QString kIgnoreLabel = QStringLiteral("Ignorer / Ne pas remplir");
constexpr int kSideBySideFrom = 360; // a column card's width from which its selector sits beside it

// Lays a column card's row side by side from kSideBySideFrom of width, the selector under the
// column below it.
class SideBySideFrom : public QObject
{
public:
    // The card is the parent, so the filter is deleted with it and needs no other owner. row must
    // be a layout of that same card, so that it lives as long.
    SideBySideFrom(QWidget *card, QBoxLayout *row)
        : QObject(card)
        , m_row(row)
    {
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because the filter is installed on the card alone. At 360 pixels the
        // selector sits on the right, at 359 it drops below. The event is then passed on, so the
        // card still handles its own resize.
        if (event->type() == QEvent::Resize)
            m_row->setDirection(static_cast<QWidget *>(watched)->width() >= kSideBySideFrom
                                    ? QBoxLayout::LeftToRight
                                    : QBoxLayout::TopToBottom);
        return QObject::eventFilter(watched, event);
    }

private:
    QBoxLayout *m_row;
};

QLabel *label(const QString &text, const QString &style, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    // Names of students, files and columns come from outside; as plain text, any markup in them is
    // shown as typed instead of being interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

// The style is bound to the object name because QLabel is itself a QFrame: a bare QFrame rule
// would draw the border around the labels inside too. The frame has no parent until a layout takes
// it in.
QFrame *card(const QColor &border, const QColor &fill)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("massarCard"));
    frame->setStyleSheet(QStringLiteral("QFrame#massarCard { border: 1px solid %1; border-radius: 12px; "
                                        "background: %2; }")
                             .arg(border.name(), fill.name()));
    return frame;
}

QString heading()
{
    return QStringLiteral("font-size: 12px; font-weight: 800; letter-spacing: 1px; color: %1; border: none;")
        .arg(app::colors::inkMuted.name());
}

QString plain(const QColor &color = app::colors::ink, int size = 13, int weight = 400)
{
    // Each arg() fills the lowest placeholder left, so the calls must keep the order size, weight,
    // colour.
    return QStringLiteral(
               "font-size: %1px; font-weight: %2; color: %3; border: none; background: transparent;")
        .arg(size)
        .arg(weight)
        .arg(color.name());
}

// rowIndex counts from 0 and the teacher sees rows from 1: index 17 named "Sara" gives "ligne 18
// (Sara)". Without a name, the code stands in for it.
QString rowName(const MassarUnmatchedRow &row)
{
    const QString who = row.name.isEmpty() ? row.code : row.name;
    return QStringLiteral("ligne %1 (%2)").arg(row.rowIndex + 1).arg(who);
}

} // namespace

// The notifier is a child of the dialog and goes away with it. The parent is also kept as
// m_context, since the result has to be shown after this dialog has closed.
MassarGradesFillDialog::MassarGradesFillDialog(const data::Classroom &classroom,
                                               const QList<data::StudentRecord> &students, QWidget *parent,
                                               data::RepositoryHub *hub)
    : QDialog(parent)
    , m_notifier(new MassarGradesFillNotifier(classroom, students, this, hub))
    , m_context(parent)
{
    setWindowTitle(QStringLiteral("Remplir Contrôle Massar"));
    setMaximumSize(680, 780);
    resize(680, 720);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 12, 12);
    auto *icon = label(QStringLiteral("▦"), plain(app::colors::primary, 22, 800), header);
    icon->setAccessibleName(QString());
    headerRow->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        label(QStringLiteral("Remplir Contrôle Massar"), plain(app::colors::ink, 18, 800), header));
    titles->addWidget(
        label(QStringLiteral("Injection automatique des notes dans le template officiel (.xlsx)"),
              plain(app::colors::inkMuted, 12), header));
    headerRow->addLayout(titles, 1);
    auto *close = new QToolButton(header);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setToolTip(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    outer->addWidget(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *bodyWidget = new QWidget(scroll);
    // The only layout that renderBody() empties and fills again; the scroll area and the widget
    // that carries it stay.
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(20, 8, 20, 8);
    m_body->setSpacing(12);
    scroll->setWidget(bodyWidget);
    outer->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 12, 20, 16);
    footerRow->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), footer);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(m_cancel);
    m_fill = new QPushButton(QStringLiteral("Remplir et Enregistrer"), footer);
    m_fill->setDefault(true);
    // The first try carries no consent to replace. If the notifier answers with replaceRequested,
    // the handler below asks the teacher and tries again with fill(true).
    connect(m_fill, &QPushButton::clicked, m_notifier, [this] { m_notifier->fill(); });
    connect(m_notifier, &MassarGradesFillNotifier::replaceRequested, this, [this](const QString &fileName) {
        // Each class and semester has its own copy: only this one is replaced, once the teacher agrees.
        platform::onContext(
            app::ConfirmDialog::ask(this,
                                    {.title = QStringLiteral("Remplacer le fichier ?"),
                                     .message = QStringLiteral("Le fichier « ") + fileName +
                                                QStringLiteral(" » de cette classe et de ce semestre existe "
                                                               "déjà dans le dossier Massar Notes. Le "
                                                               "remplacer par ce nouveau remplissage ?"),
                                     .confirmLabel = QStringLiteral("Remplacer"),
                                     .destructive = true,
                                     .warningIcon = true}),
            this)
            .then([this](bool replace) {
                // A refusal makes no further call, so the fill simply ends there.
                if (replace)
                    m_notifier->fill(true);
            });
    });
    footerRow->addWidget(m_fill);
    outer->addWidget(footer);

    connect(m_notifier, &MassarGradesFillNotifier::changed, this, &MassarGradesFillDialog::scheduleRender);
    connect(m_notifier, &MassarGradesFillNotifier::filled, this,
            [this](const QString &path, const QString &message) {
                // Taken before accept(), which closes the dialog and, with WA_DeleteOnClose,
                // schedules its deletion. The QPointer turns null if the parent has been
                // destroyed, and then no result is shown.
                QPointer<QWidget> context = m_context;
                accept();
                if (context)
                    exportkit::ExportResultDialog::show(context, path, message,
                                                        QStringLiteral("Template Massar Rempli"));
            });
    // Draws the initial state at once; the body would otherwise stay empty until the first changed
    // signal.
    render();
}

// The dialog deletes itself when closed, so the caller must not delete the returned pointer or
// keep using it after that. open() does not block: the call returns while the dialog is on screen.
MassarGradesFillDialog *MassarGradesFillDialog::show(QWidget *context, const data::Classroom &classroom,
                                                     const QList<data::StudentRecord> &students,
                                                     data::RepositoryHub *hub)
{
    auto *dialog = new MassarGradesFillDialog(classroom, students, context, hub);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->QDialog::open();
    // Comes after the constructor has connected the signals, so whatever start() reports is drawn.
    dialog->notifier()->start();
    return dialog;
}

// Widgets are rebuilt after the event that changed the state, never under the control that is
// still handling it.
void MassarGradesFillDialog::scheduleRender()
{
    // Several changes within one event lead to a single rebuild: the first queues it, the others
    // return here.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change reported during render() queues another pass
            // instead of being lost.
            m_renderQueued = false;
            render();
        },
        Qt::QueuedConnection);
}

// Redraws everything that depends on the state. The footer buttons outlive a render, so their text
// and enabled state are set both ways each time, not only when filling begins.
void MassarGradesFillDialog::render()
{
    const MassarGradesFillState &s = m_notifier->state();
    renderBody();
    m_cancel->setEnabled(!s.filling);
    m_fill->setText(s.filling ? QStringLiteral("Remplissage en cours...")
                              : QStringLiteral("Remplir et Enregistrer"));
    // The condition is left to the state's canFill(), so the button follows the notifier's rule
    // and keeps none of its own.
    m_fill->setEnabled(s.canFill());
}

void MassarGradesFillDialog::renderBody()
{
    // takeAt() hands over the item, which must be deleted here, and returns null once the layout
    // is empty. The widget in it is a separate object: it gets deleteLater(), so pending events on
    // it end before it goes. The closing stretch has no widget, and only its item is deleted.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const MassarGradesFillState &s = m_notifier->state();
    m_body->addWidget(classCard());
    m_body->addWidget(templateCard());
    // An error and a notice are independent: both boxes appear, the error first, when both are
    // set.
    if (s.errorMessage) {
        auto *box = card(app::colors::error, QColor(0xFE, 0xF2, 0xF2));
        auto *row = new QHBoxLayout(box);
        row->addWidget(label(QStringLiteral("⛔"), plain(app::colors::error, 16)), 0, Qt::AlignTop);
        row->addWidget(label(*s.errorMessage, plain(app::colors::error, 13, 600)), 1);
        m_body->addWidget(box);
    }
    if (s.noticeMessage) {
        auto *box = card(app::colors::warning, QColor(0xFF, 0xFB, 0xEB));
        auto *row = new QHBoxLayout(box);
        row->addWidget(label(QStringLiteral("⚠"), plain(app::colors::warning, 16, 800)), 0, Qt::AlignTop);
        row->addWidget(label(*s.noticeMessage, plain(app::colors::warning, 13, 600)), 1);
        m_body->addWidget(box);
    }
    // reconciliationCard() and mappingSection() read the scan without testing it, so they may be
    // called only under this condition.
    if (s.scan) {
        m_body->addWidget(reconciliationCard());
        m_body->addWidget(mappingSection());
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    m_body->addStretch(1);
}

QWidget *MassarGradesFillDialog::classCard()
{
    const MassarGradesFillState &s = m_notifier->state();
    auto *box = card(app::colors::lineLight, app::colors::surface);
    auto *layout = new QVBoxLayout(box);
    auto *top = new QHBoxLayout;
    auto *title = label(QStringLiteral("Classe cible"), heading());
    top->addWidget(title);
    if (s.loadingMarks)
        top->addWidget(label(QStringLiteral("⏳ Calcul des notes..."), plain(app::colors::primary, 12, 600)));
    top->addStretch(1);
    layout->addLayout(top);

    auto *combo = new QComboBox(box);
    // While the list of classes is empty, the current class stands alone in the selector, so it
    // still shows what is being filled.
    const QList<data::Classroom> classes =
        s.classrooms.isEmpty() ? QList<data::Classroom>{s.classroom} : s.classrooms;
    for (const data::Classroom &c : classes) {
        combo->addItem(c.name + QStringLiteral(" (") + c.level + u')', c.id);
        // Qt selects the first item added by itself; this moves the selection to the current class
        // once its item exists.
        if (c.id == s.classroom.id)
            combo->setCurrentIndex(combo->count() - 1);
    }
    app::makeComboAccessible(combo, title);
    // activated comes from the user's choice and not from setCurrentIndex(), so rebuilding the
    // card never selects a class by itself.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QVariant id = combo->itemData(index);
        m_notifier->selectClassroom(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    layout->addWidget(combo);
    return box;
}

// One flag, whether a file is picked, decides the colours, the icon, the texts and the last line
// with the name and size.
QWidget *MassarGradesFillDialog::templateCard()
{
    const MassarGradesFillState &s = m_notifier->state();
    const bool picked = s.pickedFile.has_value();
    auto *box = card(picked ? app::colors::success : app::colors::lineLight,
                     picked ? QColor(0xEC, 0xFD, 0xF3) : app::colors::surface);
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    row->addWidget(label(picked ? QStringLiteral("✔") : QStringLiteral("⇪"),
                         plain(picked ? app::colors::success : app::colors::primary, 18, 800)));
    row->addWidget(label(picked ? QStringLiteral("Fichier Massar sélectionné")
                                : QStringLiteral("Sélectionner le template Massar (.xlsx)"),
                         plain(picked ? app::colors::success : app::colors::ink, 14, 700)),
                   1);
    auto *button = new QPushButton(box);
    const QString text = picked ? QStringLiteral("Changer") : QStringLiteral("Parcourir");
    button->setText(QString(s.picking ? QStringLiteral("⏳ ") : QStringLiteral("📂 ")) + text);
    // The visible text starts with a symbol; a screen reader gets the word alone.
    button->setAccessibleName(text);
    // Disabled while a pick is under way, so a second click cannot start another.
    button->setEnabled(!s.picking);
    connect(button, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { m_notifier->pickTemplate(this); }); });
    row->addWidget(button);
    layout->addLayout(row);
    if (picked) {
        // Bytes to units of 1024 with one decimal: 15872 bytes gives "15.5 Ko".
        const QString size = QString::number(double(s.pickedFile->size) / 1024.0, 'f', 1);
        layout->addWidget(label(s.pickedFile->name + QStringLiteral(" (") + size + QStringLiteral(" Ko)"),
                                plain(app::colors::inkMuted, 12)));
    }
    return box;
}

QWidget *MassarGradesFillDialog::reconciliationCard()
{
    const MassarGradeSheetScan &scan = *m_notifier->state().scan;
    // Warns strictly below half: 0.45 warns, 0.5 does not. A sheet without a single student-like
    // row does not warn here, whatever its concordance.
    const bool warning = scan.studentLikeRows >= 1 && scan.concordance < 0.5;
    const QColor tone = warning ? app::colors::warning : app::colors::success;
    auto *box = card(tone, warning ? QColor(0xFF, 0xFB, 0xEB) : QColor(0xEC, 0xFD, 0xF3));
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    row->addWidget(label(warning ? QStringLiteral("⚠") : QStringLiteral("✔"), plain(tone, 16, 800)), 0,
                   Qt::AlignTop);
    row->addWidget(label(QStringLiteral("Réconciliation par Code Massar : %1 élève(s) reconnu(s) sur %2")
                             .arg(scan.matchedRows)
                             .arg(scan.studentLikeRows),
                         plain(app::colors::ink, 13, 700)),
                   1);
    // The second percent sign has no digit after it, so arg() leaves it as text. The figure is
    // rounded but the warning uses the raw value: 0.496 shows "50% concordance" on a card that
    // still warns.
    row->addWidget(label(QStringLiteral("%1% concordance").arg(std::lround(scan.concordance * 100)),
                         QStringLiteral("font-size: 12px; font-weight: 800; color: white; background: %1; "
                                        "border-radius: 8px; padding: 2px 8px;")
                             .arg(tone.name())));
    layout->addLayout(row);
    if (warning)
        layout->addWidget(
            label(QStringLiteral("⚠️ Moins de 50% des élèves correspondent. Veuillez vérifier que le "
                                 "fichier importé correspond bien à la classe sélectionnée ci-dessus."),
                  plain(app::colors::warning, 12, 600)));
    QStringList unmatched;
    QStringList ambiguous;
    // Each row goes into exactly one of the two lists, because they ask for different checks: a
    // row that matched nobody, or one that could be several students.
    for (const MassarUnmatchedRow &r : scan.unmatchedRows)
        (r.ambiguous ? ambiguous : unmatched).append(rowName(r));
    if (!unmatched.isEmpty())
        layout->addWidget(
            label(QStringLiteral("Lignes non reconnues : ") + unmatched.join(QStringLiteral(", ")),
                  plain(app::colors::inkMuted, 12)));
    if (!ambiguous.isEmpty())
        layout->addWidget(label(QStringLiteral("Lignes ambiguës (plusieurs élèves possibles) : ") +
                                    ambiguous.join(QStringLiteral(", ")),
                                plain(app::colors::warning, 12, 600)));
    // The check from the other side: students of the class for whom the file has no row. A list
    // that is empty adds no line to the card.
    QStringList missing;
    for (const data::StudentRecord &student : scan.studentsWithoutRow)
        missing.append(student.name);
    if (!missing.isEmpty())
        layout->addWidget(
            label(QStringLiteral("Élèves sans ligne dans le fichier : ") + missing.join(QStringLiteral(", ")),
                  plain(app::colors::inkMuted, 12)));
    return box;
}

QWidget *MassarGradesFillDialog::mappingSection()
{
    const MassarGradesFillState &s = m_notifier->state();
    const MassarGradeSheetScan &scan = *s.scan;
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *semesterRow = new QHBoxLayout;
    semesterRow->addWidget(label(QStringLiteral("SEMESTRE DU CONTRÔLE"), heading()));
    // The semester read from the file, shown beside the choice below. The two may differ, since
    // the buttons follow s.semester.
    semesterRow->addWidget(label(QStringLiteral("Détecté : Semestre %1").arg(scan.semester),
                                 plain(app::colors::primary, 12, 700)));
    semesterRow->addStretch(1);
    layout->addLayout(semesterRow);

    auto *segments = new QHBoxLayout;
    auto *group = new app::ChoiceGroup(section);
    // The buttons are added in order, so the handlers count them from 0 while semesters count from
    // 1: semester 2 is button 1, and a chosen id of 1 becomes semester 2.
    for (int n = 1; n <= 2; ++n) {
        auto *button = new QPushButton(QStringLiteral("Semestre %1").arg(n), section);
        button->setProperty("kind", QStringLiteral("segment"));
        group->addButton(button);
        segments->addWidget(button);
    }
    // Done before the connection below, so that showing the current semester cannot come back as a
    // choice of the teacher.
    group->setCurrent(s.semester - 1);
    connect(group, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no button and is ignored; adding 1 to it would give a semester
        // that does not exist.
        if (id >= 0)
            m_notifier->selectSemester(id + 1);
    });
    layout->addLayout(segments);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(
        label(QStringLiteral("ASSOCIATION DES DEVOIRS (SEMESTRE %1)").arg(s.semester), heading()), 1);
    titleRow->addWidget(label(QStringLiteral("%1 colonne(s) détectée(s)").arg(scan.columns.size()),
                              plain(app::colors::inkMuted, 12)));
    layout->addLayout(titleRow);

    // The message takes the place of the column cards: the loop below then has nothing to go
    // through, while the checkbox is still added.
    if (scan.columns.isEmpty()) {
        layout->addWidget(
            label(QStringLiteral("Aucune colonne contenant \"النقطة\" n'a été détectée en ligne 17 de "
                                 "ce classeur."),
                  plain(app::colors::error, 13, 600)));
    }
    for (const MassarAssignmentColumn &column : scan.columns) {
        auto *box = card(app::colors::lineLight, app::colors::surface);
        box->setObjectName(QStringLiteral("columnCard"));
        auto *row = new QHBoxLayout(box);
        // Not leaked: the object makes itself a child of box and switches row between its two
        // directions as the card is resized.
        new SideBySideFrom(box, row);
        auto *head = new QHBoxLayout;
        head->addWidget(label(
            column.letters, QStringLiteral("font-size: 13px; font-weight: 800; color: white; background: %1; "
                                           "border-radius: 6px; padding: 4px 8px;")
                                .arg(app::colors::primary.name())));
        auto *texts = new QVBoxLayout;
        auto *title = label(column.title, plain(app::colors::ink, 13, 700));
        // label() wraps by default; here the title keeps to one line, and the tooltip holds all of
        // it in case the card is too narrow.
        title->setWordWrap(false);
        title->setToolTip(column.title);
        texts->addWidget(title);
        texts->addWidget(label(column.header, plain(app::colors::inkMuted, 11)));
        head->addLayout(texts, 1);
        row->addLayout(head, 3);
        auto *combo = new QComboBox(box);
        // Must stay the first item: the selection below falls back to index 0, which has to mean
        // "fill nothing".
        combo->addItem(kIgnoreLabel, QStringLiteral("ignore"));
        for (const data::Cycle &cycle : s.cycles)
            combo->addItem(MassarGradesFillNotifier::cycleLabel(cycle),
                           MassarGradesFillNotifier::mappingValue(cycle));
        // Compares the stored choice with the values from mappingValue(), so both must be written
        // in the same form. A column without a choice, or with one that matches no listed cycle,
        // gives -1 and shows the ignore item.
        const int shown = combo->findData(s.columnMapping.value(column.index));
        combo->setCurrentIndex(shown >= 0 ? shown : 0);
        app::makeComboAccessible(combo, QStringLiteral("Colonne %1 : %2").arg(column.letters, column.title));
        // Copied as a number because column refers into the scan, which may be replaced before the
        // teacher uses this selector.
        const int index = column.index;
        connect(combo, &QComboBox::activated, this, [this, combo, index](int item) {
            const QVariant value = combo->itemData(item);
            // Hands over the item's stored value and not its label, so the wording can change
            // without touching the mapping. An item without a value is passed on as no choice.
            m_notifier->setColumnMapping(index, value.isValid() ? std::optional<QString>(value.toString())
                                                                : std::nullopt);
        });
        row->addWidget(combo, 4);
        layout->addWidget(box);
    }

    auto *check = new QCheckBox(
        QStringLiteral("Remplir automatiquement les appréciations en français (Col M)"), section);
    // Set before connecting: toggled also fires when the box is checked from code, and each
    // rebuild would otherwise report a change to the notifier.
    check->setChecked(s.fillAppreciations);
    connect(check, &QCheckBox::toggled, m_notifier,
            [this](bool on) { m_notifier->setFillAppreciations(on); });
    layout->addWidget(check);
    layout->addWidget(
        label(QStringLiteral("Insère une appréciation pédagogique en face de chaque élève noté selon "
                             "son barème."),
              plain(app::colors::inkMuted, 11)));
    return section;
}

} // namespace zoz::massar
