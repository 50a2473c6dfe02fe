#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

// A single-choice segmented control: a row of joined segments, exactly one of
// them selected. Each segment is a real button: focusable, named for screen
// readers, and chosen with a click, Space or Enter.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QStringList& keys, const QString& accessiblePrefix, QWidget* parent = nullptr);

    void setSelected(const QString& key);
    QString selected() const { return selected_; }
    QPushButton* segment(const QString& key) const;

signals:
    // A segment was chosen (also the selected one; the receiver decides).
    void chosen(const QString& key);

private:
    std::vector<QPushButton*> segments_;
    QString selected_;
};
