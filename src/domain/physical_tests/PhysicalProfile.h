#pragma once

#include "domain/school/PhysicalTest.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoz::physicaltests {

// A student as the physical tests see him.
struct Student
{
    qint64 id = 0;
    qint64 classId = 0;
    QString name;
    QString number;
    QString massarCode;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    QString gender = QStringLiteral("M");
    bool isExempted = false;

    bool operator==(const Student &) const = default;
};

// One physical quality's weight in the composite score.
struct QualityWeight
{
    QString quality;
    double weight = 0;
};

// Endurance 0.3, Vitesse 0.25, Puissance 0.25, Force 0.2; other qualities weigh nothing.
const QList<QualityWeight> &defaultQualityWeights();

// Keys in the order in which each first occurs; a later value of a key replaces the earlier.
template <typename V> class OrderedMap
{
public:
    void insert(const QString &key, V value)
    {
        for (auto &entry : m_entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        m_entries.append({key, std::move(value)});
    }
    std::optional<V> value(const QString &key) const
    {
        for (const auto &entry : m_entries) {
            if (entry.first == key)
                return entry.second;
        }
        return std::nullopt;
    }
    const QList<std::pair<QString, V>> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }

private:
    QList<std::pair<QString, V>> m_entries;
};

// The physical profile of one student.
struct PhysicalProfile
{
    Student student;
    std::optional<double> height;
    std::optional<double> weight;
    std::optional<double> bmi; // only when positive
    std::optional<qint64> restingHeartRate;
    std::optional<double> vma; // km/h, the largest positive endurance estimate
    OrderedMap<double> results;
    OrderedMap<int> qualityLevels;
    OrderedMap<double> qualityScores; // 1.0 to 4.0, two decimals
    double compositeScore = 1.0;
    int compositeLevel = 1;
};

} // namespace zoz::physicaltests
