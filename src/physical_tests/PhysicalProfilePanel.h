#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QFrame>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::physicaltests {

class ProfileRadar;

// What the panel shows of one student.
struct ProfilePanelData
{
    QString title;
    OrderedMap<double> scores;    // 1.0 to 4.0 by quality
    OrderedMap<double> classMean; // the class mean by quality
    QString studentName;
    bool showClassMean = true;
};

// One student's physical qualities: a radar of the scores (with the class mean on request) and a
// card per quality, or the focus of one quality against the class mean. It only draws the maps
// it is given; its one state is the view, kept across setData.
class PhysicalProfilePanel : public QFrame
{
    Q_OBJECT
public:
    static inline const QString kGlobal = QStringLiteral("GLOBAL");

    explicit PhysicalProfilePanel(const ProfilePanelData &data = {}, QWidget *parent = nullptr);

    void setData(const ProfilePanelData &data);
    const ProfilePanelData &data() const { return m_data; }
    // "GLOBAL" or a quality name.
    QString view() const { return m_view; }
    void selectView(const QString &view);

    QStringList qualities() const { return m_qualities; }
    app::ChoiceGroup *chips() const { return m_chips; }
    ProfileRadar *radar() const { return m_radar; }
    // The texts of the quality cards, in list order.
    QStringList cardTexts() const;
    bool legendShowsClassMean() const;
    QString focusSentence() const;

private:
    void redraw();
    void buildChips();
    void buildGlobal();
    void buildFocus();

    ProfilePanelData m_data;
    QString m_view = kGlobal;
    QStringList m_qualities;
    QLabel *m_title = nullptr;
    QWidget *m_chipRow = nullptr;
    QHBoxLayout *m_chipLayout = nullptr;
    app::ChoiceGroup *m_chips = nullptr;
    QStackedWidget *m_views = nullptr;
    QWidget *m_global = nullptr;
    QWidget *m_focus = nullptr;
    QLabel *m_classLegend = nullptr;
    ProfileRadar *m_radar = nullptr;
    QWidget *m_cards = nullptr;
    QList<QLabel *> m_cardLabels;
    QLabel *m_focusSentence = nullptr;
};

} // namespace zoz::physicaltests
