#pragma once

#include "gymnastics/GymElementPickerNotifier.h"

#include <QFuture>
#include <QHash>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::gymnastics {

// The catalogue as a multiple choice, in a bottom sheet at most 85 % of the window high: search,
// family and class chips, one card per listed element. "Terminer" / "Ajouter (n éléments)" gives
// the selection in the order it was made; closing gives nothing.
class GymElementPicker : public QWidget
{
    Q_OBJECT
public:
    using Result = std::optional<QList<GymElement>>;

    // Shows the picker over anchor's window with the performed elements ticked.
    static GymElementPicker *open(QWidget *anchor, const QList<GymElement> &performed);

    explicit GymElementPicker(const QList<GymElement> &performed, QWidget *parent = nullptr);

    // Completes when the sheet closes.
    QFuture<Result> result() const { return m_result; }

    GymElementPickerNotifier *notifier() const { return m_notifier; }
    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *familyChips() const { return m_familyChips; }
    app::ChoiceGroup *difficultyChips() const { return m_difficultyChips; }
    QFrame *card(const QString &elementId) const;
    QCheckBox *checkBox(const QString &elementId) const;
    QLabel *countLine() const { return m_count; }
    QLabel *footerLine() const { return m_footer; }
    QPushButton *deselectAllButton() const { return m_deselectAll; }
    QPushButton *confirmButton() const { return m_confirm; }
    QWidget *closeButton() const { return m_close; }

    QSize sizeHint() const override;

private:
    struct Card
    {
        QFrame *frame = nullptr;
        QCheckBox *box = nullptr;
        bool drawn = false;
        bool selected = false;
    };

    QWidget *buildHeader();
    QWidget *buildFamilyChips();
    QWidget *buildDifficultyChips();
    QFrame *buildCard(const GymElement &element, Card &card);
    void redraw();
    void finish(const QVariant &result);

    GymElementPickerNotifier *m_notifier;
    QLabel *m_count;
    QPushButton *m_deselectAll;
    QWidget *m_close = nullptr;
    QLineEdit *m_search;
    app::ChoiceGroup *m_familyChips;
    app::ChoiceGroup *m_difficultyChips;
    QLabel *m_footer;
    QPushButton *m_confirm;
    QHash<QString, Card> m_cards;
    QFuture<Result> m_result;
};

} // namespace zoz::gymnastics
