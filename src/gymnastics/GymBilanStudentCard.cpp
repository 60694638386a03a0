/*
 * Builds the card that shows one student's result in the comparison list. The constructor lays out
 * a top row with avatar, name, profile line and badge, then, if the student has a routine, a
 * divider and the scores. Small helper functions create the parts, each with the card as parent,
 * so Qt deletes them along with it. Everything is read from the row during construction and the
 * row is not kept, so changed data needs a new card.
 */
#include "gymnastics/GymBilanStudentCard.h"

#include "app/widgets/Labels.h"
#include "domain/gymnastics/GymBilanComparison.h"
#include "gymnastics/GymBilanIcons.h"
#include "platform/text/DecimalFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoz::gymnastics {

using platform::formatFixed;

namespace {

const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);

// Shows the student's number, or the letter F or G when the number is missing or empty. The
// colours follow the gender either way, and a missing gender is treated as G.
QLabel *avatar(const GymBilanRow &row, QWidget *parent)
{
    const QString gender = row.student.gender.value_or(QString());
    const QString number = row.student.numero.value_or(QString());
    const bool girl = gender == u"F";
    auto *label =
        new QLabel(number.isEmpty() ? (girl ? QStringLiteral("F") : QStringLiteral("G")) : number, parent);
    label->setAlignment(Qt::AlignCenter);
    // The fixed size belongs with the 18px radius in the style below: half of 36 makes the square
    // a circle, so the two must change together.
    label->setFixedSize(36, 36);
    label->setStyleSheet(QStringLiteral("border-radius: 18px; font-weight: 700; color: %1; background: %2;")
                             .arg(girl ? QStringLiteral("#AD1457") : QStringLiteral("#1565C0"),
                                  girl ? QStringLiteral("#FCE4EC") : QStringLiteral("#E3F2FD")));
    return label;
}

// A student who is not evaluated gets a grey badge with text only and an early return, so the
// verdict and gain are read only for evaluated rows.
QWidget *badge(const GymBilanRow &row, QWidget *parent)
{
    auto *box = new QFrame(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 3, 10, 3);
    layout->setSpacing(4);
    if (!row.evaluated()) {
        box->setStyleSheet(QStringLiteral("QFrame { background: #EEEEEE; border-radius: 11px; }"));
        layout->addWidget(
            app::plainLabel(QStringLiteral("Non évalué"),
                            QStringLiteral("color: #616161; font-weight: 600; font-size: 12px;"), box));
        return box;
    }
    // Colour and glyph test the same two verdicts and must stay in step. Whatever is neither
    // "Progression" nor "Stable" ends up red with a downward arrow, so a new verdict would need
    // its own case in both.
    const QColor color = row.verdict == u"Progression" ? kGreen : row.verdict == u"Stable" ? kOrange : kRed;
    const GymBilanGlyph glyph = row.verdict == u"Progression" ? GymBilanGlyph::arrowUp
                                : row.verdict == u"Stable"    ? GymBilanGlyph::dash
                                                              : GymBilanGlyph::arrowDown;
    // QLabel derives from QFrame, so this rule also applies to the icon and text inside the box;
    // they get the same background colour.
    box->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 11px; }").arg(color.name()));
    auto *icon = new QLabel(box);
    icon->setPixmap(gymBilanPixmap(glyph, Qt::white, 14));
    layout->addWidget(icon);
    layout->addWidget(app::plainLabel(GymBilanComparison::signedFixed(row.gain, 1) + QStringLiteral(" pt"),
                                      QStringLiteral("color: white; font-weight: 700; font-size: 12px;"),
                                      box));
    return box;
}

QLabel *figure(const QString &label, double value, QWidget *parent)
{
    return app::plainLabel(label + QStringLiteral(": ") + formatFixed(value, 1) + QStringLiteral(" pts"),
                           QStringLiteral("color: #37474F; font-size: 12px;"), parent);
}

} // namespace

// The maximum mark is used just for the text of the total and is not compared with the student's
// mark.
GymBilanStudentCard::GymBilanStudentCard(const GymBilanRow &row, double motorMax, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("gymBilanStudentCard"));
    setAccessibleName(row.student.name);
    // Selecting by object name keeps the border and background on the card itself; a plain QFrame
    // rule would also frame every label in it. The name set above must match.
    setStyleSheet(QStringLiteral("#gymBilanStudentCard { background: white; border: 1px solid #E0E0E0; "
                                 "border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(avatar(row, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel *name =
        app::plainLabel(row.student.name, QStringLiteral("font-weight: 700; font-size: 14px;"), this);
    name->setObjectName(QStringLiteral("studentName"));
    names->addWidget(name);
    QLabel *profile = app::plainLabel(GymBilanComparison::profileLine(row),
                                      QStringLiteral("color: #757575; font-size: 12px;"), this);
    profile->setObjectName(QStringLiteral("profileLine"));
    names->addWidget(profile);
    // The stretch factor gives the names all the spare width, which keeps the badge at the right
    // edge.
    top->addLayout(names, 1);
    top->addWidget(badge(row, this), 0, Qt::AlignTop);
    layout->addLayout(top);

    // Without a routine there are no scores to read, so the card ends after its top row. Anything
    // meant for all students must be added before this point.
    if (!row.routine)
        return;
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #EEEEEE;"));
    layout->addWidget(divider);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(14);
    figures->addWidget(figure(QStringLiteral("Diff"), row.routine->difficultyScore, this));
    figures->addWidget(figure(QStringLiteral("Comp"), row.routine->compositionScore(), this));
    figures->addWidget(figure(QStringLiteral("Exéc"), row.routine->executionScore, this));
    // Takes up the free space, so the three part scores stay on the left and the total moves to
    // the right.
    figures->addStretch(1);
    QLabel *total = app::plainLabel(QStringLiteral("Total : ") + formatFixed(row.bilanMark, 2) +
                                        QStringLiteral(" / ") + formatFixed(motorMax, 0),
                                    QStringLiteral("color: #0D47A1; font-weight: 700; background: #E3F2FD; "
                                                   "border-radius: 8px; padding: 4px 8px;"),
                                    this);
    total->setWordWrap(false);
    total->setObjectName(QStringLiteral("total"));
    figures->addWidget(total);
    layout->addLayout(figures);
}

} // namespace zoz::gymnastics
