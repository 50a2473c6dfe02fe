/*
 * Builds a list row inside a tinted rounded box: a status mark, a title with a fixed number of
 * wrapped lines under it, then a spinner and a button area of which setBusy shows only one. The
 * setters change the labels in place and keep the row's accessible name, the title plus the mark's
 * name, current.
 */
#include "ListRow.h"

#include "ActionButton.h"
#include "Icons.h"
#include "Spinner.h"
#include "Theme.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ListRow::ListRow(int lineCount, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A faint primary tint (alpha 8) with the card border, rounded 12.
    auto* box = new TintedBox(Theme::withAlpha(Theme::primary, 8), Theme::cardBorder, 12);
    outer->addWidget(box);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);

    // Starts as the grey cross, matching good_ false; the accessible name stays empty until
    // setStatus runs.
    mark_ = Icons::label(Icon::cancel, Theme::faintText, 26, QString());
    layout->addWidget(mark_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel;
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("rowTitle"));
    Theme::setRole(title_, Theme::Role::Subheading);
    texts->addWidget(title_);
    // Makes lineCount muted labels named rowLine0, rowLine1 and so on; setLine and line index them
    // with at(), so a bad index throws std::out_of_range.
    for (int i = 0; i < lineCount; ++i) {
        auto* line = new QLabel;
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setObjectName("rowLine" + QString::number(i));
        Theme::setRole(line, Theme::Role::Muted);
        texts->addWidget(line);
        lines_.push_back(line);
    }
    layout->addLayout(texts, 1);

    spinner_ = new Spinner(20, Theme::primary);
    spinner_->hide();
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    buttons_ = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(6);
    layout->addWidget(buttons_, 0, Qt::AlignVCenter);
}

void ListRow::setStatus(bool good)
{
    good_ = good;
    Icons::setLabelGlyph(mark_, good ? Icon::checkCircle : Icon::cancel, good ? Theme::green : Theme::faintText);
    mark_->setAccessibleName(good ? QStringLiteral("Running") : QStringLiteral("Not running"));
    updateAccessibleName();
}

void ListRow::setTitle(const QString& title)
{
    // An unchanged title returns early, without setting the label or the accessible name again.
    if (title_->text() == title)
        return;
    title_->setText(title);
    updateAccessibleName();
}

void ListRow::setLine(int index, const QString& text, const QColor& colour)
{
    QLabel* line = lines_.at(static_cast<std::size_t>(index));
    if (line->text() != text)
        line->setText(text);
    // An invalid colour leaves the line's current tone, which is not necessarily the role's own if
    // a colour was set before.
    if (colour.isValid())
        Theme::setTone(line, colour);
}

void ListRow::setBusy(bool busy)
{
    // The spinner replaces the buttons while an action runs, so they cannot be pressed meanwhile.
    spinner_->setVisible(busy);
    buttons_->setVisible(!busy);
}

// Reads the spinner's own hidden flag, so it holds even while the row is not on screen.
bool ListRow::busy() const { return !spinner_->isHidden(); }

ActionButton* ListRow::addButton(char16_t glyph, const QString& text, const QColor& colour)
{
    auto* button = new ActionButton(ActionButton::Variant::Compact);
    button->setContent(glyph, text, colour);
    // Hidden until setButtonShown; the index there is the order of addButton calls, starting at 0.
    button->hide();
    buttons_->layout()->addWidget(button);
    buttonList_.push_back(button);
    return button;
}

void ListRow::setButtonShown(int index, bool shown) { button(index)->setVisible(shown); }

QString ListRow::title() const { return title_->text(); }
QString ListRow::line(int index) const { return lines_.at(static_cast<std::size_t>(index))->text(); }

void ListRow::updateAccessibleName()
{
    // For example "Web server, Running"; it reads the mark's name, so setStatus must run first for
    // it to hold a state.
    setAccessibleName(title_->text() + ", " + mark_->accessibleName());
}
