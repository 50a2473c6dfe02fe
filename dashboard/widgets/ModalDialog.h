#pragma once

#include <QColor>
#include <QDialog>

#include <vector>

class ActionButton;
class QVBoxLayout;

// A dialog over the dashboard: a title (with an optional coloured icon), its
// content and a row of buttons at the bottom. While it is open a dimming
// scrim covers the window below it: a click on the scrim (outside the dialog)
// or Escape dismisses it. It opens without a nested event loop and deletes
// itself when closed; finished(int) gives the code of the button pressed, or
// QDialog::Rejected when it was dismissed.
class ModalDialog final : public QDialog {
    Q_OBJECT
public:
    ModalDialog(QWidget* window, const QString& title, char16_t icon = 0, const QColor& iconColour = QColor());
    ~ModalDialog() override;

    QVBoxLayout* content() const { return content_; }
    // A button that closes the dialog with code: a plain text button, or a
    // filled one in colour.
    ActionButton* addButton(const QString& text, int code, bool filled = false, const QColor& colour = QColor());

    // Shows it (and the scrim) and returns at once.
    void openOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QWidget* scrim_;
    QVBoxLayout* content_;
    QWidget* buttons_;
};
