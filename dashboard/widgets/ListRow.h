#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

class ActionButton;
class QLabel;
class Spinner;

// One row of a list panel: a status mark (a green tick, or a grey cross), a
// bold title, lines under it, and at the right end either its buttons or, while
// an action on it runs, a small spinner. The panel fills it from a record and
// updates it in place.
class ListRow final : public QWidget {
    Q_OBJECT
public:
    explicit ListRow(int lineCount, QWidget* parent = nullptr);

    void setStatus(bool good);
    void setTitle(const QString& title);
    // Line index: its text and colour (an invalid colour keeps the role's own).
    void setLine(int index, const QString& text, const QColor& colour = QColor());
    void setBusy(bool busy);
    // A button at the right end, in the order added; hidden until shown.
    ActionButton* addButton(char16_t glyph, const QString& text, const QColor& colour);
    void setButtonShown(int index, bool shown);
    ActionButton* button(int index) const { return buttonList_.at(static_cast<std::size_t>(index)); }

    QString title() const;
    QString line(int index) const;
    bool busy() const;
    bool good() const { return good_; }

private:
    void updateAccessibleName();

    QLabel* mark_;
    QLabel* title_;
    std::vector<QLabel*> lines_;
    QWidget* buttons_;
    std::vector<ActionButton*> buttonList_;
    Spinner* spinner_;
    bool good_ = false;
};
