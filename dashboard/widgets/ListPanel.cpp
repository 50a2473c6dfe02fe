/*
 * Builds a titled card whose header ends in a small spinner and whose body holds three
 * alternatives: a large spinner, a message label and the rows widget. showBody leaves exactly one
 * of them visible, and showList maps its loading, available and empty flags to one of them. The
 * current choice is kept in body_, so message() returns text only while the message is shown.
 */
#include "ListPanel.h"

#include "Card.h"
#include "Icons.h"
#include "Spinner.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ListPanel::ListPanel(char16_t icon, const QString& title, QWidget* parent) : QWidget(parent)
{
    QHBoxLayout* header = nullptr;
    // makeTitledCard always sets header here because a non-null pointer is passed.
    QVBoxLayout* layout = makeTitledCard(this, icon, title, &header);
    headerSpinner_ = new Spinner(18, Theme::primary);
    headerSpinner_->hide();
    header->addWidget(headerSpinner_);

    bodySpinner_ = new Spinner(36, Theme::primary);
    bodySpinner_->hide();
    layout->addWidget(bodySpinner_, 0, Qt::AlignHCenter);
    message_ = new QLabel;
    message_->setAlignment(Qt::AlignCenter);
    message_->setTextFormat(Qt::PlainText);
    Theme::setRole(message_, Theme::Role::Empty);
    layout->addWidget(message_);
    rows_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    rows_->hide();
    layout->addWidget(rows_);
}

void ListPanel::setRefreshing(bool refreshing) { headerSpinner_->setVisible(refreshing); }

// isHidden, not isVisible, so this stays true while the panel itself is not on screen.
bool ListPanel::refreshing() const { return !headerSpinner_->isHidden(); }

void ListPanel::showBody(Body body, const QString& message)
{
    body_ = body;
    bodySpinner_->setVisible(body == Body::Loading);
    message_->setVisible(body == Body::Message);
    if (body == Body::Message)
        message_->setText(message);
    rows_->setVisible(body == Body::Rows);
}

void ListPanel::showList(bool loading, bool available, bool empty, const QString& unavailableText,
                         const QString& emptyText)
{
    setRefreshing(loading);
    // With available false, loading picks the large spinner and otherwise unavailableText; with
    // available true but empty, emptyText shows even while loading, the header spinner still
    // running.
    if (!available)
        showBody(loading ? Body::Loading : Body::Message, unavailableText);
    else if (empty)
        showBody(Body::Message, emptyText);
    else
        showBody(Body::Rows);
}

QString ListPanel::message() const { return body_ == Body::Message ? message_->text() : QString(); }
