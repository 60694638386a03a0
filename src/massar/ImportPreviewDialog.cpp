/*
 * Builds the whole confirmation dialog in the constructor: the heading with its count, a warning
 * for the rows that match nobody, a table of the first rows and the two buttons. The rows and
 * their match flags are two lists paired by index, and the counts and the warning run over the
 * full file while the table stops at previewCount. The dialog imports nothing itself. Each button
 * stores its answer in m_answer before it closes the dialog, so a caller reads answer() afterwards
 * and finds it empty when neither button was used.
 */
#include "massar/ImportPreviewDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/Labels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::massar {

namespace {

// Shortest decimal form with at least one decimal: 45.0, 11.5.
QString number(double v)
{
    // The 'f' format writes no exponent, so a missing point is enough to tell a whole number: 45
    // gives "45" and then "45.0", while 11.5 already has its decimal and is left as it is.
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// The style is spliced inside a QLabel rule, so it must be bare declarations ending in a
// semicolon, with no selector or braces of its own.
QLabel *chip(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The text may come from the imported file, so characters that look like markup are shown as
    // typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { border-radius: 6px; padding: 2px 8px; ") + style +
                         QStringLiteral(" }"));
    label->setAccessibleName(text);
    return label;
}

// The preview's rows whole: the names and the measures wrap inside the dialog's width, and the
// table is as tall as its rows, so it never scrolls on its own.
class FittingTable : public QTableWidget
{
public:
    FittingTable(int rows, int columns, QWidget *parent)
        : QTableWidget(rows, columns, parent)
    {
        // The stretched columns settle after a resize: the rows follow their final widths.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { fit(); });
    }

protected:
    // The base class runs first so that the table has taken its new size before the row heights
    // are measured. Wrapped text needs more lines in a narrower column, hence the new fit.
    void resizeEvent(QResizeEvent *event) override
    {
        QTableWidget::resizeEvent(event);
        fit();
    }

private:
    // Sets the height to the header, the frame at top and bottom, and the sum of the rows. A
    // header of 30, a frame of 1 and six rows of 40 give 30 + 2 + 240 = 272.
    void fit()
    {
        resizeRowsToContents();
        int height = horizontalHeader()->height() + 2 * frameWidth();
        for (int r = 0; r < rowCount(); ++r)
            height += rowHeight(r);
        // A new fixed height brings another resizeEvent and so another call of this method. The
        // comparison ends that round once the height agrees with the rows.
        if (height != this->height())
            setFixedHeight(height);
    }
};

} // namespace

// Works in two passes: the known measures first, in a fixed order with label and unit, then the
// remaining ones under their raw key. A weight of 45 and an unlisted key "x" of 3 give "Poids:
// 45.0 kg · x: 3.0".
QString ImportPreviewDialog::measureSummary(const ImportedStudentRow &row)
{
    if (row.measures.isEmpty())
        return QStringLiteral("Aucun test renseigné");
    // The order of this list is the order on screen, whatever the order in the row. Its keys also
    // decide what the second pass leaves out, so a measure added here moves out of the raw part by
    // itself.
    const QList<std::pair<QString, std::pair<QString, QString>>> named{
        {QStringLiteral("weight"), {QStringLiteral("Poids: "), QStringLiteral(" kg")}},
        {QStringLiteral("height"), {QStringLiteral("Taille: "), QStringLiteral(" cm")}},
        {QStringLiteral("vma"), {QStringLiteral("VMA: "), QStringLiteral(" km/h")}},
        {QStringLiteral("sprint"), {QStringLiteral("Sprint: "), QStringLiteral(" s")}},
        {QStringLiteral("jump_h"), {QStringLiteral("Saut: "), QStringLiteral(" cm")}},
        {QStringLiteral("heart_rate"), {QStringLiteral("FC: "), QStringLiteral(" bpm")}},
    };
    QStringList pieces;
    for (const auto &[key, label] : named) {
        if (const std::optional<double> v = row.measure(key))
            pieces.append(label.first + number(*v) + label.second);
    }
    // Keys without a label are still shown, so the teacher sees each measure that was read. The
    // search in the list keeps a labelled measure from appearing twice.
    for (const auto &[key, value] : row.measures) {
        const bool shown =
            std::any_of(named.begin(), named.end(), [&](const auto &n) { return n.first == key; });
        if (!shown)
            pieces.append(key + QStringLiteral(": ") + number(value));
    }
    return pieces.join(QStringLiteral(" · "));
}

// Both lists are moved into the members, so the body must read m_rows and m_matched and not the
// parameters, which no longer hold the data.
ImportPreviewDialog::ImportPreviewDialog(QList<ImportedStudentRow> rows, QList<bool> matched, QWidget *parent)
    : QDialog(parent)
    , m_rows(std::move(rows))
    , m_matched(std::move(matched))
{
    // A row beyond the end of the flags counts as matched. An empty list therefore accepts the
    // whole file, and three flags for five rows leave the last two accepted.
    const auto isMatched = [this](int i) { return i >= m_matched.size() || m_matched.at(i); };
    setWindowTitle(QStringLiteral("Aperçu Import Massar Sport"));
    setAccessibleName(windowTitle());
    setMinimumWidth(560);
    const int total = int(m_rows.size());
    // A file shorter than the preview limits the table: 4 rows show 4, 20 rows show 6. The loops
    // over the table rely on this to stay inside m_rows.
    const int shown = std::min(previewCount, total);
    // Counted over the whole file and not only the previewed rows, since the heading and the
    // confirm button both announce this number.
    int recognised = 0;
    for (int i = 0; i < total; ++i)
        recognised += isMatched(i) ? 1 : 0;

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::upload, app::colors::accent, 24, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background: #FFF1E8; border-radius: 10px; padding: 8px;"));
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(
        app::plainLabel(windowTitle(), QStringLiteral("font-size: 18px; font-weight: 800;"), this));
    titles->addWidget(app::plainLabel(QString::number(recognised) +
                                          QStringLiteral(" élèves trouvés. Confirmer l'importation ?"),
                                      QStringLiteral("color: #64748B;"), this));
    head->addLayout(titles, 1);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(app::plainLabel(
        QStringLiteral("ℹ️ Voici les ") + QString::number(shown) +
            QStringLiteral(" premières lignes extraites du fichier Excel. Aucune donnée n'a encore été "
                           "injectée dans SQLite."),
        QStringLiteral("background: #E8F1FD; color: #1E3A8A; border-radius: 8px; padding: 8px;"), content));

    // A row that names nobody is never written into a namesake: the teacher sees which ones.
    QStringList unmatched;
    // Goes through the whole file, so an unmatched row is reported even when it lies below the
    // preview. A code made only of spaces is left out, which avoids empty brackets after the name.
    for (int i = 0; i < total; ++i) {
        if (!isMatched(i))
            unmatched.append(m_rows.at(i).displayName() +
                             (m_rows.at(i).massarCode.trimmed().isEmpty()
                                  ? QString()
                                  : QStringLiteral(" (") + m_rows.at(i).massarCode.trimmed() + u')'));
    }
    if (!unmatched.isEmpty()) {
        // Limits the names, not the count: with 11 unmatched rows the message says 11, lists the
        // first eight and ends with an ellipsis.
        constexpr int kNamed = 8;
        const QString names = unmatched.mid(0, kNamed).join(QStringLiteral(", ")) +
                              (unmatched.size() > kNamed ? QStringLiteral("…") : QString());
        QLabel *none = app::plainLabel(
            QStringLiteral("⚠️ ") + QString::number(unmatched.size()) +
                QStringLiteral(" ligne(s) sans élève correspondant (même code Massar, ou même nom et même "
                               "date de naissance sans code) ne seront pas importées : ") +
                names,
            QStringLiteral("background: #FEF3C7; color: #92400E; border-radius: 8px; padding: 8px;"),
            content);
        none->setObjectName(QStringLiteral("unmatchedRows"));
        none->setWordWrap(true);
        body->addWidget(none);
    }

    // Sized for exactly the rows shown, so the loop below must fill each of the six columns for
    // each index under shown.
    auto *table = new FittingTable(shown, 6, content);
    table->setObjectName(QStringLiteral("previewTable"));
    table->setAccessibleName(QStringLiteral("Aperçu des lignes du fichier"));
    table->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Code Massar"),
                                      QStringLiteral("Nom"), QStringLiteral("Genre"),
                                      QStringLiteral("Mesures"), QStringLiteral("Élève")});
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #F1F5F9; }"));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(true);
    // The table grows to its full height and the surrounding scroll area does the scrolling, so
    // its own bars would only take up width.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setTextElideMode(Qt::ElideNone);
    for (int i = 0; i < shown; ++i) {
        const ImportedStudentRow &r = m_rows.at(i);
        table->setItem(i, 0, new QTableWidgetItem(r.numero));
        const QString code = r.massarCode.isEmpty() ? QStringLiteral("—") : r.massarCode;
        table->setItem(i, 1, new QTableWidgetItem(code));
        // A row without a code keeps the plain dash, with no chip. Where there is a chip, the item
        // stays beneath it, so the text can still be read from the table's model.
        if (!r.massarCode.isEmpty())
            table->setCellWidget(
                i, 1,
                chip(code, QStringLiteral("background: #E2E8F0; font-family: monospace; font-weight: 700;"),
                     table));
        table->setItem(i, 2, new QTableWidgetItem(r.displayName()));
        // Only the exact text "F" gives "Fille"; other values, an empty one included, take the
        // second label and colour.
        const bool girl = r.gender == u"F";
        const QString gender = girl ? QStringLiteral("Fille") : QStringLiteral("Garçon");
        table->setItem(i, 3, new QTableWidgetItem(gender));
        table->setCellWidget(i, 3,
                             chip(gender,
                                  girl ? QStringLiteral("background: #FCE7F3; color: #BE185D;")
                                       : QStringLiteral("background: #DBEAFE; color: #1D4ED8;"),
                                  table));
        table->setItem(i, 4, new QTableWidgetItem(measureSummary(r)));
        table->setItem(
            i, 5,
            new QTableWidgetItem(isMatched(i) ? QStringLiteral("Reconnu") : QStringLiteral("Non reconnu")));
    }
    // The short columns take the width of their content, and the name and the measures share what
    // is left and wrap in it.
    for (int c : {0, 1, 3, 5})
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    body->addWidget(table);
    // With 20 rows in the file and 6 shown, the line reads "+ 14"; it is absent when the table
    // already holds the whole file.
    if (total > shown) {
        QLabel *more = app::plainLabel(QStringLiteral("+ ") + QString::number(total - shown) +
                                           QStringLiteral(" autres élèves dans le fichier."),
                                       QStringLiteral("font-style: italic; color: #64748B;"), content);
        more->setObjectName(QStringLiteral("moreRows"));
        more->setAlignment(Qt::AlignCenter);
        body->addWidget(more);
    }
    body->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setAccessibleName(cancel->text());
    // The answer is stored before reject(), because reject() emits finished at once and a listener
    // may read answer() there. Escape also ends in reject() but does not pass here, which is how
    // the answer stays empty.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = false;
        reject();
    });
    buttons->addWidget(cancel);
    auto *confirm = new QPushButton(
        QStringLiteral("Confirmer l'importation (") + QString::number(recognised) + u')', this);
    confirm->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    confirm->setAccessibleName(confirm->text());
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #158A3D; color: white; }"));
    // As the default button, it is the one that Enter presses.
    confirm->setDefault(true);
    // Same order as for the cancel button: the answer must be in place before accept() notifies
    // its listeners.
    connect(confirm, &QPushButton::clicked, this, [this] {
        m_answer = true;
        accept();
    });
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
}

} // namespace zoz::massar
