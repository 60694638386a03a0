/*
 * Shows what a new class list would change before it is applied. diffGroupViews first turns the
 * difference into four groups of ready text, without any widget, and the constructor then gives
 * each group a colour and an icon by its position and has groupCard draw it. The sheet and the
 * difference are read only during construction, so the dialog keeps no reference to them. It
 * changes no data: the confirm button merely accepts the dialog, and the caller acts on the
 * result.
 */
#include "massar/MassarDiffPreviewDialog.h"

#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/DialogButtons.h"
#include "app/widgets/FlowLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::massar {

namespace {

// Colour of the transferred group, the second of the four.
const QColor kIndigo{0x3F, 0x51, 0xB5};

// Adds the code in brackets only when something is left after trimming: "A" with " K1 " gives "A
// (K1)", while an absent or blank code gives just "A".
QString withCode(const QString &name, const std::optional<QString> &code)
{
    const QString c = code.value_or(QString()).trimmed();
    return c.isEmpty() ? name : name + QStringLiteral(" (") + c + u')';
}

// Names, class titles and warnings pass through here, so the format is plain text and markup
// characters appear literally. Wrapping is on by default, and callers that need a single line
// switch it off afterwards.
QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// Works on a copy and changes only the alpha, so the card's border and text keep the full colour.
QColor tint(const QColor &c)
{
    QColor t = c;
    t.setAlphaF(0.08);
    return t;
}

// QColor::name() gives #rrggbb by default and would lose the alpha of a tint, so the four parts
// are written out for the style sheet.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// Builds one card from top to bottom: icon, title and count, then the explanatory line, then the
// name chips if there are any. The widgets are children of the card and go away with it.
QWidget *groupCard(const DiffGroupView &group, const QColor &color, app::AppIcon icon, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("diffGroup"));
    card->setAccessibleName(group.title);
    // The selector names the card itself. A bare declaration would also reach the labels inside it
    // and draw the border around each one.
    card->setStyleSheet(QStringLiteral("QFrame#diffGroup { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; }")
                            .arg(rgba(tint(color)), color.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *head = new QHBoxLayout;
    auto *mark = new QLabel(card);
    mark->setPixmap(app::iconPixmap(icon, color, 20, card->devicePixelRatioF()));
    head->addWidget(mark);
    head->addWidget(text(group.title, QStringLiteral("font-weight: 700; color: %1;").arg(color.name()), card),
                    1);
    auto *badge = text(QString::number(group.count),
                       QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 1px 8px; "
                                      "font-weight: 700;")
                           .arg(color.name()),
                       card);
    // The count must stay on one line to keep its pill shape.
    badge->setWordWrap(false);
    // A number alone says nothing to a screen reader, so the title is read with it.
    badge->setAccessibleName(group.title + QStringLiteral(" : ") + QString::number(group.count));
    head->addWidget(badge);
    layout->addLayout(head);
    layout->addWidget(text(group.line, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), card));
    // Without names the chip area is left out altogether, so no blank gap remains under the line.
    // The group of kept students takes this path.
    if (!group.names.isEmpty()) {
        auto *chips = new QWidget(card);
        auto *flow = new app::FlowLayout(chips, 6);
        flow->setContentsMargins(0, 4, 0, 0);
        for (const QString &name : group.names) {
            auto *chip = text(name,
                              QStringLiteral("background: white; border: 1px solid %1; color: %1; "
                                             "border-radius: 8px; padding: 2px 8px;")
                                  .arg(color.name()),
                              chips);
            // A chip stays whole, and it is the flow layout that moves it to the next line when
            // the row is full.
            chip->setWordWrap(false);
            chip->setObjectName(QStringLiteral("nameChip"));
            flow->addWidget(chip);
        }
        layout->addWidget(chips);
    }
    return card;
}

} // namespace

// The order of the result matters: the constructor picks colours and icons by index, so a group
// added or moved here needs the same change there. The counts come from the list sizes, and an
// empty list also changes the line of its group, except for the kept students.
QList<DiffGroupView> diffGroupViews(const MassarClassDiff &diff)
{
    // Kept students are only counted; their names are not listed.
    DiffGroupView kept{QStringLiteral("Maintenus dans la classe"),
                       int(diff.kept.size()),
                       QStringLiteral("100% des notes et historiques conservés."),
                       {}};
    DiffGroupView moved{
        QStringLiteral("Transférés d'une autre classe"),
        int(diff.transferred.size()),
        diff.transferred.isEmpty()
            ? QStringLiteral("Aucun élève transféré.")
            : QStringLiteral("Historique d'évaluation et présences transférés automatiquement :"),
        {}};
    // Each chip also tells where the student comes from. A missing or blank former class reads
    // "Autre classe", so the text after the dash is not left empty.
    for (const MassarStudentMatch &m : diff.transferred) {
        const QString from = m.formerClassName.value_or(QString()).trimmed();
        moved.names << withCode(m.name, m.massarCode) + QStringLiteral(" — depuis ") +
                           (from.isEmpty() ? QStringLiteral("Autre classe") : from);
    }
    DiffGroupView added{QStringLiteral("Nouveaux élèves à ajouter"),
                        int(diff.newcomers.size()),
                        diff.newcomers.isEmpty() ? QStringLiteral("Aucun nouvel élève.")
                                                 : QStringLiteral("Seront inscrits dans la classe :"),
                        {}};
    for (const MassarStudentMatch &m : diff.newcomers)
        added.names << withCode(m.name, m.massarCode);
    DiffGroupView gone{QStringLiteral("Radiés / Sortants de la classe"),
                       int(diff.struckOff.size()),
                       diff.struckOff.isEmpty() ? QStringLiteral("Aucun élève à retirer.")
                                                : QStringLiteral("Absents du fichier Excel (radiés) :"),
                       {}};
    // These are stored student records and not matches from the sheet, since the students
    // concerned are absent from the file.
    for (const data::StudentRecord &s : diff.struckOff)
        gone.names << withCode(s.name, s.massarCode);
    return {kept, moved, added, gone};
}

// The class box, the optional warning and the cards go into a scrolling column, while the heading
// and the buttons stay outside it and remain visible however long the lists are.
MassarDiffPreviewDialog::MassarDiffPreviewDialog(const MassarClassSheet &sheet, const MassarClassDiff &diff,
                                                 const std::optional<QString> &warning, QWidget *parent)
    : QDialog(parent)
{
    const QString title = QStringLiteral("Mise à jour différentielle Massar");
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setMinimumWidth(460);
    resize(560, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);

    auto *head = new QHBoxLayout;
    auto *sync = new QLabel(this);
    sync->setPixmap(app::iconPixmap(app::AppIcon::sync, app::colors::primary, 24, devicePixelRatioF()));
    head->addWidget(sync);
    // The style is left empty and the font is set on the label directly.
    auto *heading = text(title, {}, this);
    heading->setFont(app::appFont(app::TextRole::titleMedium));
    head->addWidget(heading, 1);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);

    auto *box = new QFrame(content);
    box->setObjectName(QStringLiteral("classBox"));
    box->setStyleSheet(QStringLiteral("QFrame#classBox { background: %1; border-radius: 10px; }")
                           .arg(rgba(tint(app::colors::primary))));
    auto *boxRow = new QHBoxLayout(box);
    auto *school = new QLabel(box);
    school->setPixmap(app::iconPixmap(app::AppIcon::school, app::colors::primary, 28, devicePixelRatioF()));
    boxRow->addWidget(school);
    auto *boxLines = new QVBoxLayout;
    boxLines->addWidget(
        text(QStringLiteral("Classe : ") + sheet.className + QStringLiteral(" (Niveau ") + sheet.level + u')',
             QStringLiteral("font-weight: 700;"), box));
    boxLines->addWidget(text(QStringLiteral("Année scolaire : ") + sheet.schoolYear + QStringLiteral(" · ") +
                                 QString::number(sheet.students.size()) +
                                 QStringLiteral(" élèves dans le fichier"),
                             {}, box));
    boxRow->addLayout(boxLines, 1);
    column->addWidget(box);

    // The line exists only when a warning was passed, and it stands above the groups so that it is
    // read before them.
    if (warning) {
        auto *line = text(
            *warning, QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()), content);
        line->setObjectName(QStringLiteral("otherClassWarning"));
        column->addWidget(line);
    }
    column->addWidget(text(QStringLiteral("Bilan des modifications détectées :"),
                           QStringLiteral("font-weight: 700;"), content));
    const QList<DiffGroupView> groups = diffGroupViews(diff);
    // Both arrays follow the order of diffGroupViews: kept, transferred, newcomers, struck off.
    // They hold four entries, and the loop below runs over the groups, so a fifth group would read
    // past their end.
    const QColor colors[] = {app::colors::success, kIndigo, app::colors::accent, app::colors::error};
    const app::AppIcon icons[] = {app::AppIcon::checkCircle, app::AppIcon::upload, app::AppIcon::add,
                                  app::AppIcon::trash};
    for (int i = 0; i < groups.size(); ++i)
        column->addWidget(groupCard(groups[i], colors[i], icons[i], content));
    // Takes up the spare height, so that short cards stay together at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    m_confirm = new QPushButton(QStringLiteral("Confirmer la mise à jour"), this);
    m_confirm->setProperty("kind", QStringLiteral("filled"));
    m_confirm->setAccessibleName(m_confirm->text());
    // Accepting is the only effect here; the caller learns of it through the result code or the
    // finished signal.
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(app::dialogButtons(this, m_confirm));
}

} // namespace zoz::massar
