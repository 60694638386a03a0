/*
 * Fills a bottom sheet with one button per format and reports the pressed one by its index. The
 * static open() builds the content, hands it to the bottom sheet and returns it, so that the
 * caller can connect to chosen() and receive the answer as a signal. The index is the position in
 * the list given to open(), and entries() keeps the buttons in that same order.
 */
#include "association/ExportChoiceSheet.h"

#include "app/widgets/BottomSheet.h"
#include "association/AssWidgets.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::association {

ExportChoiceSheet *ExportChoiceSheet::open(QWidget *anchor, const QString &title, const QString &line,
                                           const QList<Entry> &entries)
{
    auto *sheet = new ExportChoiceSheet(title, line, entries);
    app::BottomSheetOptions options;
    options.accessibleName = title;
    app::BottomSheet::open(anchor, sheet, options);
    return sheet;
}

ExportChoiceSheet::ExportChoiceSheet(const QString &title, const QString &line, const QList<Entry> &entries)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    layout->addWidget(plainLabel(title, this, QStringLiteral("font-size: 17px; font-weight: 800;")));
    layout->addWidget(plainLabel(line, this, QStringLiteral("color: #475569;")));
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        auto *button = new QPushButton(e.title + u'\n' + e.subtitle, this);
        button->setAccessibleName(e.title);
        button->setAccessibleDescription(e.subtitle);
        button->setProperty("kind", QStringLiteral("outlined"));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
        // i is captured by value, so each button keeps its own number: the second entry reports 1.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                sheet->close();
            Q_EMIT chosen(i);
        });
        layout->addWidget(button);
        m_entries.append(button);
    }
}

} // namespace zoz::association
