/*
 * Shows the notification queue's current entry as a rounded bar floating over the bottom of the
 * parent widget. The constructor watches the parent's resizes through an event filter and listens
 * for the queue's currentChanged signal. render hides the bar when there is no entry; otherwise it
 * sets colour, glyph, text and accessible names, then calls place to size and centre it.
 * paintEvent draws the shadow and background itself, so the background_ chosen in render is what
 * colours the bar.
 */
#include "NotificationBar.h"

#include "Icons.h"
#include "NotificationQueue.h"
#include "Theme.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
// Gap between the bar and the parent's left, right and bottom edges.
constexpr int kMargin = 16;
// The widest the bar grows, in pixels, however wide the parent is.
constexpr int kMaxWidth = 720;
}  // namespace

NotificationBar::NotificationBar(NotificationQueue& queue, QWidget* parent) : QFrame(parent), queue_(queue)
{
    setObjectName(QStringLiteral("notificationBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    icon_ = Icons::label(Icon::checkCircle, Qt::white, 24, QString());
    layout->addWidget(icon_, 0, Qt::AlignTop);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("notificationMessage"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    Theme::setRole(message_, Theme::Role::Notification);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_, 1);

    // The parent must not be null: it is dereferenced here, and place positions the bar from
    // parentWidget.
    parent->installEventFilter(this);
    connect(&queue_, &NotificationQueue::currentChanged, this, &NotificationBar::render);
    render();
}

void NotificationBar::render()
{
    const auto& current = queue_.current();
    if (!current) {
        hide();
        return;
    }
    const bool error = current->kind == Notification::Kind::Error;
    background_ = error ? Theme::errorBar : Theme::successBar;
    Icons::setLabelGlyph(icon_, error ? Icon::errorOutline : Icon::checkCircle, Qt::white);
    const QString kind = error ? QStringLiteral("Error") : QStringLiteral("Success");
    icon_->setAccessibleName(kind);
    message_->setText(current->message);
    setAccessibleName(current->message);
    setAccessibleDescription(kind);
    // Placed before showing, so the height fits the new message's wrapped text.
    place();
    show();
    // Raised so the bar sits above sibling widgets that cover the same area.
    raise();
    // Screen readers get an alert for each new message.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void NotificationBar::place()
{
    const QWidget* host = parentWidget();
    const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
    // With word wrap the layout reports height for width, so the height follows the chosen width;
    // a message that wraps onto two lines makes the bar taller.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // Centred horizontally, with its bottom edge kMargin above the parent's bottom. For a 1100 px
    // wide parent, the width is 720 and x is 190.
    setGeometry((host->width() - width) / 2, host->height() - kMargin - height, width, height);
}

bool NotificationBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

void NotificationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow is inset 1 px at the sides and shifted down 2 px, and drawn first so the
    // background covers all of it but the lower edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), 8, 8);
    painter.setBrush(background_);
    // The background stops 2 px short of the bottom, leaving that strip of shadow visible.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), 8, 8);
}
