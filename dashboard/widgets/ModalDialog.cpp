/*
 * Builds a dialog that lays itself out as title, content and buttons, and a Scrim child of the
 * window that dims it while the dialog is open. The dialog filters events on the scrim, where a
 * press rejects it, and on the window, where a resize resizes the scrim. Buttons end it with
 * done(code), and the finished signal hides the scrim. The dialog deletes itself on close, and its
 * destructor deletes the scrim and removes the filter from the window.
 */
#include "ModalDialog.h"

#include "ActionButton.h"
#include "Icons.h"
#include "Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The dimming layer over the window while a dialog is open.
class Scrim final : public QWidget {
public:
    // A child of the window, covering its whole rect; openOver and resizes keep that geometry.
    explicit Scrim(QWidget* window) : QWidget(window) { setGeometry(window->rect()); }

protected:
    // Black at alpha 96 over everything below it in the window.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 96)); }
};

}  // namespace

ModalDialog::ModalDialog(QWidget* window, const QString& title, char16_t icon, const QColor& iconColour)
    : QDialog(window), window_(window), scrim_(new Scrim(window))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);  // the scrim keeps the window below from taking input
    setWindowTitle(title);
    setAccessibleName(title);
    scrim_->hide();
    // The scrim is watched for presses and the window for resizes; both are handled in
    // eventFilter.
    scrim_->installEventFilter(this);
    window_->installEventFilter(this);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::surface);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    if (icon)
        titleRow->addWidget(Icons::label(icon, iconColour, 28, QString()));
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    Theme::setRole(titleLabel, Theme::Role::Title);
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);

    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    layout->addLayout(content_, 1);

    buttons_ = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    buttonRow->addStretch(1);
    layout->addWidget(buttons_);

    // finished comes from every done call, so accept, reject and the buttons all hide the scrim.
    connect(this, &QDialog::finished, scrim_, &QWidget::hide);
}

// The scrim is a child of the window, not of the dialog, so it is deleted here and the window's
// filter removed, since the window can outlive the dialog.
ModalDialog::~ModalDialog()
{
    window_->removeEventFilter(this);
    delete scrim_;
}

ActionButton* ModalDialog::addButton(const QString& text, int code, bool filled, const QColor& colour)
{
    auto* button = new ActionButton(filled ? ActionButton::Variant::Filled : ActionButton::Variant::Text);
    button->setContent(0, text, colour.isValid() ? colour : Theme::primary);
    // Not an auto-default, so the Enter key does not press the button through the dialog's default
    // button.
    button->setAutoDefault(false);
    buttons_->layout()->addWidget(button);
    // done(code) makes finished(code), which hides the scrim, and with WA_DeleteOnClose the dialog
    // then deletes itself.
    connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
    return button;
}

void ModalDialog::openOver()
{
    // The geometry is set again before showing, in case the window changed size while the scrim
    // was hidden.
    scrim_->setGeometry(window_->rect());
    scrim_->show();
    scrim_->raise();
    show();
    raise();
    activateWindow();
    // Centred over the window.
    const QPoint centre = window_->mapToGlobal(window_->rect().center());
    // Top-left is the window's centre minus half the dialog's size: centre (800, 500) and a 400 x
    // 200 dialog give (600, 400).
    move(centre - QPoint(width() / 2, height() / 2));
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The press is consumed so the window below never sees it, and reject() finishes with
    // QDialog::Rejected.
    if (watched == scrim_ && event->type() == QEvent::MouseButtonPress) {
        reject();  // a click outside the dialog
        return true;
    }
    // Keeps the scrim covering the whole window as it resizes.
    if (watched == window_ && event->type() == QEvent::Resize)
        scrim_->setGeometry(window_->rect());
    return QDialog::eventFilter(watched, event);
}
