#pragma once

#include "domain/athletics/CustomScaleTiers.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
class LocalMutationPort;
} // namespace zoz::app

namespace zoz::athletics {

class CustomScaleStore;
class AutoTiersDialog;

// "Barème Personnalisé" of a cycle whose event has no official scale: tier rows for one gender
// and level at a time, saved through the cycles screen's settings. Nothing is saved on closing.
class CustomScaleEditor : public QDialog
{
    Q_OBJECT
public:
    CustomScaleEditor(qint64 cycleId, const QString &sportName, const QString &initialLevel,
                      CustomScaleStore *store, app::LocalMutationPort *mutations = nullptr,
                      QWidget *parent = nullptr);

    const QString &gender() const { return m_gender; }
    const QString &level() const { return m_level; }
    const QString &measureType() const { return m_measureType; }
    const QList<TierTexts> &rows() const { return m_rows; }
    bool isSaving() const { return m_saving; }

    void setGender(const QString &gender);
    void setLevel(const QString &level);
    void setMeasureType(const QString &measureType);
    void setRow(int index, const TierTexts &texts);

    // The store's scale of the current gender and level.
    std::optional<QVariantMap> storedScale() const;
    void loadTiers();
    void addTier();
    void removeTier(int index);
    AutoTiersDialog *showAutoTiersDialog();
    // The generated rows replace the current ones; false (nothing changed) for a count below 2
    // or an empty range.
    bool generateTiers(const AutoTierFields &fields);
    QFuture<void> save();
    // Asks first; the rows are reloaded after the answer yes.
    QFuture<void> deleteScale();

    QPushButton *saveButton() const { return m_save; }
    QToolButton *deleteButton() const { return m_delete; }
    app::ChoiceGroup *genderChoice() const { return m_genders; }
    QComboBox *levelBox() const { return m_levelBox; }
    QComboBox *typeBox() const { return m_typeBox; }

private:
    void render();
    void renderRows();
    QString genderWord() const;
    void message(const QString &text, const QColor &color);

    qint64 m_cycleId;
    QString m_sportName;
    CustomScaleStore *m_store;
    app::LocalMutationPort *m_mutations;
    QString m_gender = QStringLiteral("M");
    QString m_level;
    QString m_measureType;
    bool m_saving = false;
    QList<TierTexts> m_rows;

    app::ChoiceGroup *m_genders = nullptr;
    QComboBox *m_levelBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_delete = nullptr;
    QLabel *m_headings[3] = {};
    QWidget *m_rowsHost = nullptr;
    QGridLayout *m_rowsLayout = nullptr;
    QPushButton *m_save = nullptr;
    QPointer<AutoTiersDialog> m_autoDialog;
};

} // namespace zoz::athletics
