/*
 * Builds plain-text labels, escapes text for controls that read mnemonics, and empties layouts.
 */
#include "app/widgets/Labels.h"

#include <QLabel>
#include <QLayout>
#include <QString>

namespace zoz::app {

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QString withLiteralAmpersands(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

void clearLayout(QLayout *layout)
{
    // takeAt() hands over the item, so it is deleted here; deleting a widget's layout item leaves
    // the widget alive, hence the separate deleteLater().
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace zoz::app
