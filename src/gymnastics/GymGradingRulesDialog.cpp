/*
 * Shows the grading rules of one level as a scrolling page with three numbered sections under a
 * dialog header. The titles, pills and table rows come from the rules sheet looked up for the
 * level, while the compensation section is fixed text written here. Everything is built once in
 * the constructor, and the two helpers supply the headings and tables of the sections.
 */
#include "gymnastics/GymGradingRulesDialog.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"
#include "domain/gymnastics/GymGradingRulesSheet.h"
#include "gymnastics/GymDialogHeader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoz::gymnastics {

using app::plainLabel;

namespace {

// The returned row has no parent, so the caller must add it to a layout; the labels already belong
// to the given parent. The title takes all spare width, which pushes the pill to the right edge.
QHBoxLayout *heading(const QString &title, const QString &pillText, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(
        plainLabel(title, QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;"), parent), 1);
    auto *pill = plainLabel(pillText,
                            QStringLiteral("background: #7C3AED; color: white; font-weight: 800;"
                                           " padding: 3px 10px; border-radius: 10px;"),
                            parent);
    pill->setWordWrap(false);
    row->addWidget(pill);
    return row;
}

// An empty list gives just the empty bordered frame.
QFrame *table(const QList<GymRuleRow> &rows, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    // The name limits the border to this frame. A style without a selector would also reach the
    // labels and separators inside it.
    frame->setObjectName(QStringLiteral("rulesTable"));
    frame->setStyleSheet(
        QStringLiteral("#rulesTable { background: white; border: 1px solid #E2E8F0; border-radius: 10px; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        const GymRuleRow &rule = rows.at(i);
        auto *line = new QWidget(frame);
        // Joins title and points, so that assistive tools can announce a rule and its value
        // together.
        line->setAccessibleName(rule.title + QStringLiteral(" : ") + rule.points);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(plainLabel(rule.title, QStringLiteral("font-weight: 800; color: #0F172A;"), line));
        texts->addWidget(
            plainLabel(rule.description, QStringLiteral("font-size: 12px; color: #475569;"), line));
        row->addLayout(texts, 1);
        auto *points = plainLabel(rule.points,
                                  QStringLiteral("background: #F1F5F9; color: #0F172A; font-weight: 800;"
                                                 " padding: 3px 10px; border-radius: 8px;"),
                                  line);
        // Keeps the points on one line, so a narrow dialog wraps the title and description
        // instead.
        points->setWordWrap(false);
        row->addWidget(points, 0, Qt::AlignVCenter);
        layout->addWidget(line);
        // Separators go between rows only: three rows get two lines, and the last row ends at the
        // frame's own border.
        if (i + 1 < rows.size()) {
            auto *rule_ = new QFrame(frame);
            rule_->setFixedHeight(1);
            rule_->setStyleSheet(QStringLiteral("background: #E2E8F0;"));
            layout->addWidget(rule_);
        }
    }
    return frame;
}

} // namespace

// The level is used just for this one lookup and is not kept, so another level needs a new dialog.
GymGradingRulesDialog::GymGradingRulesDialog(const QString &level, QWidget *parent)
    : QDialog(parent)
{
    const GymGradingRulesSheet sheet = gymGradingRulesSheet(level);
    setWindowTitle(sheet.title);
    setAccessibleName(sheet.title);
    // The dialog opens at its largest allowed size; it can be made smaller but not larger, and the
    // scroll area takes up the difference.
    setMaximumSize(800, 720);
    resize(800, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gymDialogHeader(app::AppIcon::tune, sheet.title, sheet.subtitle, this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("rulesColumn"));
    column->setStyleSheet(QStringLiteral("#rulesColumn { background: #F8FAFC; }"));
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(16, 16, 16, 16);
    cl->setSpacing(10);

    cl->addLayout(heading(QStringLiteral("1. Composantes de la Note Motrice"), sheet.motorPill, column));
    cl->addWidget(table(sheet.motorRows, column));
    cl->addSpacing(8);

    cl->addLayout(
        heading(QStringLiteral("2. Règles Officielles de Compensation"), QStringLiteral("OP Maroc"), column));
    auto *green = new QFrame(column);
    green->setObjectName(QStringLiteral("compensation"));
    // The second rule colours the labels inside the box, which is why the lines below are given an
    // empty style of their own.
    green->setStyleSheet(QStringLiteral("#compensation { background: #F0FDF4; border: 1px solid #BBF7D0;"
                                        " border-radius: 10px; } #compensation QLabel { color: #166534; }"));
    auto *gl = new QVBoxLayout(green);
    gl->setContentsMargins(14, 10, 14, 10);
    // These lines do not come from the sheet and read the same for every level, so a change to the
    // compensation rules has to be made here as well. The temporary list lives until the loop
    // ends, which keeps the references valid.
    for (const QString &line :
         {QStringLiteral(
              "• Difficulté supérieure réalisée (ex: B pour A) : 100% de la valeur requise validée "
              "(Bonification de niveau)."),
          QStringLiteral("• Difficulté inférieure réalisée (ex: A pour B) : 0.25 pt forfaitaire accordé."),
          QStringLiteral("• Élément manquant ou non tenté : 0.00 pt.")})
        gl->addWidget(plainLabel(line, QString(), green));
    cl->addWidget(green);
    cl->addSpacing(8);

    cl->addLayout(heading(QStringLiteral("3. Connaissances & Comportement"), sheet.otherPill, column));
    cl->addWidget(table(sheet.otherRows, column));
    // Takes up spare height, so the sections stay at the top instead of spreading out in a tall
    // window.
    cl->addStretch(1);
    // Called once the column has its layout and content, as QScrollArea expects the layout to be
    // in place before the widget is set.
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
}

} // namespace zoz::gymnastics
