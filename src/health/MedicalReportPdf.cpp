/*
 * Turns one pupil's medical record into a printable French and Arabic PDF sheet, then saves, opens
 * or shares it. Small helpers build page elements, the section functions combine them into blocks,
 * and document() stacks those blocks in reading order under a running header. build() renders that
 * document to bytes, where an empty result means failure. buildAndSave() and buildAndShare() pass
 * the bytes through writeBuilt() to the owner-only folder and call the launcher only once the file
 * is written. Apart from constant colours the code keeps no state of its own, so what varies comes
 * from the arguments, the clock and the photo file.
 */
#include "health/MedicalReportPdf.h"

#include "domain/health/MedicalClasses.h"
#include "health/MedicalForm.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Clock.h"
#include "platform/OwnerOnly.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/Launcher.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace zoz::health {

using namespace exportkit::pdf;

namespace {

// Colours shared by the sections. kLine is also the default border of sectionBox() and kSlate the
// default colour of title(), so changing either one restyles the blocks that rely on those
// defaults.
const QColor kGrey{0x61, 0x61, 0x61};
const QColor kDarkGrey{0x42, 0x42, 0x42};
const QColor kSlate{0x37, 0x47, 0x4F};
const QColor kDeepRed{0xB7, 0x1C, 0x1C};
const QColor kRed{0xC6, 0x28, 0x28};
const QColor kNavy{0x0D, 0x47, 0xA1};
const QColor kLine{0xE0, 0xE0, 0xE0};

// The default colour is the same dark ink that measures() uses for ordinary values; keep the two
// equal if either changes.
TextStyle style(double size, bool bold = false, const QColor &color = QColor(0x26, 0x32, 0x38))
{
    return {size, bold, color};
}

// An unset align is handed on unset, leaving the choice to the layout; callers mixing French and
// Arabic in one line pass a side explicitly. The ellipsis is switched on only together with a line
// limit, so a call with maxLines at 0 never asks for one.
ElementPtr line(const QString &t, const TextStyle &s, std::optional<Qt::Alignment> align = {},
                int maxLines = 0)
{
    TextOptions o;
    o.align = align;
    o.maxLines = maxLines;
    o.ellipsis = maxLines > 0;
    return text(t, s, o);
}

// A text past its room on the page ends with "…"; maxLines in line() guards the rest.
QString cut(const QString &text, int maxChars)
{
    // One character is kept back for the "…", so the result never exceeds maxChars: with 500, a
    // longer text keeps at most 499 characters plus the mark. Trimming after the cut avoids a
    // space before the ellipsis.
    return text.size() <= maxChars ? text : text.left(maxChars - 1).trimmed() + QStringLiteral("…");
}

// The unit is joined only to a real value, so a missing one prints a bare "--". Callers put the
// separating space inside the unit. Zero counts as a value and is printed.
QString orDash(const std::optional<double> &v, int decimals, const QString &unit)
{
    return v ? platform::formatFixed(*v, decimals) + unit : QStringLiteral("--");
}

// Text made only of spaces counts as missing. A true result also means the optional holds a value,
// which is why callers dereference it straight afterwards.
bool filled(const std::optional<QString> &t)
{
    return t && !t->trimmed().isEmpty();
}

// Common frame of the numbered sections. The defaults give the plain white box; carePlan()
// overrides fill and border to raise an alert.
ElementPtr sectionBox(QList<ElementPtr> children, const QColor &fill = Qt::white, double border = 1,
                      const QColor &borderColor = kLine)
{
    return box({.padding = Edges::all(8),
                .fill = fill,
                .border = Border::all(border, borderColor),
                .radius = 8,
                .expandWidth = true},
               column(std::move(children), {.cross = CrossAxis::stretch}));
}

ElementPtr title(const QString &t, const QColor &color = kSlate)
{
    return line(t, style(9, true, color));
}

// The date is a parameter rather than read from the clock here, so the same inputs lay out the
// same header on any day.
ElementPtr header(const QDate &today)
{
    const TextStyle small = style(7.5, false, kGrey);
    ElementPtr left =
        column({line(QStringLiteral("ROYAUME DU MAROC"), style(9, true)), gap(2),
                line(QStringLiteral("Ministère de l’Éducation nationale, du Préscolaire,\nde la "
                                    "Formation professionnelle et de la Qualification"),
                     small)});
    // The column stretches its lines to the full width, which gives the right-aligned texts a
    // common edge to sit against.
    ElementPtr right =
        column({line(QStringLiteral("المملكة المغربية"), style(9.5, true), Qt::AlignRight), gap(2),
                line(QStringLiteral("وزارة التربية الوطنية والتعليم الأولي\nوالتكوين المهني والتأهيل"), small,
                     Qt::AlignRight),
                gap(2),
                line(QStringLiteral("Date : ") + today.toString(QStringLiteral("dd/MM/yyyy")), small,
                     Qt::AlignRight)},
               {.cross = CrossAxis::stretch});
    ElementPtr titleBox = box({.padding = Edges::symmetric(14, 4),
                               .fill = QColor(0xFF, 0xEB, 0xEE),
                               .border = Border::all(1.2, QColor(0xD3, 0x2F, 0x2F)),
                               .radius = 6},
                              column({line(QStringLiteral("FICHE MÉDICALE ET D'ADAPTATION EPS"),
                                           style(10.5, true, kDeepRed), Qt::AlignHCenter),
                                      line(QStringLiteral("البطاقة الصحية والبدنية للتلميذ"),
                                           style(10, true, kDeepRed), Qt::AlignHCenter)},
                                     {.cross = CrossAxis::center}));
    // Both side columns are expanded around a fixed gap so they share the width, and the boxed
    // title is centred on its own row below them.
    return box(
        {.padding = Edges::only(0, 0, 0, 8), .border = Border::bottomOnly(1.5, kSlate), .expandWidth = true},
        column({row({expanded(left), hgap(16), expanded(right)}), gap(6),
                row({titleBox}, {.main = MainAxis::center})},
               {.cross = CrossAxis::stretch}));
}

// Gives a round photo, or a disc with the pupil's initial when there is no path, the file can't be
// opened or its content can't be decoded. A bad photo therefore never stops the report.
ElementPtr portrait(const data::StudentRecord &student)
{
    // Stays null unless decoding succeeds; that single test below covers all the ways the photo
    // can be missing.
    QImage photo;
    if (filled(student.photoPath)) {
        QFile file(*student.photoPath);
        // The read stops at 8 MiB, which bounds the memory a huge file can take. A longer file is
        // decoded from its first part only, and if that fails the initial is shown.
        if (file.exists() && file.open(QIODevice::ReadOnly))
            photo = QImage::fromData(file.read(8 * 1024 * 1024));
    }
    // The radius is half the side, 27 for 54, which makes the box a circle. The 1.5 border on both
    // sides leaves 54 - 3 = 51 for the image, whose own radius is again half, 25.5.
    if (!photo.isNull())
        return box({.width = 54,
                    .height = 54,
                    .border = Border::all(1.5, QColor(0x19, 0x76, 0xD2)),
                    .radius = 27,
                    .clip = true},
                   image(photo, {.width = 51, .height = 51, .fit = ImageFit::cover, .radius = 25.5}));
    // The name is trimmed first so that a leading space can't become the initial; a blank name
    // gives "?".
    const QString name = student.name.trimmed();
    const QString letter = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    return box({.width = 54,
                .height = 54,
                .fill = QColor(0xBB, 0xDE, 0xFB),
                .border = Border::all(1, QColor(0x42, 0xA5, 0xF5)),
                .radius = 27,
                .alignment = Qt::AlignCenter},
               line(letter, style(22, true, kNavy), Qt::AlignHCenter));
}

// Builds three rows beside the portrait: name and number, class and gender, then the Massar code
// with the optional contact details. Class and code print a placeholder when missing, whereas
// number, level, birth date and phone simply disappear.
ElementPtr identity(const std::optional<QString> &level, const std::optional<QString> &className,
                    const data::StudentRecord &student)
{
    // The name is held to one line and takes the spare width, so a long one is shortened instead
    // of pushing the number chip away.
    QList<ElementPtr> first{expanded(line(student.name, style(13, true), {}, 1))};
    if (filled(student.numero))
        first.append(
            chip(QStringLiteral("N° ") + *student.numero, style(9, true, Qt::white),
                 {.fill = QColor(0x15, 0x65, 0xC0), .radius = 4, .padding = Edges::symmetric(6, 2)}));
    // The trailing space separates the class from the level added next: class "2B" with level "X"
    // reads "Classe : 2B (X)".
    QString classText =
        QStringLiteral("Classe : ") + (filled(className) ? *className : QStringLiteral("N/A")) + u' ';
    if (filled(level))
        classText += u'(' + *level + u')';
    // A missing gender is passed as an empty string, so the row below always prints one of the two
    // labels and has no "unknown" case.
    const bool girl = data::isGirl(student.gender.value_or(QString()));
    QList<ElementPtr> third{
        line(QStringLiteral("Code Massar (رقم مسار) : ") +
                 (filled(student.massarCode) ? *student.massarCode : QStringLiteral("Non renseigné")),
             style(8.5, true, kNavy), Qt::AlignLeft)};
    // The gap is added together with its text, so an absent birth date or phone leaves no hole in
    // the row.
    if (filled(student.birthDate)) {
        third.append(hgap(14));
        third.append(line(QStringLiteral("Né(e) le : ") + *student.birthDate, style(8.5, false, kDarkGrey)));
    }
    if (filled(student.phone)) {
        third.append(hgap(14));
        third.append(line(QStringLiteral("Tél / Urgence : ") + *student.phone, style(8.5, false, kDarkGrey)));
    }
    ElementPtr lines = column({row(first, {.cross = CrossAxis::center}), gap(3),
                               row({line(classText, style(8.5, true, kDarkGrey)), hgap(14),
                                    line(QStringLiteral("Genre : ") + reportGenderLabel(girl),
                                         style(8.5, false, kDarkGrey), Qt::AlignLeft)}),
                               gap(2), row(third)},
                              {.cross = CrossAxis::stretch});
    return box({.padding = Edges::all(8),
                .fill = QColor(0xF5, 0xF5, 0xF5),
                .border = Border::all(1, kLine),
                .radius = 8,
                .expandWidth = true},
               row({portrait(student), hgap(12), expanded(lines)}, {.cross = CrossAxis::center}));
}

ElementPtr measureTile(const QString &caption, const QString &value, const QColor &color)
{
    return box({.padding = Edges::symmetric(6, 4),
                .fill = QColor(0xFA, 0xFA, 0xFA),
                .border = Border::all(1, QColor(0xEE, 0xEE, 0xEE)),
                .radius = 4},
               column({line(caption, style(7.5, false, QColor(0x75, 0x75, 0x75))), gap(1),
                       line(value, style(8.5, true, color))}));
}

// Height and weight come from the pupil, while resting heart rate, IRD and laterality come from
// the medical record. The VMA is chosen by shownVma() from the record and the optional run result.
ElementPtr measures(const StudentMedicalRecord &record, const data::StudentRecord &student,
                    const std::optional<RunVma> &runVma)
{
    const ShownVma vma = shownVma(record, runVma);
    const std::optional<double> bmi = computeBmi(student.weightKg, student.heightCm);
    // Computed even without a BMI, but its label and colour are used only when bmi holds a value;
    // otherwise the tile shows a grey "--".
    const MeasureClass bmiClass = reportBmiClass(bmiBandOf(bmi));
    const QColor ink(0x26, 0x32, 0x38);
    const QString bmiText =
        bmi ? platform::formatFixed(*bmi, 1) + QStringLiteral(" (") + bmiClass.label + u')'
            : QStringLiteral("--");
    // The VMA tile depends on vma.note. With an empty note the speed has one decimal and no mark;
    // with a note it has two decimals and a " *" that points to the footnote added at the end of
    // the section. The star and the footnote test the same note, so keep both conditions alike.
    ElementPtr tiles =
        row({measureTile(QStringLiteral("Taille (الطول)"), orDash(student.heightCm, 0, QStringLiteral(" cm")),
                         ink),
             measureTile(QStringLiteral("Poids (الوزن)"), orDash(student.weightKg, 1, QStringLiteral(" kg")),
                         ink),
             measureTile(QStringLiteral("IMC (مؤشر الكتلة)"), bmiText, bmi ? QColor(bmiClass.color) : kGrey),
             measureTile(QStringLiteral("FC Repos (النبض)"),
                         record.fcRepos ? QString::number(*record.fcRepos) + QStringLiteral(" bpm")
                                        : QStringLiteral("--"),
                         ink),
             measureTile(QStringLiteral("VMA (السرعة القصوى)"),
                         orDash(vma.kmh, vma.note.isEmpty() ? 1 : 2, QStringLiteral(" km/h")) +
                             (vma.note.isEmpty() ? QString() : QStringLiteral(" *")),
                         ink)},
            {.main = MainAxis::spaceBetween});
    const QString irdText = QStringLiteral("Indice Ruffier-Dickson (IRD) : ") + orDash(record.ird, 1, {}) +
                            QStringLiteral(" · ") + reportIrdClass(record.ird);
    // Strictly above 10: an IRD of exactly 10 stays slate, 10.1 turns red, and a missing one is
    // never red.
    const bool badIrd = record.ird && *record.ird > 10;
    ElementPtr irdRow = row({expanded(line(irdText, style(8.5, true, badIrd ? kRed : kSlate))),
                             line(QStringLiteral("Latéralité : Main ") + record.lateraliteMain +
                                      QStringLiteral(" · Pied ") + record.lateralitePied,
                                  style(8.5, false, kGrey))});
    QList<ElementPtr> children{
        title(QStringLiteral("1. PROFIL BIOMÉTRIQUE & ADAPTATION CARDIO-RESPIRATOIRE")),
        gap(4),
        rule(0.8, kLine),
        gap(6),
        tiles,
        gap(6),
        irdRow};
    // A VMA nobody typed says where it comes from.
    if (!vma.note.isEmpty())
        children << gap(3) << line(QStringLiteral("* VMA ") + vma.note + u'.', style(7.5, false, kGrey));
    return sectionBox(children);
}

// hasPai alone decides the title colour, the chip and the frame. The list of conditions doesn't
// depend on it, so a pupil without a PAI still has conditions printed.
ElementPtr carePlan(const StudentMedicalRecord &record)
{
    const bool pai = record.hasPai;
    QList<ElementPtr> children{
        row({expanded(title(QStringLiteral("2. STATUT MÉDICAL SPÉCIFIQUE & PAI (بروتوكول الرعاية الفردي)"),
                            pai ? kDeepRed : kSlate)),
             chip(pai ? QStringLiteral("PAI ACTIF / ALERTE SANTÉ") : QStringLiteral("AUCUN PAI DÉCLARÉ"),
                  style(7.5, true, Qt::white),
                  {.fill = pai ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x38, 0x8E, 0x3C),
                   .radius = 4,
                   .padding = Edges::symmetric(6, 2)})},
            {.cross = CrossAxis::center})};
    // A protocol text left in the record while hasPai is false is not printed. With an active PAI
    // but a blank protocol, the inner box is left out and the chip still shows the alert.
    if (pai && filled(record.paiProtocol)) {
        children.append(gap(4));
        children.append(
            box({.padding = Edges::all(6),
                 .fill = Qt::white,
                 .border = Border::all(1, QColor(0xE5, 0x73, 0x73)),
                 .radius = 4,
                 .expandWidth = true},
                line(QStringLiteral("Protocole de secours / Urgence : ") + record.paiProtocol->trimmed(),
                     style(8.5, true, kDeepRed))));
    }
    children.append(gap(6));
    // An empty list is stated in words, so a reader can tell "none declared" from a section that
    // failed to print.
    if (record.maladies.isEmpty())
        children.append(line(QStringLiteral("Pathologies & Affections signalées : Aucune affection déclarée"),
                             style(8.5, false, kGrey)));
    else
        children.append(line(QStringLiteral("Pathologies & Affections signalées : ") +
                                 record.maladies.join(QStringLiteral(", ")),
                             style(8.5, true, kRed)));
    return pai ? sectionBox(children, QColor(0xFF, 0xEB, 0xEE), 1.2, QColor(0xEF, 0x53, 0x50))
               : sectionBox(children);
}

// Draws a schematic skeleton scaled to r, then the injuries over it. Positions are fractions of
// the drawing, while pen widths and dot radii are fixed sizes that don't scale.
void paintSchema(QPainter &p, const QRectF &r, const QList<BodyInjury> &injuries)
{
    const double W = r.width();
    const double H = r.height();
    // Fractions start at the bottom left with y growing upwards, whereas QPainter's y grows
    // downwards, hence the subtraction from bottom(). In a drawing 133.4 high, y = 0.9 lands
    // 120.06 above the bottom, or 13.34 below the top.
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * W, r.bottom() - y * H); };
    const QColor outline(0x45, 0x5A, 0x64);
    // Paired with restore() at the end, so the pens, brushes and antialiasing set here don't leak
    // into whatever is painted next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(at(0.5, 0.9), 0.11 * W, 0.055 * H);
    // The neck hangs from its top-left corner at 0.845, exactly where the head ends (0.9 - 0.055),
    // and is 0.035 high, so it stops at 0.81 where the spine begins. Moving one of the three means
    // moving the others.
    p.drawRect(QRectF(at(0.46, 0.81 + 0.035), QSizeF(0.08 * W, 0.035 * H)));
    p.setBrush(Qt::NoBrush);
    p.drawLine(at(0.28, 0.8), at(0.72, 0.8));
    p.drawLine(at(0.5, 0.81), at(0.5, 0.49));
    p.setPen(QPen(QColor(0x78, 0x90, 0x9C), 0.8));
    for (const double y : {0.76, 0.71, 0.66, 0.61}) {
        // Ribs widen as they go down from the shoulder line at 0.8: the first, at 0.76, has a half
        // width of 0.028 and the last, at 0.61, has 0.133.
        const double half = (0.8 - y) * 0.7;
        p.drawLine(at(0.5 - half, y), at(0.5 + half, y));
    }
    p.setPen(QPen(outline, 1.2));
    p.drawPolygon(QPolygonF({at(0.34, 0.5), at(0.66, 0.5), at(0.5, 0.44)}));
    p.drawPolyline(QPolygonF({at(0.28, 0.8), at(0.18, 0.65), at(0.12, 0.5)}));
    p.drawPolyline(QPolygonF({at(0.72, 0.8), at(0.82, 0.65), at(0.88, 0.5)}));
    p.drawPolyline(QPolygonF({at(0.4, 0.46), at(0.35, 0.26), at(0.33, 0.07)}));
    p.drawPolyline(QPolygonF({at(0.6, 0.46), at(0.65, 0.26), at(0.67, 0.07)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0xA4, 0xAE));
    // Joint dots, repeating the points of the arm and leg polylines above except the hips. A limb
    // point that moves must be changed in both places.
    for (const auto &[x, y] : std::initializer_list<std::pair<double, double>>{{0.28, 0.8},
                                                                               {0.72, 0.8},
                                                                               {0.18, 0.65},
                                                                               {0.82, 0.65},
                                                                               {0.12, 0.5},
                                                                               {0.88, 0.5},
                                                                               {0.35, 0.26},
                                                                               {0.65, 0.26},
                                                                               {0.33, 0.07},
                                                                               {0.67, 0.07}})
        p.drawEllipse(at(x, y), 1.8, 1.8);
    for (const BodyInjury &injury : injuries) {
        // injuryPoint() is given the drawing's size and its result is used as an offset from the
        // bottom-left corner, already scaled, so it must not go through at().
        const QPointF point = injuryPoint(injury, W, H);
        const QPointF c(r.left() + point.x(), r.bottom() - point.y());
        p.setPen(Qt::NoPen);
        // The pale halo goes first and the smaller, white-edged core over it. Where marks overlap,
        // the later injury in the list covers the earlier one.
        p.setBrush(QColor(0xEF, 0x9A, 0x9A));
        p.drawEllipse(c, 6.5, 6.5);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(0xD3, 0x2F, 0x2F));
        p.drawEllipse(c, 3.8, 3.8);
    }
    p.restore();
}

// Puts the drawing on the left and either a "nothing reported" text or one card per injury on the
// right. Both sides read the same list, so marks and cards agree in number.
ElementPtr injuriesSection(const StudentMedicalRecord &record)
{
    const QList<BodyInjury> injuries = record.bodyInjuries;
    // The canvas is smaller than its 95 by 135 box by 1.6, which is the 0.8 border on both sides.
    // The callback captures its own copy of the injuries, so it stays valid if painting happens
    // after this function has returned.
    ElementPtr schema =
        column({box({.width = 95,
                     .height = 135,
                     .fill = QColor(0xF5, 0xF5, 0xF5),
                     .border = Border::all(0.8, kLine),
                     .radius = 6},
                    canvas(95 - 1.6, 135 - 1.6,
                           [injuries](QPainter &p, const QRectF &r) { paintSchema(p, r, injuries); })),
                gap(3),
                line(QStringLiteral("Schéma Anatomique"), style(6.5, false, QColor(0x75, 0x75, 0x75)),
                     Qt::AlignHCenter)},
               {.cross = CrossAxis::center});
    ElementPtr side;
    if (injuries.isEmpty()) {
        side =
            box({.padding = Edges::all(12),
                 .fill = QColor(0xFA, 0xFA, 0xFA),
                 .border = Border::all(1, QColor(0xEE, 0xEE, 0xEE)),
                 .radius = 6,
                 .expandWidth = true},
                line(QStringLiteral("Aucune lésion ou séquelle corporelle signalée.\nL'intégrité physique de "
                                    "l'élève ne présente pas de contre-indication articulaire ou "
                                    "ostéo-musculaire déclarée."),
                     style(8, false, kGrey)));
    } else {
        QList<ElementPtr> list{line(QStringLiteral("Localisation et nature des lésions (") +
                                        QString::number(injuries.size()) + QStringLiteral(") :"),
                                    style(8, true, kRed)),
                               gap(4)};
        for (int i = 0; i < injuries.size(); ++i) {
            const BodyInjury &b = injuries.at(i);
            // Label "Genou" with type "entorse" and description "gauche" reads "Genou [ENTORSE] :
            // gauche"; without a description the text stops at the bracket.
            QString t = b.label + QStringLiteral(" [") + b.injuryType.toUpper() + u']';
            if (b.description && !b.description->isEmpty())
                t += QStringLiteral(" : ") + *b.description;
            // Each card is limited to two lines, so a long description is shortened with an
            // ellipsis and can't make the section grow without bound.
            list.append(box({.padding = Edges::symmetric(6, 4),
                             .margin = Edges::only(0, 0, 0, 4),
                             .fill = QColor(0xFF, 0xEB, 0xEE),
                             .border = Border::all(0.8, QColor(0xE5, 0x73, 0x73)),
                             .radius = 4,
                             .expandWidth = true},
                            row({box({.padding = Edges::only(0, 2, 5, 0)}, dot(6, QColor(0xE5, 0x39, 0x35))),
                                 expanded(line(t, style(7.5, true, kDeepRed), {}, 2))})));
        }
        side = column(list, {.cross = CrossAxis::stretch});
    }
    // The left column is fixed at the drawing's own width of 95, leaving the rest of the row to
    // the text.
    return sectionBox(
        {title(QStringLiteral("3. ANTÉCÉDENTS TRAUMATIQUES & SCHÉMA CORPOREL (السوابق الإصابية والكسور)")),
         gap(6), row({fixedWidth(95, schema), hgap(10), expanded(side)})});
}

ElementPtr observations(const StudentMedicalRecord &record)
{
    // Trimming comes before the cut, so surrounding blanks don't use up the 500 characters and
    // notes made only of spaces fall back to the "none" sentence. The five-line limit below
    // applies as well, since short lines can fill the room long before 500 characters.
    const QString notes = cut(record.medicalReport.value_or(QString()).trimmed(), 500);
    return sectionBox(
        {title(QStringLiteral(
             "4. OBSERVATIONS DE L'ENSEIGNANT & AMÉNAGEMENTS POUR L'ADMINISTRATION (ملاحظات الأستاذ)")),
         gap(4),
         line(notes.isEmpty() ? QStringLiteral("Aucune observation spécifique renseignée.") : notes,
              style(8, false, kDarkGrey), {}, 5)});
}

// Shared by saving and sharing. Empty bytes mean the build failed: nothing is written, and the
// result carries the builder's message, or a generic one if it gave none.
exportkit::ExportResult writeBuilt(const QByteArray &bytes, const QString &error, const QString &fileName)
{
    if (bytes.isEmpty())
        return exportkit::ExportResult::failure(error.isEmpty() ? QStringLiteral("document vide") : error);
    return MedicalReportPdf::writeToMedicalFolder(bytes, fileName);
}

} // namespace

// Only lays out the sheet, without rendering or saving it. The date is passed in, so a caller can
// ask for a given day.
PdfDocument MedicalReportPdf::document(const std::optional<QString> &level,
                                       const std::optional<QString> &className,
                                       const StudentMedicalRecord &record, const data::StudentRecord &student,
                                       const QDate &today, const std::optional<RunVma> &runVma)
{
    PdfDocument doc(exportkit::pdf::PdfFonts::getTheme());
    doc.setTitle(QStringLiteral("Fiche médicale"));
    PdfSection section;
    section.format = PageFormat::a4Portrait({24, 20, 24, 20});
    // Copied because the header callback is kept in the returned document, which may outlive the
    // student reference.
    const QString name = student.name;
    // The first page gets no running header since the body already opens with the full one. Later
    // pages repeat the pupil's name, with "(suite, page 2)" on the second, so a loose sheet can
    // still be matched to its pupil.
    section.header = [name](const PageContext &page) -> ElementPtr {
        if (page.pageInSection == 1)
            return nullptr;
        return box({.padding = Edges::only(0, 0, 0, 4),
                    .margin = Edges::only(0, 0, 0, 10),
                    .border = Border::bottomOnly(1, kSlate),
                    .expandWidth = true},
                   line(QStringLiteral("FICHE MÉDICALE ET D'ADAPTATION EPS · ") + name +
                            QStringLiteral(" (suite, page ") + QString::number(page.pageInSection) + u')',
                        style(8.5, true, kDeepRed), {}, 1));
    };
    // Blocks flow from page to page; each section stays whole.
    section.body = {header(today),
                    gap(10),
                    identity(level, className, student),
                    gap(10),
                    measures(record, student, runVma),
                    gap(10),
                    carePlan(record),
                    gap(10),
                    injuriesSection(record),
                    gap(10),
                    observations(record)};
    doc.addSection(std::move(section));
    return doc;
}

// Renders document() with today's date. On failure toPdf() reports through error, and the callers
// here recognise it by the empty byte array.
QByteArray MedicalReportPdf::build(const std::optional<QString> &level,
                                   const std::optional<QString> &className,
                                   const StudentMedicalRecord &record, const data::StudentRecord &student,
                                   QString *error, const std::optional<RunVma> &runVma)
{
    return document(level, className, record, student, platform::Clock::today(), runVma).toPdf(error);
}

// Order matters: the folder is restricted before anything is written into it, and the file itself
// can only be restricted once it exists. Success is reported only when both steps worked.
exportkit::ExportResult MedicalReportPdf::writeToMedicalFolder(const QByteArray &bytes,
                                                               const QString &fileName)
{
    // Health data: the folder and its sheets are the computer's user's alone.
    const QString folder = exportkit::ExportPaths::exportRoot() + QStringLiteral("/Medical");
    // With no bytes the folder step is skipped, so an empty export doesn't create a folder;
    // writeExportFile() still runs and its result is the one returned.
    if (!bytes.isEmpty() && !platform::makeOwnerOnlyFolder(folder))
        return exportkit::ExportResult::failure(
            QStringLiteral("Impossible de créer le dossier d'export : ") + folder, folder);
    exportkit::ExportResult written = exportkit::ExportPaths::writeExportFile(bytes, folder, fileName);
    // Written but not restricted counts as a failure, and the result keeps the path so the caller
    // can tell which file is concerned.
    if (written && !platform::keepToOwner(written.path))
        return exportkit::ExportResult::failure(
            QStringLiteral("Les droits du fichier n'ont pas pu être restreints : ") + written.path,
            written.path);
    return written;
}

// Builds, writes, then opens the sheet. A failed build or write is returned as it is, and the
// launcher is not called.
exportkit::ExportResult
MedicalReportPdf::buildAndSave(const std::optional<QString> &level, const std::optional<QString> &className,
                               const StudentMedicalRecord &record, const data::StudentRecord &student,
                               platform::Launcher &launcher, const std::optional<RunVma> &runVma)
{
    QString error;
    const QByteArray bytes = build(level, className, record, student, &error, runVma);
    exportkit::ExportResult written = writeBuilt(bytes, error, savedReportFileName(student.name));
    // The sheet is already on disk at this point; the failure concerns opening only, and it
    // carries the path so the file can still be found.
    if (written && !launcher.openFile(written.path))
        return exportkit::ExportResult::failure(QStringLiteral("le fichier n'a pas pu être ouvert"),
                                                written.path);
    return written;
}

// Same path as buildAndSave() up to the written file, then hands it to the system's sharing
// instead of opening it. A failed share leaves the saved sheet in place and returns its path.
exportkit::ExportResult
MedicalReportPdf::buildAndShare(const std::optional<QString> &level, const std::optional<QString> &className,
                                const StudentMedicalRecord &record, const data::StudentRecord &student,
                                platform::Launcher &launcher, const std::optional<RunVma> &runVma)
{
    QString error;
    const QByteArray bytes = build(level, className, record, student, &error, runVma);
    exportkit::ExportResult written = writeBuilt(bytes, error, savedReportFileName(student.name));
    if (written && !launcher.shareFile({.filePath = written.path,
                                        .mimeType = QStringLiteral("application/pdf"),
                                        .text = {},
                                        .subject = QStringLiteral("Rapport médical"),
                                        .title = QStringLiteral("Rapport médical")}))
        return exportkit::ExportResult::failure(QStringLiteral("le fichier n'a pas pu être partagé"),
                                                written.path);
    return written;
}

} // namespace zoz::health
