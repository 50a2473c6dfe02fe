/*
 * Lays out one checkable Segment per key with no spacing, so they read as one row, and checks only
 * the segments whose text equals selected_. A click puts the checked states back from selected_
 * before emitting chosen(key), so the selection changes only when a receiver calls setSelected.
 * Each segment paints itself, squaring the corners that face a neighbour so only the row's outer
 * ends are rounded.
 */
#include "SegmentedControl.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// One segment: the primary colour when selected, an outline otherwise.
class Segment final : public QPushButton {
public:
    Segment(const QString& text, bool first, bool last) : QPushButton(text), first_(first), last_(last)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        QFont f = font();
        f.setPointSizeF(9.5);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    // Text width plus 22 pixels of padding, at a fixed height: text 40 pixels wide gives 62 x 30.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 22, 30}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so a 1-pixel pen falls on whole pixels inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        const qreal r = 8;
        // Rounded only on the outer ends of the row.
        path.addRoundedRect(box, r, r);
        // A rectangle over the left half squares the left corners; the first segment keeps them
        // rounded.
        if (!first_)
            path = path.united([&] { QPainterPath p; p.addRect(box.adjusted(0, 0, -box.width() / 2, 0)); return p; }());
        if (!last_)
            path = path.united([&] { QPainterPath p; p.addRect(box.adjusted(box.width() / 2, 0, 0, 0)); return p; }());
        const bool on = isChecked();
        painter.setPen(QPen(hasFocus() ? Theme::focusRing : Theme::primary, hasFocus() ? 2.0 : 1.0));
        // Checked segments are filled with the primary colour, hovered ones with a faint primary
        // tint (alpha 24), the others with the surface colour.
        painter.setBrush(on ? Theme::primary : underMouse() ? Theme::withAlpha(Theme::primary, 24) : Theme::surface);
        painter.drawPath(path);
        painter.setPen(on ? Theme::onPrimary : Theme::primary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool first_, last_;
};

}  // namespace

SegmentedControl::SegmentedControl(const QStringList& keys, const QString& accessiblePrefix, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A single key is both first and last, so its segment is rounded at both ends.
        auto* segment = new Segment(keys[i], i == 0, i == keys.size() - 1);
        // Keys are matched by text in setSelected and segment(), so duplicate keys would be
        // checked together and segment() would find only the first.
        segment->setObjectName(keys[i]);
        segment->setAccessibleName(accessiblePrefix + keys[i]);
        layout->addWidget(segment);
        segments_.push_back(segment);
        const QString key = keys[i];
        connect(segment, &QPushButton::clicked, this, [this, key] {
            setSelected(selected_);  // a click toggles the button; the state decides
            emit chosen(key);
        });
    }
}

void SegmentedControl::setSelected(const QString& key)
{
    selected_ = key;
    for (QPushButton* segment : segments_)
        segment->setChecked(segment->text() == key);
}

QPushButton* SegmentedControl::segment(const QString& key) const
{
    for (QPushButton* segment : segments_)
        if (segment->text() == key)
            return segment;
    // Null when no segment has that text.
    return nullptr;
}
